#!/usr/bin/env python3
# values_figures.py -- the values for scripts at scale: rows a second for
# 100,000 people over one month as CSV (biorhythm-headless --batch) against
# its floor (values_floor: a plain loop writing the same bytes), both timed in
# this run, best of three; that both wrote the same bytes; and the peak memory
# of the program for 1,000 and for 100,000 people (flat: the list is never
# held whole).
# Usage: python3 bench/values_figures.py path/to/biorhythm-headless path/to/values_floor
import os, random, resource, subprocess, sys, tempfile, time

def make_list(path, people, seed=34):
    rng = random.Random(seed)
    with open(path, 'w', newline='') as f:
        f.write('name,born,month\r\n')
        for i in range(people):
            y, m, d = rng.randint(1901, 2500), rng.randint(1, 12), rng.randint(1, 28)
            f.write('Person %d,%04d-%02d-%02d,%04d-%02d\r\n' % (i, y, m, d, rng.randint(y, 2600), rng.randint(1, 12)))

def timed(argv, out_path):
    """Seconds of the best of three runs, and the peak memory (KB) of the last."""
    best = None
    for _ in range(3):
        with open(out_path, 'wb') as out:
            before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
            start = time.perf_counter()
            subprocess.run(argv, stdout=out, check=True)
            seconds = time.perf_counter() - start
        best = seconds if best is None else min(best, seconds)
    return best

def peak_kb(argv):
    # A fresh process per measure: ru_maxrss of children is the largest so far.
    code = ('import resource, subprocess, sys; subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True); '
            'print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)')
    return int(subprocess.run([sys.executable, '-c', code] + argv, capture_output=True, text=True, check=True).stdout)

def main():
    program, floor = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix='biorhythm-values-') as work:
        small, large = os.path.join(work, 'small.csv'), os.path.join(work, 'large.csv')
        make_list(small, 1000)
        make_list(large, 100000)
        ours, theirs = os.path.join(work, 'ours.csv'), os.path.join(work, 'floor.csv')
        t_program = timed([program, '--batch', large], ours)
        t_floor = timed([floor, large], theirs)
        same = open(ours, 'rb').read() == open(theirs, 'rb').read()
        rows = sum(1 for _ in open(ours, 'rb')) - 1
        print('rows: %d (100,000 people, one month each), the same bytes as the floor: %s' % (rows, 'yes' if same else 'NO'))
        print('program: %.3f s, %.0f rows/s' % (t_program, rows / t_program))
        print('floor:   %.3f s, %.0f rows/s' % (t_floor, rows / t_floor))
        print('program / floor: %.2fx the time (aim: within 2x)' % (t_program / t_floor))
        print('peak memory: %d KB for 1,000 people, %d KB for 100,000' %
              (peak_kb([program, '--batch', small, '--output', '/dev/null']),
               peak_kb([program, '--batch', large, '--output', '/dev/null'])))
        if not same:
            sys.exit(1)

main()
