#!/usr/bin/perl -pi
# help2man sets every line of the Commands section at one level. Make each
# command's synopsis a bold tag over its summary and indent its options under it.
if (/^\.SS "Commands:"/) {
    $commands = 1;
} elsif (/^\.S[SH] /) {
    print ".RE\n" if $options;
    $commands = $options = 0;
} elsif ($commands) {
    if (/^\.IP$/) {
        print ".RE\n" if $options;
        $options = 0;
        # The first paragraph of a command is its synopsis, the second its summary.
        $_ = ($paragraph++ % 2) ? "" : ".TP\n";
        $synopsis = $_ ne "";
    } elsif ($synopsis) {
        s/\\f[BIR]|\\[,\/]//g;
        $_ = "\\fB" . s/\n$//r . "\\fR\n";
        $synopsis = 0;
    } elsif (/^\.TP$/ && !$options) {
        print ".RS\n";
        $options = 1;
    }
}
