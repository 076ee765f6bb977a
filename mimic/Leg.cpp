#include "mimic/Leg.h"

#include "mimic/FloatLanes.h"
#include "mimic/Mimic.h"
#include "mimic/MimicPhysics.h"
#include "mimic/MimicVectors.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>

using namespace engine;
namespace mv = mimic_vectors;

namespace {

// h0 … h7 are addressed by index, so a strand always has at least eight handles; more are allowed
// and stay at the zero point, as a new array leaves them.
constexpr int kNamedHandles = 8;
constexpr int kOffsets = 6;
// π / 180 as a 32-bit float, as the writhing's phase is scaled.
constexpr float kDegToRad = 0.017453292f;

}  // namespace

void Leg::Initialize(Vec3 foot, int resolution, float releaseDistance, float grow, Mimic* mimic, float lifeTime) {
    footPosition = foot;
    legResolution = resolution;
    maxLegDistance = releaseDistance;
    growCoef = grow;
    myMimic = mimic;
    legLine = get<LineRenderer>();

    Random& rnd = world().random();
    // assign() keeps the capacity of a reused strand.
    handles.assign(size_t(std::clamp(handlesCount, kNamedHandles, kMaxHandles)), Vec3(0));
    handleOffsets.resize(kOffsets);
    for (Vec3& o : handleOffsets) {
        Vec3 direction = mv::onUnitSphere(rnd);
        o = direction * mv::range(rnd, handleOffsetMinRadius, handleOffsetMaxRadius);
    }

    Vec2 d = mv::normalise(mv::insideUnitCircle(rnd));
    Vec3 from = footPosition + mv::up * 5.0f + Vec3(d.x * finalFootDistance, 0, d.y * finalFootDistance);
    Vec3 ground(0);
    if (!mimic_physics::groundBelow(world(), from, ground)) ground = Vec3(0);
    handles[7] = ground;

    legHeight = mv::range(rnd, legMinHeight, legMaxHeight);
    rotationSpeed = mv::range(rnd, minRotSpeed, maxRotSpeed);
    rotationSign = 1;
    oscillationSpeed = mv::range(rnd, minOscillationSpeed, maxOscillationSpeed);
    oscillationProgress = 0;

    if (myMimic) ++myMimic->legCount;

    // progression is left alone: a reused strand grows on from where it was pooled.
    growTarget = 1;
    isRemoved = false;
    canDie = false;
    isDeployed = false;

    startRoutine(WaitToDie());
    startRoutine(WaitAndDie(lifeTime));
    Sethandles();
}

void Leg::Sethandles() {
    if (handles.size() < size_t(kNamedHandles)) return;  // not initialised
    Vec3* h = handles.data();
    h[0] = transform().position();
    h[6] = footPosition + mv::up * 0.05f;
    h[2] = mv::lerpUnclamped(h[0], h[6], 0.4f);
    h[2].y = h[0].y + legHeight;
    h[1] = mv::lerpUnclamped(h[0], h[2], 0.5f);
    // h3 … h5 hang off the raised knee before its offset is added.
    h[3] = mv::lerpUnclamped(h[2], h[6], 0.25f);
    h[4] = mv::lerpUnclamped(h[2], h[6], 0.5f);
    h[5] = mv::lerpUnclamped(h[2], h[6], 0.75f);

    RotateHandleOffset();

    const Vec3* o = handleOffsets.data();
    h[1] += o[0];
    h[2] += o[1];
    h[3] += o[2];
    h[4] += o[3] * 0.5f;
    h[5] += o[4] * 0.25f;
}

void Leg::RotateHandleOffset() {
    if (handles.size() < size_t(kNamedHandles) || handleOffsets.size() < size_t(kOffsets)) return;
    const float dt = world().deltaTime();
    oscillationProgress += dt * oscillationSpeed;
    if (oscillationProgress >= 360.0f) oscillationProgress -= 360.0f;
    // On top of the swing the offsets always turn one degree per call.
    const float degrees = rotationSpeed * dt * std::cos(oscillationProgress * kDegToRad) + 1.0f;
    for (size_t i = 0; i < 5; ++i) {
        // The axes come from the handles as they are now, before this call's offsets are added.
        Vec3 axis = (handles[i + 2] - handles[i]) * 0.5f * rotationSign;
        handleOffsets[i] = quat::angleAxis(degrees, axis) * handleOffsets[i];
    }
}

