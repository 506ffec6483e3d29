/*
 * Keeps a citation list and a grid of command buttons in step with the front document's window.
 * Each button carries an action string; perform sends it to the window, and adjust asks the window
 * whether it responds to the same string, so enabling and execution share one test. Change reports
 * go through adjustWhereShown, which rereads the document at once while the palette is visible and
 * otherwise sets stale_ for showEvent to act on. adjust fills two parallel lists: full texts for
 * lookup, dragging and insertion, and stripped texts for display.
 */
#include "ui/palettes/LWBibliographyPalette.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/LWDocumentBibliography.h"
#include "features/bibliography/LWBibliographyLink.h"
#include "features/bibliography/LWSABibliography.h"
#include "platform/foundation/Beep.h"
#include "platform/ui/LWMimeDataPasteboard.h"
#include "platform/ui/LWQtStrings.h"
#include "views/LWTavrenDocumentWindowController.h"

namespace {

QPointer<LWBibliographyPalette>& palettePointer() {
  // The pointer turns null when the widget is destroyed, so sharedPalette can then make a new one,
  // while existingPalette reports what is there without creating anything.
  static QPointer<LWBibliographyPalette> palette;
  return palette;
}

// The buttons in their order, each with its action.
struct PaletteButton {
  const char* title;
  // Must have static storage: buttons_ and the click handlers keep this bare pointer, not a copy
  // of the text.
  const char* action;
};
const PaletteButton PaletteButtons[] = {
    {"Refresh", "refresh"},
    {"Enter Manually…", "bibliography_insertManually:"},
    {"Switch", "bibliography_switch:"},
    {"Find", "bibliography_switchAndFindRef:"},
    {"Scan", "bibliography_scanDocument:"},
    {"Unscan", "bibliography_unscanDocument:"},
    {"Convert…", "bibliography_convertTextToCitations:"},
    {"Verify", "bibliography_verifyCitations:"},
    {"Synchronize", "bibliography_syncDatabase:"},
    {"Style Mapping…", "bibliography_editStyleMappingsButton:"},
};

}  // namespace

LWBibliographyPalette* LWBibliographyPalette::sharedPalette() {
  if (!palettePointer()) palettePointer() = new LWBibliographyPalette;
  return palettePointer();
}

LWBibliographyPalette* LWBibliographyPalette::existingPalette() { return palettePointer(); }

