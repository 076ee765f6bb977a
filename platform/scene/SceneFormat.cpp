/*
 * Rewrites scene and template JSON as one canonical text. Formatter first turns the document into
 * a tree of Nodes, which fixes the key order and leaves default values out, and then lays the tree
 * out as text, folding onto one line what fits. Defaults judges component fields by reading values
 * into real components in a private world, so the result follows the registered types.
 * formatSceneFile adds reading, comparing and replacing the file, and turns exceptions into an
 * error message.
 */
#include "platform/scene/SceneFormat.h"

#include "platform/core/World.h"
#include "platform/scene/Content.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace engine {
namespace {

// Counted in bytes and without the comma that may follow a value, so letters outside ASCII take
// more than one column each.
constexpr size_t kLineWidth = 120;

// Keys missing from this list are not lost: sceneObject writes them after these.
const std::vector<std::string> kObjectOrder = {"template", "name",     "tag",        "layer",    "active",
                                               "static",   "position", "rotation",   "scale",    "overrides",
                                               "components", "children"};

// The search is pinned to position 0, so "//note" is a comment and "a//b" is an ordinary key.
bool isComment(const std::string& key) { return key.rfind("//", 0) == 0; }

// Values that name other things cannot be checked against a default without resolving them;
// only an explicit null (every reference's default) is dropped.
bool isReferenceKind(const std::string& kind) {
    return kind == "object" || kind == "template" || kind.rfind("ref<", 0) == 0 || kind.rfind("asset<", 0) == 0 ||
           kind.rfind("list<ref", 0) == 0 || kind.rfind("list<object", 0) == 0 ||
           kind.rfind("list<template", 0) == 0 || kind.rfind("list<asset", 0) == 0;
}

// Throws for each lookup, so a field that asks for another object or file while it is being probed
// lands in isDefault's catch and is kept in the text.
class NoRefs : public RefResolver {
public:
    SceneObject* object(const std::string&) const override { throw DataError("reference"); }
    TemplateRef templateFile(const std::string&) const override { throw DataError("reference"); }
    TemplateRef templateOf(SceneObject&) const override { throw DataError("reference"); }
    std::shared_ptr<const Asset> asset(const std::string&, const std::string&) const override {
        throw DataError("reference");
    }
};

// Components are made in a world of their own whose hooks never run: a field is at its default
// when the value read into a fresh component writes back the same as an untouched one.
class Defaults {
public:
    Defaults() : batch_(world_.deferCreation()), holder_(world_.createObject("defaults")) {}
    ~Defaults() { world_.clear(); }

    bool isDefault(const TypeInfo& type, const FieldInfo& field, const Json& value) {
        if (value.is_null()) return true;
        if (isReferenceKind(field.type)) return false;
        // Values are read into a new probe each time, because setting one on the pristine
        // component would spoil later comparisons. Probes stay on holder_ until the world is
        // cleared.
        Component* pristine = pristineOf(type);
        Component* probe = holder_->addComponent(type.make());
        try {
            field.set(*probe, value, refs_);
        } catch (const std::exception&) {
            return false;  // the loader will say what is wrong with it
        }
        // Comparing what the getters write, not the raw JSON, makes different spellings equal: for
        // a float field whose default is 2, both 2 and 2.0 are dropped.
        return field.get(*probe) == field.get(*pristine);
    }

private:
    Component* pristineOf(const TypeInfo& type) {
        auto it = pristine_.find(&type);
        if (it != pristine_.end()) return it->second;
        return pristine_[&type] = holder_->addComponent(type.make());
    }

    // The order of these members matters: batch_ comes from world_, and holder_ is created while
    // batch_ holds the hooks back. The destructor empties the world before batch_ is destroyed, so
    // no component is left for a held-back hook.
    World world_;
    World::CreationBatch batch_;
    SceneObject* holder_;
    std::map<const TypeInfo*, Component*> pristine_;
    NoRefs refs_;
};

// True for a list of exactly three numbers that all equal value; despite the name, scale is tested
// against 1.
bool isZero3(const Json& v, double value) {
    if (!v.is_array() || v.size() != 3) return false;
    for (auto& x : v)
        if (!x.is_number() || x.get<double>() != value) return false;
    return true;
}

// Header keys at the loader's defaults. An instance's keys replace its template root's, so
// there they always stay.
bool headerAtDefault(const std::string& key, const Json& v) {
    // The layer may be written as a number or a name, so both spellings of the default are
    // recognised. A key not tested here, such as "name" or "components", is never dropped.
    if (key == "tag") return v == "Untagged";
    if (key == "layer") return v == 0 || v == "Default";
    if (key == "active") return v == true;
    if (key == "static") return v == false;
    if (key == "position" || key == "rotation") return isZero3(v, 0);
    if (key == "scale") return isZero3(v, 1);
    return false;
}

class Formatter {
public:
    // Keys in writing order: nlohmann's objects sort their keys, so the order travels beside them.
    // An object member: a struct of its own rather than a pair, because a pair of a type still
    // being defined is refused by some standard libraries' constructor checks.
    struct Entry;
    using Entries = std::vector<Entry>;
    // With neither isObject nor isArray set, the node is a leaf and scalar holds its value.
    struct Node {
        Json scalar;           // a leaf (or an array/object written as is when `entries` is unused)
        bool isObject = false;
        bool isArray = false;
        bool sceneObject = false;  // never folded onto one line when it has components or children
        Entries entries;           // object members in order
        std::vector<Node> items;   // array items
    };
    struct Entry {
        Entry(std::string key, Node value) : first(std::move(key)), second(std::move(value)) {}
        std::string first;
        Node second;
    };

