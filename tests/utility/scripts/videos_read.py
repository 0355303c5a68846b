# Reads a video table with python3-dbfread, an independent reader, and prints
# each record in record order as one line: live|TNUM|TITLE|START|STAR (or
# "deleted|..."), text without trailing blanks.
import sys

import dbfread

table = dbfread.DBF(sys.argv[1], encoding='cp437', load=True)
rows = [(False, r) for r in table.records] + [(True, r) for r in table.deleted]
# dbfread keeps live and deleted records apart; the record order comes back
# through the position it reports for neither, so read the marks directly.
with open(sys.argv[1], 'rb') as f:
    data = f.read()
header = int.from_bytes(data[8:10], 'little')
size = int.from_bytes(data[10:12], 'little')
count = int.from_bytes(data[4:8], 'little')
live = iter(table.records)
gone = iter(table.deleted)
for n in range(count):
    deleted = data[header + n * size] == ord('*')
    r = next(gone) if deleted else next(live)
    print('|'.join(['deleted' if deleted else 'live', '%d' % (r['TNUM'] or 0), (r['TITLE'] or '').rstrip(),
                    '%d' % (r['START'] or 0), (r['STAR'] or '').rstrip()]))
