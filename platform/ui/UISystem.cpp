/*
 * Turns the touches and mouse state of a frame into handler calls on scene objects. A press looks
 * for an open dropdown list first and then for the topmost graphic, and climbs from that graphic
 * to an object with a handler. That object is stored per pointer id, so later moves and the
 * release reach it wherever the pointer has gone. Handlers can run game code that changes the
 * scene or calls back in, so references and copies are used around the calls.
 */
#include "platform/ui/UISystem.h"

#include "platform/core/PlayerAction.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace engine {

namespace {

// Visits parents before children and siblings in order, and each match overwrites the last, so the
// graphic drawn latest wins. An inactive object hides its whole subtree, but a child lying outside
// its parent's rectangle is still found.
void topmostIn(const SceneObject& o, Vec2 p, Graphic*& best) {
    if (!o.activeInScene()) return;
    auto* rt = o.get<RectTransform>();
    for (Graphic* g : o.getAll<Graphic>())
        if (g->enabled() && g->raycastTarget && rt && rt->containsScreenPoint(p)) best = g;
    for (size_t i = 0; i < o.childCount(); ++i) topmostIn(*o.child(i), p, best);
}

bool hasHandler(const SceneObject& o) {
    for (auto& c : o.components())
        if (c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) return true;
    return false;
}

}  // namespace

Graphic* UISystem::hit(Vec2 p) const {
    std::vector<Canvas*> canvases;
    for (Canvas* c : world_.findComponents<Canvas>()) {
        SceneObject* parent = c->object().parent();
        // A nested canvas is already reached by the walk from its ancestor, so it must not be
        // listed as a root too.
        bool nested = parent && (parent->get<RectTransform>() || parent->getInParent<Canvas>());
        if (!nested && c->enabled()) canvases.push_back(c);
    }
    // Later canvases of equal order draw over earlier ones: walk from the top down.
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Graphic* best = nullptr;
        topmostIn((*it)->object(), p, best);
        if (best) return best;
    }
    return nullptr;
}

SceneObject* UISystem::handlerObject(SceneObject* from) {
    for (SceneObject* o = from; o; o = o->parent())
        if (hasHandler(*o)) return o;
    return nullptr;
}

SceneObject* UISystem::pressedObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.target.get();
}

template <class F>
void UISystem::send(SceneObject* target, F&& f) {
    if (!target) return;
    // A handler may remove components of the target, so the list is copied as references and each
    // one is checked again just before its call.
    std::vector<Ref<Component>> comps;
    for (auto& c : target->components()) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<PointerHandler*>(c)) f(*h);
    }
}

void UISystem::opened(Dropdown& d) {
    for (auto& r : openLists_)
        if (r.get() == &d) return;
    openLists_.emplace_back(&d);
}

Dropdown* UISystem::openListAt(Vec2 p) const {
    // Walks from the back, so the list opened last wins where two overlap.
    for (auto it = openLists_.rbegin(); it != openLists_.rend(); ++it) {
        auto* d = static_cast<Dropdown*>(it->get());
        if (d && d->expanded() && d->isActiveAndEnabled() && d->itemAt(p) >= 0) return d;
    }
    return nullptr;
}

void UISystem::closeListsExcept(const Dropdown* keep) {
    for (auto& r : openLists_) {
        auto* d = static_cast<Dropdown*>(r.get());
        if (d && d != keep) d->hide();
    }
    std::erase_if(openLists_, [](const Ref<Component>& r) {
        return !r || !static_cast<Dropdown*>(r.get())->expanded();
    });
}

void UISystem::pointerDown(int id, Vec2 p) {
    // A second press with the same id first ends the earlier one where it was last seen, so its
    // target still gets a release.
    if (pointers_.count(id)) pointerUp(id, pointers_[id].last);
    SceneObject* target = nullptr;
    Dropdown* list = openListAt(p);
    if (list)
        target = &list->object();
    else if (Graphic* g = hit(p))
        target = handlerObject(&g->object());
    Dropdown* pressedDropdown = target ? target->get<Dropdown>() : nullptr;
    // The pressed dropdown keeps its list, so its own handler finds it as it was; other lists
    // close before any handler runs.
    closeListsExcept(pressedDropdown);
    // Stored even without a target, so isPressed also holds for a press on empty space.
    pointers_[id] = Pointer{target, p, p};
    PointerEvent ev{id, p, Vec2(0), p, nullptr};
    send(target, [&](PointerHandler& h) { h.onPointerDown(ev); });
}

void UISystem::pointerMove(int id, Vec2 p) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Vec2 delta = p - it->second.last;
    if (delta == Vec2(0)) return;
    it->second.last = p;
    PointerEvent ev{id, p, delta, it->second.press, nullptr};
    send(it->second.target.get(), [&](PointerHandler& h) { h.onDrag(ev); });
}

void UISystem::pointerUp(int id, Vec2 p) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Pointer ptr = it->second;
    // Erased before the handlers run, so they already see this pointer as released.
    pointers_.erase(it);
    PointerEvent ev{id, p, p - ptr.last, ptr.press, nullptr};
    SceneObject* target = ptr.target.get();
    send(target, [&](PointerHandler& h) { h.onPointerUp(ev); });
    if (!target) return;
    SceneObject* over = nullptr;
    if (Dropdown* list = openListAt(p))
        over = &list->object();
    else if (Graphic* g = hit(p))
        over = handlerObject(&g->object());
    // Handler objects are compared, not graphics: pressing a button's label and releasing on its
    // icon is still a click.
    if (over == target) {
        PlayerAction tap;
        send(target, [&](PointerHandler& h) { h.onPointerClick(ev); });
    }
}

void UISystem::cancelPointers() {
    // Iterates over a copy, because handlers may change pointers_ meanwhile.
    auto ids = pointers_;
    for (auto& [id, ptr] : ids) {
        pointers_.erase(id);
        PointerEvent ev{id, ptr.last, Vec2(0), ptr.press, nullptr};
        send(ptr.target.get(), [&](PointerHandler& h) { h.onPointerUp(ev); });
    }
}

void UISystem::frame(float) {
    Input& in = input(world_);
    auto touches = in.touches();  // routing may run game code that reads input
    for (const Touch& t : touches) {
        switch (t.phase) {
            case TouchPhase::Began: pointerDown(t.id, t.position); break;
            case TouchPhase::Moved: pointerMove(t.id, t.position); break;
            case TouchPhase::Ended: pointerUp(t.id, t.position); break;
            case TouchPhase::Stationary: break;
        }
    }
    Vec2 mouse = in.mousePosition();
    if (in.mouseButtonDown())
        pointerDown(kMousePointer, mouse);
    else if (in.mouseButton())
        pointerMove(kMousePointer, mouse);
    // Tested apart from the press, so a press and release within one frame still make a click.
    if (in.mouseButtonUp()) pointerUp(kMousePointer, mouse);
}

void UISystem::sceneCleared() {
    // Unlike cancelPointers, this sends no release to the targets.
    pointers_.clear();
    openLists_.clear();
}

}  // namespace engine
