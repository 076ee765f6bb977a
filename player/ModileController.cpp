/*
 * Turns a pointer over the stick's background into a movement vector and places the handle to
 * match. Horizontal and Vertical give the stick's value, or the input axis of that name while the
 * stick's component is exactly 0. A press is handled as a drag, so the stick answers before the
 * finger moves.
 */
#include "player/ModileController.h"

#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

using namespace engine;

namespace {
RectTransform* rectOf(Image* i) { return i ? i->get<RectTransform>() : nullptr; }
}  // namespace

void ModileController::onStart() {
    joystickBG = get<Image>();
    // The handle is found by position, so it must stay the first child. Both references are
    // overwritten here, whatever was set before.
    SceneObject* first = object().child(0);
    joystick = first ? first->get<Image>() : nullptr;
}

void ModileController::onDrag(const PointerEvent& e) {
    RectTransform* bg = rectOf(joystickBG.get());
    Vec2 pos;
    if (!bg || !bg->screenPointToLocalPoint(e.position, e.pressCamera, pos)) return;
    float w = bg->width(), h = bg->height();
    // A background without area would make the divisions below fail; the last vector is kept.
    if (w == 0 || h == 0) return;
    pos.x /= w;
    pos.y /= h;
    inputVector = pos;
    // Limits the length but keeps the direction: (0.9, 1.2) has length 1.5 and becomes (0.6, 0.8).
    // On a 200 x 200 background the handle then sits at (60, 80).
    if (glm::length(inputVector) > 1.0f) inputVector = normalized(inputVector);
    if (RectTransform* handle = rectOf(joystick.get()))
        handle->anchoredPosition = Vec2(inputVector.x * (w / 2), inputVector.y * (h / 2));
}

void ModileController::onPointerUp(const PointerEvent&) {
    inputVector = Vec2(0);
    if (RectTransform* handle = rectOf(joystick.get())) handle->anchoredPosition = Vec2(0);
}

float ModileController::Horizontal() {
    // The choice is made for each axis separately, so a stick pushed straight up still lets the
    // horizontal input axis through.
    return inputVector.x != 0 ? inputVector.x : input(world()).axisRaw("Horizontal");
}

float ModileController::Vertical() { return inputVector.y != 0 ? inputVector.y : input(world()).axisRaw("Vertical"); }

void ModileController::reflect(TypeBuilder<ModileController>& t) {
    t.field("joystickBG", &ModileController::joystickBG);
    t.field("joystick", &ModileController::joystick);
    t.field("inputVector", &ModileController::inputVector);
}

REGISTER_COMPONENT(ModileController)
