#pragma once
// The JSON form of runtime values, for what the platform keeps in files: texts, numbers, booleans,
// null, Arrays and plain Objects (their dynamic properties, in order).

#include <nlohmann/json.hpp>
#include <optional>

#include "flash/Value.h"

namespace flash::net {

// The value's JSON form; nothing for a value that has none (undefined, an object other than an
// Array or a plain Object, an object inside itself). Inside an Array such an element becomes null,
// so the other elements keep their places; inside a record it is left out. Numbers that are not
// finite become null.
std::optional<nlohmann::ordered_json> toJson(const Value& value);
// The runtime value of JSON: objects become plain Objects, arrays Arrays.
Value fromJson(const nlohmann::ordered_json& json);

}  // namespace flash::net
