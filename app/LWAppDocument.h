#pragma once
// The seam between the application shell and a document: what the document controller, the menus and the
// delegate need of an open document and its window. LWDocumentMaker makes them; the application installs the
// maker of the real document object, tests a small one of their own.

#include <QString>
#include <filesystem>
#include <optional>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWTavrenDocument;
class QAction;
class QWidget;

class LWAppDocument : public pf::Object {
 public:
  // The document's file; empty while untitled.
  virtual std::filesystem::path fileURL() const = 0;
  // The name shown in the window title and the Window menu.
  virtual pf::String displayName() const = 0;
  // Makes the window (once) and brings it to the front.
  virtual void showWindows() = 0;
  // The document's window, or null before showWindows.
  virtual QWidget* window() const = 0;
  // Closes the window and lets the document go.
  virtual void close() = 0;
  // Whether the document holds changes not saved.
  virtual bool isDocumentEdited() const { return false; }
  // Asked before the document closes: when it holds unsaved changes the person is asked whether to save them
  // (Save, Don't Save, Cancel) and it is saved when asked. Answers whether it may close: saved, its changes given
  // up, or nothing to save; false when the person cancelled or the save failed or was cancelled.
  virtual bool shouldCloseDocument() { return true; }
  // Menu commands the document answers (by action name, "zoomIn:"); answering true makes the item enabled.
  virtual bool respondsToAction(const QString& action) const = 0;
  // The item's represented object (the character of a special-character or break item) comes as represented.
  virtual void performAction(const QString& action, const QString& represented = QString()) = 0;
  // Whether the document answers the action at all (nullopt: it does not, and the application's own handlers
  // decide) and, when it does, whether its item is enabled now; the item, when given, takes the check mark the
  // document shows for it.
  virtual std::optional<bool> validateAction(const QString& action, QAction* /*item*/) const {
    return respondsToAction(action) ? std::optional<bool>(true) : std::nullopt;
  }
  // The document object behind it (the find commands run on it); null for documents that have none.
  virtual LWTavrenDocument* tavrenDocument() const { return nullptr; }
};

class LWDocumentMaker {
 public:
  virtual ~LWDocumentMaker() = default;
  // The document recovered from the backup of a document that was not closed cleanly: an untitled copy named
  // `name`, the original's name; null with error set when it cannot be read.
  virtual pf::Ref<LWAppDocument> makeRecoveredDocument(const std::filesystem::path& /*backup*/,
                                                       const pf::String& /*name*/, pf::Ref<pf::Error>* error) {
    if (error) *error = nullptr;
    return nullptr;
  }
  // A document read from path as typeName (a template type makes an untitled document with the template's
  // content); null with error set when it cannot be read.
  virtual pf::Ref<LWAppDocument> makeDocumentWithContentsOfFile(const std::filesystem::path& path,
                                                                const pf::String& typeName,
                                                                pf::Ref<pf::Error>* error) = 0;
};
