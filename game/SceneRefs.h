#pragma once
// The scene references that components hold may be left unset by a scene; acting on an unset one
// does nothing, as the game's failures are silent.
#include "platform/core/SceneObject.h"

namespace scene_refs {

template <class T>
T* on(const engine::Ref<engine::SceneObject>& o) {
    return o ? o->get<T>() : nullptr;
}

template <class T>
void enable(T* c, bool enabled) {
    if (c) c->setEnabled(enabled);
}

inline void activate(const engine::Ref<engine::SceneObject>& o, bool active) {
    if (o) o->setActive(active);
}

}  // namespace scene_refs
