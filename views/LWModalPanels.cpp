/*
 * Runs small blocking prompts that return a typed number or string. runPanel() prepares the window
 * and field, then waits in exec(), while the buttons call ok() or cancel(), which leave their
 * outcome in finishedOK_ for runPanel() to read once the dialog has closed. A number passes
 * through an LWNumberFieldFormat, a pair of functions that write and read the field's text, so one
 * prompt serves plain numbers, percentages and lengths. Input that is refused keeps the dialog
 * open.
 */
#include "views/LWModalPanels.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <string_view>

#include "model/values/LWMeasureUnitFormatter.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Values.h"
#include "platform/ui/LWQtStrings.h"

namespace {

// The user's locale is tried first, so with a decimal comma "2,5" reads as 2.5; text the locale
// refuses gets a second try in the C notation with a decimal point. Empty text fails both, and
// "inf" or "nan", which can parse, is turned away by the finite check.
std::optional<float> readNumber(QString text) {
  text = text.trimmed();
  bool ok = false;
  double value = QLocale().toDouble(text, &ok);
  if (!ok) value = text.toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return float(value);
}

// A window of a field under a caption, with OK (the default button) and Cancel, each sending to the prompt.
QDialog* makeWindow(const char* name, QLineEdit*& field, QLabel** caption, const std::function<void()>& ok,
                    const std::function<void()>& cancel) {
  // Made without a parent, so no other widget deletes it: the prompt that keeps it does so in its
  // destructor.
  auto* dialog = new QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  dialog->setObjectName(name);
  dialog->setWindowModality(Qt::ApplicationModal);
  auto* column = new QVBoxLayout(dialog);
  auto* label = new QLabel(dialog);
  field = new QLineEdit(dialog);
  field->setMinimumWidth(160);
  label->setBuddy(field);
  column->addWidget(label);
  column->addWidget(field);
  if (caption) *caption = label;
  else label->hide();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  column->addWidget(buttons);
  // The buttons call the prompt's functions instead of closing the dialog themselves, which lets
  // ok() refuse the input and leave the window open.
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, ok);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, cancel);
  return dialog;
}

}  // namespace

// --- Field formats.

LWNumberFieldFormat LWNumberFieldFormat::plain() {
  // Writes seven significant digits, not a fixed number of decimals: 0.5 stays short, while
  // 1234.5678 is rounded to three decimals.
  return {[](float value) { return QLocale().toString(double(value), 'g', 7); }, readNumber};
}

LWNumberFieldFormat LWNumberFieldFormat::percent() {
  // The value counts in hundredths: 112.4 is written "112%", and "112%" reads back as 112, not
  // 1.12. Only writing rounds; a typed "112.5%" gives 112.5.
  return {[](float value) { return QString::number(int(std::lround(value))) + "%"; },
          [](const QString& text) {
            QString number = text.trimmed();
            if (number.endsWith('%')) number.chop(1);
            return readNumber(number);
          }};
}

LWNumberFieldFormat LWNumberFieldFormat::measure(pf::Ref<LWMeasureUnitFormatter> formatter) {
  // Both functions hold a reference to the formatter, so it lives as long as a copy of the format
  // does.
  return {[formatter](float value) {
            const pf::Ref<pf::Number> number = pf::Number::withFloat(value);
            return toQString(formatter->stringForObjectValue(number.get()));
          },
          [formatter](const QString& text) -> std::optional<float> {
            pf::Ref<pf::Object> value;
            pf::String error;
            if (!formatter->getObjectValue(&value, fromQString(text), &error)) return std::nullopt;
            auto* number = pf::cast<pf::Number>(value.get());
            return number ? std::optional<float>(number->floatValue()) : std::nullopt;
          }};
}

// --- The number prompt.

LWModalNumberGetterPanel::LWModalNumberGetterPanel() : format_(LWNumberFieldFormat::plain()) {}

LWModalNumberGetterPanel::~LWModalNumberGetterPanel() { delete panel_.data(); }