    // The "objects" key decides the kind of file: with it the document is a scene, without it one
    // template object. In a scene, comment keys come first and other keys after the objects.
    Node document(const Json& doc) {
        if (doc.is_object() && doc.contains("objects")) {
            Node n = object();
            for (auto& [k, v] : doc.items())
                if (isComment(k)) n.entries.emplace_back(k, plain(v));
            n.entries.emplace_back("objects", objectList(doc["objects"], ""));
            for (auto& [k, v] : doc.items())
                if (!isComment(k) && k != "objects") n.entries.emplace_back(k, plain(v));
            return n;
        }
        return sceneObject(doc, "");
    }

    std::string write(const Node& n) {
        std::string out;
        emit(n, 0, out);
        out += "\n";
        return out;
    }

private:
    static Node object() {
        Node n;
        n.isObject = true;
        return n;
    }

    Node plain(const Json& j) {
        Node n;
        if (j.is_object()) {
            // A reference reads best with what it names first: {"ref": "A/B", "component": "T"}.
            n.isObject = true;
            for (const char* first : {"ref", "template", "asset"})
                if (j.contains(first)) n.entries.emplace_back(first, plain(j[first]));
            for (auto& [k, v] : j.items())
                if (k != "ref" && k != "template" && k != "asset") n.entries.emplace_back(k, plain(v));
        } else if (j.is_array()) {
            n.isArray = true;
            for (auto& v : j) n.items.push_back(plain(v));
        } else {
            n.scalar = j;
        }
        return n;
    }

    Node objectList(const Json& list, const std::string& parentPath) {
        if (!list.is_array()) return plain(list);
        Node n;
        n.isArray = true;
        for (auto& o : list) n.items.push_back(sceneObject(o, parentPath));
        return n;
    }

    // The path built here serves error messages alone: a child "Handle" of "Door" is
    // "Door/Handle". An instance without a name goes by its template file, and anything else
    // without one by "?".
    Node sceneObject(const Json& j, const std::string& parentPath) {
        if (!j.is_object()) return plain(j);
        bool instance = j.contains("template");
        std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>()
                           : instance && j["template"].is_string() ? j["template"].get<std::string>()
                                                                   : "?";
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        Node n = object();
        n.sceneObject = true;
        for (auto& [k, v] : j.items())
            if (isComment(k)) n.entries.emplace_back(k, plain(v));
        for (auto& key : kObjectOrder) {
            if (!j.contains(key)) continue;
            const Json& v = j[key];
            if (!instance && headerAtDefault(key, v)) continue;
            // Overrides take the plain branch, with no defaults dropped: a value equal to the
            // component's default may be there to undo what the template sets.
            if (key == "components")
                n.entries.emplace_back(key, components(v, path));
            else if (key == "children")
                n.entries.emplace_back(key, objectList(v, path));
            else
                n.entries.emplace_back(key, plain(v));
        }
        // Unknown keys are written out, not dropped, so formatting loses no data; refusing them is
        // left to the loader.
        for (auto& [k, v] : j.items())
            if (!isComment(k) && std::find(kObjectOrder.begin(), kObjectOrder.end(), k) == kObjectOrder.end())
                n.entries.emplace_back(k, plain(v));
        return n;
    }

    Node components(const Json& list, const std::string& path) {
        if (!list.is_array()) return plain(list);
        Node n;
        n.isArray = true;
        for (auto& c : list) {
            // An entry without a usable type has no field list to order it by, so it is copied as
            // it stands.
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                n.items.push_back(plain(c));
                continue;
            }
            std::string type = c["type"].get<std::string>();
            const TypeInfo* info = Registry::instance().find(type);
            if (!info || !info->make)
                throw DataError("object " + path + ": unknown component type '" + type + "'");
            Node cn = object();
            cn.entries.emplace_back("type", plain(c["type"]));
            for (auto& [k, v] : c.items())
                if (isComment(k)) cn.entries.emplace_back(k, plain(v));
            // Walking the registered fields, not the JSON keys, is what gives the output the
            // registration order.
            for (auto& f : info->fields)
                if (c.contains(f.name) && !defaults_.isDefault(*info, f, c[f.name]))
                    cn.entries.emplace_back(f.name, plain(c[f.name]));
            for (auto& [k, v] : c.items())
                if (k != "type" && !isComment(k) && !info->field(k)) cn.entries.emplace_back(k, plain(v));
            n.items.push_back(std::move(cn));
        }
        return n;
    }

