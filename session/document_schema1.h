#pragma once
// Documents of schema 1, the first releases', in the layout of the present schema, so that one
// reader reads both (session/run_document.h says what goes where).
#include <nlohmann/json.hpp>
#include <string_view>

// Moves schema 1's fields of a document of that kind into their present places, with null for those
// schema 1 lacks. A moved field of the wrong type is a ReadFailure at its schema-1 pointer.
void UpgradeSchema1(nlohmann::ordered_json& document, std::string_view kind);
