#include "app/LWImportPanels.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QWidget>

#include "interchange/rtf/LWRTFFontManager.h"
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

// Runs the open panel for one file with the options below its fields; the chosen path, or empty.
QString runOpenPanel(QWidget* window, const QString& title, QWidget* options) {
  QFileDialog dialog(window, title);
  dialog.setObjectName("LWImportPanel");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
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

}  // namespace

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
  form->addRow(localized("Encoding:"), encodingPopup_);
}

LWPlainTextImportPanel::~LWPlainTextImportPanel() { delete options_; }

bool LWPlainTextImportPanel::run(QWidget* window) {
  encodingPopup_->setEncoding(int32_t(defaults().integerForKey("LWDefaultImportEncoding")));
  const QString chosen = runOpenPanel(window, localized("Import Plain Text"), options_);
  if (chosen.isEmpty()) return false;
  filename_ = chosen;
  encoding_ = encodingPopup_->encoding();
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
