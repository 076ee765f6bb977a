/*
 * Holds the table of component types with their fields and operations, and the lookups that let
 * data refer to them by name. Static initialisers only queue builder functions; the first
 * Registry::instance() runs them, types before extensions, and later calls find the table ready.
 * An operation call goes from the component to its TypeInfo, to the OpInfo with the given name,
 * and to the stored function, which receives the JSON argument and a resolver for references. The
 * codec functions that need this table or the resolver follow, and last a separate map of asset
 * loaders, which needs no build step.
 */
#include "platform/reflect/Registry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <deque>
#include <map>

namespace engine {

namespace {
// The list is local to a function so that it exists as soon as another file's static initialiser
// asks for it, whichever file is initialised first.
std::vector<std::function<void(Registry&)>>& enlisted() {
    static std::vector<std::function<void(Registry&)>> list;
    return list;
}
std::vector<std::function<void(Registry&)>>& extensions() {
    static std::vector<std::function<void(Registry&)>> list;
    return list;
}
}  // namespace

// Building is a separate step after r is constructed, so a builder may itself call instance(): it
// gets the same object, and build returns at once.
Registry& Registry::instance() {
    static Registry r;
    r.build();
    return r;
}

// The builder is only stored here. It has to be queued before the first instance() call, because
// build reads the lists once and a later entry would never run.
void Registry::enlist(std::function<void(Registry&)> builder) { enlisted().push_back(std::move(builder)); }
void Registry::enlistExtension(std::function<void(Registry&)> builder) {
    extensions().push_back(std::move(builder));
}

// For builders that extend a type already in the table. Finding none is a mistake in the program
// and not in data, so it stops the process instead of throwing.
TypeInfo& Registry::entry(std::type_index type) {
    for (auto& t : types_)
        if (t.type == type) return t;
    std::fprintf(stderr, "registry: an extension of %s, which is not registered\n", type.name());
    std::abort();
}

void Registry::build() const {
    if (built_) return;
    // Set before the builders run, or a builder that calls instance() would start the build again
    // without end.
    built_ = true;
    auto& self = const_cast<Registry&>(*this);
    for (auto& b : enlisted()) b(self);
    // Static initialisation runs in no fixed order across files, so additions wait for every type.
    for (auto& e : extensions()) e(self);
}

void Registry::add(TypeInfo info) {
    // Every component has an enabled state.
    if (!info.field("enabled")) {
        // Placed at the front, so "enabled" is the first field of a type that does not declare one
        // itself. Its setter reads into a local first, so a value that is not a boolean throws
        // before the component is touched.
        info.fields.insert(info.fields.begin(),
                           FieldInfo{"enabled", "bool", [](const Component& c) { return Json(c.enabled()); },
                                     [](Component& c, const Json& j, const RefResolver& r) {
                                         bool v = true;
                                         FieldCodec<bool>::read(v, j, r);
                                         c.setEnabled(v);
                                     }});
        // Marks the field as one that defaults() may read from a newly made component.
        info.fields.front().member = true;
    }
    types_.push_back(std::move(info));
}

const TypeInfo* Registry::find(std::string_view name) const {
    // The pointer returned leads into types_, and Component::typeName keeps such a pointer too, so
    // entries must stay where they are once lookups have begun.
    for (auto& t : types_)
        if (t.name == name) return &t;
    return nullptr;
}

const TypeInfo* Registry::find(std::type_index type) const {
    for (auto& t : types_)
        if (t.type == type) return &t;
    return nullptr;
}

std::vector<const TypeInfo*> Registry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& t : types_) out.push_back(&t);
    // Types are stored in the order their builders ran, which can differ from one build of the
    // program to the next; sorting by name gives callers a steady order.
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

// Gives one value per field, at the same index as in fields. The values come from a component made
// only for this and dropped afterwards. Fields not marked member stay null, as do all of them when
// the type has no make function.
std::vector<Json> TypeInfo::defaults() const {
    std::vector<Json> out(fields.size());
    if (!make) return out;
    std::unique_ptr<Component> fresh = make();
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].member) out[i] = fields[i].get(*fresh);
    return out;
}

namespace {
// Whole limits are written and used as integers, so that integer fields take them.
Json limitJson(double v) { return v == std::floor(v) && std::fabs(v) < 1e15 ? Json((long long)v) : Json(v); }
}  // namespace

