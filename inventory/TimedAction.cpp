#include "inventory/TimedAction.h"

#include "platform/nav/NavAgent.h"

#include <algorithm>

using namespace engine;

void TimedAction::onCreate() { friendObject = world().findByTag("AI"); }

void TimedAction::setFill(float amount) {
    if (imageWait) imageWait->fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void TimedAction::setControlsShown(bool shown) {
    if (joystick) joystick->setActive(shown);
    if (playerRotate) playerRotate->setActive(shown);
}

// Disabling the agent stops the friend where he stands; enabling puts him back on his way.
void TimedAction::setFriendStopped(bool stopped) {
    if (!friendObject) return;
    if (auto* agent = friendObject->get<NavAgent>()) agent->setEnabled(!stopped);
}

void TimedAction::onEnteract() {
    if (finished_) return;
    if (imageWait) imageWait->object().setActive(true);
    setFill(0);
    isEnteract = true;
    setFriendStopped(true);
    setControlsShown(false);
}

void TimedAction::onFrame() {
    if (!isEnteract) return;
    // The image holds its fill within 0 and 1, so it reaches exactly 1 and the action completes
    // the frame after; the fill still grows in the completing frame, as it did before.
    if (imageWait && imageWait->fillAmount == 1.0f) {
        finished_ = true;
        complete();
    }
    if (imageWait) setFill(imageWait->fillAmount + world().deltaTime() * kFillPerSecond);
}
