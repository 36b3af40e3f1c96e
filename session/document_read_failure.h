#pragma once
// Why a document cannot be read, at the field named by its JSON pointer: thrown while reading and
// caught where reading began, which turns it into the reader's answer.
#include <string>
#include <string_view>

// What kind of bytes they were, for whoever reads many files and must say why one was left out.
enum class ReadFaultKind { notJson, otherTool, unknownSchema, fieldsMissing };

struct ReadFailure {
  std::string pointer;  // empty: the document as a whole
  std::string reason;
  ReadFaultKind fault = ReadFaultKind::fieldsMissing;
};

// found: what the field holds, as nlohmann::json's type_name() names it.
inline ReadFailure WrongType(std::string pointer, std::string_view expected, std::string_view found) {
  return {std::move(pointer), "expected " + std::string(expected) + ", found " + std::string(found)};
}
