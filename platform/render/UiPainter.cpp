#include "platform/render/UiPainter.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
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
        PixelRect r = pixels(rt.screenRect());
        float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
        if (fill <= 0 || r.w <= 0 || r.h <= 0) return;
        r.w *= fill;
        GLuint tex = img.sprite.empty() ? 0 : batch.texture(spritePath(img.sprite));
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
        TextLayout layout = batch.font().layout(l.text, size, r.w, align);
        // Centred in the rectangle's height; longer text spills out evenly above and below.
        batch.text(layout, {r.x, r.y + (r.h - layout.height) * 0.5f}, l.color);
    }

    void object(const SceneObject& o, bool root) {
        if (!o.activeSelf()) return;
        // A nested canvas draws in its own turn.
        if (!root && o.get<Canvas>()) return;
        if (auto* rt = o.get<RectTransform>()) {
            for (const auto& c : o.components()) {
                if (!c->enabled()) continue;
                if (auto* img = dynamic_cast<const Image*>(c.get())) image(*img, *rt);
                else if (auto* lab = dynamic_cast<const Label*>(c.get())) label(*lab, *rt);
            }
        }
        for (size_t i = 0; i < o.childCount(); ++i) object(*o.child(i), false);
    }

    static std::string spritePath(const std::string& name) {
        std::string path = "sprites/" + name;
        if (name.find('.') == std::string::npos) path += ".png";
        return path;
    }
};

}  // namespace

void paintUi(World& world, UiBatch& batch, int width, int height) {
    ui(world).screen = Screen{width, height};
    std::vector<Canvas*> canvases;
    for (Canvas* c : world.findComponents<Canvas>())
        if (c->enabled()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    Painter p{batch, height};
    for (Canvas* c : canvases) p.object(c->object(), true);
}

}  // namespace engine
