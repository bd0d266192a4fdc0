#!/usr/bin/env bash
# Fails when a test's skip message asks to install a package that scripts/deps.sh does not install:
# the advice must be one the user can follow with the project's own installer.
root="${1:-.}"
cd "$root" || exit 2
perl -e '
    use strict;
    open(my $d, "<", "scripts/deps.sh") or die "no scripts/deps.sh\n";
    my $deps = do { local $/; <$d> };
    my ($list) = $deps =~ /PACKAGES=\((.*?)\n\)/s or die "no PACKAGES in scripts/deps.sh\n";
    my %known;
    for my $line (split /\n/, $list) {
        $line =~ s/#.*//;
        $known{$_} = 1 for grep { length } split /\s+/, $line;
    }
    my $bad = 0;
    for my $file (@ARGV) {
        open(my $f, "<", $file) or next;
        my $text = do { local $/; <$f> };
        # Adjacent string literals are one message.
        $text =~ s/"\s*\n\s*"//g;
        while ($text =~ /Install ((?:[a-z0-9][a-z0-9.+-]*)(?:(?:, | and | or )[a-z0-9][a-z0-9.+-]*)*)/g) {
            for my $p (split /, | and | or /, $1) {
                $p =~ s/\.$//;
                next if $known{$p};
                print "$file: the skip message names $p, which scripts/deps.sh does not install\n";
                $bad = 1;
            }
        }
    }
    exit $bad;
' $(find . -path ./build -prune -o -path "./build-*" -prune -o -path "*/tests/*" \( -name "*.cpp" -o -name "*.h" \) -print) \
    && echo "every skip message names packages scripts/deps.sh installs"
