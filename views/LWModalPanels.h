#pragma once
// The small application-modal prompts many commands share: a number (going to a page, another zoom), a string
// (naming a new style); the font size that is not in the size menu is the character palette's own
// (ui/attributes/LWSmallValuePopups.h). Each prompt object makes its window on first use and keeps it; a later run
// with another window name reuses the first window. Each answers a sentinel when cancelled (-1 for the number, null
// for the string), which callers take as "no change".
//
// Text that cannot be read as a number is never taken as 0: OK then beeps and the prompt stays open.

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

#include "platform/foundation/Object.h"

#include <QDialog>
class QLabel;
class QLineEdit;
class QWidget;
class LWMeasureUnitFormatter;

// How a number prompt's field writes and reads its number; the default writes up to three decimals.
struct LWNumberFieldFormat {
  std::function<QString(float)> format;
  std::function<std::optional<float>(const QString&)> parse;
  // A whole percentage written with a percent sign ("112%"); the sign may be left out when typing.
  static LWNumberFieldFormat percent();
  // A length in points through a measure-unit formatter.
  static LWNumberFieldFormat measure(pf::Ref<LWMeasureUnitFormatter> formatter);
  static LWNumberFieldFormat plain();
};

class LWModalNumberGetterPanel final : public pf::Object {
 public:
  LWModalNumberGetterPanel();
  ~LWModalNumberGetterPanel() override;

  // The window named windowName ("GotoPage", "StandardNumberGetterPanel") is made on first use. A title and caption
  // when given; the field shows the initial number, selected. Bounds that are equal mean no bounds; OK with a number
  // outside them puts the nearer bound into the field, beeps and stays open. Answers the number, or -1 when
  // cancelled.
  float runPanel(const char* windowName, float initialNumber, const QString& title, const QString& caption,
                 std::optional<LWNumberFieldFormat> format, float minValue, float maxValue);
  // No title, caption or format, no bounds.
  float runPanel(const char* windowName, float initialNumber);

  // For tests and scripted runs: the window while it runs, its field, and OK and Cancel.
  QDialog* panel() const { return panel_; }
  QLineEdit* field() const { return field_; }
  void ok();
  void cancel();

 private:
  void makePanel(const char* windowName);

  QPointer<QDialog> panel_;
  QLineEdit* field_ = nullptr;
  QLabel* caption_ = nullptr;
  bool finishedOK_ = false;
  float minValue_ = 0;
  float maxValue_ = 0;
  LWNumberFieldFormat format_;
  float value_ = 0;
};

class LWModalStringGetterPanel;
// Decides whether a string may be taken (a style name already used may not); the prompt stays open when not.
class LWStringGetterPanelDelegate {
 public:
  virtual ~LWStringGetterPanelDelegate() = default;
  virtual bool stringGetterPanelApproveString(LWModalStringGetterPanel* panel, const QString& string) = 0;
};

class LWModalStringGetterPanel final : public pf::Object {
 public:
  LWModalStringGetterPanel();
  ~LWModalStringGetterPanel() override;

  // The window named windowName ("StyleNamePanel") over the parent window, centred; answers the string, or the
  // null string when cancelled. The parent window comes back to the front afterwards.
  QString runPanel(const char* windowName, const QString& initialString, const QString& title, QWidget* parentWindow);
  void setDelegate(LWStringGetterPanelDelegate* delegate) { delegate_ = delegate; }

  QDialog* panel() const { return panel_; }
  QLineEdit* field() const { return name_; }
  void ok();
  void cancel();

 private:
  QPointer<QDialog> panel_;
  QLineEdit* name_ = nullptr;
  bool finishedOK_ = false;
  LWStringGetterPanelDelegate* delegate_ = nullptr;  // not owned
};
