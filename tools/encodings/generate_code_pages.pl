#!/usr/bin/perl
# Builds the single-byte code-page tables (256 UTF-16 values each, indexed by the byte) from perl's Encode tables.
#
# Usage: generate_code_pages.pl <output .cpp>
#
# Bytes a code page leaves undefined become U+FFFD. The ISO 8859 tables define no characters at 0x80 to 0x9F.
# perl's Mac Hebrew, Arabic and Farsi tables leave out the ASCII punctuation whose published mapping carries a
# left-to-right direction hint; those bytes are the ASCII characters themselves. A byte that maps to a character
# sequence gets the one character that stands for the sequence.
use strict;
use warnings;
use Encode ();

die "usage: generate_code_pages.pl <output .cpp>\n" unless @ARGV == 1;
my $output = $ARGV[0];

# Table name, perl encoding, kind.
my @pages = (
    ["MacRoman", "MacRoman", "mac"],
    ["ISO8859_1", "iso-8859-1", "iso"],
    ["Windows1252", "cp1252", "windows"],
    ["MacHebrew", "MacHebrew", "mac-rtl"],
    ["ISO8859_8", "iso-8859-8", "iso"],
    ["Windows1255", "cp1255", "windows"],
    ["MacGreek", "MacGreek", "mac"],
    ["ISO8859_7", "iso-8859-7", "iso"],
    ["Windows1253", "cp1253", "windows"],
    ["MacCyrillic", "MacCyrillic", "mac"],
    ["ISO8859_5", "iso-8859-5", "iso"],
    ["Windows1251", "cp1251", "windows"],
    ["MacCentralEuropean", "MacCentralEurRoman", "mac"],
    ["ISO8859_2", "iso-8859-2", "iso"],
    ["Windows1250", "cp1250", "windows"],
    ["MacArabic", "MacArabic", "mac-rtl"],
    ["ISO8859_6", "iso-8859-6", "iso"],
    ["Windows1256", "cp1256", "windows"],
    ["MacFarsi", "MacFarsi", "mac-rtl"],
    ["Symbol", "MacSymbol", "font"],
    ["MacTurkish", "MacTurkish", "mac"],
    ["ISO8859_9", "iso-8859-9", "iso"],
    ["Windows1254", "cp1254", "windows"],
    ["ISO8859_4", "iso-8859-4", "iso"],
    ["Windows1257", "cp1257", "windows"],
    ["MacCroatian", "MacCroatian", "mac"],
    ["MacIcelandic", "MacIcelandic", "mac"],
    ["MacRomanian", "MacRomanian", "mac"],
    ["ZapfDingbats", "MacDingbats", "font"],
);

# Bytes that stand for a character sequence in the published tables.
my %sequences = (
    "MacHebrew" => {0x81 => 0xFB1F, 0xC0 => 0xF86A, 0xDE => 0x05C7},
);
# Mac pages whose 0x7F is a control character (the others leave it undefined).
my %macDelete = (MacRoman => 1, MacHebrew => 1, MacArabic => 1, MacFarsi => 1);

my @out;
push @out, "// Generated from perl Encode $Encode::VERSION; do not edit.";
push @out, "#include \"foundation/encoding/LWCodePageTables.h\"";
push @out, "";
for my $page (@pages) {
    my ($name, $encoding, $kind) = @$page;
    die "perl does not know $encoding\n" unless Encode::find_encoding($encoding);
    my @table;
    for my $byte (0 .. 255) {
        my $text = Encode::decode($encoding, chr($byte), Encode::FB_DEFAULT);
        $text =~ s/\x{F87F}//g;    # variant tags of the Mac tables
        my $value;
        if (exists $sequences{$encoding}{$byte}) {
            $value = $sequences{$encoding}{$byte};
        } elsif (length($text) == 1) {
            $value = ord($text);
        } else {
            die sprintf("%s byte %02X maps to %d characters\n", $encoding, $byte, length($text));
        }
        $value = $byte if $kind eq "mac-rtl" && $value == 0xFFFD && $byte >= 0x20 && $byte < 0x7F;
        $value = 0x7F if $byte == 0x7F && $macDelete{$encoding};
        $value = 0xFFFD if $kind eq "iso" && $byte >= 0x80 && $byte <= 0x9F;
        die sprintf("%s byte %02X maps beyond the BMP\n", $encoding, $byte) if $value > 0xFFFF;
        push @table, $value;
    }
    push @out, "const uint16_t LWCodePage$name\[256\] = {";
    for (my $i = 0; $i < 256; $i += 8) {
        push @out, "    " . join(", ", map { sprintf("0x%04X", $_) } @table[$i .. $i + 7]) . ",";
    }
    push @out, "};";
    push @out, "";
}

my $temporary = "$output.tmp";
open(my $fh, ">", $temporary) or die "cannot write $temporary: $!\n";
print $fh join("\n", @out), "\n";
close($fh) or die "cannot write $temporary: $!\n";
rename($temporary, $output) or die "cannot rename $temporary: $!\n";
