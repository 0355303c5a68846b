# Writes a dBASE III table with a memo file through python3-dbf: two
# records, the second deleted, CP437 text in a character field and a memo.
import sys

import dbf

table = dbf.Table(sys.argv[1], 'TNUM N(4,0); TITLE C(30); PRICE N(8,2); SEEN D; LENT L; NOTES M',
                  dbf_type='db3', codepage='cp437')
table.open(mode=dbf.READ_WRITE)
table.append((5, 'Alien', 12.5, dbf.Date(1979, 5, 25), True, 'Crew of the Nostromo'))
table.append((12, 'Café Noir', -3.25, None, False, 'Läuft\r\nzwei'))
table.append((7, 'Brazil', None, dbf.Date(1985, 12, 18), None, ''))
dbf.delete(table[1])
table.close()
