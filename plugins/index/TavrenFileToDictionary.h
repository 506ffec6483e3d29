#pragma once
// Reads the text and the document information of an older binary document: a sequentially archived dictionary
// whose "textModel" entry is itself a sequentially archived text model. The model classes are read by decode-only
// stand-ins that walk each class's stored items in order, so the stream stays in step, and keep only the main
// text, the document information and the texts of inline objects (automatic numbers, citations, notes, table
// cells). Only the classes named here (and the platform's and foundation's value classes) can be read; the reader
// is the bounded sequential unarchiver.

#include <string>

#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Values.h"

// Collects the texts of inline objects while one binary document is read. Each read has its own collector; the
// decoders reach it through InlineTextCollector::current(), installed for the read by a Scope.
class InlineTextCollector {
 public:
  class Scope {
   public:
    explicit Scope(InlineTextCollector& collector);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    InlineTextCollector* previous_;
  };
  // The collector of the read in progress on this thread, or null.
  static InlineTextCollector* current();
  void resetCollection() { collected_.clear(); }
  // Texts are separated by one space.
  void appendString(std::u16string_view text);
  const std::u16string& collectedString() const { return collected_; }

 private:
  std::u16string collected_;
};

// The classes a binary document may hold, for reading only.
const pf::SequentialClassRegistry& binaryDocumentClasses();

// The metadata dictionary of a binary document ("MainTextKey", "TitleKey", "SubjectKey", "AuthorKey",
// "KeywordsKey", "CategoryKey", "CommentsKey"); raises "NSInconsistentArchiveException" when the data cannot be read.
pf::Ref<pf::Dictionary> TavrenFileToDictionary(const pf::Data& contents);
