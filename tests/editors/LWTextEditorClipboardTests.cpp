// The clipboard: copy and paste in the own rich-text form, RTF and plain text, smart spaces, plain-text editors,
// pasteboards whose data is empty, short or not what it claims, images and the plain-text paste command.
#include <cairo.h>
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "StyledTextFixture.h"
#include "editors/text/LWTextEditorClipboard.h"
#include "model/citations/LWExternalCitation.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "platform/foundation/Pasteboard.h"

using namespace edtest;

namespace {

pf::String str(const char* s) { return pf::String(s); }


struct AlertingOwner : FakeOwner {
  std::vector<pf::String> alerts;
  void showAlertForTextEditor(const pf::String& message, LWTextEditor*) override { alerts.push_back(message); }
};

// A pasteboard that holds only one form of another pasteboard (and the smart type when it had it).
pf::Ref<pf::MemoryPasteboard> onlyForm(const pf::Pasteboard& from, const char* type) {
  auto pb = pf::make<pf::MemoryPasteboard>();
  std::vector<pf::String> types{str(type)};
  const bool smart = from.hasType(str(LWSmartPastePasteboardType));
  if (smart) types.push_back(str(LWSmartPastePasteboardType));
  pb->declareTypes(types);
  if (pf::Ref<pf::Data> data = from.dataForType(str(type))) pb->setData(*data, str(type));
  if (smart) pb->setData(pf::Data(), str(LWSmartPastePasteboardType));
  return pb;
}

void makePlain(EditorFixture& f) { f.editor->setStringModelProvider(f.model.get(), false, false, false, false, false, false); }

std::string pngBytes() {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 3);
  std::string out;
  cairo_surface_write_to_png_stream(
      surface,
      [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &out);
  cairo_surface_destroy(surface);
  return out;
}

}  // namespace

TEST(TextEditorClipboard, CopyThenPasteRoundTripsInEveryForm) {
  StyledText styled;
  EditorFixture source(u"", styled(u"Hello\rWorld"));
  source.editor->setSelectedRange({0, 11});
  pf::MemoryPasteboard pb;
  source.editor->copyToPasteboard(pb);
  EXPECT_EQ(pb.types(), (std::vector<pf::String>{str(LWTavrenAttributedStringPasteboardType),
                                                 str(pf::PasteboardTypeRTF), str(pf::PasteboardTypeString)}));
  for (const char* type : {LWTavrenAttributedStringPasteboardType, pf::PasteboardTypeRTF, pf::PasteboardTypeString}) {
    SCOPED_TRACE(type);
    EditorFixture target(u"", styled(u"<>"));
    target.editor->setSelectedRange({1, 0});
    EXPECT_TRUE(target.editor->pasteFromPasteboard(onlyForm(pb, type).get(), false));
    EXPECT_EQ(target.text(), u"<Hello\rWorld>");
    EXPECT_EQ(target.editor->selectedRange(), (pf::Range{12, 0}));
    // One undo step takes the paste back.
    target.undoOnce();
    EXPECT_EQ(target.text(), u"<>");
  }
}

TEST(TextEditorClipboard, PasteIntoAPlainEditorFlattensBreaks) {
  StyledText styled;
  EditorFixture source(u"", styled(u"one\rtwo\rthree"));
  source.editor->setSelectedRange({0, 13});
  pf::MemoryPasteboard pb;
  source.editor->copyToPasteboard(pb);
  for (const char* type : {LWTavrenAttributedStringPasteboardType, pf::PasteboardTypeRTF, pf::PasteboardTypeString}) {
    SCOPED_TRACE(type);
    EditorFixture target;
    makePlain(target);
    EXPECT_TRUE(target.editor->pasteFromPasteboard(onlyForm(pb, type).get(), false));
    EXPECT_EQ(target.text(), u"one two three");
  }
  // A plain editor copies the string form alone.
  EditorFixture plain(u"abc def");
  makePlain(plain);
  plain.editor->setSelectedRange({4, 3});
  plain.editor->copyToPasteboard(pb);
  EXPECT_EQ(pb.types(), std::vector<pf::String>{str(pf::PasteboardTypeString)});
  EXPECT_EQ(pb.stringForType(str(pf::PasteboardTypeString)), str("def"));
  EXPECT_EQ(LWTextEditor::filterPastedStringForPlainTextEditor(pf::String(u"a\rb")), pf::String(u"a b"));
}

