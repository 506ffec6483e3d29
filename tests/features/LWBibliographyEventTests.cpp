// The payloads of the reference-manager link: what is sent, byte for byte, and what is read back from answers,
// malformed ones included.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/bibliography/LWBibliographyEvent.h"
#include "platform/foundation/Exception.h"

namespace {

std::vector<uint8_t> bytesOf(const LWBibliographyEvent& event) {
  pf::Ref<pf::Data> data = event.payload();
  return data->vector();
}

// Joins the parts into one payload. Plain literals are fine for parts without zero bytes; the
// others have to come through s(), because a literal converted to a string ends at its first zero.
std::vector<uint8_t> bytes(std::initializer_list<std::string> parts) {
  std::vector<uint8_t> out;
  for (const std::string& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Takes the length explicitly so that zero bytes inside and at the end are kept: s("APA\0", 4)
// gives the three letters and their terminator.
std::string s(const char* text, size_t n) { return std::string(text, n); }

// Reads the payload as an answer with the given event ID. The ID decides how the bytes are
// interpreted, so the same bytes can be valid for one event and refused for another.
pf::Ref<LWBibliographyEvent> decode(const std::vector<uint8_t>& payload, uint32_t eventID) {
  return LWBibliographyEvent::bibliographyEventWithData(*pf::Data::withBytes(payload.data(), payload.size()), eventID);
}

TEST(LWBibliographyEvent, ScanRequestIsLaidOutByteForByte) {
  auto event = LWBibliographyEvent::bibliographyEventWithEventID(LWBibliographyEventScanRequest);
  event->setDocumentID(1);
  event->setShouldGenerateBibliography(true);
  event->setFormatName(pf::String("APA"));
  event->setTempCitations({pf::String("Smith 2000")});
  event->setRecordIDs({pf::String("12")});
  // Two zero bytes, the document ID in four bytes with the highest first, 0xFF for the
  // bibliography, three zeros, the format name from byte 10, a four-byte count, then the citation
  // and its record ID, each ended by a zero. The sum is 2 + 4 + 1 + 3 + 4 + 4 + 11 + 3 = 32.
  std::vector<uint8_t> expected = bytes({s("\0\0", 2), s("\0\0\0\1", 4), "\xFF", s("\0\0\0", 3), s("APA\0", 4),
                                         s("\0\0\0\1", 4), s("Smith 2000\0", 11), s("12\0", 3)});
  EXPECT_EQ(expected.size(), 32u);
  EXPECT_EQ(bytesOf(*event), expected);
  // Without a buffer nothing is written and the needed size is returned, which must agree with the
  // real payload.
  EXPECT_EQ(event->writeToBuffer(nullptr), 32u);
  EXPECT_EQ(event->sendMode(), LWBibliographySendNoReply);

  // Without the bibliography byte 6 is zero and the name still starts at 10; the live request is the same payload
  // sent with a reply awaited for 60 seconds.
  event->setShouldGenerateBibliography(false);
  event->setFormatName(nullptr);
  std::vector<uint8_t> plain = bytesOf(*event);
  EXPECT_EQ(plain[6], 0);
  // A null format name still leaves its terminator, so the fields after it can be found.
  EXPECT_EQ(plain[10], 0);
  event->setEventID(LWBibliographyEventLiveBibliographyRequest);
  EXPECT_EQ(bytesOf(*event), plain);
  EXPECT_EQ(event->sendMode(), LWBibliographySendWaitReply);
  // Counted in ticks of a sixtieth of a second: 60 seconds times 60 gives 3600.
  EXPECT_EQ(event->timeoutInTickes(), 3600);
  EXPECT_EQ(event->replyEventID(), LWBibliographyEventScanResult);
}

TEST(LWBibliographyEvent, OtherRequestsAreLaidOutAsListed) {
  auto find = LWBibliographyEvent::bibliographyEventWithEventID(LWBibliographyEventFind);
  // Without a citation the payload is an empty string, meaning its terminator alone, and not zero
  // bytes long.
  EXPECT_EQ(bytesOf(*find), std::vector<uint8_t>{0});
  find->setTempCitations({pf::String("Smith")});
  EXPECT_EQ(bytesOf(*find), bytes({s("Smith\0", 6)}));

  auto verify = LWBibliographyEvent::bibliographyEventWithEventID(LWBibliographyEventVerifyRequest);
  // Four different bytes, so a wrong byte order would show: they must appear as 1, 2, 3, 4.
  verify->setDocumentID(0x01020304);
  verify->setTempCitations({pf::String("A"), pf::String("B")});
  // The texts are paired with the citations by position and written alternately. The empty one for
  // "B" still takes up its terminator, otherwise a reader would lose the pairing.
  verify->setCitationPreTexts({pf::String("x"), pf::String("")});
  EXPECT_EQ(bytesOf(*verify),
            bytes({s("\0\0\1\2\3\4\0\0\0\2", 10), s("A\0x\0", 4), s("B\0\0", 3)}));

  auto resolve = LWBibliographyEvent::bibliographyEventWithEventID(LWBibliographyEventResolveRequest);
  resolve->setDocumentID(7);
  resolve->setTempCitations({pf::String::fromUTF8("כהן 1999")});
  // The string travels as UTF-8, with no format name or bibliography flag before it: two bytes,
  // the ID, the count and the text.
  EXPECT_EQ(bytesOf(*resolve), bytes({s("\0\0\0\0\0\7\0\0\0\1", 10), "כהן 1999", s("\0", 1)}));

  auto sync = LWBibliographyEvent::bibliographyEventWithEventID(LWBibliographyEventSync);
  sync->setCitationsXML({pf::String("<r/>")});
  // This request carries no document ID; the count follows the first two bytes directly.
  EXPECT_EQ(bytesOf(*sync), bytes({s("\0\0\0\0\0\1<r/>\0", 11)}));

  auto handshake = LWBibliographyEvent::bibliographyEventWithEventID(LWBibliographyEventHandshake);
  EXPECT_EQ(bytesOf(*handshake).size(), 4u);
  // A result is received and never laid out for sending, so its size is 0.
  EXPECT_EQ(LWBibliographyEvent::bibliographyEventWithEventID(LWBibliographyEventScanResult)->writeToBuffer(nullptr), 0u);
}

TEST(LWBibliographyEvent, PreferencesReadOnlyTheCountedEntries) {
  struct Row {
    std::vector<uint8_t> payload;
    bool switching, markII, partial, live;
  };
  // Each payload is a four-byte count followed by two-byte entries. Entries one, two, three and
  // five feed the flags in the order of the columns. The first row has four entries, so live stays
  // false; the third has two entries but counts none, so both are ignored.
  const Row rows[] = {
      {bytes({s("\0\0\0\4\0\1\0\1\0\1\0\1", 12)}), true, true, true, false},
      {bytes({s("\0\0\0\5\0\1\0\0\0\1\0\0\0\1", 14)}), true, false, true, true},
      {bytes({s("\0\0\0\0\0\1\0\1", 8)}), false, false, false, false},
      {bytes({s("\0\0\0\5\0\1", 6)}), true, false, false, false},  // the count runs past the bytes
      {{}, false, false, false, false},
  };
  for (const Row& row : rows) {
    pf::Ref<LWBibliographyEvent> event = decode(row.payload, LWBibliographyEventPreferences);
    // Even the empty payload and the one that ends too early give an event; flags without an entry
    // stay false.
    ASSERT_TRUE(event);
    EXPECT_EQ(event->preferences().fBibAppIsResponsibleForSwitching, row.switching);
    EXPECT_EQ(event->preferences().fMarkIIProtocol, row.markII);
    EXPECT_EQ(event->preferences().fPartialEncloseEnabled, row.partial);
    EXPECT_EQ(event->preferences().fTargetApplicationSupportsLiveBibliography, row.live);
  }
}

TEST(LWBibliographyEvent, ResultsAreDecoded) {
  pf::Ref<LWBibliographyEvent> scan = decode(
      bytes({s("\0\1\0\0\0\x2A\0\0\0\1", 10), s("[\1\xFF\0", 4), s("APA\0\0\0\0\2", 8), s("{\\b A}\0B\0", 9), "{\\rtf1 bib}"}),
      LWBibliographyEventScanResult);
  ASSERT_TRUE(scan);
  // 0x2A in the last of the four ID bytes is 42.
  EXPECT_EQ(scan->documentID(), 42u);
  EXPECT_EQ(scan->statusCode(), 1);
  EXPECT_EQ(scan->bracketCharacter(), '[');
  EXPECT_TRUE(scan->superscript());
  EXPECT_TRUE(scan->shouldGenerateBibliography());
  EXPECT_EQ(scan->formatName(), "APA");
  ASSERT_EQ(scan->finalCitations().size(), 2u);
  EXPECT_EQ(scan->finalCitations()[0], "{\\b A}");
  // The bibliography is whatever follows the counted citations and has no terminator of its own.
  EXPECT_EQ(std::string(scan->bibliographyRTFData().begin(), scan->bibliographyRTFData().end()), "{\\rtf1 bib}");

  pf::Ref<LWBibliographyEvent> verify =
      decode(bytes({s("\0\0\0\0\0\3\0\0\0\1", 10), s("Smith\0<rec/>\0", 13)}), LWBibliographyEventVerifyResult);
  ASSERT_TRUE(verify);
  // Each record holds two strings, the temporary citation and then its XML.
  EXPECT_EQ(verify->tempCitations()[0], "Smith");
  EXPECT_EQ(verify->citationsXML()[0], "<rec/>");

  // A version-0 resolution answer carries plain text, turned into RTF; a proofreading one keeps its strings as
  // temporary citations and ignores what follows them.
  pf::Ref<LWBibliographyEvent> resolved =
      decode(bytes({s("\0\0\0\0\0\5\0(\0\0\0\0\0\2", 14), "a{b}\xC3\xA9", s("\0\0", 2), "{\\rtf1 x}"}),
             LWBibliographyEventResolveResult);
  ASSERT_TRUE(resolved);
  EXPECT_EQ(resolved->bracketCharacter(), '(');
  ASSERT_EQ(resolved->finalCitations().size(), 2u);
  // The braces are escaped so that they do not open RTF groups. The é arrives as the UTF-8 bytes
  // C3 A9 and leaves as \'8e, its code in Mac Roman.
  EXPECT_EQ(resolved->finalCitations()[0], "a\\{b\\}\\'8e");
  // An empty string still counts as one of the two; dropping it would shift the following
  // citations against their temporary ones.
  EXPECT_EQ(resolved->finalCitations()[1], "");
  EXPECT_FALSE(resolved->bibliographyRTFData().empty());
  pf::Ref<LWBibliographyEvent> proof =
      decode(bytes({s("\0\1\0\0\0\5\1(\0\0\0\0\0\1", 14), s("t\0trailing", 10)}), LWBibliographyEventResolveResult);
  ASSERT_TRUE(proof);
  EXPECT_TRUE(proof->isProofreadingScan());
  EXPECT_EQ(proof->tempCitations()[0], "t");
  EXPECT_TRUE(proof->finalCitations().empty());
  EXPECT_TRUE(proof->bibliographyRTFData().empty());

  // This payload has no header or count, just two strings. The second ends with the data and is
  // accepted without a terminator.
  pf::Ref<LWBibliographyEvent> cite = decode(bytes({s("Smith\0<rec/>", 12)}), LWBibliographyEventInsertCitation);
  ASSERT_TRUE(cite);
  EXPECT_EQ(cite->tempCitations()[0], "Smith");
  EXPECT_EQ(cite->citationsXML()[0], "<rec/>");
}

TEST(LWBibliographyEvent, MalformedResultsAreRefused) {
  // Each row breaks one rule: too short, unknown version, a name that never ends, a count of
  // 0xFFFFFFFF with nothing behind it, or fewer strings than counted. The reader has to stop at
  // the end of the bytes whatever the count claims.
  const std::pair<uint32_t, std::vector<uint8_t>> rows[] = {
      {LWBibliographyEventScanResult, bytes({s("\0\0\0\0\0\1", 6)})},                       // 6 bytes
      {LWBibliographyEventVerifyResult, bytes({s("\0\2\0\0\0\1\0\0\0\0", 10)})},            // version 2
      {LWBibliographyEventResolveResult, bytes({s("\0\2\0\0\0\1\0\0\0\0\0\0\0\0", 14)})},   // version 2
      {LWBibliographyEventScanResult, bytes({s("\0\0\0\0\0\1\0\0\0\0(\0\0\0APA", 17)})},   // name without NUL
      {LWBibliographyEventScanResult, bytes({s("\0\0\0\0\0\1\0\0\0\0(\0\0\0\0\xFF\xFF\xFF\xFF", 19)})},  // count
      {LWBibliographyEventVerifyResult, bytes({s("\0\0\0\0\0\1\0\0\0\1A\0B", 13)})},       // record runs out
      {LWBibliographyEventResolveResult, bytes({s("\0\1\0\0\0\1\0(\0\0\0\0\0\2A\0", 16)})},  // one string short
  };
  for (const auto& [id, payload] : rows) {
    // Malformed data gives a null event and not an exception, so callers have to test the result.
    EXPECT_FALSE(decode(payload, id)) << std::string(payload.begin(), payload.end());
  }
  // The counterpart of the version 2 row: the same length and no records, but version 1, which is
  // accepted.
  EXPECT_TRUE(decode(bytes({s("\0\1\0\0\0\1\0\0\0\0", 10)}), LWBibliographyEventVerifyResult));
  // A request ID is never an answer to be read, and asking for it raises an exception instead of
  // giving null.
  EXPECT_THROW(decode({}, LWBibliographyEventScanRequest), pf::Exception);
}

}  // namespace
