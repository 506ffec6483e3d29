/*
 * Turns one event into at most one reply, without any transport of its own: the caller passes an
 * event code and payload to respond and delivers what comes back. Requests are taken apart with
 * Reader, citations looked up in a constant table, and replies built with Writer in the same
 * layout, numbers with the high byte first and strings ended by a zero byte. Nothing is remembered
 * between calls, so events may come in any order.
 */
#pragma once
// A small reference manager with fixed records, as the tests talk to it: it answers the handshake with its
// preference flags, verification with records, scans and live-bibliography requests with final citations and a
// bibliography, and resolution with final citations. Shared by the in-process tests and the bus program.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mock_reference_manager {

struct Answer {
  uint32_t eventClass;
  uint32_t eventID;
  std::vector<uint8_t> payload;
};

// Packs the first character into the top byte, so "PREF" gives 0x50524546. The casts to uint8_t
// keep a char above 0x7F from spreading its sign bit over the other bytes.
inline uint32_t code(const char* c) {
  return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 | uint8_t(c[3]);
}

struct Record {
  const char* citation;
  const char* number;
  const char* finalRTF;
  const char* bibliographyEntry;
};

// The database: a temporary citation names one record.
inline const std::vector<Record>& records() {
  // Static, so the pointers that find returns stay valid while the program runs.
  static const std::vector<Record> all = {
      {"Smith 2000", "12", "{\\b Smith}, 2000", "Smith, J. (2000). {\\i On Sorting.}"},
      {"Jones 1998", "7", "Jones, 1998", "Jones, K. (1998). Citations\\u8212?a study."},
      {"\xD7\x9B\xD7\x94\xD7\x9F 1999", "31", "\\u1499?\\u1492?\\u1503?, 1999", "Cohen, D. (1999)."},
  };
  return all;
}

// One leading asterisk is ignored, so "*Smith 2000" finds the record of "Smith 2000". The rest
// must match exactly; otherwise the result is null.
inline const Record* find(const std::string& citation) {
  std::string key = citation.size() && citation[0] == '*' ? citation.substr(1) : citation;
  for (const Record& r : records())
    if (key == r.citation) return &r;
  return nullptr;
}

inline std::string xmlRecord(const Record& r) {
  return std::string("<xml><records><record><rec-number>") + r.number + "</rec-number></record></records></xml>";
}

// Holds a reference to the payload, which must outlive it. Once a read runs past the end, ok()
// stays false, so a caller can read several fields and check once.
class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& b) : b_(b) {}
  bool ok() const { return ok_; }
  uint32_t u(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      if (pos_ >= b_.size()) {
        ok_ = false;
        return 0;
      }
      v = v << 8 | b_[pos_++];
    }
    return v;
  }
  // Text without its closing zero byte is still returned, but clears ok. The position may then lie
  // beyond the end, which the bounds tests here and in u allow for.
  std::string s() {
    std::string out;
    while (pos_ < b_.size() && b_[pos_]) out.push_back(char(b_[pos_++]));
    if (pos_ >= b_.size()) ok_ = false;
    ++pos_;
    return out;
  }

 private:
  const std::vector<uint8_t>& b_;
  size_t pos_ = 0;
  bool ok_ = true;
};

class Writer {
 public:
  Writer& u(uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  Writer& s(const std::string& text) {
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);
    return *this;
  }
  // Adds no closing zero byte, unlike s: the RTF is the last part of a payload and runs to its
  // end.
  Writer& raw(const std::string& text) {
    b.insert(b.end(), text.begin(), text.end());
    return *this;
  }
  std::vector<uint8_t> b;
};

// The bibliography of the records found, as RTF.
inline std::string bibliography(const std::vector<const Record*>& found) {
  std::string rtf = "{\\rtf1\\ansi ";
  for (const Record* r : found) rtf += std::string(r->bibliographyEntry) + "\\par ";
  return rtf + "}";
}

// What the manager sends back for an event it receives (nothing for most events); the reply of a
// live-bibliography request is the one answer of class 0.
inline std::vector<Answer> respond(uint32_t eventID, const std::vector<uint8_t>& payload) {
  std::vector<Answer> out;
  Reader in(payload);
  if (eventID == code("IMHR")) {
    Writer w;
    w.u(0, 2).u(5, 2).u(1, 2).u(1, 2).u(0, 2).u(0, 2).u(1, 2);
    out.push_back({code("tAvN"), code("PREF"), w.b});
  } else if (eventID == code("PRSQ")) {
    in.u(2);
    // The declarators are evaluated from left to right, so the document number is read before the
    // count.
    uint32_t doc = in.u(4), count = in.u(4);
    Writer w;
    w.u(0, 2).u(doc, 4).u(count, 4);
    // The count comes from the payload and may promise more than is there; ok() ends the loop
    // then.
    for (uint32_t i = 0; i < count && in.ok(); ++i) {
      std::string citation = in.s();
      in.s();
      const Record* r = find(citation);
      // An unknown citation gets an empty record instead of being left out, so the reply stays in
      // step with the request.
      w.s(citation).s(r ? xmlRecord(*r) : "");
    }
    out.push_back({code("tAvN"), code("PRSR"), w.b});
  } else if (eventID == code("SCNQ") || eventID == code("LVBQ")) {
    in.u(2);
    uint32_t doc = in.u(4);
    uint32_t generate = in.u(1);
    in.u(3);
    std::string format = in.s();
    uint32_t count = in.u(4);
    std::vector<std::string> finals;
    std::vector<const Record*> found;
    bool missing = false;
    for (uint32_t i = 0; i < count && in.ok(); ++i) {
      const Record* r = find(in.s());
      in.s();
      finals.push_back(r ? r->finalRTF : "???");
      if (r) found.push_back(r);
      missing = missing || !r;
    }
    Writer w;
    // The status is 0 if nothing was asked or all were found, 2 if none was found and 1 if some
    // are missing: "Smith 2000" with an unknown citation gives 1.
    w.u(1, 2).u(doc, 4).u(count == 0 ? 0 : found.empty() ? 2 : missing ? 1 : 0, 4);
    // Writes the number of strings that really follow, which is less than count if the request
    // broke off.
    w.u('(', 1).u(0, 1).u(generate ? 1 : 0, 1).u(0, 1).s(format.empty() ? "APA" : format).u(uint32_t(finals.size()), 4);
    for (const std::string& f : finals) w.s(f);
    if (generate && !found.empty()) w.raw(bibliography(found));
    out.push_back({eventID == code("LVBQ") ? 0u : code("tAvN"), code("SCNR"), w.b});
  } else if (eventID == code("Rmci")) {
    in.u(2);
    uint32_t doc = in.u(4), count = in.u(4);
    std::vector<const Record*> found;
    Writer w;
    w.u(1, 2).u(doc, 4).u(0, 1).u('[', 1).u(0, 1).u(0, 1).u(count, 4);
    for (uint32_t i = 0; i < count && in.ok(); ++i) {
      const Record* r = find(in.s());
      w.s(r ? r->finalRTF : "???");
      if (r) found.push_back(r);
    }
    // Written without a condition here; with no record found it is an RTF group without entries.
    w.raw(bibliography(found));
    out.push_back({code("tAvN"), code("Rmcr"), w.b});
  }
  return out;
}

}  // namespace mock_reference_manager
