#pragma once
// A floor, the player's capsule with its controller, the spell button and panel, the "HideAnim"
// overlay and helpers to place trigger volumes and walk the player in and out of them. Movement
// is by placing the player: the volumes see the capsule wherever it stands at the next step.
#include "friend/EnemyAIController.h"
#include "player/PlayerController.h"

#include "platform/anim/ClipPlayer.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/ui/Image.h"
#include "tests/kit/TestKit.h"

#include <gtest/gtest.h>

namespace hide_fixture {

using namespace engine;

inline constexpr Vec3 kOutside{10, 0.92f, 0};

struct HideTest : ::testing::Test {
    World world{1};
    SceneObject* player = nullptr;
    PlayerController* pc = nullptr;
    Image* spellButton = nullptr;
    SceneObject* spellPanel = nullptr;
    ClipPlayer* hideAnim = nullptr;

    SceneObject* box(const char* name, Vec3 pos, Vec3 size, bool trigger = false) {
        auto* o = world.createObject(name);
        o->transform().setPosition(pos);
        auto* c = o->add<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return o;
    }
    // A volume 3 units on each side around the origin, tall enough for a standing and a crouched player.
    SceneObject* volume(const char* name) { return box(name, {0, 1.5f, 0}, {3, 3, 3}, true); }

    static ClipPlayer* clips(SceneObject* o) {
        auto* c = o->add<ClipPlayer>();
        c->clips = {"hideOpen", "hideClose"};
        return c;
    }

    void SetUp() override {
        EnemyAIController::isPlayerHide = false;
        box("Floor", {0, -0.5f, 0}, {60, 1, 60});
        auto batch = world.deferCreation();
        testkit::Player p = testkit::player(world, kOutside);
        player = p.object;
        pc = p.controller;
        spellButton = world.createObject("MagicButtonCanvas")->add<Image>();
        spellPanel = world.createObject("PanelMagicCanvas");
        hideAnim = clips(world.createObject("HideAnim"));
    }
    // The flag is process-wide: no test may leave the next one hidden.
    void TearDown() override { EnemyAIController::isPlayerHide = false; }

    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step(Time::kFixedStep);
    }
    void enter() {
        player->transform().setPosition({0, 0.92f, 0});
        steps(2);
    }
    void leave() {
        player->transform().setPosition(kOutside);
        steps(2);
    }
};

}  // namespace hide_fixture
