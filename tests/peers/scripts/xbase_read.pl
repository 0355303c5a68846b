# Reads a table with libdbd-xbase-perl (XBase.pm) and prints the same
# canonical lines as peer_read.py.
use strict;
use warnings;
use XBase;
use Encode qw(decode);
binmode STDOUT, ':encoding(UTF-8)';

my $table = XBase->new($ARGV[0]) or die XBase->errstr;
sub text { my $v = decode('cp437', $_[0] // ''); $v =~ s/\s+$//; $v =~ s/\r/\\r/g; $v =~ s/\n/\\n/g; $v }
for my $i (0 .. $table->last_record) {
    my %rec = $table->get_record_as_hash($i);
    my $seen = $rec{SEEN} // '';
    $seen =~ s/^(\d{4})(\d\d)(\d\d)$/$1-$2-$3/;
    $seen =~ s/^\s+$//;
    my $lent = !defined $rec{LENT} ? '?' : $rec{LENT} ? 'T' : 'F';
    print join('|', $rec{_DELETED} ? 'deleted' : 'live', sprintf('%d', $rec{TNUM} // 0), text($rec{TITLE}),
               sprintf('%.2f', $rec{PRICE} // 0), $seen, $lent, text($rec{NOTES})), "\n";
}
