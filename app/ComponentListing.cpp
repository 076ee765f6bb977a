/*
 * Prints what the component registry holds as plain text, either the bare type names or one type
 * with its fields and operations. Both entry points read the same registry instance and write to
 * the stream they are given; a failed lookup alone writes to err. Field defaults pass through one
 * recursive formatter, so numbers nested in arrays and objects look the same as those on their
 * own.
 */
#include "app/ComponentListing.h"

#include "platform/reflect/Registry.h"

#include <charconv>

namespace {

// Fields hold 32-bit floats: 0.7 is shown as 0.7, not as the double nearest to that float.
std::string shown(const engine::Json& j) {
    if (j.is_number_float()) {
        char buf[32];
        // Given a float, to_chars writes the fewest digits that read back as the same float: a
        // stored 0.699999988079071 comes out as 0.7.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, float(j.get<double>()));
        return ec == std::errc() ? std::string(buf, end) : j.dump();
    }
    if (j.is_array() || j.is_object()) {
        std::string out = j.is_array() ? "[" : "{";
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) out += ", ";
            first = false;
            // The key goes through Json so that quotes and backslashes in it are escaped.
            if (j.is_object()) out += engine::Json(it.key()).dump() + ": ";
            out += shown(*it);
        }
        return out + (j.is_array() ? "]" : "}");
    }
    return j.dump();
}

}  // namespace

void listComponents(std::ostream& out) {
    for (const engine::TypeInfo* t : engine::Registry::instance().all()) out << t->name << "\n";
}

bool describeComponent(const std::string& type, std::ostream& out, std::ostream& err) {
    auto& registry = engine::Registry::instance();
    const engine::TypeInfo* t = registry.find(type);
    if (!t) {
        std::vector<std::string> names;
        for (auto* x : registry.all()) names.push_back(x->name);
        err << "unknown component type '" << type << "'" << engine::didYouMean(type, names)
            << "; --list-components prints them all\n";
        return false;
    }
    out << t->name << (t->make ? "" : " (cannot be created on its own)") << "\n";
    // name: type = default unit, limit
    out << "fields:\n";
    // Runs parallel to t->fields: entry i is the default of field i, so it needs an entry for each
    // field.
    std::vector<engine::Json> defaults = t->defaults();
    for (size_t i = 0; i < t->fields.size(); ++i) {
        const engine::FieldInfo& f = t->fields[i];
        out << "  " << f.name << ": " << f.type << (f.shared ? " (shared by the whole game)" : "");
        // A null default is printed, as null, only when the field has member set; otherwise the "=
        // ..." part is left out.
        if (!defaults[i].is_null() || f.member) out << " = " << shown(defaults[i]);
        if (!f.unit.empty()) out << " " << f.unit;
        if (f.limited()) out << ", " << f.limitText();
        out << "\n";
    }
    out << "operations:\n";
    if (t->ops.empty()) out << "  (none)\n";
    for (auto& o : t->ops) out << "  " << o.name << "(" << o.arg << ")\n";
    return true;
}
