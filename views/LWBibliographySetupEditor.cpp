/*
 * Edits a private working copy of a bibliography setup, with one tab for the bibliography and one
 * for citations, each with a mapping table and before and after previews. setBibliographySetup()
 * makes the copy, builds the table rows to match its mappings and then calls adjust() to fill
 * them. From then on a choice in a control is written to the copy first, and adjust() reloads the
 * controls and previews from it, so the copy and not the widgets holds the state.
 * bibliographySetup() hands out a copy of the result. Until a setup has been given there is no
 * working copy; the tables have no rows and the handlers do nothing.
 */
#include "views/LWBibliographySetupEditor.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <string_view>

#include "features/bibliography/LWResolvedCitationRTFBuilder.h"
#include "interchange/rtf/LWForeignRichText.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Log.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWCharacterStylePopups.h"
#include "ui/attributes/LWParagraphStylePopup.h"
#include "ui/attributes/LWTextControls.h"

namespace {

// The reference manager's text formats, in mapping order (the bibliography uses the first eight).
const char* const MappingNames[] = {"Plain",     "Bold",           "Italic",           "Bold Italic",
                                    "Underline", "Bold Underline", "Italic Underline", "Bold Italic Underline",
                                    "Superscript", "Subscript"};

// A shipped sample text, or empty when it cannot be read.
std::string sampleRTF(const char* name) {
  pf::Ref<pf::Data> data = pf::readFile(pf::resourcesDirectory() / name, nullptr, 1u << 20);
  if (!data) return {};
  // The explicit length keeps zero bytes from cutting the text short, and the string owns its
  // bytes after the data object is released.
  return std::string(reinterpret_cast<const char*>(data->bytes()), data->length());
}

// A preview's background: a light frame around a pale green ground with rounded corners.
QFrame* previewBackground(QWidget* parent, LWStaticTextView*& view, const QString& name) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(name + "_background");
  // The selector names this one frame. A plain QFrame rule would also reach children derived from
  // QFrame, such as labels, and draw the border around them too.
  frame->setStyleSheet(QStringLiteral("QFrame#%1_background { border: 2px solid rgb(190, 190, 190); "
                                      "border-radius: 4px; background-color: rgb(248, 254, 237); }")
                           .arg(name));
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(4, 4, 4, 4);
  // The view is handed back through the reference parameter, while the frame owns it as its
  // parent.
  view = new LWStaticTextView(frame);
  view->setObjectName(name);
  view->setMinimumHeight(70);
  layout->addWidget(view);
  return frame;
}

}  // namespace

