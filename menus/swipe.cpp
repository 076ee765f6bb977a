/*
 * Keeps one scroll position and lets it choose the item: a touch or drag copies it from the bar, a
 * tap sets it to the tapped item's position. onFrame rebuilds the item positions, advances a tap's
 * glide, then either follows the bar or pulls it to the chosen item, and last resizes and tints.
 */
#include "menus/swipe.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"

#include <algorithm>
#include <string>

using namespace engine;

namespace {

// Strict on both sides: a position exactly half way between two items belongs to neither.
bool belongsTo(float x, float itemPos, float half) { return itemPos - half < x && x < itemPos + half; }

// Closes a tenth of the gap per call, so the pace follows the frame rate: from 0.8 towards 1 it
// gives 0.82, then 0.838.
void scaleTowards(SceneObject* o, float a) {
    if (!o) return;
    Vec3 s = o->transform().localScale();
    s.x += (a - s.x) * 0.1f;
    s.y += (a - s.y) * 0.1f;
    s.z = 0;
    o->transform().setLocalScale(s);
}

void tint(SceneObject* o, const Color& c) {
    if (!o) return;
    if (auto* img = o->get<Image>()) img->color = c;
}

}  // namespace

void swipe::WhichBtnClicked(Ref<Button> btn) {
    if (!btn) return;
    SceneObject& b = btn->object();
    // The name marks the button so that the loop below can find its index among its siblings;
    // GecisiDuzenle later sets it back.
    b.setName("clicked");
    SceneObject* parent = b.parent();
    if (!parent) return;
    for (size_t k = 0; k < parent->childCount(); ++k) {
        if (parent->child(k)->name() != "clicked") continue;
        btnNumber = int(k);
        takeTheBtn = btn;
        time = 0;
        // The positions of the last frame; a tap before the first frame aims at the first item.
        scroll_pos = k < pos.size() ? pos[k] : 0.0f;
        runIt = true;
    }
}

// The range test only asks whether scroll_pos lies within some item's range; the bar moves towards
// btnNumber whichever item that is. Clamping dt to 1 keeps a long frame from overshooting the
// target.
void swipe::GecisiDuzenle(float distance, const std::vector<float>& positions, Button* btn) {
    Scrollbar* bar = scrollbar ? scrollbar->get<Scrollbar>() : nullptr;
    float dt = std::clamp(world().deltaTime(), 0.0f, 1.0f);
    float half = distance * 0.5f;
    if (bar && btnNumber < int(positions.size()))
        for (float p : positions)
            if (belongsTo(scroll_pos, p, half)) bar->setValue(bar->value() + (positions[size_t(btnNumber)] - bar->value()) * dt);
    if (btn) btn->object().setName(".");
}

void swipe::onFrame() {
    SceneObject& self = object();
    size_t n = self.childCount();
    // With fewer than two items there is no step between them; the one item is the selection.
    float step = n > 1 ? 1.0f / float(n - 1) : 1.0f;
    pos.assign(n, 0.0f);
    // Five items give a step of 0.25; a scroll position of 0.3 then belongs to item 1, whose range
    // is 0.125 to 0.375.
    for (size_t i = 0; i < n; ++i) pos[i] = float(i) * step;
    float half = step * 0.5f;

    if (runIt) {
        GecisiDuzenle(step, pos, takeTheBtn.get());
        time += world().deltaTime();
        // The glide ends after a second, but the snap below goes on pulling the bar.
        if (time > 1) {
            time = 0;
            runIt = false;
        }
    }

    Scrollbar* bar = scrollbar ? scrollbar->get<Scrollbar>() : nullptr;
    Input& in = input(world());
    bool held = in.mouseButton() || in.touchCount() > 0;
    if (held) {
        if (bar) scroll_pos = bar->value();
    } else if (bar) {
        // scroll_pos keeps its last value here, so the bar's own movement cannot change the chosen
        // item.
        for (size_t i = 0; i < n; ++i)
            if (belongsTo(scroll_pos, pos[i], half)) bar->setValue(bar->value() + (pos[i] - bar->value()) * 0.1f);
    }

    SceneObject* images = imageContent.get();
    auto picture = [&](size_t i) { return images ? images->child(i) : nullptr; };
    for (size_t i = 0; i < n; ++i) {
        // Ranges of half a step to each side cannot overlap, so at most one item passes.
        if (!belongsTo(scroll_pos, pos[i], half)) continue;
        logger(world()).warning("Current Selected Level" + std::to_string(i));
        scaleTowards(self.child(i), 1.0f);
        scaleTowards(picture(i), 1.2f);
        if (colors.size() > 1) tint(picture(i), colors[1]);
        for (size_t j = 0; j < n; ++j) {
            if (j == i) continue;
            if (!colors.empty()) tint(picture(j), colors[0]);
            scaleTowards(picture(j), 0.8f);
            scaleTowards(self.child(j), 0.8f);
        }
    }
}

void swipe::reflect(TypeBuilder<swipe>& t) {
    t.field("colors", &swipe::colors);
    t.field("scrollbar", &swipe::scrollbar);
    t.field("imageContent", &swipe::imageContent);
    t.op("WhichBtnClicked", &swipe::WhichBtnClicked);
}

REGISTER_COMPONENT(swipe)
