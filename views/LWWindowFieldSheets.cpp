/*
 * Opens the dialogs that fields and windows use to insert dates, tables, hyperlinks and images,
 * and builds paragraph rulers. The dialogs are window-modal and don't block: each ask method
 * returns at once, and its callback runs later if the user accepts, and not at all on a cancel. A
 * ruler over a field gets a small controller that passes on the field's current editors and places
 * the ruler's paragraph area over the field's text box. Controller and ruler refer to each other,
 * so they have to be made and tied together in the order makeParagraphRuler uses.
 */
#include "views/LWWindowFieldSheets.h"

#include <QFileDialog>
#include <QImageReader>

#include <QMenu>

#include "editors/text/LWListAttributesUI.h"
#include "editors/text/LWParagraphAttributesUI.h"
#include "model/objects/LWHyperlink.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWHooterView.h"
#include "ui/attributes/LWTabWell.h"
#include "views/LWInsertDateSheet.h"
#include "views/LWInsertTableSheet.h"
#include "views/LWMarginRulerView.h"
#include "views/LWReferencePanels.h"

namespace {

// Opens a sheet window-modally over parent; it goes when it closes.
void openSheet(QDialog* sheet) {
  // The sheet deletes itself once closed, so callers must not keep the pointer, and results have
  // to be read in a handler of the sheet's own signals.
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  sheet->setWindowModality(Qt::WindowModal);
  sheet->open();
}

// The ruler's view of a field: its current paragraph and list editors, the field's box as the paragraph area and
// its host as the place of the guide line. It follows the field's selection.
class FieldRulerController final : public QObject, public LWParagraphUIOwner {
 public:
  // The connection has the controller as its context and ends with it, so the field can outlive
  // the ruler without calling into a dead controller.
  explicit FieldRulerController(LWHooterView* field) : field_(field) {
    connect(field, &LWHooterView::statusAdjusted, this, [this] { adjust(); });
  }
  // The ruler owns its controller from then on (it goes after the ruler's own teardown).
  void setRuler(LWMarginRulerView* ruler) {
    // Until this is called ruler_ is null and adjust() does nothing.
    ruler_ = ruler;
    setParent(ruler);
  }

  void adjust() {
    // Either side may be gone: a signal can arrive while the ruler is being taken down, or the
    // field may be deleted first.
    if (!field_ || !ruler_) return;
    // The paragraph area is the field's text box, placed under the ruler wherever the two stand.
    const float boxX = field_->strikeBox() ? field_->strikeBox()->box().origin.x : 0;
    // A field without a text box yet counts as a box from 0 across its whole width.
    const float boxWidth = field_->strikeBox() ? field_->strikeBox()->box().size.width : float(field_->width());
    // The two widgets may have different parents, so the position goes by way of the screen. A box
    // edge at screen x 140 over a ruler that starts at 100 gives left 40; with a box 300 wide the
    // right end is 340.
    const int left = ruler_->mapFromGlobal(field_->mapToGlobal(QPoint(int(boxX), 0))).x();
    ruler_->setLeftRight(float(left), float(left) + boxWidth);
    ruler_->setRulerEnabled(field_->isFieldEnabled());
    ruler_->adjust();
  }

  // Null when the field is gone, has no paragraph editor, or has one that isn't a client of this
  // interface.
  LWParagraphAttributesUIClient* getParagraphAttributesEditor() override {
    return field_ ? dynamic_cast<LWParagraphAttributesUIClient*>(field_->paragraphEditor()) : nullptr;
  }
  LWListAttributesUIClient* getListAttributesEditor() override {
    return field_ ? dynamic_cast<LWListAttributesUIClient*>(field_->listEditor()) : nullptr;
  }
  QWidget* getRulerOverlayTarget(QRect* rect) override {
    QWidget* host = field_ ? field_->parentWidget() : nullptr;
    // The rectangle is in the host's own coordinates, and is left as it was when there is no host.
    if (host && rect) *rect = host->rect();
    return host;
  }