TEST(TextEditorClipboard, SmartSelectionCarriesTheSmartTypeAndPastesWithSpaces) {
  StyledText styled;
  EditorFixture source(u"", styled(u"one two three"));
  source.editor->userClicked(5, true, 2, false, 0);  // double click: "two", smart
  pf::MemoryPasteboard pb;
  source.editor->copyToPasteboard(pb);
  ASSERT_TRUE(pb.hasType(str(LWSmartPastePasteboardType)));
  for (const char* type : {LWTavrenAttributedStringPasteboardType, pf::PasteboardTypeRTF, pf::PasteboardTypeString}) {
    SCOPED_TRACE(type);
    EditorFixture target(u"", styled(u"ab"));
    target.editor->setSelectedRange({1, 0});
    EXPECT_TRUE(target.editor->pasteFromPasteboard(onlyForm(pb, type).get(), false));
    EXPECT_EQ(target.text(), u"a two b");
  }
}

TEST(TextEditorClipboard, CopyWithoutTextAndCut) {
  StyledText styled;
  EditorFixture f(u"", styled(u"abc def"));
  pf::MemoryPasteboard pb;
  pb.declareTypes({str(pf::PasteboardTypeString)});
  pb.setString(str("old"), str(pf::PasteboardTypeString));
  f.editor->copyToPasteboard(pb);  // a caret: the pasteboard is emptied
  EXPECT_TRUE(pb.types().empty());
  EXPECT_FALSE(f.editor->canCut());
  f.editor->setSelectedRange({3, 4});
  EXPECT_TRUE(f.editor->canCut());
  f.editor->cutToPasteboard(pb);
  EXPECT_EQ(f.text(), u"abc");
  EXPECT_EQ(pb.stringForType(str(pf::PasteboardTypeString)), str(" def"));
  f.editor->setSelectedRange({0, 1});
  EXPECT_EQ(f.editor->clear(), (pf::Range{0, 1}));
  EXPECT_EQ(f.text(), u"bc");
}

// Data that is empty, one byte long, odd or not of its claimed form never reads past its end and changes nothing.
TEST(TextEditorClipboard, ShortOrBrokenPasteboardDataIsRefused) {
  struct Case {
    const char* type;
    std::string bytes;
  } cases[] = {
      {LWTavrenAttributedStringPasteboardType, ""},
      {LWTavrenAttributedStringPasteboardType, "\x01"},
      {LWTavrenAttributedStringPasteboardType, "abc"},
      {pf::PasteboardTypeRTF, ""},
      {pf::PasteboardTypeRTF, "{"},
      {pf::PasteboardTypeRTF, "{\\rtf1 "},
      {LWTavrenImagePasteboardType, "xyz"},
      {LWTavrenImageDataPasteboardType, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " of " + std::to_string(c.bytes.size()) + " bytes");
    EditorFixture f(u"ab");
    pf::MemoryPasteboard pb;
    pb.declareTypes({str(c.type)});
    pb.setData(pf::Data(c.bytes.data(), c.bytes.size()), str(c.type));
    f.editor->pasteFromPasteboard(&pb, false);
    EXPECT_EQ(f.text().substr(0, 2), u"ab");
  }
  // An odd-length string form is read as far as it goes.
  EditorFixture f(u"");
  pf::MemoryPasteboard pb;
  pb.declareTypes({str(pf::PasteboardTypeString)});
  pb.setData(pf::Data("xyz", 3), str(pf::PasteboardTypeString));
  EXPECT_TRUE(f.editor->pasteFromPasteboard(&pb, false));
  EXPECT_EQ(f.text(), u"xyz");
  // Nothing usable: no paste.
  pb.declareTypes({});
  EXPECT_FALSE(f.editor->pasteFromPasteboard(&pb, false));
  EXPECT_FALSE(f.editor->pasteFromPasteboard(nullptr, false));
}

