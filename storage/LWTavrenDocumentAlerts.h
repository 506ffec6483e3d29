#pragma once
// The questions and warnings that reading a document puts to the user. The desktop application answers them with
// its alerts (titles, messages and buttons below); tests answer them directly. Without a presenter, an old file
// opens as a copy and the warning is only logged.

#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWTavrenDocumentAlertPresenter {
 public:
  static constexpr const char* kOldFormatTitle = "Old format";
  static constexpr const char* kOldFormatMessage =
      "You've opened a document using the old Tavren format. What would you like to do?";
  static constexpr const char* kOldFormatButtons[3] = {"Open as a Copy", "Replace Existing File", "Cancel"};
  static constexpr const char* kForwardCompatibilityTitle = "Forward Compatibility";
  static constexpr const char* kForwardCompatibilityMessage =
      "This document was created by a newer version of Tavren. Some of the formatting and information in it will "
      "be discarded.";
  static constexpr const char* kSaveTemplateFailedMessage = "Could not save document as template.";
  // Converting an old file into a package beside it: the title, one of the messages, the button.
  static constexpr const char* kCantConvertFileTitle = "Can't convert file";
  static constexpr const char* kCantConvertFileExistsMessage = "The file \"%@\" already exists.";
  static constexpr const char* kCantConvertFileReadMessage = "Could not read old file.";
  static constexpr const char* kCantConvertFileParseMessage = "Could not parse old file.";
  static constexpr const char* kCantConvertFileSaveMessage = "Could not save new file.";
  static constexpr const char* kCantConvertFileDeleteMessage = "Could not delete original file.";
  static constexpr const char* kOKButton = "OK";

  enum class OldFormatChoice { OpenAsCopy, ReplaceExistingFile, Cancel };

  virtual ~LWTavrenDocumentAlertPresenter() = default;
  // "Old format": the default button is "Open as a Copy".
  virtual OldFormatChoice runOldFormatAlert() = 0;
  // "Forward Compatibility" with one button "OK"; waited for.
  virtual void runForwardCompatibilityAlert() = 0;
  // "Could not save document as template." with the error's description as informative text.
  virtual void runSaveTemplateFailedAlert(const pf::String& informativeText) = 0;
  // "Can't convert file" with the message (placeholders filled) and one button "OK"; waited for. Without an
  // answer of the presenter's own, the message is logged.
  virtual void runCantConvertFileAlert(const pf::String& message);
};
