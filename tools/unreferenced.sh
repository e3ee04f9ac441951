#!/usr/bin/env bash
# Lists the program's functions that nothing references, and those that only
# the tests, benchmarks or tools reference, then prints both counts.
#
#   bash tools/unreferenced.sh           both lists and the counts
#   bash tools/unreferenced.sh -c        the counts only
#   bash tools/unreferenced.sh PATH...   the lists limited to functions
#                                        defined under these paths (the
#                                        counts stay those of the whole tree)
#
# The program is the folders of STACK in tools/checks/layering.sh (bench
# apart); the tests, benchmarks and tools are tests/, bench/ and tools/.
# The .cpp and .h files read are the tracked ones and the new ones git does
# not ignore. ctags finds every function defined or declared in the program;
# each is named scope::name and shown at its first definition (its first
# declaration when it has none). Comments are blanked before reading, string
# literals are kept.
#
# A function is referenced when its bare name occurs as a word anywhere but
# on the lines that define or declare a function of that name. So the count
# is by name, and it errs towards "used":
# - overloads and members of one name in different classes stand or fall
#   together; a variable, enumerator or string of the same name counts as a
#   use (a slot connected by name, SLOT(x()) or invokeMethod(o, "x"), is
#   found this way);
# - a call from a function that is itself unreferenced counts as a use, so
#   removing one list can leave a second round to find;
# - an override (override or final) of a virtual declared outside the
#   program (Qt, the C++ library) counts as used: the framework calls it.
#   An override of a virtual of the program's own stands with that name.
#   A framework override without the keyword is not recognised;
# - constructors, destructors, operators, main, and functions deleted or
#   defaulted are not listed.
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$src"

counts_only=0
if [ "${1:-}" = "-c" ]; then
    counts_only=1
    shift
fi

stack="$(sed -n 's/^STACK="\([^"]*\)".*/\1/p' tools/checks/layering.sh)"
[ -n "$stack" ] || { echo "No STACK line in tools/checks/layering.sh" >&2; exit 1; }
program=()
for top in $stack; do
    [ "$top" = bench ] && continue
    [ -d "$top" ] && program+=("$top")
done
others=(tests bench tools)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

git ls-files --cached --others --exclude-standard -- "${program[@]}" |
    grep -E '\.(cpp|h)$' | LC_ALL=C sort -u >"$work/program.files"
git ls-files --cached --others --exclude-standard -- "${others[@]}" |
    grep -E '\.(cpp|h)$' | LC_ALL=C sort -u >"$work/others.files"

# name, kind, file, line, scope, properties; the separator is a tab.
ctags -x --language-force=C++ --kinds-C++=fp --fields-C++=+{properties} \
    --_xformat='%N	%K	%F	%n	%s	%{C++.properties}' \
    -L "$work/program.files" -o - >"$work/tags"

COUNTS_ONLY="$counts_only" perl -e '
use strict;
use warnings;
my ($tags, $progfiles, $otherfiles, @limits) = @ARGV;

# Blanks the comments of a C++ text, keeping its line breaks, its strings
# and character literals (raw strings included).
sub blank_comments {
    my ($text) = @_;
    $text =~ s{
        ( R"([^(\s]*)\(.*?\)\2"        # raw string
        | "(?:\\.|[^"\\\n])*"          # string
        | \x27(?:\\.|[^\x27\\\n])*\x27 # character literal
        )
      | ( //[^\n]* | /\*.*?\*/ )       # comment
    }{ defined $3 ? ($3 =~ s/[^\n]/ /gr) : $1 }gsex;
    return $text;
}

# file -> line -> names defined or declared there
my (%defat, %funcs, %virtualname);
open my $t, "<", $tags or die;
while (<$t>) {
    chomp;
    my ($name, $kind, $file, $line, $scope, $props) = split /\t/, $_, -1;
    next unless $kind eq "function" || $kind eq "prototype";
    $props //= "";
    $defat{$file}{$line}{$name} = 1;
    my $short = $scope; $short =~ s/.*:://;
    # Lambdas come as __anon names.
    next if $name =~ /^__anon/;
    next if $name =~ /^~/ || $name =~ /^operator\b/ || $name eq "main";
    next if $scope ne "" && $name eq $short;
    next if $props =~ /\b(delete|default)\b/;
    my $override = $props =~ /\b(override|final)\b/ ? 1 : 0;
    $virtualname{$name} = 1 if !$override && $props =~ /\bvirtual\b/;
    # A static function of no scope is told apart by its file.
    my $key = $scope ne "" ? "${scope}::$name" : $name;
    $key .= "\@$file" if $scope eq "" && $props =~ /\bstatic\b/;
    my $f = $funcs{$key} //= { name => $name, where => "", def => 0, override => 0 };
    $f->{override} ||= $override;
    if ($f->{where} eq "" || ($kind eq "function" && !$f->{def})) {
        $f->{where} = "$file:$line";
        $f->{def} = $kind eq "function";
    }
}
close $t;

my %wanted = map { $_->{name} => 1 } values %funcs;

# name -> 1 when a line of the program (not its own definition or
# declaration) holds it; %others likewise for tests, benchmarks and tools.
my (%inprogram, %inothers);
for my $set ([$progfiles, \%inprogram], [$otherfiles, \%inothers]) {
    my ($list, $seen) = @$set;
    open my $l, "<", $list or die;
    while (my $file = <$l>) {
        chomp $file;
        open my $fh, "<", $file or die "$file: $!";
        local $/;
        my $text = blank_comments(<$fh>);
        close $fh;
        my $n = 0;
        for my $line (split /\n/, $text, -1) {
            $n++;
            # ctags takes static_assert(F(), ...) for a declaration of F.
            my $own = $line =~ /^\s*static_assert\b/ ? undef : $defat{$file}{$n};
            while ($line =~ /\b([A-Za-z_]\w*)\b/g) {
                my $w = $1;
                next unless $wanted{$w};
                next if $own && $own->{$w};
                $seen->{$w} = 1;
            }
        }
    }
    close $l;
}

my (@none, @testonly);
for my $key (sort keys %funcs) {
    my $f = $funcs{$key};
    my $name = $f->{name};
    next if $inprogram{$name};
    next if $f->{override} && !$virtualname{$name};
    my $label = $key; $label =~ s/\@.*//; $label =~ s/__anon\w+/(anonymous)/g;
    my $row = [$f->{where}, $label];
    if ($inothers{$name}) { push @testonly, $row } else { push @none, $row }
}

sub bywhere {
    my ($fa, $la) = $a->[0] =~ /^(.*):(\d+)$/;
    my ($fb, $lb) = $b->[0] =~ /^(.*):(\d+)$/;
    return $fa cmp $fb || $la <=> $lb;
}
sub shown {
    my ($row) = @_;
    return 1 unless @limits;
    for my $p (@limits) { return 1 if index($row->[0], $p) == 0 }
    return 0;
}
unless ($ENV{COUNTS_ONLY}) {
    print "# Referenced by nothing\n";
    print "$_->[0]  $_->[1]\n" for grep { shown($_) } sort bywhere @none;
    print "\n# Referenced only by tests/, bench/ or tools/\n";
    print "$_->[0]  $_->[1]\n" for grep { shown($_) } sort bywhere @testonly;
    print "\n";
}
printf "functions %d, referenced by nothing %d, only by tests/bench/tools %d\n",
    scalar(keys %funcs), scalar(@none), scalar(@testonly);
' "$work/tags" "$work/program.files" "$work/others.files" "$@"
