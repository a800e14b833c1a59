#!/usr/bin/env bash
# cups_print.sh -- printing from the menu's entry through a real spooler: a
# CUPS daemon of the test's own (configuration, spool, socket and logs in a
# temporary folder) with a cups-pdf queue as its default printer. The
# window program, started with the installed desktop entry's own command
# line, prints the typical run's report; the PDF the queue writes holds every
# line of it. Then, with no default printer, the report fails as a device
# does: the printer's line under the closing question, exit code 0 after N.
# No lp is left running either time.
# argv: biorhythm biorhythm-headless (their folder is the build folder).
# Exit 77 without root (cupsd runs its cups-pdf backend as root) or without
# Xvfb and xdotool.
set -u
source "$(dirname "$0")/lib/xvfb.sh"
source "$lib_dir/printing.sh"
[ "$(id -u)" -eq 0 ] || { echo "skipped: needs root (the spooler runs cups-pdf's backend as root)"; exit 77; }
need_tools convert identify import python3 xwininfo pgrep cupsd lpadmin lpstat lp pdftotext
build=$(dirname "$program")
enter_work_dir cups
chmod 755 "$work_dir"  # the spooler's filters run as lp and reach their folders through it

# ---- The spooler: all of it under $work_dir/cups but the backend's own settings ----

# cups-pdf reads its settings from /etc/cups/cups-pdf-<instance>.conf, the
# instance named in the queue's URI; the test's instance has a name of its own
# and is removed at the end.
instance=biorhythmtest$$
pdf_conf=/etc/cups/cups-pdf-$instance.conf
cupsd_pid=
stop_spooler() {
  [ -n "$cupsd_pid" ] && kill "$cupsd_pid" 2>/dev/null && wait "$cupsd_pid" 2>/dev/null
  rm -f "$pdf_conf"
}
trap 'stop_spooler; cleanup' EXIT

spool=$work_dir/cups
mkdir -p "$spool"/{conf,spool,cache,state,log,tmp} "$work_dir/pdf" "$work_dir/home"
chown root:lp "$spool/tmp" && chmod 1770 "$spool/tmp"
cat >"$spool/cupsd.conf" <<CONF
Listen $spool/cups.sock
LogLevel warn
Browsing Off
WebInterface No
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$spool/cups-files.conf" <<CONF
ServerRoot $spool/conf
RequestRoot $spool/spool
TempDir $spool/tmp
CacheDir $spool/cache
StateDir $spool/state
ErrorLog $spool/log/error_log
AccessLog $spool/log/access_log
PageLog $spool/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
User lp
Group lp
SystemGroup root
CONF
cat >"$pdf_conf" <<CONF
Out $work_dir/pdf
AnonDirName $work_dir/pdf
Spool $spool/cups-pdf
Log $spool/log
Grp root
CONF
cupsd -f -c "$spool/cupsd.conf" -s "$spool/cups-files.conf" >"$spool/log/cupsd.txt" 2>&1 &
cupsd_pid=$!
for _ in $(seq 100); do [ -S "$spool/cups.sock" ] && break; sleep 0.1; done
[ -S "$spool/cups.sock" ] || fail "cupsd did not start: $(cat "$spool/log/cupsd.txt" "$spool/log/error_log" 2>/dev/null)"

# lp and lpadmin talk to this spooler only; no lpoptions of the user's.
export CUPS_SERVER=$spool/cups.sock HOME=$work_dir/home
unset LPDEST PRINTER
# Poppler's cairo renderer keeps the text as text in the PDF (the default
# one turns it into glyph pictures pdftotext cannot read).
lpadmin -p BiorhythmPDF -E -v "cups-pdf:/$instance" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
  -o pdftops-renderer-default=pdftocairo 2>"$spool/log/lpadmin.txt" || fail "lpadmin: $(cat "$spool/log/lpadmin.txt")"
lpadmin -d BiorhythmPDF || fail "lpadmin could not make the queue the default"
echo "spooler: $(lpstat -d)"

# ---- The program as the menu starts it ----

cmake --install "$build" --prefix "$work_dir/usr" >install.txt 2>&1 || { cat install.txt; fail "cmake --install failed"; }
entry=$work_dir/usr/share/applications/biorhythm.desktop
read -r -a exec_words < <(sed -n 's/^Exec=//p' "$entry")
[ "${#exec_words[@]}" -gt 0 ] || fail "the installed entry has no Exec line"
echo "the entry's command line: ${exec_words[*]}"
export PATH=$work_dir/usr/bin:$PATH
program=$(command -v "${exec_words[0]}") || fail "${exec_words[0]} is not on the PATH"
[ "$program" = "$work_dir/usr/bin/biorhythm" ] || fail "the entry runs $program, not the installed program"

start_xvfb
make_reference_pages

print_and_answer_n "$printed_page" "${exec_words[@]:1}"
echo "printed: the closing question after $took_ms ms"
none_left

# The job's PDF, once the queue has written it.
pdf=
for _ in $(seq 600); do
  pdf=$(find "$work_dir/pdf" -name '*.pdf' -size +0 | head -n1)
  [ -n "$pdf" ] && [ -z "$(lpstat -o 2>/dev/null)" ] && break
  sleep 0.1
done
[ -n "$pdf" ] || fail "no PDF from the queue: $(lpstat -W all -o 2>&1; grep '^E' "$spool/log/error_log")"
pdftotext -layout "$pdf" report.txt || fail "pdftotext cannot read $pdf"
# Every non-blank line of the report, in order, blanks squeezed (the PDF's
# layout spaces words by their place, not by count).
python3 - ref/LPT1 report.txt <<'PY' || fail "the PDF does not hold the report; its text: $(head -c 2000 report.txt)"
import sys
def lines(path, encoding):
    text = open(path, encoding=encoding).read().replace("\r", "")
    return [" ".join(line.split()) for line in text.split("\n") if line.strip()]
report, pdf = lines(sys.argv[1], "utf-8"), lines(sys.argv[2], "utf-8")
at = 0
for line in report:
    while at < len(pdf) and pdf[at] != line:
        at += 1
    if at == len(pdf):
        sys.exit(f"missing: {line!r}")
    at += 1
print(f"the PDF holds all {len(report)} lines of the report")
PY

# ---- No default printer ----

lpadmin -x BiorhythmPDF || fail "lpadmin could not remove the queue"
print_and_answer_n "$failed_page" "${exec_words[@]:1}"
echo "no default printer: the printer's line after $took_ms ms; stderr: $(cat err.txt)"
grep -qi 'no default destination' err.txt || fail "lp's word on the missing printer is not on standard error"
[ "$took_ms" -lt 5000 ] || fail "no default printer took $took_ms ms"
none_left
echo "the spooler printed the report, and its absence was told"
