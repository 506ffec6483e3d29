/*
 * Builds the modal questions as three lambdas that keep the bare window pointer, so the window
 * must outlive the hooks, and makes the push buttons with their marked access keys.
 */
#include "ui/find/LWNameQuestions.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "platform/ui/LWQtStrings.h"
#include "ui/find/LWFindSetWindow.h"

LWNameQuestions LWNameQuestions::dialogsOver(QWidget* window) {
  LWNameQuestions questions;
  questions.askForName = [window](const QString& title, const pf::String& initial) {
    bool ok = false;
    const QString name =
        QInputDialog::getText(window, title, localized("Name:"), QLineEdit::Normal, toQString(initial), &ok);
    // OK on an empty field and Cancel both end as an empty name, which callers take as no answer.
    return ok ? fromQString(name) : pf::String();
  };
  questions.confirmReplace = [window](const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, window);
    QPushButton* replace = box.addButton(localized("Replace"), QMessageBox::AcceptRole);
    box.addButton(localized("Cancel"), QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == replace;
  };
  questions.chooseName = [window](const QString& title, const std::vector<pf::String>& names) {
    return LWSelectFromListDialog::browseForNameInList(names, title, window);
  };
  return questions;
}

QPushButton* LWMakeFindButton(QWidget* owner, const char* title, const char* name, QChar key) {
  // Ampersands are doubled before the key is marked, or the mark itself would be doubled: "Replace
  // & Find" with F becomes "Replace && &Find".
  QString text = localized(title).replace("&", "&&");
  if (!key.isNull())
    if (const qsizetype at = text.indexOf(key); at >= 0) text.insert(at, '&');
  auto* button = new QPushButton(text, owner);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}