TEST(TextEditorClipboard, PastedImagesAreCheckedBeforeTheyGoIn) {
  StyledText styled;
  EditorFixture f(u"", styled(u"ab"));
  AlertingOwner owner;
  owner.undo = f.undo.get();
  f.editor = pf::make<LWTextEditor>(&owner);
  f.editor->setStringModelProvider(f.model.get(), true, true, false, true, true, true);
  f.editor->startWorking();
  f.editor->setSelectedRange({1, 0});

  pf::MemoryPasteboard pb;
  pb.declareTypes({str(pf::PasteboardTypePNG)});
  const std::string garbage = "\x89PNG\r\n\x1a\n not really";
  pb.setData(pf::Data(garbage.data(), garbage.size()), str(pf::PasteboardTypePNG));
  EXPECT_FALSE(f.editor->pasteFromPasteboard(&pb, false));
  EXPECT_EQ(f.text(), u"ab");
  ASSERT_EQ(owner.alerts.size(), 1u);

  const std::string png = pngBytes();
  pb.declareTypes({str(pf::PasteboardTypePNG)});
  pb.setData(pf::Data(png.data(), png.size()), str(pf::PasteboardTypePNG));
  EXPECT_TRUE(f.editor->pasteFromPasteboard(&pb, false));
  EXPECT_EQ(f.text(), std::u16string(u"a") + kLWInlineImageCharacter + u"b");
  EXPECT_EQ(owner.alerts.size(), 1u);

  // An image file named in a file list (its name escaped as a URI) goes in; a file that is no image is refused.
  tavren_test::TempDir dir;
  for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"a picture.png", png}, {"not.png", "text"}}) {
    FILE* file = fopen((dir / name).c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
  }
  auto fileList = [&](const std::string& escaped) {
    pb.declareTypes({str(pf::PasteboardTypeFileNames)});
    pb.setString(pf::String::fromUTF8("file://" + dir.path().string() + "/" + escaped + "\r\n"),
                 str(pf::PasteboardTypeFileNames));
  };
  fileList("not.png");
  f.editor->setSelectedRange({0, 0});
  EXPECT_FALSE(f.editor->pasteFromPasteboard(&pb, false));
  EXPECT_EQ(owner.alerts.size(), 2u);
  fileList("a%20picture.png");
  EXPECT_TRUE(f.editor->pasteFromPasteboard(&pb, false));
  EXPECT_EQ(f.text(), std::u16string(1, kLWInlineImageCharacter) + u"a" + kLWInlineImageCharacter + u"b");
  f.editor->setSelectedRange({0, 1});
  f.editor->clear();

  // A copy of the image travels in the own form and comes back as an image with its bytes.
  f.editor->setSelectedRange({1, 1});
  pf::MemoryPasteboard copied;
  f.editor->copyToPasteboard(copied);
  f.editor->setSelectedRange({3, 0});
  EXPECT_TRUE(f.editor->pasteFromPasteboard(&copied, false));
  EXPECT_EQ(f.text(), std::u16string(u"a") + kLWInlineImageCharacter + u"b" + kLWInlineImageCharacter);
}

TEST(TextEditorClipboard, PlainTextPasteTakesOnlyTheString) {
  StyledText styled;
  EditorFixture source(u"", styled(u"one\rtwo"));
  source.editor->setSelectedRange({0, 7});
  pf::MemoryPasteboard pb;
  source.editor->copyToPasteboard(pb);
  pf::Pasteboard* converted = LWConvertedPasteboardWithType(pb, 3, nullptr);
  ASSERT_NE(converted, nullptr);
  EXPECT_EQ(converted->types(), std::vector<pf::String>{str(pf::PasteboardTypeString)});
  // Character attributes of copied text: the private pasteboard holds that one kind.
  pf::Pasteboard* attributes = LWConvertedPasteboardWithType(pb, 0, nullptr);
  ASSERT_NE(attributes, nullptr);
  EXPECT_EQ(attributes->types(), std::vector<pf::String>{str(LWTavrenCharacterAttributesPasteboardType)});
  pf::MemoryPasteboard empty;
  EXPECT_EQ(LWConvertedPasteboardWithType(empty, 1, nullptr), nullptr);
  EXPECT_EQ(LWConvertedPasteboardWithType(pb, 7, nullptr), nullptr);
}