// The bibliography sample is parsed into runs once, here. The citation sample stays raw RTF,
// because each preview reads it again through a builder with its own mappings.
LWBibliographySetupEditor::LWBibliographySetupEditor(QWidget* parent)
    : QDialog(parent),
      bibliographySample_(LWForeignRunsFromRTF(sampleRTF("bibliography_sample.rtf"))),
      citationSample_(sampleRTF("citation_sample.rtf")) {
  setObjectName("BibliographySetupEditor");
  setWindowTitle(localized("Bibliography and Citation Style Mapping"));
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("tabView");
  layout->addWidget(tabs_);

  // The bibliography: its styles, the mapping table and its previews.
  auto* bibliography = new QWidget(tabs_);
  auto* bibLayout = new QVBoxLayout(bibliography);
  auto* styles = new QFormLayout;
  paragraphStyle_ = new LWParagraphStylePopup(bibliography);
  paragraphStyle_->setObjectName("bibliography_paragraph_style");
  characterStyle_ = new LWCharacterStylePopup(bibliography);
  characterStyle_->setObjectName("bibliography_character_style");
  styles->addRow(localized("Paragraph Style:"), paragraphStyle_);
  styles->addRow(localized("Character Style:"), characterStyle_);
  bibLayout->addLayout(styles);
  bibTable_ = new QTableWidget(bibliography);
  bibTable_->setObjectName("bibliography_style_mappingTable");
  bibLayout->addWidget(bibTable_, 1);
  auto* bibPreviews = new QGridLayout;
  bibPreviews->addWidget(new QLabel(localized("Before:"), bibliography), 0, 0);
  bibPreviews->addWidget(new QLabel(localized("After:"), bibliography), 0, 1);
  // In both view arrays index 0 is the preview without mappings and index 1 the one with them;
  // rebuildPreviews() relies on this.
  bibPreviews->addWidget(previewBackground(bibliography, bibViews_[0], "bibliography_preview_before"), 1, 0);
  bibPreviews->addWidget(previewBackground(bibliography, bibViews_[1], "bibliography_preview_after"), 1, 1);
  bibLayout->addLayout(bibPreviews);
  tabs_->addTab(bibliography, localized("Bibliography"));

  // Citations: the switch, the mapping table and its previews.
  auto* citations = new QWidget(tabs_);
  auto* citLayout = new QVBoxLayout(citations);
  citationActive_ = new QCheckBox(localized("Map the formatting of citations"), citations);
  citationActive_->setObjectName("citation_style_mapping_active_checkbox");
  citLayout->addWidget(citationActive_);
  citTable_ = new QTableWidget(citations);
  citTable_->setObjectName("citation_style_mappings_table");
  citLayout->addWidget(citTable_, 1);
  auto* citPreviews = new QGridLayout;
  citPreviews->addWidget(new QLabel(localized("Before:"), citations), 0, 0);
  citPreviews->addWidget(new QLabel(localized("After:"), citations), 0, 1);
  citPreviews->addWidget(previewBackground(citations, citViews_[0], "citation_preview_before"), 1, 0);
  citPreviews->addWidget(previewBackground(citations, citViews_[1], "citation_preview_after"), 1, 1);
  citLayout->addLayout(citPreviews);
  tabs_->addTab(citations, localized("Citations"));
  tabs_->setCurrentIndex(0);

  auto* buttons = new QDialogButtonBox(this);
  save_ = buttons->addButton(localized("Save"), QDialogButtonBox::AcceptRole);
  cancel_ = buttons->addButton(localized("Cancel"), QDialogButtonBox::RejectRole);
  save_->setDefault(true);
  // Saving only closes the dialog as accepted; the caller fetches the edited setup through
  // bibliographySetup().
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  connect(paragraphStyle_, &LWValuePopup::chosen, this, [this] {
    if (!editable_) return;
    LWParagraphStyle* style = paragraphStyle_->paragraphStyle();
    // The choice may be null and is passed on as such. A paragraph style that names no character
    // style leaves the character style chosen earlier in place.
    editable_->setBibliographyParagraphStyle(pf::Ref<LWParagraphStyle>(style));
    // A paragraph style that names a character style brings it along.
    if (style && style->characterStyle())
      editable_->setBibliographyCharacterStyle(pf::Ref<LWCharacterStyle>(style->characterStyle()));
    adjust();
  });
  connect(characterStyle_, &LWValuePopup::chosen, this, [this] {
    if (!editable_) return;
    editable_->setBibliographyCharacterStyle(pf::Ref<LWCharacterStyle>(characterStyle_->characterStyle()));
    adjust();
  });
  // clicked comes from the user, while setChecked() in adjust() does not send it, so refreshing
  // the box cannot start another round of changes.
  connect(citationActive_, &QCheckBox::clicked, this, [this](bool on) {
    if (!editable_) return;
    editable_->setCitationStyleMappingActive(on);
    adjust();
  });
  // With no setup yet, these calls give both tables their columns and headers but no rows.
  buildTable(Table::bibliography);
  buildTable(Table::citation);
  resize(640, 620);
}

LWBibliographySetupEditor::~LWBibliographySetupEditor() = default;

void LWBibliographySetupEditor::setBibliographySetup(const LWBibliographySetup& setup, LWStyleSet* styleSet,
                                                     LWParagraphDirection* binding) {
  // The style set and the working copy must be in place before the tables are built: the row
  // popups take the one, and the row counts come from the other.
  styleSet_ = pf::Ref<LWStyleSet>(styleSet);
  // A missing direction becomes left to right, so the previews have a direction to put in their
  // attributes.
  binding_ = binding ? binding : LWParagraphDirection::leftToRight();
  editable_ = std::make_unique<LWMutableBibliographySetup>(setup);
  paragraphStyle_->setStyleSet(styleSet);
  characterStyle_->setStyleSet(styleSet);
  // Rows are made anew for each setup, as the number of mappings may differ and the popups in the
  // rows need the new style set.
  buildTable(Table::bibliography);
  buildTable(Table::citation);
  adjust();
}

pf::Ref<LWBibliographySetup> LWBibliographySetupEditor::bibliographySetup() const {
  // Null until a setup has been given. Later edits in the panel go to the working copy and not
  // through the object returned here.
  return editable_ ? editable_->copy() : nullptr;
}

