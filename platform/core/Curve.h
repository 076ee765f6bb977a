#pragma once
// A keyframed float curve: keys of (time, value, inTangent, outTangent), cubic Hermite between
// neighbouring keys, the value of the first or last key beyond them. Used for the head bob and for
// line widths. In data: {"keys": [[time, value, inTangent, outTangent], ...]} (the tangents may be
// left out: [time, value] is flat there).
#include "platform/core/Math.h"
#include "platform/reflect/Registry.h"

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key, value per unit of time
    float outTangent = 0;  // slope leaving it
    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class Curve {
public:
    Curve() = default;
    // Keys in any order; they are kept sorted by time.
    explicit Curve(std::vector<Keyframe> keys);

    const std::vector<Keyframe>& keys() const { return keys_; }
    void setKeys(std::vector<Keyframe> keys);
    void addKey(Keyframe k);
    size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }

    // 0 for a curve without keys.
    float evaluate(float time) const;
    float operator()(float time) const { return evaluate(time); }
    float firstTime() const { return keys_.empty() ? 0 : keys_.front().time; }
    float lastTime() const { return keys_.empty() ? 0 : keys_.back().time; }

    static Curve constant(float value) { return Curve({{0, value, 0, 0}}); }
    // A straight line between two points, with the matching tangents.
    static Curve linear(float t0, float v0, float t1, float v1);

    friend bool operator==(const Curve&, const Curve&) = default;

private:
    std::vector<Keyframe> keys_;
};

template <>
struct FieldCodec<Curve> {
    static std::string typeName() { return "curve"; }
    static Json write(const Curve& c);
    static void read(Curve& c, const Json& j, const RefResolver&);
};

}  // namespace engine
