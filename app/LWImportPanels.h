#pragma once
// The open panels of the File menu's plain-text and RTF imports: one file chosen with the encoding to read it in
// (and, for RTF, how missing fonts are handled), each choice kept in the user defaults for the next time. Made on
// first use by the application controller and kept.

#include <QString>

#include <cstdint>
#include <functional>

class LWEncodingChoice;
class QComboBox;
class QFileDialog;
class QWidget;

class LWPlainTextImportPanel final {
 public:
  // "LWDefaultImportEncoding" (1, Roman-Mac).
  static void registerDefaults();
  LWPlainTextImportPanel();
  ~LWPlainTextImportPanel();
  // Runs the panel modally over the window; true when a file was chosen (filename and encoding then hold the
  // choice, and the encoding becomes the default). Cancelled, the last choice stays.
  bool run(QWidget* window);
  const QString& filename() const { return filename_; }
  int32_t encoding() const { return encoding_; }
  // What runs the panel's dialog (exec by default); tests install their own, which answers it.
  static void setDialogRunner(std::function<int(QFileDialog&)> runner);

 private:
  QWidget* options_;
  LWEncodingChoice* encodingPopup_;
  QString filename_;
  int32_t encoding_ = 1;
};

class LWRTFImportPanel final {
 public:
  // "DefaultRTFImportEncoding" (65535, the file's own encodings).
  static void registerDefaults();
  LWRTFImportPanel();
  ~LWRTFImportPanel();
  bool run(QWidget* window);
  const QString& filename() const { return filename_; }
  int32_t encoding() const { return encoding_; }

 private:
  QWidget* options_;
  LWEncodingChoice* encodingPopup_;
  QComboBox* fontMatchingPopup_;
  QString filename_;
  int32_t encoding_ = 65535;
};