 private:
  // The controller lives as long as its ruler, not as long as the field, so both are guarded
  // pointers that turn null when the widget is deleted.
  QPointer<LWHooterView> field_;
  QPointer<LWMarginRulerView> ruler_;
};

}  // namespace

LWWindowFieldSheets::LWWindowFieldSheets(QWidget* window) : LWFieldSheets(window) {
  setObjectName("LWWindowFieldSheets");
}

void LWWindowFieldSheets::askForDate(QWidget* parent, std::function<void(int32_t, const pf::String&)> done) {
  auto* sheet = new LWInsertDateSheet(parent);
  sheet->prepareForShow();
  connect(sheet, &QDialog::accepted, sheet, [sheet, done = std::move(done)] {
    // A negative type means that no date type was chosen; the sheet then closes without calling
    // done.
    if (sheet->getDateType() >= 0) done(sheet->getDateType(), sheet->getDateFormat());
  });
  openSheet(sheet);
}

void LWWindowFieldSheets::askForTable(QWidget* parent, std::function<void(int32_t, int32_t, bool)> done) {
  auto* sheet = new LWInsertTableSheet(parent);
  sheet->awakeFromNib();
  // The sheet is both the context and the source of the values: they are read while it still
  // exists, and the connection and the stored callback go with it.
  connect(sheet, &QDialog::accepted, sheet, [sheet, done = std::move(done)] {
    done(sheet->rowCount(), sheet->columnCount(), sheet->isRTL());
  });
  openSheet(sheet);
}

void LWWindowFieldSheets::askForHyperlink(QWidget* parent, const LWHyperlink& proposed,
                                          const pf::Dictionary* surrounding,
                                          std::function<void(pf::Ref<LWHyperlink>)> done) {
  auto* panel = new LWHyperlinkEditPanel(parent);
  panel->adjustToHyperlink(proposed, surrounding);
  // The panel builds the hyperlink at the moment of acceptance; the proposed one just fills the
  // panel beforehand.
  connect(panel, &QDialog::accepted, panel, [panel, done = std::move(done)] { done(panel->hyperlink()); });
  openSheet(panel);
}

QFileDialog* LWMakeInsertImagePanel(QWidget* parent) {
  auto* dialog = new QFileDialog(parent, localized("Insert Image"));
  dialog->setObjectName("LWInsertImagePanel");
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setFileMode(QFileDialog::ExistingFile);
  QStringList patterns;
  // The filter lists what the installed image plugins can read. With png and jpg it comes out as
  // "Images (*.png *.jpg *.pdf)", where PDF is added by hand and doesn't depend on the plugins.
  for (const QByteArray& suffix : QImageReader::supportedImageFormats()) patterns << "*." + QString::fromLatin1(suffix);
  patterns << "*.pdf";
  dialog->setNameFilter(localized("Images") + " (" + patterns.join(' ') + ")");
  return dialog;
}

void LWWindowFieldSheets::askForImageFile(QWidget* parent, std::function<void(const QString&)> done) {
  QFileDialog* dialog = LWMakeInsertImagePanel(parent);
  connect(dialog, &QFileDialog::fileSelected, dialog, [done = std::move(done)](const QString& path) { done(path); });
  openSheet(dialog);
}

// The ruler needs its controller when it is constructed, so the controller is made first and told
// of the ruler after. The first adjust() comes last, since before setRuler() it would return
// without placing anything.
LWFieldSheets::Ruler LWWindowFieldSheets::makeParagraphRuler(LWHooterView* field, QWidget* parent) {
  auto* controller = new FieldRulerController(field);
  auto* ruler = new LWMarginRulerView(controller, parent);
  controller->setRuler(ruler);
  auto* well = new LWTabWell(parent);
  ruler->setTabWell(well);
  controller->adjust();
  return Ruler{ruler, well};
}

// Here the owner is the caller's own object, so no controller is made, and no tab well either.
LWParagraphRuler* LWWindowFieldSheets::makeRulerForOwner(LWParagraphUIOwner& owner, QWidget* parent) {
  return new LWMarginRulerView(&owner, parent);
}
