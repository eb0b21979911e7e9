#pragma once
// The JSON form of runtime values, for what the platform keeps in files: texts, numbers, booleans,
// null, Arrays and plain Objects (their dynamic properties, in order).

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "flash/Value.h"

namespace flash::net {

// How deeply arrays and records may nest in the JSON the platform reads and writes, the outermost
// being level 1. Reading builds the value without going deeper on the stack, but saving and freeing
// a record go one call deeper per level: at this limit they take under 100 KB of stack in an
// optimised build and under 512 KB in the sanitizer build, against the main thread's 8 MB, so a
// record can never run the game out of stack. The game's own records nest a level or two.
inline constexpr size_t kJsonDepthLimit = 256;

// What toJson throws for a value whose arrays and records nest deeper than kJsonDepthLimit.
struct JsonTooDeep : std::length_error {
  JsonTooDeep();
};

// The value's JSON form; nothing for a value that has none (undefined, an object other than an
// Array or a plain Object, an object inside itself). Inside an Array such an element becomes null,
// so the other elements keep their places; inside a record it is left out. Numbers that are not
// finite become null. Throws JsonTooDeep rather than leave out what nests too deep.
std::optional<nlohmann::ordered_json> toJson(const Value& value);

// The compact text of a JSON value such as toJson makes, with its numbers as the runtime writes them
// (numberToString: the shortest form that reads back the same, whole numbers without a decimal point,
// so 1 stays "1" and 0.1 "0.1"; -0 is written 0, as the runtime's own JSON does) and numbers that are
// not finite as null. Texts that are not UTF-8 get U+FFFD for their bad bytes.
std::string jsonText(const nlohmann::ordered_json& json);

// The runtime value of a JSON text: objects become plain Objects (a key given twice keeps its first
// place and its last value), arrays Arrays. Nothing when the text is not JSON or nests deeper than
// kJsonDepthLimit; then `why`, when given, says which.
std::optional<Value> parseJson(std::string_view text, std::string* why = nullptr);

}  // namespace flash::net