// Citations: the outside manager's citation text is pasted as a citation with the records it cites, the own form
// round-trips through copy and paste, and a citation dropped onto a group joins it at the boundary given.
TEST(TextEditorClipboard, CitationsArePastedAndDroppedIntoGroups) {
  StyledText styled;
  EditorFixture f(u"", styled(u"See  and ."));
  ASSERT_TRUE(f.editor->canInsertCitations());
  auto citationAt = [&](uint32_t offset) {
    return dynamic_cast<LWExternalCitation*>(
        f.model->attributedString()->borrowedAttributeAtIndex(kInlineExternalCitationKey, offset));
  };
  pf::MemoryPasteboard outside;
  outside.declareTypes({str(LWReferenceManagerCitationPasteboardType), str(pf::PasteboardTypeString),
                        str(LWReferenceManagerRecordPasteboardType)});
  outside.setString(str("hello"), str(LWReferenceManagerCitationPasteboardType));
  outside.setString(str("{Smith, 2001 #12}"), str(pf::PasteboardTypeString));
  outside.setString(str("<records/>"), str(LWReferenceManagerRecordPasteboardType));
  f.editor->setSelectedRange({4, 0});
  ASSERT_TRUE(f.editor->pasteFromPasteboard(&outside, true));
  LWExternalCitation* pasted = citationAt(4);
  ASSERT_TRUE(pasted);
  EXPECT_EQ(pasted->xmlRecord(), str("<records/>"));
  const std::u16string first(pasted->tempCitation()->string().u16());
  EXPECT_NE(first.find(u"Smith"), std::u16string::npos);
  // Copied as a citation and pasted after "and ".
  const pf::Range run = getCitationRangeAtOffset(*f.model->attributedString(), 4);
  f.editor->setSelectedRange(run);
  pf::MemoryPasteboard own;
  f.editor->copyToPasteboard(own);
  ASSERT_TRUE(own.hasType(str(LWTavrenCitationPasteboardType)));
  const uint32_t andAt = uint32_t(f.text().find(u"and ")) + 4;
  f.editor->setSelectedRange({andAt, 0});
  ASSERT_TRUE(f.editor->pasteFromPasteboard(onlyForm(own, LWTavrenCitationPasteboardType).get(), true));
  ASSERT_TRUE(citationAt(andAt) && citationAt(andAt)->tempCitation());
  EXPECT_EQ(citationAt(andAt)->tempCitation()->string(), pasted->tempCitation()->string());
  // The outside citation dropped onto the first group, after its one component: a group of two.
  pf::MemoryPasteboard another;
  another.declareTypes({str(LWExternalCitationPasteboardType)});
  another.setString(str("{Jones, 2002 #13}"), str(LWExternalCitationPasteboardType));
  ASSERT_TRUE(citationAt(4) && citationAt(4)->tempCitation());
  const uint32_t components = citationAt(4)->groupCount();
  f.beat();  // the pastes' undo step closes
  ASSERT_TRUE(f.editor->userDroppedPasteboard(&another, {run.location + 1, true}, true, components));
  LWExternalCitation* group = citationAt(4);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->groupCount(), components + 1);
  const std::u16string joined(group->tempCitation()->string().u16());
  EXPECT_LT(joined.find(u"Smith"), joined.find(u"Jones"));
  EXPECT_EQ(f.editor->selectedRange(), getCitationRangeAtOffset(*f.model->attributedString(), 4));
  // Nothing to drop, no group there, or a boundary beyond the group: refused, the text unchanged.
  const std::u16string before = f.text();
  pf::MemoryPasteboard empty;
  EXPECT_FALSE(f.editor->userDroppedPasteboard(&empty, {run.location + 1, true}, true, 0));
  EXPECT_FALSE(f.editor->userDroppedPasteboard(&another, {0, true}, true, 0));
  EXPECT_FALSE(f.editor->userDroppedPasteboard(&another, {run.location + 1, true}, true, 99));
  EXPECT_EQ(f.text(), before);
  // One undo takes the drop back.
  f.beat();
  f.undoOnce();
  ASSERT_TRUE(citationAt(4));
  EXPECT_EQ(citationAt(4)->groupCount(), components);
}
