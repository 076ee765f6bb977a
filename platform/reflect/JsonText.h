#pragma once
// Reading JSON text from data files and quoting data in messages. Every file the game reads goes
// through parseJson, so no file can nest deep enough to exhaust the stack of the recursive code
// that walks, copies or prints a value; every message that quotes data quotes a short escaped
// excerpt, so a message stays one readable line whatever the file holds.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The deepest nesting of lists and objects a data file may have. The game's own files nest
// about ten levels; a scene's "children" count too, so this also bounds the object tree.
constexpr int kMaxJsonDepth = 64;

// Parses text; throws DataError with one line ("bad JSON: ... at line 3, column 7: ...", or
// "nested deeper than 64 levels at line L").
nlohmann::json parseJson(std::string_view text);

// A value as it is written in data, cut to about 40 characters, ASCII only.
std::string excerpt(const nlohmann::json& value);
// A name or key from data, escaped and cut to about 40 characters; quotedName() puts it in single quotes.
std::string clipped(std::string_view text);
std::string quotedName(std::string_view text);

// A message made safe to print as one line: control bytes and invalid UTF-8 escaped as \xNN, and
// cut in the middle to max bytes (under 300), keeping its start (where) and its end (what).
std::string oneLine(std::string_view message, size_t max = 290);

// Why a message is not one clear line (empty, 300 characters or more, a control byte, invalid
// UTF-8, a byte-order mark), or nullptr when it is. For tests and the
// fuzz targets: the rule every message for bad data keeps.
const char* unclearLine(std::string_view message);

// An exception's message without the JSON library's "[json.exception.type_error.302] " prefix.
std::string errorText(const std::exception& e);

// "unknown NOUN 'x' (did you mean 'y'?)" for the first key of object that is not allowed, or "".
// Keys starting with "//" are comments and always allowed.
std::string unknownKey(const nlohmann::json& object, const std::vector<std::string>& allowed,
                       std::string_view noun = "field", std::string_view also = {});

}  // namespace engine
