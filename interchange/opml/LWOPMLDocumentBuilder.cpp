/*
 * Appends headings and notes to one attributed string while a running set of attributes,
 * currentAttributes_, passes from call to call. insertAutotitle lays the level's format over that
 * set and afterwards switches it to the style for the note, which insertText then uses. Whatever a
 * call does not overwrite stays in force for the next one. endBuilding comes last, since it
 * appends the character that ends the text.
 */
#include "interchange/opml/LWOPMLDocumentBuilder.h"

#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWLayoutStringAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWParagraphDirection.h"

namespace {

// The direction of a paragraph by its first strong letter: 1 right to left, 0 left to right, -1 none.
int32_t directionOfText(const pf::String& text, uint32_t from, uint32_t to) {
  // Digits, spaces and punctuation are passed over, so "12 abc" gives 0. With no strong letter the
  // answer is -1, and callers leave the direction as it is.
  for (uint32_t i = from; i < to; ++i) {
    const int32_t d = LWUDBGetCharacaterDirection(text[i]);
    if (d == LWUDBDirectionL) return 0;
    if (d == LWUDBDirectionR || d == LWUDBDirectionAL || d == LWUDBDirectionRightToLeft) return 1;
  }
  return -1;
}

}  // namespace

LWOPMLDocumentBuilder::LWOPMLDocumentBuilder(LWStyleSet* styleSet, LWAutotitleSetup* autotitleSetup,
                                             const pf::Dictionary* initialAttributes)
    : documentText_(pf::make<pf::MutableAttributedString>()),
      currentAttributes_(pf::make<pf::MutableDictionary>()),
      styleSet_(styleSet),
      autotitleSetup_(autotitleSetup) {
  if (initialAttributes) currentAttributes_->addEntriesFromDictionary(*initialAttributes);
}

void LWOPMLDocumentBuilder::insertAutotitle(LWAutotitleStreamSpec spec, const pf::String& title) {
  // Without a setup or a flow for this level the format stays null, and the heading takes the
  // current attributes alone.
  LWAutotitleFlow* flow = autotitleSetup_ ? autotitleSetup_->autotitleFlowForSpec(spec) : nullptr;
  LWAutotitleFormat* format = flow ? flow->regularFormat() : nullptr;
  if (format && format->paragraphAttributes()) currentAttributes_->addEntriesFromDictionary(*format->paragraphAttributes());
  // A heading in a right-to-left script is a right-to-left paragraph.
  const int32_t direction = title.isNull() ? -1 : directionOfText(title, 0, title.length());
  // Set after the format's entries, so that the direction found in the title replaces one the
  // format brings.
  if (direction >= 0)
    currentAttributes_->setObject(pf::Ref<pf::Object>(LWParagraphDirection::lookupInstance(direction)),
                                  kParagraphDirectionKey);
  // A snapshot for the heading, because currentAttributes_ itself is changed below for the note.
  auto surrounding = pf::cast<pf::Dictionary>(currentAttributes_->copy());
  pf::Ref<pf::AttributedString> compiled = LWAutotitle::compileAttributedTitle(title, format, surrounding.get());
  const uint32_t modelLength = LWCalculateAutotitleModelLength(compiled.get(), format);
  auto autotitle = pf::make<LWAutotitle>(spec, *compiled, pf::String(), 0, modelLength);
  documentText_->appendAttributedString(*autotitle->modelString(surrounding.get(), 0, 0, true));

  // The note that follows is set in the heading format's next paragraph style.
  auto* style = format && format->paragraphAttributes()
                    ? format->paragraphAttributes()->objectForKeyOfClass<LWParagraphStyle>(kParagraphStyleKey)
                    : nullptr;
  // When no next style is named or found, the note goes on with the heading's attributes.
  if (style && !style->nextStyleName().isEmpty() && styleSet_) {
    if (LWParagraphStyle* next = styleSet_->matchParagraphStyleWithName(style->nextStyleName())) {
      // Left in the set, these entries would carry the heading's paragraph settings into the note
      // beside the new style.
      for (const pf::String* key : {&kPOK_Alignment, &kPOK_Margins, &kPOK_Tabs, &kPOK_LineSpacing, &kPOK_SpaceBefore,
                                    &kPOK_SpaceAfter, &kPOK_SpaceBeforeAtTop})
        currentAttributes_->removeObjectForKey(*key);
      currentAttributes_->setObject(pf::Ref<pf::Object>(next), kParagraphStyleKey);
    }
  }
}

void LWOPMLDocumentBuilder::insertText(const pf::String& text) {
  if (text.isEmpty()) return;
  // Each paragraph takes the direction of its first strong letter.
  for (uint32_t start = 0; start < text.length();) {
    uint32_t end = start;
    while (end < text.length() && !LWUDBCharacterIsParagraphBreak(text[end])) ++end;
    // The break belongs to the paragraph it ends. For "ab", a break and "cd", the runs are units 0
    // to 3 and 3 to 5, and a return is added at the end because "cd" has none.
    if (end < text.length()) ++end;
    const int32_t direction = directionOfText(text, start, end);
    if (direction >= 0)
      currentAttributes_->setObject(pf::Ref<pf::Object>(LWParagraphDirection::lookupInstance(direction)),
                                    kParagraphDirectionKey);
    auto attributes = pf::cast<pf::Dictionary>(currentAttributes_->copy());
    documentText_->appendAttributedString(
        *pf::make<pf::AttributedString>(text.substring(pf::Range{start, end - start}), attributes));
    start = end;
  }
  // Copied after the loop, so the added return has the direction of the last paragraph.
  auto attributes = pf::cast<pf::Dictionary>(currentAttributes_->copy());
  if (!LWUDBCharacterIsParagraphBreak(text[text.length() - 1]))
    documentText_->appendAttributedString(
        *pf::make<pf::AttributedString>(pf::String::withCharacter(kLWReturnCharacter), attributes));
}

void LWOPMLDocumentBuilder::endBuilding() {
  auto attributes = pf::cast<pf::Dictionary>(currentAttributes_->copy());
  documentText_->appendAttributedString(
      *pf::make<pf::AttributedString>(pf::String::withCharacter(kLWEndOfTextCharacter), attributes));
}
