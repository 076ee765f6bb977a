#pragma once
// The user interface's side of the world: the screen size that canvases scale to, and pointer
// routing. A press goes to the topmost element under it that receives touches (canvases by sort
// order, then later siblings and children over earlier ones); the nearest object from there up
// to the canvas that has enabled pointer handlers becomes the pointer's target, and the drag and
// the release of that pointer go to the same target. A release over the pressed target is also a
// click. Each frame the touches and the mouse of the world's Input are routed (the mouse as
// pointer -1); tests may also call pointerDown / pointerMove / pointerUp directly. Everything
// works headless: the window sets `screen` to its size in pixels.
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/ui/PointerHandler.h"

#include <map>
#include <vector>

namespace engine {

class Graphic;
class Dropdown;

class UISystem : public WorldSystem {
public:
    profile::Category profileCategory() const override { return profile::Category::UI; }
    explicit UISystem(World& w) : world_(w) {}
    int order() const override { return -20; }

    static constexpr int kMousePointer = -1;
    Screen screen;

    void pointerDown(int pointerId, Vec2 screenPos);
    void pointerMove(int pointerId, Vec2 screenPos);
    void pointerUp(int pointerId, Vec2 screenPos);
    // Lets go of every pointer without a click (focus lost, scene change).
    void cancelPointers();
    bool isPressed(int pointerId) const { return pointers_.count(pointerId) != 0; }
    // The object a pointer pressed, or null.
    SceneObject* pressedObject(int pointerId) const;

    // The topmost element that receives touches at a screen point, or null.
    Graphic* hit(Vec2 screenPos) const;
    // The object that takes pointers for a hit: the hit's object or its nearest parent with an
    // active pointer handler.
    static SceneObject* handlerObject(SceneObject* from);

    // Dropdown lists that are open catch pointers over their items first.
    void opened(Dropdown& d);

    // Routes the frame's touches and mouse button from the world's Input.
    void frame(float dt) override;
    void sceneCleared() override;

private:
    struct Pointer {
        Ref<SceneObject> target;
        Vec2 press{0};
        Vec2 last{0};
    };
    template <class F>
    void send(SceneObject* target, F&& f);
    Dropdown* openListAt(Vec2 screenPos) const;
    void closeListsExcept(const Dropdown* keep);

    World& world_;
    std::map<int, Pointer> pointers_;
    std::vector<Ref<Component>> openLists_;
};

inline UISystem& ui(World& w) { return w.system<UISystem>(); }

}  // namespace engine
