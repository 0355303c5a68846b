# Writes a catalogue of an older version with python3-dbf, a peer writer: a
# wider tape number and title, the start position kept as text, an extra
# field and no rating, category or synopsis. The second record is deleted.
import os
import sys

import dbf

table = dbf.Table(sys.argv[1] + '.dbf', 'TNUM N(5,0); TITLE C(40); START C(6); STAR C(20); SHELF C(10)',
                  dbf_type='db3', codepage='cp437')
table.open(mode=dbf.READ_WRITE)
table.append((12, 'The Longest Title Of All The Old Tapes', '  42', 'Garbo', 'Top'))
table.append((13, 'Gone', '7', 'Nobody', ''))
table.append((14, 'Metropolis', 'x', 'Helm', 'Low'))
dbf.delete(table[1])
table.close()
# The library names its file .dbf; the older version called it .DAT.
os.rename(sys.argv[1] + '.dbf', sys.argv[1])