// Whole limits print without a fraction: 0 and 10 give "from 0 to 10", and 0.5 alone as the lower
// limit gives "at least 0.5".
std::string FieldInfo::limitText() const {
    auto num = [](double v) { return limitJson(v).dump(); };
    if (least && most) return "from " + num(*least) + " to " + num(*most);
    if (least) return "at least " + num(*least);
    if (most) return "at most " + num(*most);
    return "";
}

// Returns a value only when there is something to correct: with limits 0 and 10, 12 gives 10 and
// -1 gives 0. A number inside the limits, the limits themselves, a value that is no number and a
// field without limits all give nullopt.
std::optional<Json> FieldInfo::clampToLimits(const Json& value) const {
    if (!value.is_number() || !limited()) return std::nullopt;
    double v = value.get<double>();
    if (least && v < *least) return limitJson(*least);
    if (most && v > *most) return limitJson(*most);
    return std::nullopt;
}

// Compares registered names, so the name of a base class does not find a derived component. With
// several of one type, the first in the object's list is returned.
Component* componentOfType(const SceneObject& o, std::string_view typeName) {
    for (auto& c : o.components())
        if (c->typeName() == typeName) return c.get();
    return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

const std::string& Component::typeName() const {
    // The lookup runs once for each component and the pointer is kept. An unregistered type gets a
    // shared empty string, so callers have a valid reference either way.
    if (!typeName_) {
        static const std::string unknown;
        const TypeInfo* t = Registry::instance().of(*this);
        typeName_ = t ? &t->name : &unknown;
    }
    return *typeName_;
}

// Counts the single-letter insertions, deletions and replacements that turn a into b, ignoring
// case: "Sped" to "speed" is 1. Only two rows of the table are kept; prev[j] is the distance from
// the letters of a handled so far to the first j letters of b.
static size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t sub = prev[j - 1] + (std::tolower(a[i - 1]) == std::tolower(b[j - 1]) ? 0 : 1);
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, sub});
        }
        // The finished row becomes prev, which is why the result is read from prev after the loop,
        // also when a is empty.
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

std::string closestName(std::string_view wrong, const std::vector<std::string>& candidates) {
    std::string best;
    // No name of ours is this long; a longer one is not a slip of the finger, and comparing it
    // would cost its length times every candidate's.
    if (wrong.size() > 64) return best;
    // One more than the largest distance accepted, since the tests below ask for less. For
    // "healht", 6 letters, the limit is 2, and "health" is just within it; a name of 12 letters
    // may be 4 off. Each better match lowers the bound, and on a tie the earlier candidate stays.
    size_t bestDist = std::max<size_t>(2, wrong.size() / 3) + 1;
    for (auto& c : candidates) {
        // The distance is at least the difference in length.
        size_t gap = c.size() > wrong.size() ? c.size() - wrong.size() : wrong.size() - c.size();
        if (gap >= bestDist) continue;
        size_t d = editDistance(wrong, c);
        if (d < bestDist) {
            bestDist = d;
            best = c;
        }
    }
    return best;
}

// The text starts with a space so that it can be appended straight to a message, and is empty when
// no candidate is close.
std::string didYouMean(std::string_view wrong, const std::vector<std::string>& candidates) {
    std::string c = closestName(wrong, candidates);
    return c.empty() ? "" : " (did you mean " + quotedName(c) + "?)";
}

void checkKnownKeys(const Json& object, const std::vector<std::string>& allowed, const std::string& where,
                    std::string_view noun) {
    if (std::string bad = unknownKey(object, allowed, noun); !bad.empty()) throw DataError(where + bad);
}

void callOperation(Component& c, std::string_view op, const Json& arg, const RefResolver& refs) {
    const TypeInfo* t = Registry::instance().of(c);
    if (!t) throw DataError("component type is not registered");
    const OpInfo* o = t->op(op);
    if (!o) {
        std::vector<std::string> names;
        for (auto& x : t->ops) names.push_back(x.name);
        throw DataError(t->name + " has no operation " + quotedName(op) + didYouMean(op, names));
    }
    // Only a DataError gains the type and operation names; other exceptions pass through as they
    // are.
    try {
        o->call(c, arg, refs);
    } catch (const DataError& e) {
        throw DataError(t->name + "." + o->name + ": argument: " + e.what());
    }
}

