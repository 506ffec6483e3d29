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

LWOfficeConversion::LWOfficeConversion(std::filesystem::path input, const LWOfficeSuiteLimits& limits)
    : input_(std::move(input)), limits_(limits) {
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.setStandardInputFile(QProcess::nullDevice());
  connect(&process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
    if (done_ || !job_) return;
    limit_.stop();
    std::string message;
    rtf_ = job_->finish(status == QProcess::CrashExit, code, &message);
    if (rtf_.empty())
      finish(Outcome::Failed, message);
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
  // The job removes its folder.
}

bool LWOfficeConversion::start(std::string* message) {
  job_ = LWOfficeSuiteJob::prepare(input_, kOfficeSuiteRTFFormat, limits_, message);
  if (!job_) return false;
  const std::vector<std::string>& command = job_->command();
  // Between fork and exec: the group of its own (so that Cancel and the time limit end every process of it),
  // death with the application, the limits.
  process_.setChildProcessModifier([job = job_.get()] { job->prepareChild(); });
  process_.setStandardOutputFile(QString::fromStdString(job_->outputPath().string()));
  QStringList arguments;
  for (size_t i = 1; i < command.size(); ++i) arguments << QString::fromStdString(command[i]);
  process_.start(QString::fromStdString(command.front()), arguments);
  if (!process_.waitForStarted(5000)) {
    done_ = true;
    if (message) *message = "LibreOffice could not be started";
    return false;
  }
  limit_.start(std::max(limits_.timeLimitSeconds, 1) * 1000);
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
  const std::filesystem::path rtf = outcome == Outcome::Converted ? rtf_ : std::filesystem::path();
  if (finished_) finished_(outcome, rtf, message);
}
