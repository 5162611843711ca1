#!/usr/bin/perl
# Lists the questions about replacing, overwriting or deleting that are asked other than through
# UiHost::AskBeforeReplacing (the one call that puts the focus on No), one "file:line: call" a
# line. A question is a call with Yes/No, Yes/No/Cancel or OK/Cancel buttons, or a two-choice
# question (every two-choice question with Yes and No is one of these). Its words are the string literals of its arguments, of the functions of the same
# file that its arguments call, and of the statement that last set a variable it passes.
# A question whose Yes keeps the data (No is what overwrites) says so in a comment with the
# words "Yes keeps" on its line or in the three lines above it. A file dialog that asks the
# toolkit to confirm an overwrite is listed too.
# Usage: replacing-questions.pl <file>...
use strict;
use utf8;
use warnings;

my $words = qr/replac|overwrit|over[ -]?writ|delet|\bkill|\berase|上書き|置き換え|置換|消去|削除/i;

sub literals {
    my ($text) = @_;
    my @found = $text =~ /"((?:[^"\\\n]|\\.)*)"/g;
    return join(' ', @found);
}

# The text from the '(' at $open to its matching ')', both included.
sub balanced {
    my ($s, $open) = @_;
    my $depth = 0;
    for (my $i = $open; $i < length($s); ++$i) {
        my $c = substr($s, $i, 1);
        if ($c eq '"') {    # past a string literal
            for (++$i; $i < length($s) && substr($s, $i, 1) ne '"'; ++$i) { ++$i if substr($s, $i, 1) eq '\\'; }
            next;
        }
        ++$depth if $c eq '(';
        --$depth if $c eq ')';
        return substr($s, $open, $i - $open + 1) if $depth == 0;
    }
    return substr($s, $open);
}

# The name of the call whose argument list holds position $at, and where its '(' is.
sub enclosing_call {
    my ($s, $at) = @_;
    my $depth = 0;
    for (my $i = $at; $i >= 0; --$i) {
        my $c = substr($s, $i, 1);
        if ($c eq '"') {    # back past a string literal
            for (--$i; $i > 0 && (substr($s, $i, 1) ne '"' || substr($s, $i - 1, 1) eq '\\'); --$i) { }
            next;
        }
        if ($c eq ')') { ++$depth; next; }
        if ($c eq '(') {
            if ($depth == 0) {
                my $before = substr($s, 0, $i);
                return ($1, $i) if $before =~ /(\w+)\s*$/;
                return ('', $i);
            }
            --$depth;
        }
        return ('', -1) if $c eq ';' || $c eq '{' || $c eq '}';
    }
    return ('', -1);
}

# String literals of the body of a function defined in this file.
sub body_literals {
    my ($s, $name) = @_;
    return '' unless $s =~ /\b\Q$name\E\s*\([^;{}]*\)\s*(?:const\s*)?\{/g;
    my $start = pos($s) - 1;
    my $depth = 0;
    for (my $i = $start; $i < length($s); ++$i) {
        my $c = substr($s, $i, 1);
        ++$depth if $c eq '{';
        --$depth if $c eq '}';
        return literals(substr($s, $start, $i - $start + 1)) if $depth == 0;
    }
    return '';
}

sub question_words {
    my ($s, $args, $at) = @_;
    my $text = literals($args);
    my %seen;
    for my $name ($args =~ /\b([A-Za-z_]\w*)\b/g) {
        next if $seen{$name}++ || $name =~ /^(Msg|MsgButtons|MsgIcon|MsgResult|FormatC|c_str|std|string|language)$/;
        $text .= ' ' . body_literals($s, $name) if $args =~ /\b\Q$name\E\s*\(/;
        # The statement that last set the variable before the call.
        my $before = substr($s, 0, $at);
        if ($before =~ /.*\b\Q$name\E\s*(?:\{|=(?!=))([^;]*);/s) {
            my $statement = $1;
            $text .= ' ' . literals($statement);
            $text .= ' ' . body_literals($s, $_) for $statement =~ /\b([A-Za-z_]\w*)\s*\(/g;
        }
    }
    return $text;
}

binmode(STDOUT, ':encoding(UTF-8)');
for my $file (@ARGV) {
    open(my $in, '<:encoding(UTF-8)', $file) or next;
    local $/;
    my $s = <$in>;
    close $in;
    my %calls;    # '(' position => name
    while ($s =~ /MsgButtons::(?:YesNo|YesNoCancel|OkCancel)\b/g) {
        my ($name, $open) = enclosing_call($s, $-[0]);
        $calls{$open} = $name if $open >= 0;
    }
    while ($s =~ /\bTwoChoice\s*\(/g) {
        $calls{pos($s) - 1} = 'TwoChoice';
    }
    # A file dialog that has the toolkit confirm an overwrite: its prompt opens with the focus on
    # Replace. The question is UiHost::SaveFile's, after the dialog.
    while ($s =~ /^([^\n]*?)\b(wx(?:FD_)?OVERWRITE_PROMPT|gtk_file_chooser_set_do_overwrite_confirmation)\b/mg) {
        next if $1 =~ m{//};
        my $line = (substr($s, 0, $-[2]) =~ tr/\n//) + 1;
        print "$file:$line: $2 (the toolkit's overwrite prompt)\n";
    }
    for my $open (sort { $a <=> $b } keys %calls) {
        my $name = $calls{$open};
        next if $name eq 'AskBeforeReplacing' || $name eq '';
        my $args = balanced($s, $open);
        next if $args =~ /^\(\s*(?:const\s+)?(?:std::string|MsgButtons|TwoChoiceRequest)\b/;    # a declaration
        # A Yes/No question is a message box; as a two-choice it would miss the one call.
        my $yesNoTwoChoice = $name eq 'TwoChoice' && $args =~ /"Yes"/;
        next unless $yesNoTwoChoice || question_words($s, $args, $open) =~ $words;
        my $line = (substr($s, 0, $open) =~ tr/\n//) + 1;
        my @lines = split /\n/, $s, -1;
        my $from = $line - 4 < 0 ? 0 : $line - 4;
        next if join("\n", @lines[$from .. $line - 1]) =~ m{//.*Yes keeps};
        (my $shown = "$name$args") =~ s/\s+/ /g;
        print "$file:$line: $shown\n";
    }
}
