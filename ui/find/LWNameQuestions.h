#pragma once
// What the find windows share: the questions they ask a person when saving and loading by name (a name, empty
// cancelling; whether an existing file of that name is to be replaced; one name of a list, empty cancelling),
// asked through hooks that tests replace, and their push buttons.

#include <QString>
#include <functional>
#include <vector>

#include "platform/foundation/String.h"

class QPushButton;
class QWidget;

struct LWNameQuestions {
  std::function<pf::String(const QString& title, const pf::String& initial)> askForName;
  std::function<bool(const QString& title, const QString& text)> confirmReplace;
  std::function<pf::String(const QString& title, const std::vector<pf::String>& names)> chooseName;

  // The dialogs over a window: a name field, a warning with Replace and Cancel, the name-list dialog.
  static LWNameQuestions dialogsOver(QWidget* window);
};

// A push button of a find window: the title translated with its access key (Alt and the letter, none when null)
// marked, an ampersand of the title itself shown; the name as object and accessible name; never the default button
// by focus.
QPushButton* LWMakeFindButton(QWidget* owner, const char* title, const char* name, QChar key = QChar());
