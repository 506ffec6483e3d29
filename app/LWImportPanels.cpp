#include "app/LWImportPanels.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QWidget>

#include <QPointer>
#include <QTimer>

#include "interchange/LWDocumentImport.h"
#include "interchange/plaintext/LWPlainTextBuffer.h"
#include "interchange/rtf/LWRTFFontManager.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/LWQtStrings.h"
#include "views/LWExportPanels.h"

namespace {

pf::UserDefaults& defaults() { return *pf::UserDefaults::standardUserDefaults(); }

std::function<int(QFileDialog&)>& dialogRunner() {
  static std::function<int(QFileDialog&)> runner;
  return runner;
}

// Runs the open panel for one file with the options below its fields; the chosen path, or empty. current hears of
// the file under the cursor.
QString runOpenPanel(QWidget* window, const QString& title, QWidget* options,
                     std::function<void(const QString&)> current = nullptr) {
  QFileDialog dialog(window, title);
  dialog.setObjectName("LWImportPanel");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (current) QObject::connect(&dialog, &QFileDialog::currentChanged, options, current);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    grid->addWidget(options, grid->rowCount(), 0, 1, grid->columnCount());
    options->show();
  }
  const int result = dialogRunner() ? dialogRunner()(dialog) : dialog.exec();
  // The options are the panel's, kept for the next time.
  options->hide();
  options->setParent(nullptr);
  if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().front();
}

// The end of a slice of at most budget bytes from start: after its last line end, so that no character and no
// line is cut; the whole rest when it fits, or when the stretch holds no line end at all (then cut before a
// UTF-8 continuation byte).
uint32_t sliceEnd(const pf::Data& data, uint32_t start, uint32_t budget) {
  const uint32_t length = data.length();
  if (length - start <= budget) return length;
  const uint8_t* bytes = data.bytes();
  uint32_t end = start + budget;
  for (uint32_t i = end; i > start; --i)
    if (bytes[i - 1] == '\n' || bytes[i - 1] == '\r') return i;
  while (end > start + 1 && (bytes[end] & 0xC0) == 0x80) --end;
  return end;
}

}  // namespace

LWPlainTextPreview::LWPlainTextPreview(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName("LWPlainTextPreview");
  setAccessibleName(localized("Preview"));
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setMinimumHeight(120);
}

void LWPlainTextPreview::showFile(const QString& path, int32_t encoding) {
  data_ = nullptr;
  if (!path.isEmpty()) data_ = pf::readFile(path.toStdString(), nullptr, LWMaximumImportSize());
  setEncoding(encoding);
}

void LWPlainTextPreview::setEncoding(int32_t encoding) {
  encoding_ = encoding;
  ++generation_;
  shownBytes_ = 0;
  clear();
  if (!data_) return;
  showNextSlice(kFirstSliceBytes);
}

void LWPlainTextPreview::showNextSlice(uint32_t budget) {
  if (!data_ || shownBytes_ >= data_->length()) return;
  const uint32_t end = sliceEnd(*data_, shownBytes_, budget);
  pf::Ref<pf::Data> slice = pf::Data::withBytes(data_->bytes() + shownBytes_, end - shownBytes_);
  QString text = toQString(LWPlainTextBuffer::stringWithFileData(*slice, encoding_));
  // Carriage returns are the reader's paragraph ends.
  text.replace(QChar('\r'), QChar('\n'));
  if (text.endsWith('\n')) text.chop(1);
  if (shownBytes_ == 0) setPlainText(text);
  else appendPlainText(text);
  shownBytes_ = end;
  if (shownBytes_ >= data_->length()) {
    emit completed();
    return;
  }
  // The rest when the loop is idle; a newer file or encoding drops it.
  const uint64_t generation = generation_;
  QPointer<LWPlainTextPreview> self(this);
  QTimer::singleShot(0, this, [self, generation] {
    if (self && self->generation_ == generation) self->showNextSlice(kSliceBytes);
  });
}

void LWPlainTextImportPanel::setDialogRunner(std::function<int(QFileDialog&)> runner) {
  dialogRunner() = std::move(runner);
}

void LWPlainTextImportPanel::registerDefaults() {
  defaults().registerDefaults(pf::Dictionary{{pf::String("LWDefaultImportEncoding"), pf::box(int32_t(1))}});
}

