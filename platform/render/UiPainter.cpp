/*
 * Walks the UI tree and turns images, labels and widgets into UiBatch calls. paint() sorts the
 * enabled canvases and lets a Painter draw each one's tree, parents before children, then adds the
 * lists of open drop-downs. The batch has no depth, so this order alone decides what covers what.
 * paint() calls neither begin() nor end(): the caller has to put it between them, with the same
 * size.
 */
#include "platform/render/UiPainter.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UISystem.h"

#include <algorithm>

namespace engine {
namespace {

struct Painter {
    UiBatch& batch;
    int height;

    // Layout works in pixels from the bottom left; the batch draws from the top left.
    PixelRect pixels(const UiRect& r) const { return {r.min.x, float(height) - r.min.y - r.size.y, r.size.x, r.size.y}; }

    void image(const Image& img, const RectTransform& rt) {
        if (img.color.a <= 0) return;
        // pixels() turns y over: on a screen 600 high, a rectangle with min.y 50 and height 100
        // gets its top at 600 - 50 - 100 = 450.
        PixelRect r = pixels(rt.screenRect());
        float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
        if (fill <= 0 || r.w <= 0 || r.h <= 0) return;
        // A partial fill crops from the right instead of squeezing: at 0.25 a picture 200 wide is
        // drawn 50 wide, and the uv below ends at 0.25 to match.
        r.w *= fill;
        GLuint tex = img.sprite.empty() ? 0 : batch.sprite(img.sprite);
        batch.image(r, img.color, tex, {0, 0, fill, 1});
    }

    void label(const Label& l, const RectTransform& rt) {
        if (l.color.a <= 0 || l.text.empty()) return;
        RectTransform::Frame f = rt.frame();
        if (!f.valid) return;
        PixelRect r = pixels(rt.screenRect());
        float size = l.fontSize * f.scale.y;
        TextAlign align = l.align == Label::Align::Left    ? TextAlign::Left
                          : l.align == Label::Align::Right ? TextAlign::Right
                                                           : TextAlign::Center;
        // The label's address is the cache key, so its text is laid out again only when the text,
        // size, width or alignment differ.
        const TextLayout& layout = batch.layout(&l, l.text, size, r.w, align);
        // Centred in the rectangle's height; longer text spills out evenly above and below.
        batch.text(layout, {r.x, r.y + (r.h - layout.height) * 0.5f}, l.color);
    }

    // Searches the whole subtree and does not ask activeSelf(), so a widget whose pictures sit on
    // a switched-off child still counts as having its own and gets no default look.
    static bool hasGraphics(const SceneObject& o) {
        if (o.get<Image>() || o.get<Label>()) return true;
        for (size_t i = 0; i < o.childCount(); ++i)
            if (hasGraphics(*o.child(i))) return true;
        return false;
    }

