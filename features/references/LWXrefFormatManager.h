#pragma once
// The user's reference formats: one "refformat" file per format in the "Reference Formats" folder of the
// application-support folder, named after the format. A file is a single-file XML archive whose root dictionary
// holds the format under "format"; the name stored inside is not trusted, a loaded format is named after its file.
// The manager keeps nothing: every question goes to the folder.

#include <filesystem>
#include <vector>

#include "model/references/LWReference.h"
#include "model/styles/LWStyle.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

// The user default naming the format of new references, and the notification posted after a format file was
// written (with the manager as object).
inline constexpr const char* LWDefaultReferenceFormatPreferenceKey = "LWDefaultReferenceFormatPreferenceKey";
inline constexpr const char* LWreferenceFormatNotificationReferenceFormatAddedOrChanged =
    "LWreferenceFormatNotificationReferenceFormatAddedOrChanged";

class LWXrefFormatManager final : public pf::Object {
 public:
  // The one manager; its first use registers the default format name and installs the factory formats when the
  // folder does not exist yet.
  static LWXrefFormatManager* sharedManager();
  static void initialize();

  std::vector<pf::String> referenceFormatNames() const;
  // The format of that file named after it; null when the file is missing or unreadable, or the name unsafe.
  pf::Ref<LWReferenceFormat> referenceFormatNamed(const pf::String& name, LWStyleEnvironment* styleEnvironment) const;
  // Writes the format under the name atomically and posts the notification; false (nothing posted, the old file
  // untouched) when the name cannot be a file name or the write fails, which shows the alert "Can't save
  // Reference Format".
  bool saveReferenceFormat(const LWReferenceFormat* format, const pf::String& name) const;
  bool referenceFormatWithNameExists(const pf::String& name) const;
  pf::String defaultReferenceFormatName() const;
  void setDefaultReferenceFormatName(const pf::String& name) const;

  static std::filesystem::path formatsFolder();
  static std::filesystem::path pathForName(const pf::String& name);
  // The archive bytes of a format file and the format read back from such bytes (null when unreadable).
  static pf::Ref<pf::Data> archivedFormatData(const LWReferenceFormat* format, const pf::String& name);
  static pf::Ref<LWReferenceFormat> formatFromData(const pf::Data& data, LWStyleEnvironment* styleEnvironment);
};