LWBibliographyPalette::LWBibliographyPalette() : QWidget(nullptr) {
  setObjectName("Pal_Bibliography");
  setAccessibleName(localized("Bibliography"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  live_ = new QCheckBox(localized("Live Bibliography"), this);
  live_->setAccessibleName(live_->text());
  layout->addWidget(live_);
  auto* caption = new QLabel(localized("Citations in the document:"), this);
  layout->addWidget(caption);
  QScrollArea* area = nullptr;
  list_ = LWTableView::inScrollArea(this, &area);
  list_->setAccessibleName(localized("Citations in the document"));
  list_->setDataSource(this);
  caption->setBuddy(area);
  layout->addWidget(area, 1);
  auto* grid = new QGridLayout;
  int index = 0;
  for (const PaletteButton& row : PaletteButtons) {
    auto* button = new QPushButton(localized(row.title), this);
    button->setAccessibleName(button->text());
    button->setAutoDefault(false);
    // Two columns, filled row by row: index 5 lands in row 2, column 1.
    grid->addWidget(button, index / 2, index % 2);
    ++index;
    buttons_.emplace_back(row.action, button);
    const char* action = row.action;
    connect(button, &QPushButton::clicked, this, [this, action] { perform(action); });
  }
  layout->addLayout(grid);
  // clicked, unlike toggled, is not emitted by setChecked, so adjust can update the box without
  // sending the command again.
  connect(live_, &QCheckBox::clicked, this, [this] { perform("bibliography_liveBibliographyCheckbox:"); });
  linkObserver_ = pf::NotificationCenter::defaultCenter().addObserver(
      this, pf::String(LWBibliographyLink::kStateChangedNotification), nullptr, [this](const pf::Notification&) {
        adjustWhereShown();
      });
  adjust();
}

LWBibliographyPalette::~LWBibliographyPalette() {
  // The observer's callback captures this, so it has to go before the palette does.
  pf::NotificationCenter::defaultCenter().removeObserverToken(linkObserver_);
}

LWTavrenDocumentWindowController* LWBibliographyPalette::frontController() const { return front_; }

QPushButton* LWBibliographyPalette::buttonForAction(const char* action) const {
  for (const auto& [name, button] : buttons_)
    if (QString(name) == action) return button;
  return nullptr;
}

void LWBibliographyPalette::setFrontController(LWTavrenDocumentWindowController* controller) {
  if (front_ == controller) {
    // Told after every command: the list is read again only where it shows.
    adjustWhereShown();
    return;
  }
  // Without this, a window that is no longer in front would go on refreshing the palette.
  if (front_) disconnect(front_, nullptr, this, nullptr);
  front_ = controller;
  if (front_) {
    connect(front_, &LWTavrenDocumentWindowController::citationsMayHaveChanged, this,
            &LWBibliographyPalette::adjustWhereShown);
    // Queued, so the refresh runs after the window's destruction, when front_ is null and adjust
    // empties the list.
    connect(front_, &QObject::destroyed, this, &LWBibliographyPalette::adjustWhereShown, Qt::QueuedConnection);
  }
  adjustWhereShown();
}

void LWBibliographyPalette::adjustWhereShown() {
  if (!isVisible()) {
    // However many changes arrive while hidden, they cost one reading of the document at the next
    // show.
    stale_ = true;
    return;
  }
  adjust();
}

void LWBibliographyPalette::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (stale_) adjust();
}

void LWBibliographyPalette::setPaletteEnabled(bool enabled) {
  if (paletteEnabled_ == enabled) return;
  paletteEnabled_ = enabled;
  adjust();
}

void LWBibliographyPalette::perform(const char* action) {
  if (QString(action) == "refresh") return adjust();
  if (!front_ || !front_->respondsToAction(action)) {
    pf::beep();
    // The click may have flipped the checkbox or come from a button whose state was out of date;
    // adjust puts both back to what the window reports.
    adjust();
    return;
  }
  QPointer<LWTavrenDocumentWindowController> front = front_;
  front->performAction(action);
  adjust();
}

QStringList LWBibliographyPalette::listedCitations() const {
  return citations_;
}

void LWBibliographyPalette::adjust() {
  stale_ = false;
  LWTavrenDocumentWindowController* front = front_;
  for (const auto& [action, button] : buttons_)
    button->setEnabled(paletteEnabled_ && front && (QString(action) == "refresh" || front->respondsToAction(action)));
  const bool liveEnabled = paletteEnabled_ && front && front->respondsToAction("bibliography_liveBibliographyCheckbox:");
  live_->setEnabled(liveEnabled);
  // Without a window that takes the command the box shows unchecked, whatever the document's
  // setting.
  live_->setChecked(liveEnabled && front->document()->bibliography().liveBibliographyOn());
  list_->setListEnabled(paletteEnabled_ && front);
  // The list of the last layout: each citation once, shown without its markup.
  std::vector<pf::String> used = front ? front->document()->bibliography().usedCitations() : std::vector<pf::String>{};
  QStringList texts;
  for (const pf::String& citation : used) texts << toQString(citation);
  // Compared after the controls are updated, since their states can change while the citations
  // stay the same. Equal texts leave the rows and the list's selection alone.
  if (citations_ == texts) return;
  citations_ = texts;
  shown_.clear();
  // Same order as citations_, so one row number serves both lists.
  for (const pf::String& citation : used) shown_ << toQString(stringByStrippingCitationForDisplay(citation));
  list_->reloadData();
  list_->update();
}

QString LWBibliographyPalette::stringForRow(int row, LWTableView&) {
  return row >= 0 && row < shown_.size() ? shown_[row] : QString();
}

void LWBibliographyPalette::doubleClickInRowIndex(LWTableView&, int row, const QMouseEvent& event) {
  citationActivated(row, event.modifiers());
}

// A row drags as the citation's text, plain and as an outside citation.
void LWBibliographyPalette::writeToDragPasteboard(LWTableView&, QMimeData& data, int row) {
  if (row < 0 || row >= citations_.size()) return;
  const QString& text = citations_[row];
  data.setText(text);
  data.setData(LWMimeDataPasteboard::mimeTypeOf(pf::String("TavrenExternalCitationPasteboardType")), text.toUtf8());
}

void LWBibliographyPalette::citationActivated(int row, Qt::KeyboardModifiers modifiers) {
  if (!front_ || row < 0 || row >= citations_.size()) return;
  const pf::String text = fromQString(citations_[row]);
  LWDocumentBibliography& bibliography = front_->document()->bibliography();
  // Ctrl is tested first, so Ctrl with Alt searches the document and does not go to the reference
  // manager.
  if (modifiers & Qt::ControlModifier) {
    if (!bibliography.findNextCitation(text)) pf::beep();
    return;
  }
  if (modifiers & Qt::AltModifier) {
    // The switch is attempted here only when the reference manager does not do it itself; if it
    // fails, the lookup is not tried.
    if (!LWBibliographyLink::shared()->bibAppIsResponsibleForSwitching() &&
        !LWBibliographyLink::shared()->switchToTargetApplication())
      return pf::beep();
    if (!bibliography.findInReferenceManager(text, true)) pf::beep();
    return;
  }
  pf::Ref<pf::Dictionary> attributes = bibliography.characterAttributesAtSelection();
  // No attributes at the selection means there is nothing to format the citation with, so nothing
  // is inserted.
  if (!attributes) return pf::beep();
  auto citation = pf::make<LWExternalCitation>(pf::make<pf::AttributedString>(text, attributes),
                                               pf::make<pf::AttributedString>(), pf::String(""), false, false, false,
                                               false, 0);
  bibliography.insertCitation(*citation, true);
  adjust();
}
