/*
 * Runs two dialogs over a document's citations: one edits a single citation and can verify its
 * temporary text, the other picks the delimiter pair that marks citations in plain text. In the
 * edit panel, setCitation() loads the fields, every text or job change funnels through adjust(),
 * and citation() assembles a new object from the fields. Verification is a scan job for which the
 * panel is both client and delegate: the job asks for the citation text, blocks the controls,
 * hands back results and reports its end. The held job decides whether the button verifies or
 * cancels, and the remembered verified text decides whether a record still applies. The delimiter
 * dialog needs prepare() before it is shown, because its constructor does not select the stored
 * choice.
 */
#include "views/LWBibliographyPanels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/bibliography/LWBibliographyLink.h"
#include "features/bibliography/LWSABibliography.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/LWQtStrings.h"

namespace {

LWBibliographyLink* link() { return LWBibliographyLink::shared(); }

const char* const kDelimiterKey = "TextToCitationDefaultDelimiter";

// A check box named by its visible label.
QCheckBox* checkbox(const char* title, QWidget* parent) {
  auto* box = new QCheckBox(localized(title), parent);
  box->setAccessibleName(box->text());
  return box;
}

}  // namespace

// --- The citation edit panel ----------------------------------------------------------------------------------------

LWCitationEditPanel::LWCitationEditPanel(QWidget* parent) : QDialog(parent) {
  setObjectName("CitationEditPanel");
  setWindowTitle(localized("Edit Citation"));
  auto* form = new QFormLayout;
  temp_ = new QLineEdit(this);
  temp_->setAccessibleName(localized("Citation"));
  verifyButton_ = new QPushButton(localized("Verify"), this);
  verifyButton_->setAccessibleName(verifyButton_->text());
  progress_ = new QProgressBar(this);
  // An empty range makes the bar a busy indicator, as a scan job reports no percentage here.
  progress_->setRange(0, 0);
  progress_->setMaximumWidth(60);
  progress_->hide();
  auto* tempRow = new QHBoxLayout;
  tempRow->addWidget(temp_, 1);
  tempRow->addWidget(progress_);
  tempRow->addWidget(verifyButton_);
  form->addRow(localized("Citation:"), tempRow);
  final_ = new QLineEdit(this);
  final_->setAccessibleName(localized("Formatted citation"));
  form->addRow(localized("Formatted citation:"), final_);
  displayMode_ = new QComboBox(this);
  displayMode_->addItems({localized("Show Citation"), localized("Show Formatted Citation")});
  displayMode_->setAccessibleName(localized("Show"));
  form->addRow(localized("Show:"), displayMode_);
  selfRemove_ = checkbox("Remove from bibliography", this);
  dontEnclose_ = checkbox("Don't enclose in brackets", this);
  suppressSuperscript_ = checkbox("Suppress superscript", this);
  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(QDialogButtonBox::Ok);
  cancel_ = buttons->addButton(QDialogButtonBox::Cancel);
  ok_->setAccessibleName(ok_->text());
  cancel_->setAccessibleName(cancel_->text());
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(selfRemove_);
  layout->addWidget(dontEnclose_);
  layout->addWidget(suppressSuperscript_);
  layout->addWidget(buttons);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(verifyButton_, &QPushButton::clicked, this, &LWCitationEditPanel::verify);
  // textChanged also fires for setText(), so adjust() runs while setCitation() is still filling
  // the panel and again after a scan replaces the text.
  connect(temp_, &QLineEdit::textChanged, this, &LWCitationEditPanel::adjust);
  connect(final_, &QLineEdit::textChanged, this, &LWCitationEditPanel::adjust);
  // activated comes from the user's choice and not from setCurrentIndex(). When adjust() forces
  // index 0 for an empty formatted text, preferFinal_ therefore survives and the choice returns
  // once text is typed again.
  connect(displayMode_, &QComboBox::activated, this, [this](int index) { preferFinal_ = index == 1; });
}

