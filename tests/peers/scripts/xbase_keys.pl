# Walks an NTX index with XBase::Index and prints key<TAB>recno per entry.
use strict;
use warnings;
use XBase;
use XBase::Index;

my ($index_file, $table_file) = @ARGV;
my $table = XBase->new($table_file) or die XBase->errstr;
my $index = XBase::Index->new($index_file, dbf => $table) or die XBase::Index->errstr;
$index->prepare_select;
while (my ($key, $recno) = $index->fetch) {
    $key =~ s/\s+$//;
    print "$key\t$recno\n";
}
