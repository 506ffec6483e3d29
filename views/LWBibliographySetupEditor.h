#pragma once
// The sheet in which a person edits a document's bibliography setup: the bibliography's paragraph and character
// styles and, for each of the reference manager's text formats, the character style and variation it becomes in the
// bibliography; and whether and how those formats map in citations. Two sample texts shipped with the application
// show each side before and after the mappings. The sheet edits a working copy; the caller takes bibliographySetup()
// after it was accepted (Save).

#include <QDialog>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

#include "interchange/rtf/LWForeignRichText.h"
#include "model/citations/LWBibliographySetup.h"
#include "platform/foundation/AttributedString.h"

class LWCharacterStylePopup;
class LWParagraphDirection;
class LWParagraphStylePopup;
class LWStaticTextView;
class LWStyleSet;
class QCheckBox;
class QPushButton;
class QTabWidget;
class QTableWidget;

class LWBibliographySetupEditor final : public QDialog {
  Q_OBJECT

 public:
  // Which mapping table.
  enum class Table { bibliography, citation };
  // The table columns.
  enum Column { nameColumn = 0, styleColumn = 1, variationColumn = 2 };

  explicit LWBibliographySetupEditor(QWidget* parent = nullptr);
  ~LWBibliographySetupEditor() override;

  // Starts a working copy of the setup over the style set's styles, with the binding direction for the previews.
  void setBibliographySetup(const LWBibliographySetup& setup, LWStyleSet* styleSet, LWParagraphDirection* binding);
  // An immutable copy of the working setup.
  pf::Ref<LWBibliographySetup> bibliographySetup() const;

  // A row's style or variation changed (the table cell's popup chose it): null removes the entry.
  void setMappingValue(Table table, uint32_t row, Column column, pf::Object* value);
  // Shows the working setup in the popups, tables and previews.
  void adjust();

  // The texts the previews show (before and after the mappings).
  const pf::AttributedString* bibliographyPreview(bool after) const { return after ? bibAfter_.get() : bibBefore_.get(); }
  const pf::AttributedString* citationPreview(bool after) const { return after ? citAfter_.get() : citBefore_.get(); }

  QTabWidget* tabView() const { return tabs_; }
  LWParagraphStylePopup* paragraphStylePopup() const { return paragraphStyle_; }
  LWCharacterStylePopup* characterStylePopup() const { return characterStyle_; }
  QCheckBox* citationStyleMappingActiveCheckbox() const { return citationActive_; }
  QTableWidget* mappingTable(Table table) const { return table == Table::bibliography ? bibTable_ : citTable_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  void buildTable(Table table);
  void reloadTable(Table table);
  void rebuildPreviews();

  QTabWidget* tabs_;
  LWParagraphStylePopup* paragraphStyle_;
  LWCharacterStylePopup* characterStyle_;
  QCheckBox* citationActive_;
  QTableWidget* bibTable_;
  QTableWidget* citTable_;
  LWStaticTextView* bibViews_[2];
  LWStaticTextView* citViews_[2];
  QPushButton* save_;
  QPushButton* cancel_;

  std::unique_ptr<LWMutableBibliographySetup> editable_;
  pf::Ref<LWStyleSet> styleSet_;
  LWParagraphDirection* binding_ = nullptr;  // a shared instance
  pf::Ref<pf::AttributedString> bibBefore_, bibAfter_, citBefore_, citAfter_;
  // The two shipped samples, read once: every choice rebuilds the previews from them.
  std::vector<LWForeignRun> bibliographySample_;
  std::string citationSample_;
  bool reloading_ = false;
};
