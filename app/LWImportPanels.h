#pragma once
// The open panels of the File menu's plain-text and RTF imports: one file chosen with the encoding to read it in
// (and, for RTF, how missing fonts are handled), each choice kept in the user defaults for the next time. Made on
// first use by the application controller and kept.

#include <QPlainTextEdit>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/foundation/Values.h"

class LWEncodingChoice;
class QComboBox;
class QDialog;
class QFileDialog;
class QWidget;

// The text of a file as an encoding reads it, shown while the person chooses: the first stretch at once, the rest
// appended in slices when the event loop is idle, so that a large file never holds the window. Showing another
// file or encoding drops what was still to come.
class LWPlainTextPreview final : public QPlainTextEdit {
  Q_OBJECT

 public:
  // The bytes shown at once, and in each later slice (each cut after a line end).
  static constexpr uint32_t kFirstSliceBytes = 64 * 1024;
  static constexpr uint32_t kSliceBytes = 512 * 1024;

  explicit LWPlainTextPreview(QWidget* parent = nullptr);
  ~LWPlainTextPreview() override;
  // Shows the file (nothing for a folder, an unreadable file or one larger than an import takes), read a slice at a
  // time: the first at once, the others while the loop is idle.
  void showFile(const QString& path, int32_t encoding);
  // Shows the text again in another encoding.
  void setEncoding(int32_t encoding);
  // Whether the whole file is shown.
  bool complete() const { return file_ == nullptr; }

 signals:
  void completed();

 private:
  void showNextSlice(uint32_t budget);
  void closeFile();

  std::string path_;
  std::FILE* file_ = nullptr;  // open while some of the file is still to be shown
  std::string carry_;          // bytes read after the last slice's cut
  uint64_t readBytes_ = 0;
  bool shownAny_ = false;
  bool pendingBreak_ = false;  // the last slice ended with a line end, shown with the next one
  int32_t encoding_ = 1;
  uint64_t generation_ = 0;
};

class LWPlainTextImportPanel final {
 public:
  // "LWDefaultImportEncoding" (1, Roman-Mac).
  static void registerDefaults();
  LWPlainTextImportPanel();
  ~LWPlainTextImportPanel();
  // Runs the panel modally over the window; true when a file was chosen (filename and encoding then hold the
  // choice, and the encoding becomes the default). Cancelled, the last choice stays.
  bool run(QWidget* window);
  // The same options for a file chosen already (opened from File › Open), in a dialog of their own.
  bool runForFile(QWidget* window, const QString& path);
  const QString& filename() const { return filename_; }
  int32_t encoding() const { return encoding_; }
  // The paragraph direction chosen for the text: false left to right, true right to left (as the encoding's
  // script writes, until the person chooses).
  bool rightToLeft() const { return rightToLeft_; }
  // What runs the panel's dialog (exec by default); tests install their own, which answers it.
  static void setDialogRunner(std::function<int(QFileDialog&)> runner);
  // The same for the options dialog of a file chosen already.
  static void setOptionsRunner(std::function<int(QDialog&)> runner);
  // The options while the panel runs: the encoding, the direction and the preview of the file under the cursor.
  LWEncodingChoice* encodingPopup() const { return encodingPopup_; }
  QComboBox* directionPopup() const { return directionPopup_; }
  LWPlainTextPreview* preview() const { return preview_; }

 private:
  QWidget* options_;
  LWEncodingChoice* encodingPopup_;
  QComboBox* directionPopup_;
  LWPlainTextPreview* preview_;
  QString previewed_;
  QString filename_;
  int32_t encoding_ = 1;
  bool rightToLeft_ = false;
};

class LWRTFImportPanel final {
 public:
  // "DefaultRTFImportEncoding" (65535, the file's own encodings).
  static void registerDefaults();
  LWRTFImportPanel();
  ~LWRTFImportPanel();
  bool run(QWidget* window);
  bool runForFile(QWidget* window, const QString& path);
  const QString& filename() const { return filename_; }
  int32_t encoding() const { return encoding_; }

 private:
  bool choose(QWidget* window, const QString& given);

  QWidget* options_;
  LWEncodingChoice* encodingPopup_;
  QComboBox* fontMatchingPopup_;
  QString filename_;
  int32_t encoding_ = 65535;
};
