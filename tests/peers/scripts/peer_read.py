# Reads a table with python3-dbfread (told code page 437, or not) or python3-dbf (first argument) and
# prints each record as one canonical line, so every reader's view can be
# compared with the same expected lines:
#   live|TNUM|TITLE|PRICE|SEEN|LENT|NOTES   (or "deleted|..."), line breaks as \r \n
import sys


def canonical(deleted, r):
    def text(v):
        return (v or '').rstrip().replace('\r', '\\r').replace('\n', '\\n')
    seen = r['SEEN'].isoformat() if r['SEEN'] else ''
    lent = '?' if r['LENT'] is None else ('T' if r['LENT'] else 'F')
    return '|'.join(['deleted' if deleted else 'live', '%d' % (r['TNUM'] or 0), text(r['TITLE']),
                     '%.2f' % (r['PRICE'] or 0), seen, lent, text(r['NOTES'])])


def dbfread_rows(path, encoding):
    import dbfread
    table = dbfread.DBF(path, encoding=encoding, load=True)
    return [(False, r) for r in table.records] + [(True, r) for r in table.deleted]


def dbf_rows(path):
    import dbf
    table = dbf.Table(path, codepage='cp437')
    table.open(mode=dbf.READ_ONLY)
    rows = [(dbf.is_deleted(r), {name.upper(): r[name] for name in table.field_names}) for r in table]
    table.close()
    return rows


# "dbfread-own": dbfread left to choose the code page from the table header.
reader, path = sys.argv[1], sys.argv[2]
if reader == 'dbfread':
    rows = dbfread_rows(path, 'cp437')
elif reader == 'dbfread-own':
    rows = dbfread_rows(path, None)
else:
    rows = dbf_rows(path)
for deleted, record in rows:
    print(canonical(deleted, record))
