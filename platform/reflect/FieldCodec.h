/*
 * Converts the values of component fields and operation arguments to JSON and back, with the codec
 * picked at compile time from the C++ type. Compound codecs lean on simpler ones: a list uses its
 * item's codec, a rotation the Vec3 one, a component reference the object one. A read checks the
 * JSON before taking a value and throws DataError on a mismatch; the message tells what was
 * expected and what came, but not which field, so the caller has to add that. References to
 * objects, templates and assets are looked up through the RefResolver handed down with each read.
 */
#pragma once
// How each kind of field is written in data and read back. A specialisation gives
//   static std::string typeName();
//   static Json write(const T&);
//   static void read(T&, const Json&, const RefResolver&);   // throws DataError
// Enumerations become strings through EnumNames<E>; new field kinds add a specialisation.
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// Enable is left at void by users of the template. A specialisation for a whole family of types
// puts an enable_if there, which removes it for types outside the family; two families that both
// accept a type would make the choice ambiguous.
template <class T, class Enable = void>
struct FieldCodec;  // no codec for this field type: add a specialisation

// For an enumeration used in fields: a list of {value, name}.
template <class E>
struct EnumNames;

std::string jsonKind(const Json& j);

template <>
struct FieldCodec<bool> {
    static std::string typeName() { return "bool"; }
    static Json write(bool v) { return v; }
    static void read(bool& v, const Json& j, const RefResolver&) {
        // The type is tested first because the library's get would throw its own exception on a
        // mismatch, and callers that add the place to a message catch DataError.
        if (!j.is_boolean()) throw DataError("expected true or false, got " + jsonKind(j));
        v = j.get<bool>();
    }
};

namespace detail {
// A number from data: finite and within the type's range ("1e39" would become a float's infinity).
template <class F = float>
F finiteFloat(const Json& j, const char* what) {
    if (!j.is_number()) throw DataError(std::string("expected ") + what + ", got " + jsonKind(j));
    double d = j.get<double>();
    // The range is tested on the double, before the cast, since casting a double beyond the
    // target's range is undefined. For a float the limit is about 3.4e38, so 1e39 is refused here
    // although it is a finite double.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<F>::max()))
        throw DataError("number " + excerpt(j) + " is too large");
    return static_cast<F>(d);
}
}  // namespace detail

// Accepts any JSON number that is whole and fits I, however it was written: 3 and 3.0 both give 3,
// while 3.5 is refused. Numbers out of range throw instead of wrapping.
template <class I>
struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static std::string typeName() { return "int"; }
    static Json write(I v) { return v; }
    static void read(I& v, const Json& j, const RefResolver&) {
        using L = std::numeric_limits<I>;
        auto outOfRange = [&] {
            return DataError("integer " + excerpt(j) + " is out of range (" + std::to_string(L::min()) + " to " +
                             std::to_string(L::max()) + ")");
        };
        // Unsigned first: 18446744073709551615 read as a signed number would wrap to -1.
        if (j.is_number_unsigned()) {
            auto x = j.get<unsigned long long>();
            // Example: 300 read into an 8-bit unsigned field is above 255 and throws, where the
            // bare cast below would give 44.
            if (x > static_cast<unsigned long long>(L::max())) throw outOfRange();
            v = I(x);
            return;
        }
        // The library also counts unsigned numbers as integers, so this branch is right only after
        // the unsigned one has returned. What arrives here is a negative number, or a signed value
        // that was put into the Json by code.
        if (j.is_number_integer()) {
            auto x = j.get<long long>();
            if (x < (long long)L::min() || (x > 0 && static_cast<unsigned long long>(x) > static_cast<unsigned long long>(L::max())))
                throw outOfRange();
            v = I(x);
            return;
        }
        if (j.is_number_float()) {
            double d = j.get<double>();
            // A fraction falls through to the final throw and is reported as "expected an integer,
            // got a number (3.5)"; a whole number that is too large gets the range message
            // instead.
            if (std::isfinite(d) && d == std::floor(d)) {
                if (d < static_cast<double>(L::min()) || d > static_cast<double>(L::max())) throw outOfRange();
                v = I(d);
                return;
            }
        }
        throw DataError("expected an integer, got " + jsonKind(j));
    }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static std::string typeName() { return "float"; }
    // JSON has no infinity or NaN, so such a value is written as null.
    static Json write(F v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }
    static void read(F& v, const Json& j, const RefResolver&) { v = detail::finiteFloat<F>(j, "a number"); }
};