LWPlainTextImportPanel::LWPlainTextImportPanel() : options_(new QWidget()) {
  registerDefaults();
  auto* form = new QFormLayout(options_);
  // UTF-8, but neither UTF-16 nor automatic detection.
  encodingPopup_ = new LWEncodingChoice(false, true, false, options_);
  encodingPopup_->setAccessibleName(localized("Encoding"));
  form->addRow(localized("Encoding:"), encodingPopup_);
  directionPopup_ = new QComboBox(options_);
  directionPopup_->addItem(localized("Left to Right"), false);
  directionPopup_->addItem(localized("Right to Left"), true);
  directionPopup_->setAccessibleName(localized("Paragraph direction"));
  form->addRow(localized("Paragraph direction:"), directionPopup_);
  preview_ = new LWPlainTextPreview(options_);
  form->addRow(localized("Preview:"), preview_);
  // Another encoding reads the file anew, and writes in its own script's direction until the person chooses one.
  QObject::connect(encodingPopup_, &QComboBox::activated, preview_, [this] {
    preview_->setEncoding(encodingPopup_->encoding());
    const bool rtl = LWParagraphDirection::paragraphDirectionWithEncodingValue(encodingPopup_->encoding())->isRTL();
    directionPopup_->setCurrentIndex(rtl ? 1 : 0);
  });
}

LWPlainTextImportPanel::~LWPlainTextImportPanel() { delete options_; }

bool LWPlainTextImportPanel::run(QWidget* window) {
  encodingPopup_->setEncoding(int32_t(defaults().integerForKey("LWDefaultImportEncoding")));
  directionPopup_->setCurrentIndex(
      LWParagraphDirection::paragraphDirectionWithEncodingValue(encodingPopup_->encoding())->isRTL() ? 1 : 0);
  previewed_.clear();
  preview_->showFile(QString(), encodingPopup_->encoding());
  const QString chosen = runOpenPanel(window, localized("Import Plain Text"), options_, [this](const QString& path) {
    if (path == previewed_) return;
    previewed_ = path;
    preview_->showFile(QFileInfo(path).isFile() ? path : QString(), encodingPopup_->encoding());
  });
  preview_->showFile(QString(), encodingPopup_->encoding());
  if (chosen.isEmpty()) return false;
  filename_ = chosen;
  encoding_ = encodingPopup_->encoding();
  rightToLeft_ = directionPopup_->currentData().toBool();
  defaults().setInteger(encoding_, "LWDefaultImportEncoding");
  return true;
}

void LWRTFImportPanel::registerDefaults() {
  defaults().registerDefaults(pf::Dictionary{{pf::String("DefaultRTFImportEncoding"), pf::box(int32_t(65535))}});
}

LWRTFImportPanel::LWRTFImportPanel() : options_(new QWidget()) {
  registerDefaults();
  auto* form = new QFormLayout(options_);
  // Automatic detection, but neither of the Unicode forms.
  encodingPopup_ = new LWEncodingChoice(false, false, true, options_);
  fontMatchingPopup_ = new QComboBox(options_);
  fontMatchingPopup_->setObjectName("LWFontMatchingPopup");
  fontMatchingPopup_->addItem(localized("Never ask for missing fonts"), int(LWRTFFontManager::kNeverShowPanel));
  fontMatchingPopup_->addItem(localized("Ask when a font is missing"), int(LWRTFFontManager::kShowPanelWhenUnmatched));
  fontMatchingPopup_->addItem(localized("Always ask"), int(LWRTFFontManager::kAlwaysShowPanel));
  form->addRow(localized("Encoding:"), encodingPopup_);
  form->addRow(localized("Fonts:"), fontMatchingPopup_);
}

LWRTFImportPanel::~LWRTFImportPanel() { delete options_; }

bool LWRTFImportPanel::run(QWidget* window) {
  encodingPopup_->setEncoding(int32_t(defaults().integerForKey("DefaultRTFImportEncoding")));
  const int handling = LWRTFFontManager::sharedManager()->importHandling();
  const int index = fontMatchingPopup_->findData(handling);
  fontMatchingPopup_->setCurrentIndex(index >= 0 ? index : 1);
  const QString chosen = runOpenPanel(window, localized("Import RTF"), options_);
  if (chosen.isEmpty()) return false;
  filename_ = chosen;
  encoding_ = encodingPopup_->encoding();
  defaults().setInteger(encoding_, "DefaultRTFImportEncoding");
  if (fontMatchingPopup_->currentIndex() >= 0)
    LWRTFFontManager::sharedManager()->setImportHandling(fontMatchingPopup_->currentData().toInt());
  return true;
}
