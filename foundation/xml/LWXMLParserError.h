#pragma once
// The codes of XML reading failures. Callers report them in the error domain "LWXMLParserErrorDomain" with the
// code's text (LWXMLParser::errorCodeString) as the failure reason.

#include <cstdint>

inline const char* const LWXMLParserErrorDomain = "LWXMLParserErrorDomain";

enum LWXMLParserError : int32_t {
  LWXMLNoError = 0,
  LWXMLIllegalWhitespaceAfterGt = 1,
  LWXMLEmptyTag = 2,
  LWXMLUnexpectedCharacterAfterSlash = 3,
  LWXMLIllegalCharacterAtCloseTag = 4,
  LWXMLUnexpectedEndOfFile = 5,
  LWXMLMissingEqualSign = 6,
  LWXMLUnexpectedCharacterAfterExclaim = 7,
  LWXMLBadProcessingInstruction = 8,
  LWXMLBadComment = 9,
  LWXMLBadCDATA = 10,
  LWXMLBadCloseElementTag = 11,
  LWXMLAborted = 12,
  LWXMLIllegalCharacterAtNameStart = 13,
  LWXMLAttributeValueMissingQuote = 14,
  LWXMLTagNotTerminated = 15,
  LWXMLBadEntity = 16,
  LWXMLBadDoctype = 17,
  LWXMLUnbalancedOpenClose = 18,
  LWXMLMismatchOpenClose = 19,
  LWXMLAttributeOutsideTag = 20,
  LWXMLCharactersOutsideTag = 21,
  LWXMLDelegateAborted = 22,
  LWXMLBadDocumentStructure = 23,
  LWXMLNoBuilderForRoot = 24,
  LWXMLMissingPooledObjectID = 25,
  LWXMLPooledObjectNotFound = 26,
  LWXMLIncompatibleFormatVersion = 27,
  // Text that is not valid UTF-8 (in character data, attribute values, names, comments, instructions).
  LWXMLInvalidUTF8 = 28,
  // Nesting deeper than LWXMLParser::MaximumDepth, or input larger than the parser takes.
  LWXMLLimitExceeded = 29,
};
