#pragma once
// The large mixed-script document of the layout benchmarks: paragraphs of Hebrew, Arabic and English sentences
// (two of every three right to left) with a footnote in every third paragraph. The same seed always gives the
// same document. At about 400 characters a paragraph, 4,000 paragraphs fill about 500 A4 pages.
#include <cstdint>
#include <string>
#include <vector>

namespace mixeddoc {

struct Paragraph {
  std::u16string text;      // without the paragraph's end character
  bool rightToLeft = false;
  std::u16string footnote;  // empty: none
};

inline const std::vector<std::u16string>& sentences() {
  static const std::vector<std::u16string> s = {
      u"The committee met on Tuesday and agreed on the schedule for the next edition. ",
      u"Every chapter is read twice before it goes to the printer, once for sense and once for form. ",
      u"הוועדה התכנסה ביום שלישי והסכימה על הלוח של המהדורה הבאה. ",
      u"כל פרק נקרא פעמיים לפני שהוא יוצא לדפוס, פעם לתוכן ופעם לצורה. ",
      u"اجتمعت اللجنة يوم الثلاثاء ووافقت على جدول الطبعة القادمة. ",
      u"تقرأ كل فصول الكتاب مرتين قبل أن تذهب إلى المطبعة. ",
  };
  return s;
}

// A small deterministic generator (no dependence on the standard library's distributions).
struct Random {
  uint64_t state;
  uint32_t next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33);
  }
  uint32_t below(uint32_t n) { return n ? next() % n : 0; }
};

inline std::vector<Paragraph> generate(uint32_t count = 4000, uint64_t seed = 24) {
  const auto& S = sentences();
  Random r{seed};
  std::vector<Paragraph> doc;
  doc.reserve(count);
  for (uint32_t p = 0; p < count; ++p) {
    Paragraph para;
    // The paragraph's main language: English, Hebrew, Arabic in turn; a third of its sentences in another one.
    uint32_t language = p % 3;
    para.rightToLeft = language != 0;
    size_t target = 240 + r.below(260);
    while (para.text.size() < target) {
      uint32_t l = r.below(3) == 0 ? r.below(3) : language;
      para.text += S[l * 2 + r.below(2)];
    }
    if (p % 3 == 0) {
      para.footnote = S[r.below(static_cast<uint32_t>(S.size()))];
      if (r.below(2)) para.footnote += S[r.below(static_cast<uint32_t>(S.size()))];
    }
    doc.push_back(std::move(para));
  }
  return doc;
}

}  // namespace mixeddoc
