#pragma once
// Objects that go away: after a time or at an animation's event, and decoration that the chosen
// difficulty or the menu's options remove when the level loads. Each reads its flag with its own
// test: the difficulty object and the blood go only on an exact "true", the high-graphics
// decoration only on an exact "false" (a store that never saw the menu keeps it).
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

// Removes its object `time` seconds after the level starts, or, with `isAnim`, when its
// animation calls DestroyEvent.
class Destroy : public engine::Component {
public:
    float time = 0;  // seconds
    bool isAnim = false;

    void DestroyEvent();

    void onStart() override;

    static void reflect(engine::TypeBuilder<Destroy>& t);
};

// Stays only in an extreme game, or when no difficulty flag is "true".
class DestoryWhenHardExtreme : public engine::Component {
public:
    void onStart() override;

    static void reflect(engine::TypeBuilder<DestoryWhenHardExtreme>& t);
};

// Blood that the menu's option hides.
class HideBloodCheck : public engine::Component {
public:
    void onCreate() override;

    static void reflect(engine::TypeBuilder<HideBloodCheck>& t);
};

// Decoration of the high-graphics option.
class SuperGraphicCheck : public engine::Component {
public:
    void onCreate() override;

    static void reflect(engine::TypeBuilder<SuperGraphicCheck>& t);
};
