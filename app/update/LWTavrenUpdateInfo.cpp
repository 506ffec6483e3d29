/*
 * Turns the bytes of an update description into a record and answers questions about versions.
 * loadFromData empties the record, lets the XML extractor build nested dictionaries, walks them
 * through their "sub-elements" arrays and stores the values it recognises, passing each address
 * through isAcceptableAddress first. Version text goes through fieldsOf and numberOf inside
 * parseVersion, on which the display strings and isActuallyAnUpdate both rest, so malformed text
 * shows as "?" and does not count as newer.
 */
#include "app/update/LWTavrenUpdateInfo.h"

#include <QUrl>

#include <cstdlib>

#include "foundation/xml/LWXMLGenericXMLExtractor.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Values.h"

#ifndef TAVREN_FULL_VERSION
#define TAVREN_FULL_VERSION "1.0.0.0"
#endif

namespace {

// Empty fields are kept, so "1..2" gives "1", "" and "2". Splitting stops at the fifth field: that
// already tells parseVersion the count is wrong, and it bounds the work on long input.
std::vector<std::string> fieldsOf(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t dot = text.find('.', start);
    fields.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos || fields.size() > 4) return fields;
    start = dot + 1;
  }
}

// A field: digits only (at most 9 of them), nothing else.
std::optional<int64_t> numberOf(const std::string& field) {
  // Nine digits end at 999999999, so strtoll cannot overflow here. Leading zeros pass: "007" reads
  // as 7.
  if (field.empty() || field.size() > 9) return std::nullopt;
  for (char c : field)
    if (c < '0' || c > '9') return std::nullopt;
  return std::strtoll(field.c_str(), nullptr, 10);
}

// An element's value: its last entry when that is text; null otherwise.
pf::String valueOf(const pf::Dictionary& element) {
  const auto* contents = element.objectForKeyOfClass<pf::Array>("sub-elements");
  if (!contents || contents->count() == 0) return pf::String();
  return pf::stringValue(contents->objectAtIndex(contents->count() - 1));
}

std::string trimmed(const pf::String& text) {
  const std::string s = text.utf8();
  // For blank text both searches give npos; the test of first returns before substr could throw on
  // that position.
  const size_t first = s.find_first_not_of(" \t\r\n"), last = s.find_last_not_of(" \t\r\n");
  return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

}  // namespace

std::optional<LWTavrenUpdateInfo::Version> LWTavrenUpdateInfo::parseVersion(const pf::String& version) {
  const std::vector<std::string> fields = fieldsOf(version.utf8());
  Version parsed{};
  // The count is settled before the loop, so fields[i] stays in range, and the first bad field
  // ends the loop.
  bool valid = fields.size() == 4;
  for (size_t i = 0; valid && i < 4; ++i) {
    const std::optional<int64_t> n = numberOf(fields[i]);
    valid = n.has_value();
    if (valid) parsed[i] = *n;
  }
  if (!valid) {
    pf::log(pf::String("bad update version string '") + version + pf::String("'"));
    return std::nullopt;
  }
  return parsed;
}

pf::String LWTavrenUpdateInfo::localizedBasicVersionString(const pf::String& version) {
  if (!parseVersion(version)) return pf::String("?");
  const std::vector<std::string> fields = fieldsOf(version.utf8());
  size_t shown = 0;
  for (size_t i = 0; i < 3; ++i)
    if (*numberOf(fields[i]) != 0) shown = i + 1;
  std::string text;
  for (size_t i = 0; i < shown; ++i) text += (i ? "." : "") + fields[i];
  return pf::String::fromUTF8(text);
}

pf::String LWTavrenUpdateInfo::localizedFullVersionString(const pf::String& version) {
  if (!parseVersion(version)) return pf::String("?");
  return pf::String::format(pf::localizedString("%@ (Build %@)"), localizedBasicVersionString(version),
                            pf::String::fromUTF8(fieldsOf(version.utf8())[3]));
}

pf::String LWTavrenUpdateInfo::applicationFullVersion() { return pf::String(TAVREN_FULL_VERSION); }

pf::String LWTavrenUpdateInfo::applicationBasicVersion() {
  const std::string full = TAVREN_FULL_VERSION;
  return pf::String::fromUTF8(full.substr(0, full.rfind('.')));
}

