#pragma once
// The registry of component types: each type's name (as scene files write it), its factory, its
// fields (read and written by name as JSON values) and its named operations (zero or one argument).
// Scene files, templates, animation events, UI buttons and the scenario runner all go through it.
//
// A component declares its data once, in a static reflect function:
//
//   void TextLanguage::reflect(TypeBuilder<TextLanguage>& t) {
//       t.field("language", &TextLanguage::language);
//       t.op("Refresh", &TextLanguage::Refresh);
//   }
//   REGISTER_COMPONENT(TextLanguage)   // in the .cpp
#include "platform/core/Component.h"
#include "platform/core/World.h"
#include "platform/reflect/Asset.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

using Json = nlohmann::json;

// A value in data that cannot be used: the message says what was expected.
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Resolves the references that data makes: object paths, templates and asset files.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    virtual SceneObject* object(const std::string& path) const = 0;
    virtual TemplateRef templateFile(const std::string& path) const = 0;
    // A scene object used as a template: copies take its state at the time of copying.
    virtual TemplateRef templateOf(SceneObject& object) const = 0;
    virtual std::shared_ptr<const Asset> asset(const std::string& path, const std::string& kind) const = 0;
    // How a reference to this object is written back (for printing values).
    virtual std::string pathOf(const SceneObject& object) const { return object.path(); }
};

struct FieldInfo {
    FieldInfo() = default;
    FieldInfo(std::string n, std::string t, std::function<Json(const Component&)> g,
              std::function<void(Component&, const Json&, const RefResolver&)> s)
        : name(std::move(n)), type(std::move(t)), get(std::move(g)), set(std::move(s)) {}

    std::string name;
    std::string type;
    std::function<Json(const Component&)> get;
    std::function<void(Component&, const Json&, const RefResolver&)> set;
    bool member = false;  // a plain data member: a fresh component holds its default
    bool shared = false;  // a static of the type: one value for the whole game, read through any component
    std::string unit;     // "m/s", "s", "degrees", ... or ""
    std::optional<double> least, most;

    bool limited() const { return least || most; }
    std::string limitText() const;  // "at least 0", "from 0 to 90"
    // A number outside the limits comes back as the nearest limit; anything else as nullopt.
    std::optional<Json> clampToLimits(const Json& value) const;
};

struct OpInfo {
    std::string name;
    std::string arg;  // "" for none, else the argument's type
    std::function<void(Component&, const Json&, const RefResolver&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;  // null for abstract types
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
    // What a fresh component holds in each field (null where a field is computed or the type
    // cannot be created on its own), in the order of fields.
    std::vector<Json> defaults() const;
};

class Registry {
public:
    static Registry& instance();
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    const TypeInfo* of(const Component& c) const { return find(typeid(c)); }
    std::vector<const TypeInfo*> all() const;  // by name

    // Internal: the registration macro's entry point. Types are built on first use of the registry,
    // so the order of static initialisation does not matter.
    static void enlist(std::function<void(Registry&)> builder);
    // Additions to a type registered elsewhere; they run after every type is added.
    static void enlistExtension(std::function<void(Registry&)> builder);
    void add(TypeInfo info);
    // The registered entry of a type, for extensions; aborts when the type was never registered.
    TypeInfo& entry(std::type_index type);

private:
    void build() const;
    mutable std::vector<TypeInfo> types_;
    mutable bool built_ = false;
};

// The nearest known name to a misspelt one, or "" ("did you mean" hints).
std::string closestName(std::string_view wrong, const std::vector<std::string>& candidates);
// "; did you mean 'x'?" or "".
std::string didYouMean(std::string_view wrong, const std::vector<std::string>& candidates);

// Refuses a key of a data object that is not one of the allowed ones ("WHERE: unknown field 'x'
// (did you mean 'y'?)"). Keys starting with "//" are comments and always allowed.
void checkKnownKeys(const Json& object, const std::vector<std::string>& allowed, const std::string& where);

// The first component of the object whose registered type has the name, or null.
Component* componentOfType(const SceneObject& o, std::string_view typeName);

// Calls a registered operation; throws DataError when it does not exist or the argument is wrong.
void callOperation(Component& c, std::string_view op, const Json& arg, const RefResolver& refs);
// Calls the operation on every component of the object that has it; returns how many had it.
int callOnObject(SceneObject& o, std::string_view op, const Json& arg, const RefResolver& refs);
// A delayed call of a registered operation without arguments, by name; false when it does not exist.
bool invokeByName(Component& c, const std::string& op, float delaySeconds);
// A resolver for data that names only objects of the world (no templates or assets).
class WorldRefs : public RefResolver {
public:
    explicit WorldRefs(const World& w) : world_(w) {}
    SceneObject* object(const std::string& path) const override { return world_.findPath(path); }
    TemplateRef templateFile(const std::string& path) const override;
    TemplateRef templateOf(SceneObject& object) const override;
    std::shared_ptr<const Asset> asset(const std::string& path, const std::string& kind) const override;

private:
    const World& world_;
};

}  // namespace engine

