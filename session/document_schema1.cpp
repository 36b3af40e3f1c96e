/*
 * Rewrites a parsed schema-1 document in place so that the present reader can read it.
 * UpgradeSchema1 sets the kind, replaces the single startTime with a run object and sets machine
 * and user to null. For a check document it then passes findings to UpgradeFindings. Take moves a
 * member out and throws a ReadFailure when it is missing. Type checks throw WrongType, so each
 * failure names the field at its pointer in the file as it was read.
 */
#include "session/document_schema1.h"

#include <string>

#include "session/document_read_failure.h"

namespace {

using Json = nlohmann::ordered_json;

// Takes the member away, for a new place; missing, it is missing at its schema-1 pointer.
Json Take(Json& object, const char* key, const std::string& pointer) {
  // The pointer names the member's old place: "/findings" with "proxy" gives "/findings/proxy",
  // and the top-level "" with "startTime" gives "/startTime".
  const auto found = object.find(key);
  if (found == object.end()) throw ReadFailure{pointer + "/" + key, "missing"};
  Json value = std::move(*found);
  object.erase(key);
  return value;
}

void ExpectStringOrNull(const Json& value, const std::string& pointer) {
  if (!value.is_string() && !value.is_null()) {
    throw WrongType(pointer, "a string or null", value.type_name());
  }
}

// The findings of schema 1 and its repair files, which became the first of the actions.
void UpgradeFindings(Json& document) {
  // When findings is absent or not an object, nothing is changed, and no actions member is added
  // either.
  if (!document.contains("findings") || !document["findings"].is_object()) return;
  Json& findings = document["findings"];
  const Json proxy = Take(findings, "proxy", "/findings");
  ExpectStringOrNull(proxy, "/findings/proxy");
  // A null proxy stays null. A string s becomes {"enabled": null, "server": null, "webProxy": s}.
  findings["proxy"] = proxy.is_null() ? proxy : Json{{"enabled", nullptr}, {"server", nullptr}, {"webProxy", proxy}};
  const Json folder = Take(findings, "installFolder", "/findings");
  ExpectStringOrNull(folder, "/findings/installFolder");
  // A path string becomes {"path": s, "exists": null}, and null stays null.
  findings["installFolder"] = folder.is_null() ? folder : Json{{"path", folder}, {"exists", nullptr}};

  if (findings.contains("components") && findings["components"].is_array()) {
    // The loop uses an index so that a failure can name its entry, for example
    // "/findings/components/2/objectCreated". Entries that are not objects are skipped unchanged.
    for (std::size_t i = 0; i < findings["components"].size(); ++i) {
      Json& component = findings["components"][i];
      if (!component.is_object()) continue;
      const std::string pointer = "/findings/components/" + std::to_string(i);
      const Json created = Take(component, "objectCreated", pointer);
      if (!created.is_boolean() && !created.is_null()) {
        throw WrongType(pointer + "/objectCreated", "a boolean or null", created.type_name());
      }
      component["status"] = nullptr;
      component["registeredFileVersion"] = nullptr;
      // true becomes "created" and false becomes "failed", two of the names in
      // Names<ObjectTestOutcome>; null stays null.
      component["objectTest"] = created.is_null() ? created : Json(created.get<bool>() ? "created" : "failed");
      component["objectError"] = nullptr;
    }
  }
  if (findings.contains("serverTests") && findings["serverTests"].is_array()) {
    for (Json& test : findings["serverTests"]) {
      if (test.is_object()) test["requestFailed"] = nullptr;
    }
  }

  // Unlike proxy and components, repairFiles must be present and must be an array in every check
  // document of schema 1.
  const Json repairFiles = Take(findings, "repairFiles", "/findings");
  if (!repairFiles.is_array()) {
    throw WrongType("/findings/repairFiles", "an array", repairFiles.type_name());
  }
  Json actions = Json::array();
  for (std::size_t i = 0; i < repairFiles.size(); ++i) {
    const Json& file = repairFiles[i];
    if (!file.is_string()) {
      throw WrongType("/findings/repairFiles/" + std::to_string(i), "a string", file.type_name());
    }
    // Each path becomes a writeRepairFile action marked done with a null error. An empty array
    // gives an empty actions array.
    actions.push_back({{"action", "writeRepairFile"}, {"target", file}, {"done", true}, {"error", nullptr}});
  }
  document["actions"] = std::move(actions);
}

}  // namespace

void UpgradeSchema1(Json& document, std::string_view kind) {
  document["kind"] = kind;
  // A missing startTime throws with the pointer "/startTime".
  const Json startTime = Take(document, "startTime", "");
  ExpectStringOrNull(startTime, "/startTime");
  // Schema 1's single time becomes startTimeLocal; the other three run fields are null.
  document["run"] = {
      {"id", nullptr}, {"startTimeUtc", nullptr}, {"startTimeLocal", startTime}, {"durationMs", nullptr}};
  document["machine"] = nullptr;
  document["user"] = nullptr;
  if (kind == "check") UpgradeFindings(document);
}