    // Widgets authored without any pictures of their own still show what they hold, in a plain
    // look: a stick ring with its knob, a slider or scroll bar track with its value, a check box.
    void defaultLook(const SceneObject& o, const RectTransform& rt) {
        PixelRect r = pixels(rt.screenRect());
        if (r.w <= 0 || r.h <= 0) return;
        const Color track{0.15f, 0.15f, 0.15f, 0.7f}, fill{0.85f, 0.85f, 0.85f, 0.9f};
        Vec2 centre(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
        if (auto* j = o.get<Joystick>(); j && j->enabled()) {
            float radius = std::min(r.w, r.h) * 0.5f;
            batch.disc(centre, radius, radius * 0.9f, fill);
            Vec2 v = j->value();
            // The value's y points up and the screen's down, hence the minus. At length 1 the
            // knob's centre is 0.6 of the radius out, and with its own 0.35 it reaches 0.95, still
            // inside the ring.
            batch.disc(centre + Vec2(v.x, -v.y) * radius * 0.6f, radius * 0.35f, 0, fill);
        } else if (auto* s = o.get<Slider>()) {
            batch.rect(r, track);
            float t = s->normalizedValue();
            // A length of 1 puts the start at 0, so the bar reaches from the track's beginning to
            // the value.
            along(r, s->direction, t, 1.0f, fill);
        } else if (auto* b = o.get<Scrollbar>()) {
            batch.rect(r, track);
            // The handle travels over what its size leaves free: value 0.5 and size 0.2 give an
            // end of 0.5 * 0.8 + 0.2 = 0.6, so it covers 0.4 to 0.6. Value 0 gives 0 to 0.2, and
            // value 1 gives 0.8 to 1.
            along(r, b->direction, b->value() * (1 - b->size()) + b->size(), b->size(), fill);
        } else if (auto* t = o.get<Toggle>()) {
            float side = std::min(r.w, r.h);
            PixelRect box{r.x, centre.y - side * 0.5f, side, side};
            batch.frame(box, std::max(1.0f, side * 0.08f), fill);
            if (t->isOn()) batch.rect({box.x + side * 0.25f, box.y + side * 0.25f, side * 0.5f, side * 0.5f}, fill);
        }
    }

    // The part of a track from (end - length) to end along the slide direction.
    void along(PixelRect r, SlideDirection dir, float end, float length, Color c) {
        end = std::clamp(end, 0.0f, 1.0f);
        float start = std::max(0.0f, end - length);
        switch (dir) {
            case SlideDirection::LeftToRight: batch.rect({r.x + r.w * start, r.y, r.w * (end - start), r.h}, c); break;
            case SlideDirection::RightToLeft:
                batch.rect({r.x + r.w * (1 - end), r.y, r.w * (end - start), r.h}, c);
                break;
            // Pixel y grows downwards, so the end lies nearest the top: 0.4 to 0.6 of a track 100
            // high is drawn from y 40, 20 high.
            case SlideDirection::BottomToTop:
                batch.rect({r.x, r.y + r.h * (1 - end), r.w, r.h * (end - start)}, c);
                break;
            case SlideDirection::TopToBottom: batch.rect({r.x, r.y + r.h * start, r.w, r.h * (end - start)}, c); break;
        }
    }

    // An open drop-down's options float over everything else.
    void dropdownList(const Dropdown& d) {
        const Color back{0.12f, 0.12f, 0.14f, 0.95f}, chosen{0.3f, 0.3f, 0.36f, 0.95f}, text{1, 1, 1, 1};
        for (int i = 0; i < int(d.options.size()); ++i) {
            PixelRect r = pixels(d.itemScreenRect(i));
            batch.rect(r, i == d.value() ? chosen : back);
            // The text is half the row's height, with half its size as margin on either side: a
            // row 40 high has text of size 20 that starts 10 in and may be r.w - 20 wide.
            float size = r.h * 0.5f;
            const std::string& option = d.options[size_t(i)];
            const TextLayout& layout = batch.layout(&option, option, size, r.w - size, TextAlign::Left);
            batch.text(layout, {r.x + size * 0.5f, r.y + (r.h - layout.height) * 0.5f}, text);
        }
    }

    void object(const SceneObject& o, bool root) {
        // Returning here leaves out the children as well, so an inactive object hides its whole
        // subtree.
        if (!o.activeSelf()) return;
        // A nested canvas draws in its own turn.
        if (!root && o.get<Canvas>()) return;
        if (auto* rt = o.get<RectTransform>()) {
            // Images and labels on one object are drawn in component order, so a later one covers
            // an earlier one.
            for (const auto& c : o.components()) {
                if (!c->enabled()) continue;
                if (auto* img = dynamic_cast<const Image*>(c.get())) image(*img, *rt);
                else if (auto* lab = dynamic_cast<const Label*>(c.get())) label(*lab, *rt);
            }
            // Objects without a widget come here too; defaultLook() draws nothing for them.
            if (!hasGraphics(o)) defaultLook(o, *rt);
        }
        for (size_t i = 0; i < o.childCount(); ++i) object(*o.child(i), false);
    }
};

}  // namespace

void UiPainter::paint(World& world, UiBatch& batch, int width, int height) {
    ui(world).screen = Screen{width, height};
    world.findComponents(canvases_);
    std::erase_if(canvases_, [](Canvas* c) { return !c->enabled(); });
    // Stable without std::stable_sort's heap buffer: a scene has a few canvases.
    for (size_t i = 1; i < canvases_.size(); ++i)
        for (size_t j = i; j > 0 && canvases_[j]->sortOrder < canvases_[j - 1]->sortOrder; --j)
            std::swap(canvases_[j], canvases_[j - 1]);
    Painter p{batch, height};
    for (Canvas* c : canvases_) p.object(c->object(), true);
    // This pass has to follow the canvases, or a canvas drawn later would cover an open list.
    world.findComponents(dropdowns_);
    for (Dropdown* d : dropdowns_)
        if (d->enabled() && d->expanded()) p.dropdownList(*d);
}

}  // namespace engine
