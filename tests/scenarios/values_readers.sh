#!/usr/bin/env bash
# values_readers.sh -- the values for scripts read by real readers: the list
# written and the rows read back by Python's csv module, the JSON and the
# JSON lines by jq; names with a comma, a quote, a line break, an accented
# letter and a leading "=" come back as given (the "=" guarded by an
# apostrophe in the CSV only). argv: biorhythm biorhythm-headless.
set -u
headless=$(realpath "$2")
command -v jq >/dev/null || { echo "no jq: skipped"; exit 77; }
dir=$(mktemp -d /tmp/biorhythm-readers-XXXXXX)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

# The list, by Python's own CSV writer (CRLF, quotes where needed).
python3 - <<'PY' || fail "could not write the list"
import csv
names = ['Smith, Ann', 'Say "hi"', 'Two\nlines', 'Zo\u00e9', '=1+2', '+call', '-minus', '@at', 'Plain']
with open('list.csv', 'w', newline='', encoding='utf-8') as f:
    w = csv.writer(f)
    w.writerow(['name', 'born', 'month'])
    for i, name in enumerate(names):
        w.writerow([name, '1955-11-20', '1994-0%d' % (1 + i % 9)])
PY

"$headless" --batch list.csv --output rows.csv || fail "csv: exit code $?"
"$headless" --batch=list.csv --format=json --output=rows.json || fail "json: exit code $?"
"$headless" --batch list.csv --format jsonl >rows.jsonl || fail "jsonl: exit code $?"

python3 - <<'PY' || fail "the CSV as Python's csv module reads it"
import csv, calendar
raw = open('rows.csv', 'rb').read()
with open('list.csv', newline='', encoding='utf-8') as f:
    people = list(csv.DictReader(f))
with open('rows.csv', newline='', encoding='utf-8') as f:
    rows = list(csv.DictReader(f))
expected = []
for p in people:
    y, m = map(int, p['month'].split('-'))
    guarded = "'" + p['name'] if p['name'][0] in '=+-@' else p['name']
    expected += [(guarded, p['born'], '%04d-%02d-%02d' % (y, m, d)) for d in range(1, calendar.monthrange(y, m)[1] + 1)]
got = [(r['name'], r['born'], r['date']) for r in rows]
# Every row ends in CR LF; the only other line feeds are the one inside a name.
assert raw.endswith(b'\r\n') and raw.count(b'\r\n') == len(rows) + 1, raw.count(b'\r\n')
assert raw.replace(b'\r\n', b'').count(b'\n') == sum('\n' in r['name'] for r in rows)
assert got == expected, (got[:3], expected[:3])
assert set(rows[0]) >= {'weekday', 'age', 'physical_phase', 'physical_class', 'physical_word', 'physical_level',
                        'emotional_word', 'intellectual_level'}, list(rows[0])
for r in rows:
    assert r['physical_class'] in 'AB*CD' and r['physical_class'], r
    assert int(r['physical_phase']) in range(23) and int(r['intellectual_phase']) in range(33), r
print('csv: %d rows read back' % len(rows))
PY

# jq: the document's version and names, every day's classes; the lines the same.
[ "$(jq '.format_version' rows.json)" = 1 ] || fail "json: no format_version 1"
jq -e --slurpfile list <(python3 -c '
import csv, json
print(json.dumps([r["name"] for r in csv.DictReader(open("list.csv", newline="", encoding="utf-8"))]))') \
  '[.people[].name] == $list[0]' rows.json >/dev/null || fail "json: the names are not those of the list"
jq -e '[.people[].days[] | .physical.class, .emotional.class, .intellectual.class] | all(test("^[AB*CD]$"))' \
  rows.json >/dev/null || fail "json: a class is not a letter"
jq -e -s 'all(.format_version == 1) and (map(.name) | unique | length) == 9' rows.jsonl >/dev/null ||
  fail "jsonl: not one versioned object a line for the nine people"
jq -e -s --slurpfile doc rows.json \
  '(map(del(.format_version, .name, .born))) == [$doc[0].people[].days[]]' rows.jsonl >/dev/null ||
  fail "jsonl: its days differ from the document's"
[ "$(wc -l <rows.jsonl)" -eq "$(jq '[.people[].days[]] | length' rows.json)" ] || fail "jsonl: not a line a day"

echo "csv, json and jsonl read back by Python's csv module and jq"
exit 0
