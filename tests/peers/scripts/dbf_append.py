# Appends records to an existing table through python3-dbf, which takes no
# xBase locks: "TNUM TITLE" pairs from the command line after the table.
import sys

import dbf

table = dbf.Table(sys.argv[1])
table.open(mode=dbf.READ_WRITE)
for pair in sys.argv[2:]:
    tnum, title = pair.split(' ', 1)
    table.append((int(tnum), title))
table.close()