bool LWTavrenUpdateInfo::isAcceptableAddress(const std::string& address) {
  // Strict mode refuses malformed text that QUrl would otherwise try to repair. An address
  // carrying a user name or password is refused as well.
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  return url.isValid() && url.scheme() == "https" && !url.host().isEmpty() && url.userInfo().isEmpty();
}

void LWTavrenUpdateInfo::clear() {
  fullVersion_ = pf::String();
  infoURL_.clear();
  systemVersion_ = 0;
  systemVersionString_ = pf::String();
  downloadURLs_.clear();
}

bool LWTavrenUpdateInfo::isActuallyAnUpdate(const pf::String& own) const {
  const std::optional<Version> offered = parseVersion(fullVersion_);
  const std::optional<Version> running = parseVersion(own.isNull() ? applicationFullVersion() : own);
  return offered && running && *running < *offered;
}

bool LWTavrenUpdateInfo::loadFromData(const std::string& bytes) {
  // Clearing comes before the size test, so refused bytes also leave an empty record, not the
  // previous one.
  clear();
  if (bytes.empty() || bytes.size() > kMaximumDescriptionBytes) return false;
  pf::Ref<pf::MutableDictionary> document =
      LWXMLGenericXMLExtractor::extractDocumentDictionaryWithData(pf::Data::withBytes(bytes.data(), bytes.size()));
  const auto* top = document ? document->objectForKeyOfClass<pf::Array>("sub-elements") : nullptr;
  const auto* root = top && top->count() ? dynamic_cast<const pf::Dictionary*>(top->objectAtIndex(top->count() - 1))
                                         : nullptr;
  if (!root || root->stringForKey("name") != pf::String("update-info")) return false;
  const auto* children = root->objectForKeyOfClass<pf::Array>("sub-elements");
  for (uint32_t i = 0; children && i < children->count(); ++i) {
    const auto* child = dynamic_cast<const pf::Dictionary*>(children->objectAtIndex(i));
    if (!child) continue;
    const pf::String name = child->stringForKey("name");
    const pf::String value = valueOf(*child);
    if (name == pf::String("full-version")) {
      fullVersion_ = value.isNull() ? pf::String() : pf::String::fromUTF8(trimmed(value));
    } else if (name == pf::String("info-url")) {
      const std::string address = trimmed(value);
      // A later unacceptable address erases an earlier good one, because the last element is
      // stored either way.
      infoURL_ = isAcceptableAddress(address) ? address : std::string();
    } else if (name == pf::String("system-version")) {
      // strtod takes a leading number ("12 beta" gives 12) and yields 0 when there is none, which
      // updateCompatibleWithSystem treats as no requirement.
      systemVersion_ = value.isNull() ? 0 : std::strtod(trimmed(value).c_str(), nullptr);
    } else if (name == pf::String("system-version-string")) {
      systemVersionString_ = value;
    } else if (name == pf::String("download-urls")) {
      downloadURLs_.clear();
      const auto* mirrors = child->objectForKeyOfClass<pf::Array>("sub-elements");
      for (uint32_t m = 0; mirrors && m < mirrors->count(); ++m) {
        const auto* mirror = dynamic_cast<const pf::Dictionary*>(mirrors->objectAtIndex(m));
        const auto* parts = mirror ? mirror->objectForKeyOfClass<pf::Array>("sub-elements") : nullptr;
        // Declared anew for each mirror, so a mirror lacking a part cannot inherit it from the one
        // before.
        pf::String mirrorName;
        std::string address;
        for (uint32_t p = 0; parts && p < parts->count(); ++p) {
          const auto* part = dynamic_cast<const pf::Dictionary*>(parts->objectAtIndex(p));
          if (!part) continue;
          if (part->stringForKey("name") == pf::String("url-name")) mirrorName = valueOf(*part);
          else if (part->stringForKey("name") == pf::String("url-data")) address = trimmed(valueOf(*part));
        }
        if (!mirrorName.isNull() && isAcceptableAddress(address)) downloadURLs_.push_back({mirrorName, address});
      }
    }
  }
  return isComplete();
}