// The job was given this panel as client and delegate, so it must be detached before the panel
// goes. The child controls still exist here, since QWidget deletes them after this body has run.
LWCitationEditPanel::~LWCitationEditPanel() { stopVerifying(); }

void LWCitationEditPanel::setCitation(const LWExternalCitation& citation, const pf::Dictionary* surroundingAttributes,
                                      const pf::String& preText) {
  // A job for the previous citation must end first, or its result would be written into the new
  // one.
  stopVerifying();
  // Without surrounding attributes an empty dictionary stands in, so the strings built later are
  // handed a dictionary in either case.
  surrounding_ = surroundingAttributes ? pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(surroundingAttributes))
                                       : pf::make<pf::Dictionary>();
  preText_ = preText;
  identification_ = citation.identification();
  temp_->setText(citation.tempCitation() ? toQString(citation.tempCitation()->string()) : QString());
  originalFinal_ = pf::Ref<pf::AttributedString>(citation.finalCitation());
  originalFinalText_ = originalFinal_ ? toQString(originalFinal_->string()) : QString();
  final_->setText(originalFinalText_);
  preferFinal_ = citation.renderAsFinal();
  selfRemove_->setChecked(citation.selfRemove());
  dontEnclose_->setChecked(citation.dontEnclose());
  suppressSuperscript_->setChecked(citation.suppressSuperscript());
  lastVerifiedText_.clear();
  lastVerifiedRecord_ = pf::String("");
  // A citation that arrives verified counts as verified for the text now in the field. The text is
  // read back from the field because adjust() and citation() compare against the field as well.
  if (citation.isVerified()) {
    lastVerifiedText_ = temp_->text();
    lastVerifiedRecord_ = citation.xmlRecord();
  }
  // The calls made by setText() came before the preference and the verified text were set, and an
  // unchanged text sends no signal, so the controls are settled once more here.
  adjust();
  temp_->selectAll();
  temp_->setFocus();
}

pf::Ref<LWExternalCitation> LWCitationEditPanel::citation() const {
  std::u16string text = fromQString(temp_->text()).u16();
  bool selfRemove = false, dontEnclose = false, suppressSuperscript = false;
  filterForTempCitationAndExtractOptions(text, &selfRemove, &dontEnclose, &suppressSuperscript);
  // Emptiness is tested after the filter, so a field whose content is entirely taken as options
  // also gives null.
  if (text.empty()) return nullptr;
  // The comparison uses the unfiltered field text, the same form in which the verified text was
  // remembered. Adding even one option mark after verification therefore drops the record.
  const pf::String record = temp_->text() == lastVerifiedText_ ? lastVerifiedRecord_ : pf::String("");
  auto temp = pf::make<pf::AttributedString>(pf::String(std::move(text)), surrounding_);
  // An unchanged final text keeps its formatting; a retyped one takes the surrounding attributes.
  pf::Ref<pf::AttributedString> final =
      final_->text() == originalFinalText_ && originalFinal_
          ? originalFinal_
          : pf::make<pf::AttributedString>(fromQString(final_->text()), surrounding_);
  // A disabled popup counts as the temporary form, whatever index it holds.
  const bool renderAsFinal = displayMode_->isEnabled() && displayMode_->currentIndex() == 1;
  // A typed mark and its check box are joined with "or": clearing the box does not undo a mark
  // still in the text. The identification passes through unchanged.
  return pf::make<LWExternalCitation>(temp, final, record, renderAsFinal, selfRemove || selfRemove_->isChecked(),
                                      dontEnclose || dontEnclose_->isChecked(),
                                      suppressSuperscript || suppressSuperscript_->isChecked(), identification_);
}

