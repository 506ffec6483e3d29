#include "app/LWImportPanels.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QWidget>

#include <QPointer>
#include <QTextCursor>
#include <QTimer>

#include <filesystem>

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

std::function<int(QDialog&)>& optionsRunner() {
  static std::function<int(QDialog&)> runner;
  return runner;
}

// The options of an import for a file chosen already, with OK and Cancel; whether OK ended it.
bool runOptionsDialog(QWidget* window, const QString& title, QWidget* options) {
  QDialog dialog(window);
  dialog.setObjectName("LWImportOptions");
  dialog.setWindowTitle(title);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(options);
  options->show();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  for (QAbstractButton* button : buttons->buttons()) button->setAccessibleName(button->text());
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  const int result = optionsRunner() ? optionsRunner()(dialog) : dialog.exec();
  // The options are the panel's, kept for the next time.
  options->hide();
  options->setParent(nullptr);
  return result == QDialog::Accepted;
}

// Where the stretch read so far is cut: after its last line end, so that no character and no line is cut; when the
// stretch holds no line end at all, before the start of its last UTF-8 character (the whole stretch when it is made
// of continuation bytes only).
size_t sliceCut(const std::string& bytes) {
  for (size_t i = bytes.size(); i > 0; --i) {
    // A carriage return that ends what was read may be the first half of a line end: it goes with the next slice.
    if (bytes[i - 1] == '\r' && i == bytes.size() && i > 1) continue;
    if (bytes[i - 1] == '\n' || bytes[i - 1] == '\r') return i;
  }
  size_t cut = bytes.size() - 1;
  while (cut > 0 && (uint8_t(bytes[cut]) & 0xC0) == 0x80) --cut;
  return cut > 0 ? cut : bytes.size();
}

}  // namespace

LWPlainTextPreview::LWPlainTextPreview(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName("LWPlainTextPreview");
  setAccessibleName(localized("Preview"));
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setMinimumHeight(120);
}

LWPlainTextPreview::~LWPlainTextPreview() { closeFile(); }

void LWPlainTextPreview::closeFile() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  carry_.clear();
}

void LWPlainTextPreview::showFile(const QString& path, int32_t encoding) {
  path_.clear();
  std::error_code error;
  const std::filesystem::path file(path.toStdString());
  if (!path.isEmpty() && std::filesystem::is_regular_file(file, error)) {
    const uintmax_t size = std::filesystem::file_size(file, error);
    if (!error && size <= LWMaximumImportSize()) path_ = file.string();
  }
  setEncoding(encoding);
}

void LWPlainTextPreview::setEncoding(int32_t encoding) {
  encoding_ = encoding;
  ++generation_;
  closeFile();
  clear();
  shownAny_ = pendingBreak_ = false;
  readBytes_ = 0;
  if (path_.empty()) return;
  file_ = std::fopen(path_.c_str(), "rb");
  if (!file_) return;
  showNextSlice(kFirstSliceBytes);
}

void LWPlainTextPreview::showNextSlice(uint32_t budget) {
  if (!file_) return;
  const size_t kept = carry_.size();
  carry_.resize(kept + budget);
  const size_t read = std::fread(carry_.data() + kept, 1, budget, file_);
  carry_.resize(kept + read);
  readBytes_ += read;
  // A file that grows while it is read is shown up to what an import takes.
  const bool last = read < budget || readBytes_ >= LWMaximumImportSize();
  const size_t cut = last ? carry_.size() : sliceCut(carry_);
  pf::Ref<pf::Data> slice = pf::Data::withBytes(reinterpret_cast<const uint8_t*>(carry_.data()), uint32_t(cut));
  carry_.erase(0, cut);
  QString text = toQString(LWPlainTextBuffer::stringWithFileData(*slice, encoding_));
  // Carriage returns are the reader's paragraph ends.
  text.replace(QChar('\r'), QChar('\n'));
  // A slice's last line end is shown only when more text follows it; a slice cut inside a line goes on in it.
  const bool endsWithBreak = text.endsWith('\n');
  if (endsWithBreak) text.chop(1);
  if (pendingBreak_) text.prepend(QChar('\n'));
  pendingBreak_ = endsWithBreak;
  if (!shownAny_) {
    setPlainText(text);
  } else if (!text.isEmpty()) {
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
  }
  shownAny_ = true;
  if (last) {
    closeFile();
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

void LWPlainTextImportPanel::setOptionsRunner(std::function<int(QDialog&)> runner) {
  optionsRunner() = std::move(runner);
}

bool LWPlainTextImportPanel::runForFile(QWidget* window, const QString& path) {
  encodingPopup_->setEncoding(int32_t(defaults().integerForKey("LWDefaultImportEncoding")));
  directionPopup_->setCurrentIndex(
      LWParagraphDirection::paragraphDirectionWithEncodingValue(encodingPopup_->encoding())->isRTL() ? 1 : 0);
  preview_->showFile(path, encodingPopup_->encoding());
  const bool ok = runOptionsDialog(window, localized("Import Plain Text"), options_);
  preview_->showFile(QString(), encodingPopup_->encoding());
  if (!ok) return false;
  filename_ = path;
  encoding_ = encodingPopup_->encoding();
  rightToLeft_ = directionPopup_->currentData().toBool();
  defaults().setInteger(encoding_, "LWDefaultImportEncoding");
  return true;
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

bool LWRTFImportPanel::run(QWidget* window) { return choose(window, QString()); }

bool LWRTFImportPanel::runForFile(QWidget* window, const QString& path) { return choose(window, path); }

bool LWRTFImportPanel::choose(QWidget* window, const QString& given) {
  encodingPopup_->setEncoding(int32_t(defaults().integerForKey("DefaultRTFImportEncoding")));
  const int handling = LWRTFFontManager::sharedManager()->importHandling();
  const int index = fontMatchingPopup_->findData(handling);
  fontMatchingPopup_->setCurrentIndex(index >= 0 ? index : 1);
  const QString chosen = given.isEmpty() ? runOpenPanel(window, localized("Import RTF"), options_)
                         : runOptionsDialog(window, localized("Import RTF"), options_) ? given
                                                                                     : QString();
  if (chosen.isEmpty()) return false;
  filename_ = chosen;
  encoding_ = encodingPopup_->encoding();
  defaults().setInteger(encoding_, "DefaultRTFImportEncoding");
  if (fontMatchingPopup_->currentIndex() >= 0)
    LWRTFFontManager::sharedManager()->setImportHandling(fontMatchingPopup_->currentData().toInt());
  return true;
}
