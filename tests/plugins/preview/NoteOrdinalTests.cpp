// The place of each note in its stream, counted once over the whole text when layout first asks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/document/LWTextModelLayout.h"
#include "model/notes/LWNote.h"
#include "model/text/LWModelAttributeKeys.h"
#include "plugins/preview/PreviewTestSupport.h"

namespace {

// Notes on both sides of the places where the count reads the next stretch of the text (every 4,096 units), and far
// past them, are numbered in text order.
TEST(NoteOrdinals, NotesAreCountedInTextOrderAcrossTheWholeText) {
  preview_test::Document document;
  const std::u16string filler(300, u'x');
  // Note references at these offsets (paragraphs of filler up to each).
  const std::vector<uint32_t> places = {10, 4094, 4095, 4096, 4097, 8191, 8192, 20000};
  std::vector<uint32_t> at;
  for (uint32_t place : places) {
    while (document.text->length() < place) {
      const uint32_t room = place - document.text->length();
      if (room > 400)
        document.addParagraph(filler);
      else
        document.text->appendAttributedString(
            *pf::make<pf::AttributedString>(pf::String(filler.substr(0, room).c_str()), document.attributes()));
    }
    at.push_back(document.text->length());
    document.addFootnote(u"A note.");
  }
  pf::Ref<LWTextModel> model = document.model();
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{595, 842});
  ASSERT_TRUE(layout && layout->context);
  for (size_t i = 0; i < at.size(); i++) {
    SCOPED_TRACE(at[i]);
    ASSERT_EQ(model->text()->characterAtIndex(at[i]), u'\uF600');
    auto* note = dynamic_cast<LWNote*>(model->text()->borrowedAttributeAtIndex(kInlineNoteKey, at[i]));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(layout->context->noteOrdinal(note, 999), i);
  }
}

}  // namespace