void LWCitationEditPanel::adjust() {
  // A citation without a formatted text can only show its temporary form.
  if (final_->text().isEmpty()) {
    displayMode_->setEnabled(false);
    displayMode_->setCurrentIndex(0);
  } else {
    // A scan job that blocks the panel also keeps this popup disabled, though the index still
    // follows the preference.
    displayMode_->setEnabled(blockingNesting_ == 0);
    displayMode_->setCurrentIndex(preferFinal_ ? 1 : 0);
  }
  verifyButton_->setVisible(link()->supportsCitationVerification());
  // The running job is tested first, so the button offers Cancel even if the text matches the last
  // verified one. After that, "Verified" holds only for an exact match: editing the text brings
  // back "Verify", and restoring it brings back "Verified".
  if (job_) {
    verifyButton_->setText(localized("Cancel"));
    verifyButton_->setToolTip(localized("Cancel Verification"));
    verifyButton_->setEnabled(true);
  } else if (!lastVerifiedText_.isEmpty() && temp_->text() == lastVerifiedText_) {
    verifyButton_->setText(localized("Verified"));
    verifyButton_->setToolTip(localized("Citation Verified"));
    verifyButton_->setEnabled(false);
  } else {
    verifyButton_->setText(localized("Verify"));
    verifyButton_->setToolTip(localized("Verify Citation"));
    verifyButton_->setEnabled(!temp_->text().isEmpty() && link()->bibApplicationActive());
  }
  verifyButton_->setAccessibleName(verifyButton_->text());
}

void LWCitationEditPanel::verify() {
  if (job_) {
    stopVerifying();
    adjust();
    return;
  }
  if (temp_->text().isEmpty() || !link()->bibApplicationActive()) return;
  job_ = pf::make<LWBibliographyScanJob>(LWBibliographyScanJob::kVerify, this, this, 0);
  // Registration comes before run(), since a job that ends within run() unregisters itself through
  // scanJobDone().
  link()->registerScanJob(job_.get());
  // scanJobDone() may clear job_ while run() is still on the stack; this second reference keeps
  // the job alive until run() returns.
  pf::Ref<LWBibliographyScanJob> keep = job_;
  keep->run();
  adjust();
}

void LWCitationEditPanel::stopVerifying() {
  if (!job_) return;
  // job_ is emptied before the abort, so a scanJobDone() call made from within it no longer
  // matches and returns without unregistering a second time.
  pf::Ref<LWBibliographyScanJob> job = std::move(job_);
  job_ = nullptr;
  link()->unregisterScanJob(job.get());
  job->abort();
  job->clientWillGoAway();
  // An abort that did not unwind the blocking leaves the controls usable all the same.
  if (blockingNesting_ > 0) {
    // The count goes to zero before the controls are enabled, because adjust() reads it. A late
    // stop call then finds zero and is ignored.
    blockingNesting_ = 0;
    progress_->hide();
    setControlsEnabled(true);
  }
}

// The verify button is left out so that a running job can still be cancelled, and the display
// popup because adjust() decides it from the texts and the nesting count. Callers change
// blockingNesting_ before calling this.
void LWCitationEditPanel::setControlsEnabled(bool enabled) {
  for (QWidget* control : std::initializer_list<QWidget*>{ok_, cancel_, selfRemove_, dontEnclose_,
                                                          suppressSuperscript_, temp_, final_})
    control->setEnabled(enabled);
  adjust();
}

void LWCitationEditPanel::startBlockForBibliographyScanJob(LWBibliographyScanJob*) {
  // Blocks may nest: with counts 0, 1, 2, 1, 0 the controls are disabled at the first step and
  // enabled again at the last.
  if (blockingNesting_++ == 0) {
    progress_->show();
    setControlsEnabled(false);
  }
}

void LWCitationEditPanel::stopBlockingForBibliographyScanJob(LWBibliographyScanJob*) {
  if (blockingNesting_ <= 0) return;
  if (--blockingNesting_ == 0) {
    progress_->hide();
    setControlsEnabled(true);
  }
}

std::vector<pf::Ref<LWExternalCitation>> LWCitationEditPanel::bibliographyScanJobGetCitations(LWBibliographyScanJob*) {
  // The job receives the text as typed, option marks included, without the check box states or the
  // formatted text.
  auto temp = pf::make<pf::AttributedString>(fromQString(temp_->text()), surrounding_);
  return {pf::make<LWExternalCitation>(temp, pf::make<pf::AttributedString>(), pf::String(""), false, false, false,
                                       false, 0)};
}

