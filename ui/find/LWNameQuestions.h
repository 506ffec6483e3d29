#pragma once
// What the find windows ask a person when saving and loading by name: a name (empty cancels), whether an existing
// file of that name is to be replaced, and one name of a list (empty cancels). The windows ask through these
// hooks, which tests replace.

#include <QString>
#include <functional>
#include <vector>

#include "platform/foundation/String.h"

class QWidget;

struct LWNameQuestions {
  std::function<pf::String(const QString& title, const pf::String& initial)> askForName;
  std::function<bool(const QString& title, const QString& text)> confirmReplace;
  std::function<pf::String(const QString& title, const std::vector<pf::String>& names)> chooseName;

  // The dialogs over a window: a name field, a warning with Replace and Cancel, the name-list dialog.
  static LWNameQuestions dialogsOver(QWidget* window);
};