    // Integers are written as they are. Other numbers are narrowed to float first: 2.0 becomes 2,
    // and 0.30000000000000004 becomes 0.3.
    static std::string number(const Json& j) {
        if (j.is_number_integer()) return j.dump();
        double d = j.get<double>();
        // Every number the game reads is single precision: its shortest form loses nothing.
        float f = float(d);
        // The bound of 1e9 keeps the cast well within long long; larger whole values go to
        // to_chars, which may use an exponent.
        if (std::isfinite(f) && f == std::floor(f) && std::fabs(f) < 1e9f) return std::to_string((long long)f);
        char buf[32];
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f);
        return ec == std::errc() ? std::string(buf, p) : j.dump();
    }

    static std::string scalar(const Json& j) {
        if (j.is_number()) return number(j);
        return j.dump(-1, ' ', false, Json::error_handler_t::replace);
    }

    bool mayFold(const Node& n) const {
        if (!n.sceneObject) return true;
        for (auto& [k, v] : n.entries)
            if (k == "components" || k == "children") return false;
        return true;
    }

    // The one-line form, or "" when the node may not be folded.
    std::string inlineForm(const Node& n) const {
        // An empty result can safely mean "do not fold", because no real value is written as
        // nothing: an empty string is two quotes and an empty list is []. One node that may not
        // fold also keeps everything around it from folding.
        if (n.isObject) {
            if (!mayFold(n)) return "";
            if (n.entries.empty()) return "{}";
            std::string s = "{ ";
            for (size_t i = 0; i < n.entries.size(); ++i) {
                std::string v = inlineForm(n.entries[i].second);
                if (v.empty()) return "";
                s += (i ? ", " : "") + scalar(Json(n.entries[i].first)) + ": " + v;
            }
            return s + " }";
        }
        if (n.isArray) {
            std::string s = "[";
            for (size_t i = 0; i < n.items.size(); ++i) {
                std::string v = inlineForm(n.items[i]);
                if (v.empty()) return "";
                s += (i ? ", " : "") + v;
            }
            return s + "]";
        }
        return scalar(n.scalar);
    }

    // The column is taken from the text already written, key included. After four spaces and
    // "position": the column is 16, so a value of up to 104 characters stays on the line. A leaf
    // that is too long is written anyway, since it cannot be split.
    void emit(const Node& n, size_t indent, std::string& out) const {
        size_t lineStart = out.rfind('\n');
        size_t column = out.size() - (lineStart == std::string::npos ? 0 : lineStart + 1);
        std::string one = inlineForm(n);
        if (!one.empty() && column + one.size() <= kLineWidth) {
            out += one;
            return;
        }
        std::string pad(indent + 2, ' ');
        if (n.isObject) {
            out += "{\n";
            for (size_t i = 0; i < n.entries.size(); ++i) {
                out += pad + scalar(Json(n.entries[i].first)) + ": ";
                emit(n.entries[i].second, indent + 2, out);
                out += i + 1 < n.entries.size() ? ",\n" : "\n";
            }
            out += std::string(indent, ' ') + "}";
        } else if (n.isArray) {
            out += "[\n";
            for (size_t i = 0; i < n.items.size(); ++i) {
                out += pad;
                emit(n.items[i], indent + 2, out);
                out += i + 1 < n.items.size() ? ",\n" : "\n";
            }
            out += std::string(indent, ' ') + "]";
        } else {
            out += scalar(n.scalar);
        }
    }

    Defaults defaults_;
};

}  // namespace

std::string formatScene(const Json& doc) {
    Formatter f;
    return f.write(f.document(doc));
}

bool formatSceneFile(const std::string& filePath, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = "format " + displayPath(filePath) + ": " + message;
        return false;
    };
    std::string text;
    Json doc;
    try {
        text = readTextFile(filePath);
        doc = Json::parse(text, nullptr, true, false);
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        // Cuts nlohmann's "[json.exception...] " prefix off the message.
        if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
        return fail("bad JSON: " + what);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    std::string formatted;
    try {
        formatted = formatScene(doc);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    // Text that is already canonical is not written again, so the file keeps its modification
    // time.
    if (formatted == text) return true;
    std::string scratch = filePath + ".formatting";
    {
        // Binary mode writes the same bytes that were compared above. The block closes the stream
        // before the rename, since some platforms refuse to rename an open file.
        std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
        out << formatted;
        // Without the flush, a full disk might not show until the stream closes, after the check
        // below.
        out.flush();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(scratch, ec);
            return fail("cannot write " + scratch);
        }
    }
    std::error_code ec;
    std::filesystem::rename(scratch, filePath, ec);
    if (ec) {
        std::filesystem::remove(scratch, ec);
        return fail("cannot replace the file: " + ec.message());
    }
    return true;
}

}  // namespace engine