void LWModalNumberGetterPanel::makePanel(const char* windowName) {
  panel_ = makeWindow(windowName, field_, &caption_, [this] { ok(); }, [this] { cancel(); });
  if (std::string_view(windowName) == "GotoPage") {
    panel_->setWindowTitle(localized("Go to Page"));
    caption_->setText(localized("Page:"));
  } else if (std::string_view(windowName) == "OtherFontSize") {
    panel_->setWindowTitle(localized("Other Size"));
    caption_->setText(localized("Font size:"));
  } else {
    panel_->setWindowTitle(localized("Enter a Number"));
    caption_->setText(localized("Value:"));
  }
}

float LWModalNumberGetterPanel::runPanel(const char* windowName, float initialNumber) {
  return runPanel(windowName, initialNumber, QString(), QString(), std::nullopt, 0, 0);
}

float LWModalNumberGetterPanel::runPanel(const char* windowName, float initialNumber, const QString& title,
                                         const QString& caption, std::optional<LWNumberFieldFormat> format,
                                         float minValue, float maxValue) {
  // Escape and the window's close button reject the dialog without passing through cancel(), so
  // each run has to start out as not confirmed.
  finishedOK_ = false;
  if (!panel_) makePanel(windowName);
  if (!title.isNull()) panel_->setWindowTitle(title);
  if (!caption.isNull()) caption_->setText(caption);
  format_ = format ? *format : LWNumberFieldFormat::plain();
  minValue_ = minValue;
  maxValue_ = maxValue;
  // The format must be set before this line, since it writes the initial number in the notation
  // that ok() will later read.
  field_->setText(format_.format(initialNumber));
  field_->selectAll();
  field_->setFocus();
  // exec() runs a nested event loop in which this object may be destroyed, taking the window with
  // it. The local pointer then turns null, and the function returns without touching a member.
  const QPointer<QDialog> panel = panel_;
  panel->exec();
  if (!panel) return -1.0f;
  panel->hide();
  return finishedOK_ ? value_ : -1.0f;
}

void LWModalNumberGetterPanel::ok() {
  if (!panel_) return;
  const std::optional<float> value = format_.parse(field_->text());
  if (!value) {
    pf::beep();
    return;
  }
  if (minValue_ != maxValue_ && (*value < minValue_ || *value > maxValue_)) {
    // With bounds 10 to 400, a typed 450 is replaced by 400 in the field's own format; a second OK
    // then accepts it.
    field_->setText(format_.format(*value < minValue_ ? minValue_ : maxValue_));
    field_->selectAll();
    pf::beep();
    return;
  }
  value_ = *value;
  finishedOK_ = true;
  panel_->accept();
}

void LWModalNumberGetterPanel::cancel() {
  finishedOK_ = false;
  if (panel_) panel_->reject();
}

// --- The string prompt.

LWModalStringGetterPanel::LWModalStringGetterPanel() = default;

LWModalStringGetterPanel::~LWModalStringGetterPanel() { delete panel_.data(); }

QString LWModalStringGetterPanel::runPanel(const char* windowName, const QString& initialString, const QString& title,
                                           QWidget* parentWindow) {
  finishedOK_ = false;
  if (!panel_) {
    QLabel* caption = nullptr;
    panel_ = makeWindow(windowName, name_, &caption, [this] { ok(); }, [this] { cancel(); });
    caption->setText(localized("Name:"));
    panel_->setWindowTitle(localized("New Name"));
  }
  if (!title.isNull()) panel_->setWindowTitle(title);
  name_->setText(initialString);
  name_->selectAll();
  name_->setFocus();
  if (parentWindow) panel_->move(parentWindow->geometry().center() - panel_->rect().center());
  const QPointer<QDialog> panel = panel_;
  panel->exec();
  if (parentWindow) {
    parentWindow->raise();
    parentWindow->activateWindow();
  }
  if (!panel) return QString();
  panel->hide();
  return finishedOK_ ? name_->text() : QString();
}

void LWModalStringGetterPanel::ok() {
  if (!panel_) return;
  // A refusal by the delegate leaves finishedOK_ false and the typed text in place for correction.
  if (delegate_ && !delegate_->stringGetterPanelApproveString(this, name_->text())) return;
  finishedOK_ = true;
  panel_->accept();
}

void LWModalStringGetterPanel::cancel() {
  finishedOK_ = false;
  if (panel_) panel_->reject();
}