std::vector<pf::String> LWCitationEditPanel::bibliographyScanJobGetCitationPreTexts(LWBibliographyScanJob*) {
  // One pre-text answers the one citation above; a null string is sent as an empty one.
  return {preText_.isNull() ? pf::String("") : preText_};
}

void LWCitationEditPanel::bibliographyScanJobApplyScan(LWBibliographyScanJob*,
                                                       const std::vector<pf::String>* tempCitations,
                                                       const std::vector<pf::String>*,
                                                       const std::vector<pf::String>* xmlRecords, char, bool, bool,
                                                       bool, bool, const std::vector<uint8_t>&) {
  // No result leaves the text and the earlier verified state as they were. Otherwise only the
  // first entry counts, as one citation was sent.
  if (!tempCitations || tempCitations->empty()) return;
  lastVerifiedText_ = toQString(tempCitations->front());
  lastVerifiedRecord_ = xmlRecords && !xmlRecords->empty() ? xmlRecords->front() : pf::String("");
  // One edit of the field, undoable there.
  temp_->selectAll();
  // setText() would clear the field's undo history; inserting over the selection keeps it.
  temp_->insert(lastVerifiedText_);
  adjust();
}

void LWCitationEditPanel::scanJobDone(LWBibliographyScanJob* job) {
  // A job that was cancelled or replaced is no longer the held one, and its end must not touch the
  // current state.
  if (job != job_.get()) return;
  pf::Ref<LWBibliographyScanJob> keep = std::move(job_);
  job_ = nullptr;
  link()->unregisterScanJob(keep.get());
  adjust();
}

// --- Text to Citations ----------------------------------------------------------------------------------------------

void LWTextToCitationsDialog::registerDefaults() {
  auto defaults = pf::make<pf::MutableDictionary>();
  defaults->setObject(pf::Number::withLongLong(0), pf::String(kDelimiterKey));
  pf::UserDefaults::standardUserDefaults()->registerDefaults(*defaults);
}

LWTextToCitationsDialog::LWTextToCitationsDialog(QWidget* parent) : QDialog(parent) {
  registerDefaults();
  setObjectName("TextToCitations");
  setWindowTitle(localized("Convert Text to Citations"));
  popup_ = new QComboBox(this);
  // The order is part of the stored setting: the index is saved as a number and read by
  // delimiters(), so 1 must stay the square brackets and 2 the tildes.
  popup_->addItems({localized("Curly braces { }"), localized("Square brackets [ ]"), localized("Tildes ~ ~")});
  popup_->setAccessibleName(localized("Citations are marked by"));
  auto* form = new QFormLayout;
  form->addRow(localized("Citations are marked by:"), popup_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  for (QAbstractButton* button : buttons->buttons()) button->setAccessibleName(button->text());
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void LWTextToCitationsDialog::prepare() {
  const int64_t stored = pf::UserDefaults::standardUserDefaults()->integerForKey(pf::String(kDelimiterKey));
  // A stored number outside the list, such as -1 or 3 with these three entries, falls back to the
  // curly braces. The range is checked before narrowing to int.
  popup_->setCurrentIndex(stored >= 0 && stored < popup_->count() ? int(stored) : 0);
}

std::pair<pf::String, pf::String> LWTextToCitationsDialog::delimiters() const {
  switch (popup_->currentIndex()) {
    case 1: return {pf::String("["), pf::String("]")};
    case 2: return {pf::String("~"), pf::String("~")};
    // Covers index 0 and also -1, which the popup reports when nothing is selected.
    default: return {pf::String("{"), pf::String("}")};
  }
}

void LWTextToCitationsDialog::accept() {
  // Only OK reaches this; Cancel goes through reject() and leaves the stored choice alone.
  pf::UserDefaults::standardUserDefaults()->setInteger(popup_->currentIndex(), pf::String(kDelimiterKey));
  QDialog::accept();
}