template <>
struct FieldCodec<std::string> {
    static std::string typeName() { return "string"; }
    static Json write(const std::string& v) { return v; }
    static void read(std::string& v, const Json& j, const RefResolver&) {
        if (!j.is_string()) throw DataError("expected a string, got " + jsonKind(j));
        v = j.get<std::string>();
    }
};

namespace detail {
// Fills N consecutive floats starting at out, from a list of exactly N numbers. The values are
// stored as they are read, so when the third item is bad the first two are already replaced. The
// text in what, such as "[x, y]", serves both for a wrong length and for a wrong item.
template <int N>
void readFloats(float* out, const Json& j, const char* what) {
    if (!j.is_array() || j.size() != N) throw DataError(std::string("expected ") + what + ", got " + jsonKind(j));
    for (int i = 0; i < N; ++i) out[i] = finiteFloat(j[i], what);
}
}  // namespace detail

template <>
struct FieldCodec<Vec2> {
    static std::string typeName() { return "vec2"; }
    static Json write(Vec2 v) { return Json::array({v.x, v.y}); }
    static void read(Vec2& v, const Json& j, const RefResolver&) { detail::readFloats<2>(&v.x, j, "[x, y]"); }
};

template <>
struct FieldCodec<Vec3> {
    static std::string typeName() { return "vec3"; }
    static Json write(Vec3 v) { return Json::array({v.x, v.y, v.z}); }
    static void read(Vec3& v, const Json& j, const RefResolver&) { detail::readFloats<3>(&v.x, j, "[x, y, z]"); }
};

template <>
struct FieldCodec<Vec4> {
    static std::string typeName() { return "vec4"; }
    static Json write(Vec4 v) { return Json::array({v.x, v.y, v.z, v.w}); }
    static void read(Vec4& v, const Json& j, const RefResolver&) { detail::readFloats<4>(&v.x, j, "[x, y, z, w]"); }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
    static std::string typeName() { return "rotation"; }
    static Json write(Quat q) { return FieldCodec<Vec3>::write(quat::toEuler(q)); }
    // The angles go into a temporary first, so q keeps its value when the list is bad.
    static void read(Quat& q, const Json& j, const RefResolver& r) {
        Vec3 e;
        FieldCodec<Vec3>::read(e, j, r);
        q = quat::euler(e);
    }
};

template <>
struct FieldCodec<Color> {
    static std::string typeName() { return "color"; }
    static Json write(const Color& c) { return toHex(c); }
    static void read(Color& c, const Json& j, const RefResolver&) {
        // A string that does not parse as a colour is no error yet: it fails the list test too and
        // reaches the throw below, which quotes it.
        if (j.is_string() && parseColor(j.get<std::string>(), c)) return;
        if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
            // Alpha starts at 1, so a list of three is opaque: [1, 0, 0] becomes {1, 0, 0, 1}.
            // Components are checked for being finite, not for lying between 0 and 1.
            float v[4] = {1, 1, 1, 1};
            for (size_t i = 0; i < j.size(); ++i) v[i] = detail::finiteFloat(j[i], "a colour");
            c = {v[0], v[1], v[2], v[3]};
            return;
        }
        throw DataError("expected a colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]), got " + excerpt(j));
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string typeName() { return "list<" + FieldCodec<T>::typeName() + ">"; }
    static Json write(const std::vector<T>& v) {
        Json out = Json::array();
        for (const auto& x : v) out.push_back(FieldCodec<T>::write(x));
        return out;
    }
    static void read(std::vector<T>& v, const Json& j, const RefResolver& r) {
        if (!j.is_array()) throw DataError("expected a list, got " + jsonKind(j));
        // The items are read into a new list that replaces v only at the end, so one bad item
        // leaves the old list whole.
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                FieldCodec<T>::read(out[i], j[i], r);
            } catch (const DataError& e) {
                // Puts the index, counted from 0, before the message. Nested lists add one prefix
                // per level, as in "item 0: item 2: expected a string, got null".
                throw DataError("item " + std::to_string(i) + ": " + e.what());
            }
        }
        v = std::move(out);
    }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    // Lists the allowed names in the order of the table, such as "enum(open|closed)". The read
    // error below shows this same text.
    static std::string typeName() {
        std::string s = "enum(";
        bool first = true;
        for (auto& [value, name] : EnumNames<E>::names) {
            s += (first ? "" : "|") + std::string(name);
            first = false;
        }
        return s + ")";
    }
    static Json write(E v) {
        for (auto& [value, name] : EnumNames<E>::names)
            if (value == v) return std::string(name);
        // A value that the table does not list has no name to write, so its number is written
        // instead.
        return int(v);
    }
    static void read(E& v, const Json& j, const RefResolver&) {
        if (j.is_string()) {
            for (auto& [value, name] : EnumNames<E>::names)
                if (name == j.get<std::string>()) {
                    // Names must match exactly, upper and lower case included; if the table gave
                    // one name twice, the first entry would win.
                    v = value;
                    return;
                }
        }
        throw DataError("expected one of " + typeName() + ", got " + excerpt(j));
    }
};

