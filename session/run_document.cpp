/*
 * Writes run documents as JSON and reads them back, using nlohmann's ordered_json. Each document
 * type's layout is given once by Fields, which is called with a visitor: Writer fills a JSON
 * object from a struct, and Reader fills a struct from an object. Both directions therefore share
 * the same keys and order. Reading first checks that the bytes are JSON of this tool, with a known
 * schema version and kind, and lifts schema 1 into the present layout. Every fault is thrown as a
 * ReadFailure with its path, then caught at the public entry points and returned as a message and
 * fault kind.
 */
#include "session/run_document.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <utility>

#include "session/document_fields.h"
#include "session/document_read_failure.h"
#include "session/document_schema1.h"

namespace {

using namespace document_layout;
using Json = nlohmann::ordered_json;

// These traits pick out optional and vector so that ToJson and FromJson can recurse into the
// element type.
template <typename T>
constexpr bool kIsOptional = false;
template <typename T>
constexpr bool kIsOptional<std::optional<T>> = true;
template <typename T>
constexpr bool kIsVector = false;
template <typename T>
constexpr bool kIsVector<std::vector<T>> = true;

struct Writer {
  Json& object;

  // The branch order matters. Optional and vector are tested before the class branch, which would
  // otherwise take them, and std::string is excluded so that it goes out as a JSON string. An enum
  // is written as the name at its value's index in Names<T>::list, so the list must follow the
  // enumerators' order from 0.
  template <typename T>
  static Json ToJson(const T& value) {
    if constexpr (kIsOptional<T>) {
      return value ? ToJson(*value) : Json(nullptr);
    } else if constexpr (kIsVector<T>) {
      Json list = Json::array();
      for (const auto& item : value) list.push_back(ToJson(item));
      return list;
    } else if constexpr (std::is_enum_v<T>) {
      return Names<T>::list[static_cast<std::size_t>(value)];
    } else if constexpr (std::is_class_v<T> && !std::is_same_v<T, std::string>) {
      Json object = Json::object();
      Writer writer{object};
      Fields(writer, value);
      return object;
    } else {
      return value;
    }
  }

  template <typename T>
  void operator()(const char* key, const T& value) {
    object[key] = ToJson(value);
  }
  // Written just as operator() writes, with null when absent; Since2 differs only when read.
  template <typename T>
  void Since2(const char* key, const std::optional<T>& value) {
    object[key] = ToJson(value);
  }
  // An absent value leaves the key out entirely instead of writing null.
  template <typename T>
  void Omittable(const char* key, const std::optional<T>& value) {
    if (value) object[key] = ToJson(*value);
  }
  void Constant(const char* key, std::string_view value) { object[key] = value; }
  // The result is written both as its number and as its name, and Reader checks that the two
  // agree.
  void CodeAndName(CheckResult result) {
    object["code"] = CodeOf(result);
    object["name"] = InfoOf(result).name;
  }
};

template <typename Document>
std::string Bytes(const Document& document) {
  // Texts go out as UTF-8 characters, never \u escapes: a person who opens the file reads them.
  // Every text arrives in UTF-8 from the platform's edge; should one byte slip through that does
  // not, it shows as U+FFFD rather than losing the whole document.
  constexpr bool kEnsureAscii = false;
  // The output is indented by two spaces and ends with a newline.
  return Writer::ToJson(document).dump(2, ' ', kEnsureAscii, Json::error_handler_t::replace) + "\n";
}

struct Reader {
  const Json& object;
  std::string pointer;
  int schemaVersion;

  [[noreturn]] static void Fail(const std::string& at, std::string reason,
                                ReadFaultKind fault = ReadFaultKind::fieldsMissing) {
    throw ReadFailure{at, std::move(reason), fault};
  }

