#!/usr/bin/env bash
# make_corpus.sh -- writes the seed corpus of both fuzz targets from real
# sessions: typical runs, bad dates, editing keys, Ctrl-Break, keys typed
# during waits. Run from anywhere; rewrites fuzz/corpus/{console,program}/seed-*.
set -euo pipefail
cd "$(dirname "$0")/corpus"

# program/: byte 0 chooses the printer (0 a checked file, 2 /dev/full,
# 3 a missing folder); the rest is typed as biorhythm-headless reads it.
program() {  # name printer keys (printf format)
  printf "\\x$(printf %02x "$2")$3" >"program/seed-$1"
}
program typical 0 '\nSample\n11 20 1955\n7 1994\nY\nN\n'
program no-report 0 '\nSample\n11 20 1955\n7 1994\nn\nn\n'
program bad-dates 0 '\nSample\n13 40 1800\n2 30 1990\n0 0 0\n11 20 1955\n0 1994\n13 2601\n7 55\ny\nno\n'
program hex-signs 0 '\nHex\n$B +20 -1955\n$b 20 $7A3\n-7 1994\n+7 +1994\nY\nN\n'
program bad-tokens 0 '\nT\n12 abc 1990\n12 3 1990\n-2147483648 1 1990\n1 1 99999999999\n1 1 1990\n2 1990\nY\nN\n'
program editing 0 '\nSam\x08\x08\x08Sample\x1bSample\x7f\x13e\n11 20 19555\x08\n\x04\x04\x06\n7 1994\x01\x06\nY\nN\n'
program two-passes 0 '\nAda\n12 10 1915\n2 1916\nY\ny\nBob\n2 29 1904\n2 1904\nY\n\n\nN\n'
program long-name 0 '\n !"#$%%&'"'"'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~ !"#$%%&'"'"'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~\n1 1 1990\n1 1990\nY\nN\n'
program before-birth 0 '\nLate\n6 15 2000\n5 2000\nY\nN\n'
program full-printer 2 '\nSample\n11 20 1955\n7 1994\nY\nY\nSample\n11 20 1955\n8 1994\nY\nN\n'
program missing-folder 3 '\nSample\n11 20 1955\n7 1994\nY\nN\n'
program break-at-name 0 '\nSample\x03'
program break-at-print 0 '\nSample\n11 20 1955\n7 1994\x03'
program closed-at-chart 0 '\nSample\n11 20 1955\n7 1994\n'
program accents 0 '\nJos\xc3\xa9 M\xc3\xbcller \xe2\x95\x94 S\xc3\xb8ren \xff\xc3\n11 20 1955\n7 1994\nY\nN\n'
# Keys after 0xFE are pressed during a wait: Enter during the title, the
# birth date during its echo of a bad one, Ctrl-Break during a wait.
program keys-in-waits 0 '\xfe\r\xfeS\xfea\xfem\xfe\rX\n13 1 1990\n\xfe1\xfe \xfe1\xfe \xfe1\xfe9\xfe9\xfe0\xfe\r7 1994\nY\nN\n'
program break-in-wait 0 '\nSample\n11 20 1955\n\xfe\x03'
program close-in-wait 0 '\nSample\n11 20 1955\n\xff'

# console/: byte 0 is the script length - 1, then the script (low 3 bits the
# operation: 0 number, 1 number + error check, 2 text of 9 x param, 3 char,
# 4 discard, 5 error state, 6 Delay of 250 x param ms, 7 GotoXY), then keys.
op() { printf '\\x%02x' $(( ($2 << 3) | $1 )); }
console() {  # name "ops..." keys
  local ops=($2)
  printf "\\x$(printf %02x $(( ${#ops[@]} - 1 )))" >"console/seed-$1"
  local script=""
  for o in "${ops[@]}"; do script+=$(op ${o%:*} ${o#*:}); done
  printf "$script$3" >>"console/seed-$1"
}
# A birth-date entry: cursor, three checked numbers, discard, echo delay.
console birth-date "7:11 1:0 1:0 1:0 4:0 6:20" '11 20 1955\n12 abc 1990\n\n\n $7C4 -5 +7\n'
console name "7:9 2:28 4:0" 'Sample\nSam\x08\x08\x08Sample\x1bX\x04\x06\n\x01\x13abc\n'
console numbers "0:0 0:0 0:0 5:0 4:0" '2147483647 -2147483648 2147483648\n$FFFFFFFF $80000000 -$80000000\n123456789012345678901234567890123456789\n+ - $ $G\n'
console chars "3:0 4:0 3:0 4:0" '\nY\nno\n\n\n'
console wrap "2:14 4:0" '0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789\n'
console scroll "7:31 2:28 4:0 7:9" 'row 25\nnext\nand more\n'
console type-ahead "6:20 1:0 4:0" '\xfe1\xfe \xfe2\xfe\r\xfe\x03'
console accents "2:28 4:0" 'Jos\xc3\xa9\x08\xc3\xa9 \xc3\x91\xe2\x8c\x82\xc2\xa0\xc3\n\x04\x06\n'
console break "2:28 4:0" 'abc\x03'
