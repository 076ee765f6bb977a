#include "platform/reflect/JsonText.h"

#include "platform/reflect/Registry.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {

constexpr size_t kExcerptChars = 40;
// The library's own account of a syntax error: enough for where and what, leaving the rest of
// the line to the file's name and the object's path.
constexpr size_t kSyntaxErrorChars = 150;

// Length of the valid UTF-8 sequence starting at s[i], or 0.
size_t utf8Length(std::string_view s, size_t i) {
    auto b = static_cast<unsigned char>(s[i]);
    size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xe ? 3 : (b >> 3) == 0x1e ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return 0;
    if (n == 2 && b < 0xc2) return 0;  // overlong
    return n;
}

// Escapes control bytes and invalid UTF-8; stops once max bytes are written (true when cut).
bool escapeInto(std::string& out, std::string_view s, size_t max) {
    const size_t start = out.size();
    for (size_t i = 0; i < s.size();) {
        if (out.size() - start >= max) return true;
        auto b = static_cast<unsigned char>(s[i]);
        size_t n = utf8Length(s, i);
        // A byte-order mark is invisible in a terminal and would hide what is wrong.
        bool bom = n == 3 && s.compare(i, 3, "\xEF\xBB\xBF") == 0;
        if (n == 0 || b < 0x20 || b == 0x7f || bom) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
            i += 1;
        } else {
            out.append(s, i, n);
            i += n;
        }
    }
    return false;
}

}  // namespace

Json parseJson(std::string_view text) {
    // The parser itself copes with any depth, but the code that walks, copies and prints a value
    // recurses, so a hostile file is refused before any value exists.
    int depth = 0, line = 1;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n') ++line;
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                throw DataError("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at line " +
                                std::to_string(line));
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // A syntax error, or a number too large for any type (out_of_range.406).
        std::string what = errorText(e);
        // The library quotes the token it stopped at, raw and whole; keep a short escaped piece.
        if (auto at = what.find("number overflow parsing '"); at != std::string::npos)
            what = what.substr(0, at) + "number too large: " + quotedName(what.substr(at + 25, 30));
        const std::string mark = "; last read: '";
        if (auto at = what.find(mark); at != std::string::npos) {
            std::string token = what.substr(at + mark.size());
            if (!token.empty() && token.back() == '\'') token.pop_back();
            what = what.substr(0, at) + "; last read: " + quotedName(token);
        }
        throw DataError("bad JSON: " + oneLine(what, kSyntaxErrorChars));
    }
}

std::string excerpt(const Json& value) {
    std::string text = value.dump(-1, ' ', true, Json::error_handler_t::replace);
    if (text.size() <= kExcerptChars) return text;
    return text.substr(0, kExcerptChars) + "...";
}

std::string clipped(std::string_view text) {
    std::string out;
    if (escapeInto(out, text, kExcerptChars)) out += "...";
    return out;
}

std::string quotedName(std::string_view text) { return "'" + clipped(text) + "'"; }

std::string oneLine(std::string_view message, size_t max) {
    std::string out;
    escapeInto(out, message, std::string::npos);
    // Newlines read better as spaces than as escapes.
    for (size_t at; (at = out.find("\\x0A")) != std::string::npos;) out.replace(at, 4, " ");
    if (out.size() <= max) return out;
    size_t head = max * 2 / 3, tail = max - head - 5;
    // Cut on character boundaries.
    while (head > 0 && (static_cast<unsigned char>(out[head]) & 0xc0) == 0x80) --head;
    size_t from = out.size() - tail;
    while (from < out.size() && (static_cast<unsigned char>(out[from]) & 0xc0) == 0x80) ++from;
    return out.substr(0, head) + " ... " + out.substr(from);
}

const char* unclearLine(std::string_view m) {
    if (m.empty()) return "no message";
    if (m.size() >= 300) return "300 characters or more";
    for (size_t i = 0; i < m.size();) {
        auto b = static_cast<unsigned char>(m[i]);
        if (b < 0x20 || b == 0x7f) return "a control byte";
        size_t n = utf8Length(m, i);
        if (n == 0) return "invalid UTF-8";
        if (n == 3 && m.compare(i, 3, "\xEF\xBB\xBF") == 0) return "a byte-order mark";
        i += n;
    }
    return nullptr;
}

std::string errorText(const std::exception& e) {
    std::string what = e.what();
    if (what.rfind("[json.exception.", 0) == 0)
        if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
    return what;
}

std::string unknownKey(const Json& object, const std::vector<std::string>& allowed, std::string_view noun,
                       std::string_view also) {
    if (!object.is_object()) return "";
    for (auto& [key, value] : object.items()) {
        if (key.rfind("//", 0) == 0 || key == also) continue;
        if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
        return "unknown " + std::string(noun) + " " + quotedName(key) + didYouMean(key, allowed);
    }
    return "";
}

}  // namespace engine