// Creates the rows and their popups but leaves the values to reloadTable(), so a call must be
// followed by adjust() once there is a setup.
void LWBibliographySetupEditor::buildTable(Table which) {
  QTableWidget* table = mappingTable(which);
  const uint32_t rows = !editable_ ? 0
                        : which == Table::bibliography ? editable_->bibliographyCharacterStyleMappings().count()
                                                       : editable_->citationStyleMappings().count();
  // clear() also drops the header labels, which is why they are set again on each build.
  table->clear();
  table->setColumnCount(3);
  table->setHorizontalHeaderLabels({localized("Format"), localized("Character Style"), localized("Variation")});
  table->horizontalHeader()->setStretchLastSection(true);
  table->verticalHeader()->hide();
  table->setSelectionMode(QAbstractItemView::NoSelection);
  table->setRowCount(int(rows));
  for (uint32_t row = 0; row < rows; ++row) {
    // The row number is the index of the mapping, so row 3 is "Bold Italic". There are ten names;
    // a row with index 10 or above gets a blank label.
    auto* name = new QTableWidgetItem(row < std::size(MappingNames) ? localized(MappingNames[row]) : QString());
    name->setFlags(Qt::ItemIsEnabled);
    table->setItem(int(row), nameColumn, name);
    auto* style = new LWCharacterStylePopup(table);
    // The entry for no style sends a null value to setMappingValue(). Its title differs because
    // the two tables treat a missing style differently.
    style->setShowsNoneItem(true, localized(which == Table::bibliography ? "Don't map" : "Use Surrounding"));
    style->setStyleSet(styleSet_.get());
    style->setFrame(false);
    table->setCellWidget(int(row), styleColumn, style);
    auto* variation = new LWCharacterStyleVariationPopup(table);
    variation->setFrame(false);
    table->setCellWidget(int(row), variationColumn, variation);
    // The row number is captured when the row is built. Rows therefore have to keep their position
    // until the table is built again, or a choice would go to the wrong mapping.
    connect(style, &LWValuePopup::chosen, this, [this, which, row, style] {
      setMappingValue(which, row, styleColumn, style->characterStyle());
    });
    connect(variation, &LWValuePopup::chosen, this, [this, which, row, variation] {
      setMappingValue(which, row, variationColumn, variation->characterStyleVariation());
    });
  }
  table->resizeColumnsToContents();
}

void LWBibliographySetupEditor::setMappingValue(Table which, uint32_t row, Column column, pf::Object* value) {
  if (!editable_ || column == nameColumn) return;
  const pf::Array& mappings =
      which == Table::bibliography ? editable_->bibliographyCharacterStyleMappings() : editable_->citationStyleMappings();
  // A row beyond the current mappings is ignored, so a choice can change an entry but not add one.
  if (row >= mappings.count()) return;
  auto* old = dynamic_cast<pf::Dictionary*>(mappings.objectAtIndex(row));
  // The entry is changed in a copy and then put back through the setter. Copying keeps the other
  // column's value: choosing a variation for a row leaves its style as it was. An entry that is
  // not a dictionary starts out empty.
  pf::Ref<pf::MutableDictionary> mapping = old ? old->mutableCopy() : pf::make<pf::MutableDictionary>();
  const pf::String& key = column == styleColumn ? kCharacterStyleKey : kCharacterStyleVariationKey;
  // No value is expressed by a missing key, which reloadTable() reads back as null. Removing the
  // style leaves a variation in the mapping, even though a bibliography row then shows the plain
  // one.
  if (value)
    mapping->setObject(pf::Ref<pf::Object>(value), key);
  else
    mapping->removeObjectForKey(key);
  if (which == Table::bibliography)
    editable_->setBibliographyCharacterStyleMapping(row, *mapping);
  else
    editable_->setCitationStyleMapping(row, *mapping);
  adjust();
}

void LWBibliographySetupEditor::reloadTable(Table which) {
  QTableWidget* table = mappingTable(which);
  const pf::Array* mappings = !editable_ ? nullptr
                              : which == Table::bibliography ? &editable_->bibliographyCharacterStyleMappings()
                                                             : &editable_->citationStyleMappings();
  const bool citationActive = editable_ && editable_->citationStyleMappingActive();
  for (int row = 0; row < table->rowCount(); ++row) {
    // A row without a matching dictionary is shown as having neither style nor variation.
    auto* mapping = mappings && uint32_t(row) < mappings->count()
                        ? dynamic_cast<pf::Dictionary*>(mappings->objectAtIndex(uint32_t(row)))
                        : nullptr;
    pf::Object* style = mapping ? mapping->objectForKey(kCharacterStyleKey) : nullptr;
    pf::Object* variation = mapping ? mapping->objectForKey(kCharacterStyleVariationKey) : nullptr;
    // Without a style a bibliography row shows the plain variation; citation rows keep theirs.
    if (!variation || (!style && which == Table::bibliography))
      variation = LWCharacterStyleVariation::characterStyleVariationWithValue(0);
    auto* stylePopup = qobject_cast<LWCharacterStylePopup*>(table->cellWidget(row, styleColumn));
    auto* variationPopup = qobject_cast<LWCharacterStyleVariationPopup*>(table->cellWidget(row, variationColumn));
    if (!stylePopup || !variationPopup) continue;
    stylePopup->setCharacterStyle(style);
    {
      const QSignalBlocker block(variationPopup);
      variationPopup->setCharacterStyleVariation(variation);
    }
    if (which == Table::bibliography) {
      stylePopup->setEnabled(true);
      // A bibliography variation can be chosen only together with a style, so a row set to "Don't
      // map" has it disabled.
      variationPopup->setEnabled(style != nullptr);
    } else {
      // Citation rows follow the switch alone. A variation can be chosen without a style here, to
      // vary the surrounding one.
      stylePopup->setEnabled(citationActive);
      variationPopup->setEnabled(citationActive);
    }
    if (QTableWidgetItem* name = table->item(row, nameColumn))
      name->setFlags(which == Table::bibliography || citationActive ? Qt::ItemIsEnabled : Qt::NoItemFlags);
  }
}

