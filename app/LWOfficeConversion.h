#pragma once
// A Word, HTML or ODT file converted to RTF by the office suite in a process of its own while every window goes on
// answering: the suite runs in a process group of its own, followed without waiting; the progress panel shows the
// conversion (after its usual delay) with a Cancel button, which ends the whole process group, as the time limit
// does. When the suite is done the finished call gets the RTF it wrote (in a private folder that goes with this
// object), or what failed.

#include <QObject>
#include <QProcess>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>

class LWOfficeConversion final : public QObject {
  Q_OBJECT
 public:
  enum class Outcome { Converted, Failed, Cancelled };
  // rtf: the file written (Converted); message: what failed (Failed).
  using Finished = std::function<void(Outcome, const std::filesystem::path& rtf, const std::string& message)>;

  LWOfficeConversion(std::filesystem::path input, int32_t timeLimitSeconds);
  void setFinished(Finished finished) { finished_ = std::move(finished); }
  // Ends the suite's process group if it still runs, and removes the private folder.
  ~LWOfficeConversion() override;

  // Starts the suite; false with the message (and no finished call) when it is not installed or cannot start.
  bool start(std::string* message);
  // Ends the suite's process group; finished is called with Cancelled.
  void cancel();

  const std::filesystem::path& input() const { return input_; }
  // The private folder the suite writes into.
  const std::filesystem::path& folder() const { return folder_; }
  bool isRunning() const { return process_.state() != QProcess::NotRunning; }
  // The suite's process, which leads its group (0 when none runs).
  qint64 processID() const { return process_.processId(); }

 private:
  void endProcessGroup();
  void finish(Outcome outcome, const std::string& message);

  std::filesystem::path input_;
  std::filesystem::path folder_;
  int32_t timeLimitSeconds_;
  Finished finished_;
  QProcess process_;
  QTimer limit_;
  QTimer tick_;
  bool done_ = false;
  bool panelOperation_ = false;
};
