/*
 * Matches the shop figure to the wear toggles every frame: model i follows toggle i, and the
 * default model shows only when none of the replacing toggles is chosen.
 */
#include "menus/CosmeticPreview.h"

#include "platform/core/SceneObject.h"

using namespace engine;

namespace {

// A toggle that is not offered (its cosmetic is not owned) chooses nothing, whatever its state.
bool chosen(const Ref<Toggle>& t) { return t && t->isOn() && t->object().activeSelf(); }

// Acts only on a real change, so a frame in which no choice changed switches nothing.
void show(SceneObject* o, bool shown) {
    if (o && o->activeSelf() != shown) o->setActive(shown);
}

}  // namespace

void CosmeticPreview::onFrame() {
    // A model without a partner stays hidden: with three models and two toggles, the third is not
    // shown.
    for (size_t i = 0; i < models.size(); ++i) show(models[i].get(), i < toggles.size() && chosen(toggles[i]));
    bool anyReplacing = false;
    for (auto& t : replacesDefault) anyReplacing |= chosen(t);
    show(defaultModel.get(), !anyReplacing);
}

void CosmeticPreview::reflect(TypeBuilder<CosmeticPreview>& t) {
    t.field("toggles", &CosmeticPreview::toggles);
    t.field("models", &CosmeticPreview::models);
    t.field("defaultModel", &CosmeticPreview::defaultModel);
    t.field("replacesDefault", &CosmeticPreview::replacesDefault);
}

REGISTER_COMPONENT(CosmeticPreview)