Vec3 Leg::GetPointOnCurve(std::vector<Vec3>& p, float t) {
    if (p.empty()) return Vec3(0);
    t = std::clamp(t, 0.0f, 1.0f);
    for (size_t m = p.size(); m >= 2; --m)
        for (size_t j = 0; j + 1 < m; ++j) p[j] = p[j] + t * (p[j + 1] - p[j]);
    return p[0];
}

namespace {

// The same repeated interpolation as GetPointOnCurve for four parameters at once, each lane its
// own parameter, on copies of the handles kept on the stack: a strand's eight handles are
// interpolated for 42 samples a frame.
constexpr size_t kStackHandles = 16;
void pointsOnCurve(const Vec3* handles, size_t count, const float* clamped, Vec3* out, size_t lanes) {
    using float_lanes::Lanes;
    Lanes x[kStackHandles], y[kStackHandles], z[kStackHandles];
    for (size_t j = 0; j < count; ++j) {
        x[j] = float_lanes::splat(handles[j].x);
        y[j] = float_lanes::splat(handles[j].y);
        z[j] = float_lanes::splat(handles[j].z);
    }
    const Lanes t = float_lanes::load(clamped);
    for (size_t m = count; m >= 2; --m)
        for (size_t j = 0; j + 1 < m; ++j) {
            x[j] = x[j] + t * (x[j + 1] - x[j]);
            y[j] = y[j] + t * (y[j + 1] - y[j]);
            z[j] = z[j] + t * (z[j + 1] - z[j]);
        }
    for (size_t l = 0; l < lanes; ++l) out[l] = Vec3(x[0][l], y[0][l], z[0][l]);
}

}  // namespace

void Leg::sampleInto(const std::vector<Vec3>& curveHandles, int resolution, float t, std::vector<Vec3>& scratch,
                     std::vector<Vec3>& out) {
    // The parameters first, each held in its sample's x until the points replace them.
    out.clear();
    if (t >= 0) {
        // The parameter is accumulated by repeated 32-bit addition, not computed as i / resolution:
        // with 40 steps the 41st sample lands just below 1, so a full strand has 42 points.
        // A resolution below 1 samples only the start (one step of 1 / 0 overshoots every t).
        const float step = resolution >= 1 ? 1.0f / float(resolution) : INFINITY;
        for (float s = 0; s <= t; s += step) out.emplace_back(s, 0.0f, 0.0f);
    }
    out.emplace_back(t, 0.0f, 0.0f);

    const size_t count = curveHandles.size(), samples = out.size();
    if (count < 1 || count > kStackHandles) {
        for (Vec3& sample : out) {
            scratch.assign(curveHandles.begin(), curveHandles.end());
            sample = GetPointOnCurve(scratch, sample.x);
        }
        return;
    }
    for (size_t i = 0; i < samples; i += float_lanes::kWidth) {
        const size_t lanes = std::min(size_t(float_lanes::kWidth), samples - i);
        float clamped[float_lanes::kWidth];
        for (size_t l = 0; l < size_t(float_lanes::kWidth); ++l)
            clamped[l] = std::clamp(out[i + std::min(l, lanes - 1)].x, 0.0f, 1.0f);
        pointsOnCurve(curveHandles.data(), count, clamped, out.data() + i, lanes);
    }
}

std::vector<Vec3> Leg::GetSamplePoints(std::vector<Vec3> curveHandles, int resolution, float t) {
    std::vector<Vec3> scratch, out;
    sampleInto(curveHandles, resolution, t, scratch, out);
    return out;
}

Routine Leg::WaitToDie() {
    co_await waitSeconds(minDuration);
    canDie = true;
}

