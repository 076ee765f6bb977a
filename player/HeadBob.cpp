/*
 * Computes the bobbing camera position from a curve read at two separately wrapped cycle
 * positions. setup must come first, as it supplies the rest position, the interval and the cycle
 * length that doHeadBob relies on.
 */
#include "player/HeadBob.h"

using namespace engine;

void HeadBob::setup(const Transform& camera, float interval) {
    rest_ = camera.localPosition();
    interval_ = interval;
    // Read once here, so a curve replaced later needs another setup for its length to count. The
    // cycle positions are not reset.
    cycleLength_ = bobCurve.lastTime();
}

Vec3 HeadBob::doHeadBob(float value, float stepTime) {
    Vec3 p(rest_.x + bobCurve(cycleX_) * horizontalBobRange, rest_.y + bobCurve(cycleY_) * verticalBobRange, 0);
    // An interval of 0 would stall the cycle at infinity; it just does not advance then.
    float advance = interval_ != 0 ? value * stepTime / interval_ : 0;
    // With interval 5, value 2 and stepTime 0.5, x advances by 0.2 and y, at the default ratio of
    // 2, by 0.4: two vertical bobs for each sideways one.
    cycleX_ += advance;
    cycleY_ += advance * verticalToHorizontalRatio;
    // Subtracting the length instead of resetting to 0 keeps the overshoot: with a length of 2,
    // 2.05 becomes 0.05 and the motion stays even.
    if (cycleX_ > cycleLength_) cycleX_ -= cycleLength_;
    if (cycleY_ > cycleLength_) cycleY_ -= cycleLength_;
    return p;
}

namespace engine {

Json FieldCodec<HeadBob>::write(const HeadBob& h) {
    return Json{{"horizontalBobRange", h.horizontalBobRange},
                {"verticalBobRange", h.verticalBobRange},
                {"bobCurve", FieldCodec<Curve>::write(h.bobCurve)},
                {"verticalToHorizontalRatio", h.verticalToHorizontalRatio}};
}

void FieldCodec<HeadBob>::read(HeadBob& h, const Json& j, const RefResolver& r) {
    if (!j.is_object()) throw DataError("expected a head bob object, got " + jsonKind(j));
    // Entries are read into a copy, so a bad one throws without leaving h half changed. The copy
    // also carries over the rest position and cycle state, which are not in the data.
    HeadBob out = h;
    for (auto& [key, value] : j.items()) {
        try {
            if (key == "horizontalBobRange") FieldCodec<float>::read(out.horizontalBobRange, value, r);
            else if (key == "verticalBobRange") FieldCodec<float>::read(out.verticalBobRange, value, r);
            else if (key == "bobCurve") FieldCodec<Curve>::read(out.bobCurve, value, r);
            else if (key == "verticalToHorizontalRatio") FieldCodec<float>::read(out.verticalToHorizontalRatio, value, r);
            else
                throw DataError("unknown entry" +
                                didYouMean(key, {"horizontalBobRange", "verticalBobRange", "bobCurve",
                                                 "verticalToHorizontalRatio"}));
        } catch (const DataError& e) {
            throw DataError("head bob '" + key + "': " + e.what());
        }
    }
    h = out;
}

}  // namespace engine