namespace {
// The copies callOnObject walks, kept from call to call so that an animation event allocates
// nothing: one list for each call made from inside another's operation, at stable addresses.
struct CallLists {
    std::deque<std::vector<Ref<Component>>> lists;
    size_t depth = 0;
};
// Each thread has its own lists and depth, so calls on different threads do not share a copy.
thread_local CallLists callLists;

class BorrowedList {
public:
    BorrowedList() {
        // depth is the index of the next free list. The outermost call takes list 0; an operation
        // that calls callOnObject again takes list 1, which is created the first time that depth
        // is reached and reused afterwards.
        if (callLists.lists.size() <= callLists.depth) callLists.lists.emplace_back();
        list_ = &callLists.lists[callLists.depth++];
    }
    ~BorrowedList() {
        // The destructor also runs when an operation throws, so the depth is right again for the
        // next call.
        list_->clear();  // the references go, the storage stays
        --callLists.depth;
    }
    // A copy would clear the same list and lower depth a second time.
    BorrowedList(const BorrowedList&) = delete;
    BorrowedList& operator=(const BorrowedList&) = delete;
    std::vector<Ref<Component>>& operator*() { return *list_; }

private:
    std::vector<Ref<Component>>* list_;
};
}  // namespace

// Runs the operation on each component that has it and returns how many ran; 0 means none did.
// Components added meanwhile are not in the copy and are not called. An exception from one
// operation goes to the caller and the remaining components are skipped.
int callOnObject(SceneObject& o, std::string_view op, const Json& arg, const RefResolver& refs) {
    int count = 0;
    // Copy the list: an operation may add components to the object.
    BorrowedList borrowed;
    std::vector<Ref<Component>>& comps = *borrowed;
    for (auto& c : o.components()) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.get();
        // An earlier operation in this loop may have left the reference empty.
        if (!c) continue;
        const TypeInfo* t = Registry::instance().of(*c);
        const OpInfo* info = t ? t->op(op) : nullptr;
        if (!info) continue;
        info->call(*c, arg, refs);
        ++count;
    }
    return count;
}

// Schedules an operation that takes no argument. False means that nothing was scheduled, because
// the type is not registered, has no such operation, or the operation expects an argument.
bool invokeByName(Component& c, const std::string& op, float delaySeconds) {
    const TypeInfo* t = Registry::instance().of(c);
    const OpInfo* info = t ? t->op(op) : nullptr;
    if (!info || !info->arg.empty()) return false;
    auto call = info->call;
    Component* self = &c;
    // The resolver is made when the call runs, so it takes the component's world at that time and
    // not at the time of scheduling.
    c.invokeFunction([self, call] { call(*self, Json(), WorldRefs(self->world())); }, op, delaySeconds);
    return true;
}

// This resolver and the two below refuse what cannot be named through WorldRefs, so an argument
// holding a template or an asset ends in a clear DataError.
TemplateRef WorldRefs::templateFile(const std::string& path) const {
    throw DataError("templates cannot be named here (" + quotedName(path) + ")");
}

TemplateRef WorldRefs::templateOf(SceneObject& object) const {
    throw DataError("objects cannot be used as templates here (" + quotedName(object.path()) + ")");
}

std::shared_ptr<const Asset> WorldRefs::asset(const std::string& path, const std::string&) const {
    throw DataError("assets cannot be named here (" + quotedName(path) + ")");
}

// --- codecs --------------------------------------------------------------------------------

std::string jsonKind(const Json& j) {
    // Simple values are quoted with their kind, as in "an integer (5)"; lists and objects are only
    // named, since their contents would crowd the message.
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean (" + excerpt(j) + ")";
        case Json::value_t::string: return "a string (" + excerpt(j) + ")";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer (" + excerpt(j) + ")";
        case Json::value_t::number_float: return "a number (" + excerpt(j) + ")";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "a value of another kind";
    }
}

std::string refPath(const Json& j) {
    // The key is tested before it is read, because the library's [] on a const object requires the
    // key to exist. Other keys are ignored, which leaves room for "component" beside "ref".
    if (j.is_object() && j.contains("ref") && j["ref"].is_string()) return j["ref"].get<std::string>();
    throw DataError("expected a reference {\"ref\": \"Path/To/Object\"}, got " + jsonKind(j));
}

