/*
 * Evaluates keyframed curves and converts them to and from JSON. Every way of setting keys leaves
 * them sorted by time, which the binary search in evaluate depends on. Reading goes through
 * setKeys too, so data may list its keys in any order.
 */
#include "platform/core/Curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

Curve::Curve(std::vector<Keyframe> keys) { setKeys(std::move(keys)); }

void Curve::setKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void Curve::addKey(Keyframe k) {
    auto it = std::upper_bound(keys_.begin(), keys_.end(), k.time,
                               [](float t, const Keyframe& key) { return t < key.time; });
    keys_.insert(it, k);
}

Curve Curve::linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

float Curve::evaluate(float t) const {
    if (keys_.empty()) return 0;
    if (!(t > keys_.front().time)) return keys_.front().value;  // also NaN
    if (t >= keys_.back().time) return keys_.back().value;
    // The checks above leave t strictly between the first and last times, so next is a real key
    // with another before it. With keys at 0, 1, 1 and 2, t = 1 picks the last two, so the later
    // of two equal keys takes over.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Infinite tangents hold the value (a step), as keyframe editors write them.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    // Tangents are per unit of time while s runs from 0 to 1, hence the dt factors. Halfway along
    // linear(0, 0, 2, 4) the weights are 0.5, 0.125, 0.5 and -0.125, so the tangent terms cancel
    // and 2 remains.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

Json FieldCodec<Curve>::write(const Curve& c) {
    Json keys = Json::array();
    for (auto& k : c.keys()) keys.push_back(Json::array({k.time, k.value, k.inTangent, k.outTangent}));
    return Json{{"keys", keys}};
}

void FieldCodec<Curve>::read(Curve& c, const Json& j, const RefResolver&) {
    if (!j.is_object() || !j.contains("keys"))
        throw DataError("expected a curve {\"keys\": [[time, value, inTangent, outTangent], ...]}, got " + jsonKind(j));
    for (auto& [key, value] : j.items())
        if (key != "keys") throw DataError("curve: unknown entry " + quotedName(key) + " (only \"keys\")");
    const Json& keys = j["keys"];
    if (!keys.is_array()) throw DataError("curve: \"keys\" must be a list, got " + jsonKind(keys));
    // Filled aside, so that a bad key throws before c is changed.
    std::vector<Keyframe> out;
    for (size_t i = 0; i < keys.size(); ++i) {
        const Json& k = keys[i];
        if (!k.is_array() || (k.size() != 2 && k.size() != 4))
            throw DataError("curve key " + std::to_string(i) + ": expected [time, value] or [time, value, in, out], got " +
                            excerpt(k));
        float v[4] = {0, 0, 0, 0};
        for (size_t n = 0; n < k.size(); ++n) {
            try {
                v[n] = detail::finiteFloat(k[n], "numbers");
            } catch (const DataError& e) {
                throw DataError("curve key " + std::to_string(i) + ": " + e.what());
            }
        }
        out.push_back({v[0], v[1], v[2], v[3]});
    }
    c.setKeys(std::move(out));
}

}  // namespace engine