// The common refresh after each change. It reads everything from the working copy, so a handler
// must store its change before calling it.
void LWBibliographySetupEditor::adjust() {
  reloadTable(Table::bibliography);
  reloadTable(Table::citation);
  // The tables can be reloaded without a setup, but the controls and previews below read from it
  // directly.
  if (!editable_) return;
  paragraphStyle_->setParagraphStyle(editable_->bibliographyParagraphStyle());
  characterStyle_->setCharacterStyle(editable_->bibliographyCharacterStyle());
  citationActive_->setChecked(editable_->citationStyleMappingActive());
  rebuildPreviews();
}

// Needs a working copy and does not test for one; adjust() calls it only after its own check.
void LWBibliographySetupEditor::rebuildPreviews() {
  LWParagraphStyle* paragraph = editable_->bibliographyParagraphStyle();
  LWCharacterStyle* character = editable_->bibliographyCharacterStyle();
  const std::vector<LWForeignRun>& runs = bibliographySample_;
  // Both versions use the same runs, styles and direction. Only the mappings differ, null here and
  // the edited ones below, so any difference between the previews comes from the mapping.
  bibBefore_ = LWAttributedStringByConvertingToTavren(runs, nullptr, paragraph, character, binding_);
  bibAfter_ = LWAttributedStringByConvertingToTavren(runs, &editable_->bibliographyCharacterStyleMappings(), paragraph,
                                                     character, binding_);
  if (!editable_->citationStyleMappingActive()) {
    // With the mapping switched off, both citation previews share one empty string and show no
    // sample.
    citBefore_ = citAfter_ = emptyTavrenAttributedStringWithCharacterStyle(
        pf::Ref<pf::Object>(character), pf::Ref<pf::Object>(paragraph), pf::Ref<pf::Object>(binding_));
  } else {
    // The citation sample is set in the bibliography's paragraph and character style as its
    // surroundings. A style that is not set is left out of the dictionary, while the direction is
    // put in regardless.
    auto base = pf::make<pf::MutableDictionary>();
    if (character) base->setObject(pf::Ref<pf::Object>(character), kCharacterStyleKey);
    if (paragraph) base->setObject(pf::Ref<pf::Object>(paragraph), kParagraphStyleKey);
    base->setObject(pf::Ref<pf::Object>(binding_), kParagraphDirectionKey);
    auto build = [&](const pf::Array* mappings) -> pf::Ref<pf::AttributedString> {
      // Each pass gets a builder of its own, so nothing collected for the first preview carries
      // over into the second.
      auto builder = pf::make<LWResolvedCitationRTFBuilder>(base.get(), mappings, false);
      try {
        LWReadCitationRTF(citationSample_, *builder);
        return builder->buildResultWithBracketCharacter(0, false, false);
      } catch (const pf::Exception& e) {
        // A sample that cannot be read is logged and gives an empty preview. The exception stops
        // here and does not travel out through the Qt signal that led to the refresh.
        pf::log(pf::String("Error reading citation RTF: %@"), e.reason());
        return pf::make<pf::AttributedString>();
      }
    };
    citBefore_ = build(nullptr);
    citAfter_ = build(&editable_->citationStyleMappings());
  }
  // The strings are dereferenced without a test, so each branch above has to set both citation
  // strings, and the error path has to return an empty string and not null.
  bibViews_[0]->setTavrenAttributedString(*bibBefore_);
  bibViews_[1]->setTavrenAttributedString(*bibAfter_);
  citViews_[0]->setTavrenAttributedString(*citBefore_);
  citViews_[1]->setTavrenAttributedString(*citAfter_);
}
