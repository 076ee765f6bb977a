#pragma once
// The cast that many tests need, built as the levels build them: the player's body, the friend
// and a canvas. Each test adds what it looks at; call these inside a world.deferCreation() batch
// when the pieces must see each other as they are created.
#include "friend/EnemyAIController.h"
#include "friend/FieldOfView.h"
#include "player/PlayerController.h"

#include "platform/core/World.h"
#include "platform/physics/CharacterMover.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"

namespace testkit {

struct Player {
    engine::SceneObject* object = nullptr;
    engine::CharacterMover* mover = nullptr;
    PlayerController* controller = nullptr;
};

// Tagged "Player", standing in a 0.4 by 1.8 capsule with its controller.
inline Player player(engine::World& world, engine::Vec3 position) {
    Player p;
    p.object = world.createObject("Player");
    p.object->setTag("Player");
    p.object->transform().setPosition(position);
    p.mover = p.object->add<engine::CharacterMover>();
    p.mover->radius = 0.4f;
    p.mover->height = 1.8f;
    p.controller = p.object->add<PlayerController>();
    return p;
}

struct Friend {
    engine::SceneObject* object = nullptr;
    EnemyAIController* controller = nullptr;
    FieldOfView* sight = nullptr;
};

// Tagged "AI", with his controller and sight; with controllerOn false his own patrol and sight
// checks stay out of the test, which sets the sight's verdict itself.
inline Friend friendAt(engine::World& world, engine::Vec3 position, bool controllerOn = true) {
    Friend f;
    f.object = world.createObject("Friend");
    f.object->setTag("AI");
    f.object->transform().setPosition(position);
    f.controller = f.object->add<EnemyAIController>();
    f.controller->setEnabled(controllerOn);
    f.sight = f.object->add<FieldOfView>();
    return f;
}

// A canvas laid out for a 1920 by 1080 screen.
inline engine::SceneObject* canvas(engine::World& world, const char* name = "Canvas") {
    engine::ui(world).screen = {1920, 1080};
    engine::SceneObject* c = world.createObject(name);
    c->add<engine::Canvas>();
    return c;
}

}  // namespace testkit
