# Reads a video table with python3-dbfread, an independent reader, and prints
# every record in record order as one line: "live" or "deleted", then the
# named fields, tab-separated, text without trailing blanks, numbers whole.
import sys

import dbfread

path, names = sys.argv[1], sys.argv[2:]
table = dbfread.DBF(path, encoding='cp437', load=True)
with open(path, 'rb') as f:
    data = f.read()
header = int.from_bytes(data[8:10], 'little')
size = int.from_bytes(data[10:12], 'little')
count = min(int.from_bytes(data[4:8], 'little'), (len(data) - header) // size)
live = iter(table.records)
gone = iter(table.deleted)
for n in range(count):
    deleted = data[header + n * size] == ord('*')
    r = next(gone) if deleted else next(live)
    values = []
    for name in names:
        v = r[name]
        values.append('%d' % (v or 0) if isinstance(v, (int, float)) or v is None else v.rstrip())
    print('\t'.join(['deleted' if deleted else 'live'] + values))