  template <typename T>
  T FromJson(const Json& json, const std::string& at) const {
    if constexpr (kIsOptional<T>) {
      // Null reads as absent only where the field is optional. Elsewhere null fails the type
      // checks below.
      if (json.is_null()) return std::nullopt;
      return FromJson<typename T::value_type>(json, at);
    } else if constexpr (kIsVector<T>) {
      if (!json.is_array()) throw WrongType(at, "an array", json.type_name());
      T list;
      for (std::size_t i = 0; i < json.size(); ++i) {
        using Item = typename T::value_type;
        // A consumer skips an action of a kind that a later release added.
        if constexpr (std::is_same_v<Item, ActionRecord> || std::is_same_v<Item, WithheldAction>) {
          // Only an item whose "action" is a string naming no known kind is skipped. A missing or
          // non-string action is read and fails there. The skipped index still counts, so error
          // paths match the document.
          const Json& kind = json[i].is_object() ? json[i].value("action", Json()) : Json();
          if (kind.is_string() && !EnumNamed<ActionRecord::Kind>(kind.get<std::string>())) continue;
        }
        list.push_back(FromJson<Item>(json[i], at + "/" + std::to_string(i)));
      }
      return list;
    } else if constexpr (std::is_enum_v<T>) {
      if (!json.is_string()) throw WrongType(at, "a string", json.type_name());
      const std::optional<T> value = EnumNamed<T>(json.get<std::string>());
      if (!value) Fail(at, "unknown name \"" + json.get<std::string>() + "\"");
      return *value;
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!json.is_string()) throw WrongType(at, "a string", json.type_name());
      return json.get<std::string>();
    } else if constexpr (std::is_same_v<T, bool>) {
      if (!json.is_boolean()) throw WrongType(at, "a boolean", json.type_name());
      return json.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
      return Integer<T>(json, at);
    } else {
      if (!json.is_object()) throw WrongType(at, "an object", json.type_name());
      T part{};
      // The nested reader carries the path and schema version down, so errors name the exact place
      // and Since2 behaves the same at any depth.
      Reader reader{json, at, schemaVersion};
      Fields(reader, part);
      return part;
    }
  }

  // Both signed and unsigned JSON integers are range-checked against T. For an unsigned T, -1
  // fails as out of range, and 1.0 fails as not an integer.
  template <typename T>
  static T Integer(const Json& json, const std::string& at) {
    if (!json.is_number_integer()) throw WrongType(at, "an integer", json.type_name());
    if (json.is_number_unsigned()) {
      const auto value = json.get<std::uint64_t>();
      if (!std::in_range<T>(value)) Fail(at, "integer out of range");
      return static_cast<T>(value);
    }
    const auto value = json.get<std::int64_t>();
    if (!std::in_range<T>(value)) Fail(at, "integer out of range");
    return static_cast<T>(value);
  }

  const Json& Member(const char* key) const {
    const auto found = object.find(key);
    // A missing key fails with its full path, for example "/run/id: missing".
    if (found == object.end()) Fail(pointer + "/" + key, "missing");
    return *found;
  }

  template <typename T>
  void operator()(const char* key, T& value) const {
    value = FromJson<T>(Member(key), pointer + "/" + key);
  }
  template <typename T>
  void Since2(const char* key, std::optional<T>& value) const {
    // From schema 2 on, the key must be present and not null, because the value type is read
    // directly. Earlier documents go through operator(), where a null reads as absent.
    if (schemaVersion >= 2) {
      value = FromJson<T>(Member(key), pointer + "/" + key);
    } else {
      (*this)(key, value);
    }
  }
  template <typename T>
  void Omittable(const char* key, std::optional<T>& value) const {
    // An absent key leaves the value untouched. A key that is present but null fails unless the
    // value type itself accepts null.
    if (object.contains(key)) value = FromJson<T>(object[key], pointer + "/" + key);
  }
  // The kind is read before its document, which it chooses.
  void Constant(const char*, std::string_view) const {}
  void CodeAndName(CheckResult& result) const {
    const int code = FromJson<int>(Member("code"), pointer + "/code");
    const std::string name = FromJson<std::string>(Member("name"), pointer + "/name");
    // The result is found by its code, and then the name must match, so a document whose code and
    // name disagree fails at "/name" instead of being misread.
    const auto found = std::find_if(std::begin(kCheckResults), std::end(kCheckResults),
                                    [&](const CheckResultInfo& info) { return CodeOf(info.result) == code; });
    if (found == std::end(kCheckResults) || found->name != name) {
      Fail(pointer + "/name", "\"" + name + "\" is not the name of result " + std::to_string(code));
    }
    result = found->result;
  }
};