// References to scene objects: {"ref": "Path/To/Object"} or null.
std::string refPath(const Json& j);  // throws DataError
Json writeRef(const SceneObject* o);

template <>
struct FieldCodec<Ref<SceneObject>> {
    static std::string typeName() { return "object"; }
    static Json write(const Ref<SceneObject>& r) { return writeRef(r.get()); }
    static void read(Ref<SceneObject>& v, const Json& j, const RefResolver& r);
};

// An operation argument naming an object.
template <>
struct FieldCodec<SceneObject*> {
    static std::string typeName() { return "object"; }
    static Json write(SceneObject* o) { return writeRef(o); }
    // A null argument reaches the operation as a null pointer, so the operation has to allow for
    // it; a path that leads to no object throws before the operation runs.
    static void read(SceneObject*& v, const Json& j, const RefResolver& r) {
        Ref<SceneObject> ref;
        FieldCodec<Ref<SceneObject>>::read(ref, j, r);
        v = ref.get();
    }
};

// The component of a type on the referenced object: {"ref": path, "component": "Type"} (the type
// may be left out when the field's own type names it).
Component* findComponentForRef(SceneObject& o, const Json& j, const std::type_info& wanted,
                               bool (*matches)(Component*));
std::string componentTypeLabel(const std::type_info& t);

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string typeName() { return "ref<" + componentTypeLabel(typeid(T)) + ">"; }
    static Json write(const Ref<T>& r) {
        T* c = r.get();
        if (!c) return nullptr;
        Json j = writeRef(&c->object());
        // This is the name of the component's actual type, not of T. When T is a base class, the
        // read can then pick the same derived type again among the object's components.
        j["component"] = c->typeName();
        return j;
    }
    static void read(Ref<T>& v, const Json& j, const RefResolver& r) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        Ref<SceneObject> o;
        FieldCodec<Ref<SceneObject>>::read(o, j, r);
        // Dereferencing o is sound because null has returned above and the object codec throws
        // when it finds nothing. The lambda captures nothing, so it converts to a plain function
        // pointer; that lets an ordinary function do the search while the test for T stays here. A
        // component is returned only after passing this test, which is what the static_cast below
        // relies on.
        Component* c = findComponentForRef(*o, j, typeid(T), [](Component* x) { return dynamic_cast<T*>(x) != nullptr; });
        v = static_cast<T*>(c);
    }
};

// Templates: {"template": "templates/file.json"} or a scene object {"ref": path} copied as it is.
template <>
struct FieldCodec<TemplateRef> {
    static std::string typeName() { return "template"; }
    static Json write(const TemplateRef& t);
    static void read(TemplateRef& v, const Json& j, const RefResolver& r);
};

// Assets: {"asset": "items/key.json"} (or the path alone as a string).
std::shared_ptr<const Asset> readAsset(const Json& j, const RefResolver& r, const std::string& kind);

template <class A>
struct FieldCodec<std::shared_ptr<const A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static std::string typeName() { return "asset<" + std::string(A::kKind) + ">"; }
    static Json write(const std::shared_ptr<const A>& a) { return a ? Json{{"asset", a->path}} : Json(nullptr); }
    static void read(std::shared_ptr<const A>& v, const Json& j, const RefResolver& r) {
        // The resolver returns a plain Asset, so the cast decides whether it is of the field's
        // type. Null data gives a null base and clears the field; a non-null base that fails the
        // cast is an asset of another kind and throws, leaving v as it was.
        auto base = readAsset(j, r, A::kKind);
        auto typed = std::dynamic_pointer_cast<const A>(base);
        if (base && !typed) throw DataError("asset " + base->path + " is not a " + std::string(A::kKind));
        v = typed;
    }
};

}  // namespace engine
