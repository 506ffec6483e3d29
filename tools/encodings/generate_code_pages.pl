#!/usr/bin/perl
# Builds the single-byte code-page tables (256 UTF-16 values each, indexed by the byte) and the double-byte Mac
# tables (Japanese, Traditional and Simplified Chinese, Korean) from perl's Encode tables.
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

# The double-byte Mac encodings. Decoding: a byte is a character, the lead of pairs, or undefined; a byte string
# that maps to a character sequence keeps the sequence. The private-use transcoding hints (U+F860 to U+F87F) of
# the published tables are left out, as in the single-byte pages. Encoding: each BMP character gets the bytes perl
# writes for it alone.
my @doubleByte = (
    ["MacJapanese", "MacJapanese"],
    ["MacChineseTrad", "MacChineseTrad"],
    ["MacChineseSimp", "MacChineseSimp"],
    ["MacKorean", "MacKorean"],
);

sub stripHints {
    my ($text) = @_;
    $text =~ s/[\x{F860}-\x{F87F}]//g;
    return $text;
}

for my $page (@doubleByte) {
    my ($name, $encoding) = @$page;
    die "perl does not know $encoding\n" unless Encode::find_encoding($encoding);
    my @sequences;    # UTF-16 units of the sequence pool
    my %sequenceAt;
    # An entry: the unit, 0xFFFFFFFF undefined, or 0x80000000 | length << 20 | offset of a sequence in the pool.
    my $entry = sub {
        my ($text) = @_;
        $text = stripHints($text);
        die "$encoding: empty mapping\n" if length($text) == 0;
        for my $c (split //, $text) { die "$encoding maps beyond the BMP\n" if ord($c) > 0xFFFF; }
        return ord($text) if length($text) == 1;
        my $key = join(",", map { ord } split //, $text);
        unless (exists $sequenceAt{$key}) {
            $sequenceAt{$key} = scalar(@sequences);
            push @sequences, map { ord } split //, $text;
        }
        die "$encoding: sequence pool too large\n" if @sequences >= (1 << 20);
        return 0x80000000 | (length($text) << 20) | $sequenceAt{$key};
    };
    my @singles;
    my @leads;    # lead bytes in order
    my %rows;
    for my $byte (0 .. 255) {
        my $input = chr($byte);
        my $text = Encode::decode($encoding, $input, Encode::FB_QUIET);
        my @row;
        my $pairs = 0;
        for my $trail (0 .. 255) {
            last if length($text) > 0;    # a character of its own leads no pair
            my $pair = chr($byte) . chr($trail);
            my $decoded = Encode::decode($encoding, $pair, Encode::FB_QUIET);
            if (length($pair) == 0 && length($decoded) > 0) {
                push @row, $entry->($decoded);
                ++$pairs;
            } else {
                push @row, 0xFFFFFFFF;
            }
        }
        if (length($text) > 0) {
            push @singles, $entry->($text);
        } elsif ($pairs) {
            push @singles, 0xFFFFFFFF;
            push @leads, $byte;
            $rows{$byte} = \@row;
        } else {
            push @singles, 0xFFFFFFFF;
        }
    }
    my @encodePages;    # 256 pages of 256 values, or undef for an empty page
    for my $cp (0 .. 0xFFFF) {
        next if $cp >= 0xD800 && $cp <= 0xDFFF;
        my $source = chr($cp);
        my $bytes = Encode::encode($encoding, $source, Encode::FB_QUIET);
        next if length($source) > 0 || length($bytes) == 0;
        my $value;
        if (length($bytes) == 1) {
            $value = ord($bytes);
        } elsif (length($bytes) == 2) {
            $value = (ord(substr($bytes, 0, 1)) << 8) | ord(substr($bytes, 1, 1));
            die sprintf("%s writes U+%04X with a lead below 0x80\n", $encoding, $cp) if $value < 0x8000;
        } else {
            die sprintf("%s writes U+%04X as %d bytes\n", $encoding, $cp, length($bytes));
        }
        die "$encoding: 0xFFFF is a pair\n" if $value == 0xFFFF;
        $encodePages[$cp >> 8] //= [(0xFFFF) x 256];
        $encodePages[$cp >> 8][$cp & 0xFF] = $value;
    }

    my $emit = sub {
        my ($type, $array, $values, $format, $perLine) = @_;
        push @out, "static const $type ${array}\[\] = {";
        for (my $i = 0; $i < @$values; $i += $perLine) {
            my $last = $i + $perLine - 1;
            $last = $#$values if $last > $#$values;
            push @out, "    " . join(", ", map { sprintf($format, $_) } @$values[$i .. $last]) . ",";
        }
        push @out, "};";
    };
    my %leadIndex = map { $leads[$_] => $_ + 1 } 0 .. $#leads;
    $emit->("uint32_t", "k${name}Singles", \@singles, "0x%08X", 8);
    $emit->("uint8_t", "k${name}LeadIndex", [map { $leadIndex{$_} // 0 } 0 .. 255], "%d", 16);
    $emit->("uint32_t", "k${name}Pairs", [map { @{$rows{$_}} } @leads], "0x%08X", 8);
    $emit->("char16_t", "k${name}Sequences", @sequences ? \@sequences : [0], "0x%04X", 8);
    my @pageIndex;
    my @pageValues;
    for my $high (0 .. 255) {
        if ($encodePages[$high]) {
            push @pageValues, @{$encodePages[$high]};
            push @pageIndex, scalar(@pageValues) / 256;
            die "$encoding: too many encoding pages\n" if $pageIndex[-1] > 255;
        } else {
            push @pageIndex, 0;
        }
    }
    $emit->("uint8_t", "k${name}EncodePageIndex", \@pageIndex, "%d", 16);
    $emit->("uint16_t", "k${name}EncodePages", \@pageValues, "0x%04X", 8);
    push @out, "const LWDoubleByteTable LWDoubleByte$name = {k${name}Singles, k${name}LeadIndex, k${name}Pairs,";
    push @out, "    k${name}Sequences, k${name}EncodePageIndex, k${name}EncodePages};";
    push @out, "";
}

my $temporary = "$output.tmp";
open(my $fh, ">", $temporary) or die "cannot write $temporary: $!\n";
print $fh join("\n", @out), "\n";
close($fh) or die "cannot write $temporary: $!\n";
rename($temporary, $output) or die "cannot rename $temporary: $!\n";