Json writeRef(const SceneObject* o) {
    if (!o) return nullptr;
    return Json{{"ref", o->path()}};
}

void FieldCodec<Ref<SceneObject>>::read(Ref<SceneObject>& v, const Json& j, const RefResolver& r) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    std::string path = refPath(j);
    SceneObject* o = r.object(path);
    // v is assigned only after this test, so a path that leads nowhere leaves the old reference in
    // place.
    if (!o) throw DataError("reference to nothing: no object at " + quotedName(path));
    v = o;
}

std::string componentTypeLabel(const std::type_info& t) {
    if (const TypeInfo* info = Registry::instance().find(std::type_index(t))) return info->name;
    int status = 0;
    char* demangled = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : t.name();
    // The demangler allocates its result with malloc, so it is released with free, after the text
    // has been copied into name. When demangling fails the pointer is null, which free accepts.
    std::free(demangled);
    if (name.rfind("engine::", 0) == 0) name = name.substr(8);
    return name;
}

Component* findComponentForRef(SceneObject& o, const Json& j, const std::type_info& wanted, bool (*matches)(Component*)) {
    std::string typeName;
    if (j.contains("component")) {
        if (!j["component"].is_string()) throw DataError("\"component\" must be a type name");
        typeName = j["component"].get<std::string>();
        // Checked before the search, so that a misspelt type is reported as unknown and not as
        // missing from the object.
        if (!Registry::instance().find(typeName)) throw DataError("unknown component type " + quotedName(typeName));
    }
    for (auto& c : o.components()) {
        // A component must pass the field's own type test and, when a name is given, have exactly
        // that type. The first one to satisfy both is returned; wanted is used only to word the
        // error.
        if (!matches(c.get())) continue;
        if (!typeName.empty() && c->typeName() != typeName) continue;
        return c.get();
    }
    throw DataError("reference to nothing: object " + quotedName(o.path()) + " has no " +
                    (typeName.empty() ? componentTypeLabel(wanted) : quotedName(typeName)));
}

Json FieldCodec<TemplateRef>::write(const TemplateRef& t) {
    if (!t) return nullptr;
    return Json{{"template", t->describe()}};
}

void FieldCodec<TemplateRef>::read(TemplateRef& v, const Json& j, const RefResolver& r) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    // When both keys are present, "template" wins and "ref" is not looked at.
    if (j.is_object() && j.contains("template") && j["template"].is_string()) {
        v = r.templateFile(j["template"].get<std::string>());
        return;
    }
    if (j.is_object() && j.contains("ref")) {
        Ref<SceneObject> o;
        FieldCodec<Ref<SceneObject>>::read(o, j, r);
        // o is set here: null data returned earlier, and the object codec throws when the path
        // finds nothing.
        v = r.templateOf(*o);
        return;
    }
    throw DataError("expected a template {\"template\": \"templates/file.json\"} or {\"ref\": path}, got " + jsonKind(j));
}

// Turns the accepted spellings into one call of the resolver, with kind telling it which sort of
// asset the field takes. Null means no asset and never reaches the resolver.
std::shared_ptr<const Asset> readAsset(const Json& j, const RefResolver& r, const std::string& kind) {
    if (j.is_null()) return nullptr;
    if (j.is_string()) return r.asset(j.get<std::string>(), kind);
    if (j.is_object() && j.contains("asset") && j["asset"].is_string()) return r.asset(j["asset"].get<std::string>(), kind);
    throw DataError("expected an asset {\"asset\": \"path.json\"}, got " + jsonKind(j));
}

}  // namespace engine

namespace engine {

namespace {
std::map<std::string, AssetLoader>& assetKinds() {
    static std::map<std::string, AssetLoader> kinds;
    return kinds;
}
}  // namespace

// Registering a kind again replaces its loader.
void registerAssetKind(const std::string& kind, AssetLoader loader) { assetKinds()[kind] = std::move(loader); }

const AssetLoader* findAssetLoader(const std::string& kind) {
    auto it = assetKinds().find(kind);
    // The pointer stays valid while other kinds are registered, because a std::map does not move
    // its entries.
    return it == assetKinds().end() ? nullptr : &it->second;
}

}  // namespace engine
