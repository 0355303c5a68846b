# Reads Google Benchmark's JSON output of moviquarium_bench and prints each
# engine operation as a ratio to SQLite's equivalent (ours/sqlite time, below
# 1 is faster), and the substring scan against the in-memory pass.
import json
import sys

times = {}
for b in json.load(open(sys.argv[1]))['benchmarks']:
    parts = b['name'].split('/')
    if len(parts) >= 3 and b.get('run_type', 'iteration') == 'iteration':
        times[(parts[0], parts[1], int(parts[2]))] = b['real_time']  # in ms

operations = ['Append', 'Scan', 'IndexTitle', 'IndexTnum', 'Seek10k', 'WalkTitle', 'Pack']
sizes = sorted({size for (_, _, size) in times})
print('%-11s %9s %12s %12s %12s' % ('operation', 'records', 'ours ms', 'sqlite ms', 'ours/sqlite'))
for op in operations:
    for n in sizes:
        ours, sqlite = times.get((op, 'ours', n)), times.get((op, 'sqlite', n))
        if ours is not None and sqlite is not None:
            print('%-11s %9d %12.2f %12.2f %12.2f' % (op, n, ours, sqlite, ours / sqlite))
print()
print('%-11s %9s %12s %12s %12s' % ('scan', 'records', 'ours ms', 'memory ms', 'ours/memory'))
for n in sizes:
    ours, memory = times.get(('Scan', 'ours', n)), times.get(('Scan', 'memory', n))
    if ours is not None and memory is not None:
        print('%-11s %9d %12.2f %12.2f %12.2f' % ('substring', n, ours, memory, ours / memory))
