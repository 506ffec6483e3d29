#pragma once
// The controls of every value of a note style: where notes go and how they are numbered, splitting and separation,
// the separator line, the reference symbol in the text, the symbol before the note and the styles of the note
// text. The note style editor shows a style's values in it and the note streams window a stream's (its overrides
// over its preset). The form never changes anything itself: each choice the person makes is handed to its owner as
// the values to set, under the note override keys, and the owner shows the values again (showValues).

#include <QCheckBox>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWCharacterStylePopup;
class LWColorWell;
class LWLineThicknessPopup;
class LWNoteSymbolAttributes;
class LWNumberField;
class LWStrokeTypePopup;
class LWStyleSet;
class LWValuePopup;

class LWNoteAttributesForm final : public QWidget {
  Q_OBJECT
 public:
  // A style shows the splitting popup enabled at the end of the document and hides the starting number; a stream
  // shows its starting number and keeps a stream that restarts its numbers from being separated.
  enum class Mode { style, stream };
  using Change = std::pair<pf::String, pf::Ref<pf::Object>>;
  // The value under an override key ("noteStyle" keys of a stream, the style's own attribute for a style).
  using ValueSource = std::function<pf::Object*(const pf::String& key)>;

  LWNoteAttributesForm(Mode mode, QWidget* parent = nullptr);
  ~LWNoteAttributesForm() override;

  // The set whose character and paragraph styles the style popups offer.
  void setStyleSet(LWStyleSet* styleSet);
  // Shows the values the source gives (and, for a stream, its starting number).
  void showValues(const ValueSource& valueFor, int32_t startingIndex = 1);
  // Every control enabled or not (a form with nothing to show).
  void setFormEnabled(bool enabled);

  // What the person chose, in the order to set it.
  std::function<void(const std::vector<Change>&)> changeHandler;
  // The starting number typed (streams only).
  std::function<void(int32_t)> startingIndexHandler;

  // ---- Controls ----
  QPointer<LWValuePopup> positionPopup, numberingPopup, maySplitPopup;
  QPointer<QCheckBox> maySeparateCheckbox;
  QPointer<LWNumberField> startAtIndex;
  QPointer<LWValuePopup> separatorAlignment;
  QPointer<LWStrokeTypePopup> separatorLineType;
  QPointer<LWLineThicknessPopup> separatorWeight;
  QPointer<LWNumberField> separatorWidth, separatorSpaceAbove, separatorSpaceBelow;
  QPointer<LWColorWell> separatorColor;
  QPointer<LWValuePopup> referenceNumberingType, referenceNumberingFormat;
  QPointer<LWCharacterStylePopup> referenceCharacterStyle;
  QPointer<QCheckBox> referenceSuperScript;
  // The note symbol's format popup: each format without and with the tab after the symbol.
  QPointer<LWValuePopup> symbolNumberingType, symbolNumberingFormat;
  QPointer<LWCharacterStylePopup> symbolCharacterStyle;
  QPointer<QCheckBox> symbolSuperScript;
  QPointer<LWCharacterStylePopup> noteTextCharacterStyle;
  QPointer<LWValuePopup> noteTextParagraphStyle;

  // The tab flag the note symbol format popup shows.
  bool symbolFormatAddsTab() const;

 private:
  void build();
  void send(std::vector<Change> changes);
  void indexingChosen();
  void referenceChanged(int which);
  void symbolChanged(int which);
  void noteTextChanged(bool paragraph);
  void buildParagraphMenu();

  Mode mode_;
  pf::Ref<LWStyleSet> styleSet_;
  // The values last shown: a change of one part of a symbol keeps the other two.
  pf::Ref<LWNoteSymbolAttributes> shownReference_, shownSymbol_;
  pf::Ref<pf::Dictionary> shownText_;
  bool shownMaySeparate_ = false;
  bool showing_ = false;
};