#include "platform/reflect/FieldCodec.h"

namespace engine {

// Documents a registered field further: t.field("m_WalkSpeed", &P::m_WalkSpeed).unit("m/s").atLeast(0).
// A scene value outside the limits is brought to the nearest one, with a warning.
class FieldSpec {
public:
    FieldSpec(TypeInfo& info, size_t index) : info_(info), index_(index) {}
    FieldSpec& unit(std::string u) {
        info_.fields[index_].unit = std::move(u);
        return *this;
    }
    FieldSpec& atLeast(double v) {
        info_.fields[index_].least = v;
        return *this;
    }
    FieldSpec& atMost(double v) {
        info_.fields[index_].most = v;
        return *this;
    }
    FieldSpec& between(double lo, double hi) { return atLeast(lo).atMost(hi); }

private:
    TypeInfo& info_;
    size_t index_;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class C, class M>
        requires std::is_base_of_v<C, T>
    FieldSpec field(std::string name, M C::*member) {
        FieldInfo f{std::move(name), FieldCodec<M>::typeName(),
                    [member](const Component& c) { return FieldCodec<M>::write(static_cast<const T&>(c).*member); },
                    [member](Component& c, const Json& j, const RefResolver& r) {
                        FieldCodec<M>::read(static_cast<T&>(c).*member, j, r);
                    }};
        f.member = true;
        return add(std::move(f));
    }

    // A static of the type (&T::isGarden): read and written through any component of the type.
    template <class M>
    FieldSpec field(std::string name, M* shared) {
        FieldInfo f{std::move(name), FieldCodec<M>::typeName(),
                    [shared](const Component&) { return FieldCodec<M>::write(*shared); },
                    [shared](Component&, const Json& j, const RefResolver& r) { FieldCodec<M>::read(*shared, j, r); }};
        f.member = true;
        f.shared = true;
        return add(std::move(f));
    }

    // A field read and written through functions (for state kept in another shape).
    template <class V>
    FieldSpec property(std::string name, std::function<V(const T&)> get, std::function<void(T&, V)> set) {
        return add(FieldInfo{std::move(name), FieldCodec<V>::typeName(),
                             [get](const Component& c) { return FieldCodec<V>::write(get(static_cast<const T&>(c))); },
                             [set](Component& c, const Json& j, const RefResolver& r) {
                                 V v{};
                                 FieldCodec<V>::read(v, j, r);
                                 set(static_cast<T&>(c), std::move(v));
                             }});
    }

    template <class C, class R>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(std::string name, R (C::*fn)()) {
        info_.ops.push_back(OpInfo{std::move(name), "",
                                   [fn](Component& c, const Json&, const RefResolver&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }

    template <class C, class R, class A>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(std::string name, R (C::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        info_.ops.push_back(OpInfo{std::move(name), FieldCodec<Arg>::typeName(),
                                   [fn](Component& c, const Json& j, const RefResolver& r) {
                                       Arg a{};
                                       FieldCodec<Arg>::read(a, j, r);
                                       (static_cast<T&>(c).*fn)(a);
                                   }});
        return *this;
    }

private:
    FieldSpec add(FieldInfo f) {
        info_.fields.push_back(std::move(f));
        return FieldSpec(info_, info_.fields.size() - 1);
    }
    TypeInfo& info_;
};

template <class T>
void registerType(Registry& r, const char* name) {
    TypeInfo info;
    info.name = name;
    info.type = typeid(T);
    if constexpr (!std::is_abstract_v<T>) info.make = [] { return std::unique_ptr<Component>(new T()); };
    TypeBuilder<T> b(info);
    T::reflect(b);
    r.add(std::move(info));
}

// More fields and operations for a type that another file registers: a class whose parts live in
// files of their own keeps one name for scenes.
template <class T>
struct AutoExtend {
    explicit AutoExtend(void (*extend)(TypeBuilder<T>&)) {
        Registry::enlistExtension([extend](Registry& r) {
            TypeBuilder<T> b(r.entry(typeid(T)));
            extend(b);
        });
    }
};

template <class T>
struct AutoRegister {
    explicit AutoRegister(const char* name) {
        Registry::enlist([name](Registry& r) { registerType<T>(r, name); });
    }
};

}  // namespace engine

#define REGISTER_COMPONENT_NAMED(T, NAME) \
    static const ::engine::AutoRegister<T> autoRegister_##T##_{NAME};
#define REGISTER_COMPONENT(T) REGISTER_COMPONENT_NAMED(T, #T)
// Adds what FN (a function taking TypeBuilder<T>&) declares to the registered type T.
#define EXTEND_COMPONENT(T, FN) \
    static const ::engine::AutoExtend<T> autoExtend_##T##_{FN};