Routine Leg::WaitAndDie(float lifeTime) {
    co_await waitSeconds(lifeTime);
    // A strand whose time is up still holds on while too few strands are planted.
    while (myMimic && myMimic->deployedLegs < myMimic->minimumAnchoredParts) co_await nextFrame();
    growTarget = 0;
}

void Leg::onFrame() { step(); }

void Leg::step() {
    Mimic* mimic = myMimic.get();
    if (!mimic || handles.size() < size_t(kNamedHandles)) return;  // never planted
    const float dt = world().deltaTime();

    if (growTarget == 1 && mv::horizontalDistance(mimic->legPlacerOrigin, footPosition) > maxLegDistance && canDie &&
        mimic->deployedLegs > mimic->minimumAnchoredParts) {
        growTarget = 0;
    } else if (growTarget == 1 && mimic_physics::lineBlocked(world(), footPosition, transform().position())) {
        growTarget = 0;
    }

    progression += (growTarget - progression) * std::clamp(growCoef * dt, 0.0f, 1.0f);

    if (isDeployed && progression < 0.9f) {
        --mimic->deployedLegs;
        isDeployed = false;
    } else if (!isDeployed && progression > 0.9f) {
        ++mimic->deployedLegs;
        isDeployed = true;
    }

    if (progression < 0.5f && growTarget == 0) {
        if (!isRemoved) {
            if (Mimic* owner = getInParent<Mimic>()) --owner->legCount;
            isRemoved = true;
        }
        if (progression < 0.05f) {
            if (LineRenderer* line = legLine.get()) line->points.clear();
            mimic->RecycleLeg(&object());
            return;
        }
    }

    Sethandles();
    if (LineRenderer* line = legLine.get()) {
        sampleInto(handles, std::min(legResolution, kMaxLegResolution), progression, scratch_, line->points);
    }
}

void Leg::reflect(TypeBuilder<Leg>& t) {
    t.field("myMimic", &Leg::myMimic);
    t.field("isDeployed", &Leg::isDeployed);
    t.field("footPosition", &Leg::footPosition);
    t.field("maxLegDistance", &Leg::maxLegDistance);
    t.field("legResolution", &Leg::legResolution);
    t.field("legLine", &Leg::legLine);
    t.field("handlesCount", &Leg::handlesCount);
    t.field("legMinHeight", &Leg::legMinHeight);
    t.field("legMaxHeight", &Leg::legMaxHeight);
    t.field("legHeight", &Leg::legHeight);
    t.field("handles", &Leg::handles);
    t.field("handleOffsetMinRadius", &Leg::handleOffsetMinRadius);
    t.field("handleOffsetMaxRadius", &Leg::handleOffsetMaxRadius);
    t.field("handleOffsets", &Leg::handleOffsets);
    t.field("finalFootDistance", &Leg::finalFootDistance);
    t.field("growCoef", &Leg::growCoef);
    t.field("growTarget", &Leg::growTarget);
    t.field("progression", &Leg::progression);
    t.field("isRemoved", &Leg::isRemoved);
    t.field("canDie", &Leg::canDie);
    t.field("minDuration", &Leg::minDuration);
    t.field("rotationSpeed", &Leg::rotationSpeed);
    t.field("minRotSpeed", &Leg::minRotSpeed);
    t.field("maxRotSpeed", &Leg::maxRotSpeed);
    t.field("rotationSign", &Leg::rotationSign);
    t.field("oscillationSpeed", &Leg::oscillationSpeed);
    t.field("minOscillationSpeed", &Leg::minOscillationSpeed);
    t.field("maxOscillationSpeed", &Leg::maxOscillationSpeed);
    t.field("oscillationProgress", &Leg::oscillationProgress);
    t.op("Sethandles", &Leg::Sethandles);
    t.op("RotateHandleOffset", &Leg::RotateHandleOffset);
    t.op("WaitToDie", &Leg::startWaitToDie);
    t.op("WaitAndDie", &Leg::startWaitAndDie);
}
REGISTER_COMPONENT(Leg)