// The bytes as JSON, and JSON of this tool.
Json ParseJson(std::string_view bytes) {
  Json json;
  try {
    json = Json::parse(bytes);
  } catch (const Json::parse_error& error) {
    Reader::Fail("", std::string("not JSON: ") + error.what(), ReadFaultKind::notJson);
  }
  // Any JSON that lacks an object "tool" with a "name" fails as another tool's file. The name is
  // compared as a JSON value, so a non-string name fails too, and its dumped value goes into the
  // reason.
  const Json* name =
      json.is_object() && json.contains("tool") && json["tool"].is_object() && json["tool"].contains("name")
          ? &json["tool"]["name"]
          : nullptr;
  if (!name || *name != "MendrelDiag") {
    Reader::Fail("/tool/name", "not a document of MendrelDiag" + (name ? ": " + name->dump() : std::string()),
                 ReadFaultKind::otherTool);
  }
  return json;
}

std::string KindOf(const Reader& document) {
  std::string kind = document.FromJson<std::string>(document.Member("kind"), "/kind");
  if (kind != "check" && kind != "cleanup") {
    Reader::Fail("/kind", "unknown kind \"" + kind + "\"", ReadFaultKind::unknownSchema);
  }
  return kind;
}

struct DocumentJson {
  Json json;
  int schemaVersion = 0;
  std::string kind;
};

// A document of a schema version and kind that this release knows; schema 1 in the present layout.
DocumentJson ParseDocument(std::string_view bytes) {
  DocumentJson document;
  document.json = ParseJson(bytes);
  const Reader reader{document.json, "", 0};
  document.schemaVersion = reader.FromJson<int>(reader.Member("schemaVersion"), "/schemaVersion");
  // Versions below 1, or newer than this release knows, fail as an unknown schema.
  if (document.schemaVersion < 1 || document.schemaVersion > kReportSchemaVersion) {
    Reader::Fail("/schemaVersion", "unknown schema version " + std::to_string(document.schemaVersion),
                 ReadFaultKind::unknownSchema);
  }
  // The first releases wrote check runs alone, without a kind.
  document.kind = document.schemaVersion == 1 && !document.json.contains("kind") ? "check" : KindOf(reader);
  if (document.schemaVersion == 1) UpgradeSchema1(document.json, document.kind);
  return document;
}

std::string Message(const ReadFailure& failure) {
  // A parse fault has an empty path, so its message is the reason alone.
  return failure.pointer.empty() ? failure.reason : failure.pointer + ": " + failure.reason;
}

}  // namespace

std::string_view RunCommandName(RunCommand command) {
  return Names<RunCommand>::list[static_cast<std::size_t>(command)];
}

std::string_view ComponentStatusName(ComponentStatus status) {
  return Names<ComponentStatus>::list[static_cast<std::size_t>(status)];
}

std::string RunDocumentBytes(const RunDocument& document) {
  // std::visit picks the Bytes instantiation for whichever document the variant holds.
  return std::visit([](const auto& kind) { return Bytes(kind); }, document);
}

RunDocumentReading ReadRunDocument(std::string_view bytes) {
  try {
    const DocumentJson parsed = ParseDocument(bytes);
    // The document's own schema version is passed on so that Since2 fields read by its rules.
    const Reader reader{parsed.json, "", parsed.schemaVersion};
    if (parsed.kind == "check") return {reader.FromJson<CheckDocument>(parsed.json, ""), ""};
    return {reader.FromJson<CleanupDocument>(parsed.json, ""), ""};
  } catch (const ReadFailure& failure) {
    return {std::nullopt, Message(failure), failure.fault};
  }
}

// The fields the line tells, whatever else the document holds: no more is asked of it.
DocumentSummaryReading ReadDocumentSummary(std::string_view bytes) {
  try {
    // There is no schema check or upgrade here. The reader takes the present version, and "kind"
    // must be present even in a schema-1 document.
    const Json json = ParseJson(bytes);
    const Reader reader{json, "", kReportSchemaVersion};
    DocumentSummary summary;
    summary.kind = KindOf(reader);
    reader("tool", summary.tool);
    reader("run", summary.run);
    reader("computerName", summary.computerName);
    reader("exitStatus", summary.exitStatus);
    // A missing "result" leaves the summary's result unset instead of failing.
    if (json.contains("result")) reader("result", summary.result);
    return {std::move(summary), ""};
  } catch (const ReadFailure& failure) {
    return {std::nullopt, Message(failure), failure.fault};
  }
}
