#pragma once
// What digging and drinking share: a filling on-screen image that takes about 3.33 seconds
// (1 / 0.3) of game time, while the player can neither walk nor look and the friend stands still.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Image.h"

class TimedAction : public engine::Component {
public:
    engine::Ref<engine::SceneObject> playerRotate;  // the on-screen look area
    engine::Ref<engine::SceneObject> joystick;      // the on-screen movement stick
    engine::Ref<engine::SceneObject> friendObject;  // at creation: the object tagged "AI"
    engine::Ref<engine::Image> imageWait;           // the progress image, filled 0 to 1
    bool isEnteract = false;

    static constexpr float kFillPerSecond = 0.3f;

    void onCreate() override;
    void onFrame() override;

    // Starts the action; a finished one (the mound dug, the potion drunk) never starts again.
    void onEnteract();
    bool finished() const { return finished_; }

    template <class T>
    static void reflectFields(engine::TypeBuilder<T>& t) {
        t.field("playerRotate", &TimedAction::playerRotate);
        t.field("joystick", &TimedAction::joystick);
        t.field("friend", &TimedAction::friendObject);
        t.field("imageWait", &TimedAction::imageWait);
        t.field("isEnteract", &TimedAction::isEnteract);
        t.op("onEnteract", &TimedAction::onEnteract);
    }

protected:
    virtual void complete() = 0;
    void setFill(float amount);
    void setControlsShown(bool shown);
    void setFriendStopped(bool stopped);

private:
    bool finished_ = false;
};
