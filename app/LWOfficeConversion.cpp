#include "app/LWOfficeConversion.h"

#include <signal.h>
#include <unistd.h>

#include <QStringList>
#include <system_error>
#include <vector>

#include "app/LWProgressPanel.h"
#include "interchange/LWDocumentImport.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Log.h"
#include "platform/ui/LWQtStrings.h"

LWOfficeConversion::LWOfficeConversion(std::filesystem::path input, int32_t timeLimitSeconds)
    : input_(std::move(input)), timeLimitSeconds_(timeLimitSeconds) {
  // The suite and everything it starts form a group of their own, so that Cancel and the time limit end them all.
  process_.setChildProcessModifier([] { ::setpgid(0, 0); });
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.setStandardInputFile(QProcess::nullDevice());
  process_.setStandardOutputFile(QProcess::nullDevice());
  connect(&process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
    if (done_) return;
    limit_.stop();
    const std::filesystem::path rtf = folder_ / (input_.stem().string() + ".rtf");
    std::error_code ec;
    if (status != QProcess::NormalExit || code != 0 || !std::filesystem::is_regular_file(rtf, ec))
      finish(Outcome::Failed, kOfficeSuiteConversionFailed);
    else
      finish(Outcome::Converted, std::string());
  });
  connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart && !done_) finish(Outcome::Failed, "LibreOffice could not be started");
  });
  limit_.setSingleShot(true);
  connect(&limit_, &QTimer::timeout, this, [this] {
    if (done_) return;
    done_ = true;  // before the process ends, so that its end is not taken for the suite's own
    endProcessGroup();
    finish(Outcome::Failed, kOfficeSuiteConversionTooLong);
  });
  // The progress panel comes up once the conversion has taken its delay, with a bar that only says it goes on.
  tick_.setInterval(100);
  connect(&tick_, &QTimer::timeout, this, [] { LWProgressPanel::sharedPanel()->updatePhaseProgress(-1); });
}

LWOfficeConversion::~LWOfficeConversion() {
  done_ = true;
  endProcessGroup();
  if (panelOperation_) LWProgressPanel::sharedPanel()->operationDidFinish();
  std::error_code ec;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
}

bool LWOfficeConversion::start(std::string* message) {
  std::string failure;
  folder_ = pf::makeTemporaryDirectory({}, "tavren-conversion-");
  if (folder_.empty()) {
    if (message) *message = "no folder for the conversion could be made";
    return false;
  }
  std::vector<std::string> command = LWOfficeSuiteConversionCommand({input_}, kOfficeSuiteRTFFormat, folder_, &failure);
  if (command.empty()) {
    if (message) *message = failure;
    return false;
  }
  QStringList arguments;
  for (size_t i = 1; i < command.size(); ++i) arguments << QString::fromStdString(command[i]);
  process_.start(QString::fromStdString(command.front()), arguments);
  if (!process_.waitForStarted(5000)) {
    done_ = true;
    if (message) *message = "LibreOffice could not be started";
    return false;
  }
  limit_.start(std::max(timeLimitSeconds_, 1) * 1000);
  LWProgressPanel& panel = *LWProgressPanel::sharedPanel();
  panel.operationDidStart(pf::String::fromUTF8("Converting “" + input_.filename().string() + "”"));
  panel.phaseDidStart(pf::String("Converting to RTF with LibreOffice"));
  panel.setCancelAction([this] { cancel(); });
  panelOperation_ = true;
  tick_.start();
  return true;
}

void LWOfficeConversion::cancel() {
  if (done_) return;
  done_ = true;  // before the process ends, so that its end is not taken for the suite's own
  endProcessGroup();
  finish(Outcome::Cancelled, std::string());
}

void LWOfficeConversion::endProcessGroup() {
  tick_.stop();
  limit_.stop();
  const qint64 pid = process_.processId();
  if (pid > 0 && process_.state() != QProcess::NotRunning) {
    ::kill(-pid_t(pid), SIGKILL);
    process_.waitForFinished(5000);
  }
}

void LWOfficeConversion::finish(Outcome outcome, const std::string& message) {
  done_ = true;
  tick_.stop();
  limit_.stop();
  if (panelOperation_) {
    panelOperation_ = false;
    LWProgressPanel::sharedPanel()->operationDidFinish();
  }
  const std::filesystem::path rtf = outcome == Outcome::Converted
                                        ? folder_ / (input_.stem().string() + ".rtf")
                                        : std::filesystem::path();
  if (finished_) finished_(outcome, rtf, message);
}
