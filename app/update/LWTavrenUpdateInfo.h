#pragma once
// The update description: a small XML document the update server publishes, naming the offered version (four
// dot-separated numbers), a release-notes page, the oldest system it runs on and the mirrors of its archive.
//
//   <update-info> <full-version>1.0.1.0</full-version> <info-url>https://…</info-url>
//     <system-version>…</system-version> <system-version-string>…</system-version-string>
//     <download-urls> <mirror> <url-name>…</url-name> <url-data>https://…</url-data> </mirror> … </download-urls>
//   </update-info>
//
// The root must be the document's last top-level element; other elements, attributes and CDATA are ignored; the last
// occurrence of an element wins. Every address must be an absolute HTTPS address: anything else reads as missing.
// A description is complete with a version, a release-notes address and at least one mirror.
//
// Versions are compared field by field as numbers (3.2.2.0 is above 3.2.1.150, 3.2.100.0 above 3.3.0.0 is false);
// a version that is not four numbers is never an update.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

struct LWUpdateURL {
  pf::String urlName;
  std::string url;  // an absolute HTTPS address
};

class LWTavrenUpdateInfo final : public pf::Object {
 public:
  using Version = std::array<int64_t, 4>;
  // The four fields of a version string; nothing when it is not four dot-separated numbers (logged).
  static std::optional<Version> parseVersion(const pf::String& version);
  // "1.2.3 (Build 4)", the basic part shown up to its last field that is not 0; "?" for a malformed version.
  static pf::String localizedFullVersionString(const pf::String& version);
  static pf::String localizedBasicVersionString(const pf::String& version);
  // The application's own version (four numbers) and its first three.
  static pf::String applicationFullVersion();
  static pf::String applicationBasicVersion();
  // Whether the text is an absolute HTTPS address with a host.
  static bool isAcceptableAddress(const std::string& address);

  // Reads a description; false when the bytes are not one or the description is incomplete. Each read starts from
  // an empty record.
  bool loadFromData(const std::string& bytes);
  void clear();

  bool isComplete() const { return !fullVersion_.isEmpty() && !infoURL_.empty() && !downloadURLs_.empty(); }
  // Strictly newer than own (the application's version when null).
  bool isActuallyAnUpdate(const pf::String& own = pf::String()) const;
  // systemVersion 0, or at most the running system's.
  bool updateCompatibleWithSystem(double runningSystemVersion) const {
    return systemVersion_ == 0 || runningSystemVersion >= systemVersion_;
  }

  const pf::String& fullVersion() const { return fullVersion_; }
  const std::string& infoURL() const { return infoURL_; }
  double systemVersion() const { return systemVersion_; }
  const pf::String& systemVersionString() const { return systemVersionString_; }
  const std::vector<LWUpdateURL>& downloadURLs() const { return downloadURLs_; }

  // Largest description read.
  static constexpr size_t kMaximumDescriptionBytes = 256 * 1024;

 private:
  pf::String fullVersion_;
  std::string infoURL_;
  double systemVersion_ = 0;
  pf::String systemVersionString_;
  std::vector<LWUpdateURL> downloadURLs_;
};
