#pragma once
// A Word, HTML or ODT file converted to RTF by the office suite in a process of its own while every window goes on
// answering: the suite runs in its sandbox (LWOfficeSuiteJob: no network, no file but its own, limited memory,
// dying with the application) in a process group of its own, followed without waiting; the progress panel shows
// the conversion (after its usual delay) with a Cancel button, which ends the whole process group, as the time
// limit does. When the suite is done the finished call gets the RTF it wrote (in a private folder that goes with
// this object), or what failed; shortfall() then says what the conversion lost of the file.

#include <QObject>
#include <QProcess>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "interchange/LWOfficeSuite.h"

class LWOfficeConversion final : public QObject {
  Q_OBJECT
 public:
  enum class Outcome { Converted, Failed, Cancelled };
  // rtf: the file written (Converted); message: what failed (Failed).
  using Finished = std::function<void(Outcome, const std::filesystem::path& rtf, const std::string& message)>;

  LWOfficeConversion(std::filesystem::path input, const LWOfficeSuiteLimits& limits);
  void setFinished(Finished finished) { finished_ = std::move(finished); }
  // Ends the suite's process group if it still runs, and removes the private folder.
  ~LWOfficeConversion() override;

  // Starts the suite; false with the message (and no finished call) when it is not installed or cannot start.
  bool start(std::string* message);
  // Ends the suite's process group; finished is called with Cancelled.
  void cancel();

  const std::filesystem::path& input() const { return input_; }
  // The private folder the suite writes into (empty before start).
  std::filesystem::path folder() const { return job_ ? job_->folder() : std::filesystem::path(); }
  // After a conversion: what it holds less of than the file, in a sentence; empty when nothing is missing.
  std::string shortfall() const { return job_ ? job_->shortfall() : std::string(); }
  bool isRunning() const { return process_.state() != QProcess::NotRunning; }
  // The process that runs the suite in its sandbox, which leads its group (0 when none runs).
  qint64 processID() const { return process_.processId(); }

 private:
  void endProcessGroup();
  void finish(Outcome outcome, const std::string& message);

  std::filesystem::path input_;
  LWOfficeSuiteLimits limits_;
  std::unique_ptr<LWOfficeSuiteJob> job_;
  std::filesystem::path rtf_;
  Finished finished_;
  QProcess process_;
  QTimer limit_;
  QTimer tick_;
  bool done_ = false;
  bool panelOperation_ = false;
};
