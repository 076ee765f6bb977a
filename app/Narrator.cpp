/*
 * Compares the game's state with what was remembered at the last look and says a line for each
 * change worth telling. The per-frame hook drives it: scene, nights, hands and counters are looked
 * at in each frame, while single objects and panels wait for a slower scan. The remembered values
 * begin at marks for "not seen yet", such as -1 or an empty string, so that most starting states
 * are not told as changes. Clearing a scene puts those marks back, and the lines already said are
 * kept.
 */
#include "app/Narrator.h"

#include "friend/DeadCutScane.h"
#include "friend/DeadTrigget.h"
#include "friend/EnemyAIController.h"
#include "friend/EnemyAIControllerEnd.h"
#include "interaction/Raycast.h"
#include "inventory/Dirt.h"
#include "inventory/InventoryManager.h"
#include "inventory/InventorySlot.h"
#include "inventory/LockedDoor.h"
#include "inventory/Padlock.h"
#include "menus/PauseSettings.h"
#include "player/PlayerController.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/scene/SceneManager.h"

#include <cmath>
#include <cstdio>

using namespace engine;

namespace {

// The scans over every object run a few times a second: nothing they report needs a frame's precision.
constexpr int kScanEveryFrames = 10;

// Falls back to the object's own name when the item has none. An empty result stands for an empty
// hand in watchHands.
std::string itemName(const ItemRef& item) {
    if (!item) return "";
    return item->itemName.empty() ? item->name : item->itemName;
}

const char* handName(int slot) { return slot == 0 ? "right" : "left"; }

const char* finalDoing(EnemyAIControllerEnd::State state) {
    using S = EnemyAIControllerEnd::State;
    switch (state) {
    case S::Waiting: return "talks";
    case S::Guiding: return "leads the way";
    case S::AtDoor: return "opens a door";
    case S::Hunting: return "hunts you";
    case S::Shot: return "has fired";
    case S::InLab: return "is in the lab";
    case S::Reached: return "lays his gun down";
    case S::Asleep: return "falls asleep";
    }
    // Reached only by a value outside the enum's cases. With no default label, compilers can warn
    // when a new state is left out above.
    return "?";
}

}  // namespace

void Narrator::say(const std::string& line) {
    double t = world_.time().time;
    int minutes = int(t / 60);
    char stamp[16];
    // Game time as minutes and padded seconds: 75.4 s gives [1:15]. The stamp goes only to the
    // stream; lines_ keeps the bare text.
    std::snprintf(stamp, sizeof stamp, "[%d:%02d] ", minutes, int(std::fmod(t, 60.0)));
    lines_.push_back(line);
    // Flushed line by line, so the story can be followed live and survives a run that ends
    // abruptly.
    if (out_) *out_ << stamp << line << "\n" << std::flush;
}

void Narrator::sceneCleared() {
    // The same scene loaded again (a try again) begins anew, and says so.
    scene_.clear();
    // The keys are addresses. An object of the next scene may get the address of a destroyed one,
    // and would then inherit its state.
    seen_.clear();
    nights_ = -1;
    woken_ = 0;
    caughtLast_ = false;
    hands_[0].clear();
    hands_[1].clear();
    coins_ = balls_ = buttons_ = -1;
    area_ = 0;
    finalState_.clear();
    friendDead_ = false;
}

void Narrator::lateFrame(float) {
    if (!out_) return;
    // The scene comes first, so its opening line stands before anything said about what is in it.
    watchScene();
    watchNights();
    watchHands();
    watchCounters();
    // The scan runs on every tenth frame, so a state that comes and goes between two scans is not
    // told.
    if (++framesSinceScan_ >= kScanEveryFrames) {
        framesSinceScan_ = 0;
        watchWorld();
        watchPanels();
    }
}

void Narrator::watchScene() {
    auto* scenes = world_.findSystem<SceneManager>();
    if (!scenes) return;
    const std::string& name = scenes->current().name;
    if (name == scene_) return;
    // Stored even when the name is empty, in which case nothing is said.
    scene_ = name;
    if (name == "Menu") say("The menu.");
    else if (!name.empty()) say("The scene " + name + " begins.");
}

void Narrator::watchNights() {
    auto* catcher = world_.findComponent<DeadTrigget>();
    if (!catcher) return;
    int nights = catcher->nightsToDarkRitual;
    // The first sight of the counter gives the opening line, and later only a fall is told: from 5
    // to 4 it says 4 nights left. A rise is neither said nor remembered.
    if (nights_ < 0) {
        nights_ = nights;
        say("The first night: " + std::to_string(nights) + (nights == 1 ? " night" : " nights") +
            " to last, counting this one.");
    } else if (nights < nights_) {
        nights_ = nights;
        say("Caught by the friend: " + std::to_string(nights) + (nights == 1 ? " night" : " nights") + " left.");
    }
    // One finished run means the second night begins, hence the + 1: ran = 1 says "Night 2". A
    // jump of two gives a single line, for the latest night.
    if (catcher->ran > woken_) {
        woken_ = catcher->ran;
        say("Night " + std::to_string(woken_ + 1) + ": waking up in the house.");
    }
    bool ended = catcher->state() == DeadTrigget::State::Ended;
    // Said only on entering Ended; caughtLast_ keeps it from being repeated in each frame that the
    // state lasts.
    if (ended && !caughtLast_) say("Caught on the last night: no nights left.");
    caughtLast_ = ended;
}

void Narrator::watchHands() {
    auto* inventory = world_.findComponent<InventoryManager>();
    if (!inventory) return;
    // hands_ has room for two names, so further slots are not watched. A null slot keeps its
    // remembered name.
    for (size_t index = 0; index < inventory->slots.size() && index < 2; ++index) {
        auto* slot = inventory->slots[index].get();
        if (!slot) continue;
        std::string now = slot->isEmpty ? "" : itemName(slot->item);
        if (now == hands_[index]) continue;
        // Swapping one item for another names only the new one. The other branch needs a name in
        // hands_, which is certain there, since now is empty and differs from it.
        if (!now.empty()) say("In the " + std::string(handName(index)) + " hand: " + now + ".");
        else say("The " + std::string(handName(index)) + " hand lets go of " + hands_[index] + ".");
        hands_[index] = now;
    }
}

void Narrator::watchCounters() {
    auto* raycast = world_.findComponent<Raycast>();
    if (!raycast) return;
    // The first look only records the number, so what the player starts with is not told as a
    // find. A fall is recorded in silence, and a rise from 2 to 4 gives one line with 4.
    auto count = [&](int& last, int now, const char* what, const char* of) {
        if (last >= 0 && now > last) say(std::string(what) + std::to_string(now) + of + ".");
        last = now;
    };
    count(coins_, raycast->Coins, "A coin: ", " in the purse");
    count(balls_, int(raycast->mgsCaunter), "A magic ball: ", " of five");
    count(buttons_, int(raycast->buttonsCounter), "A wall button: ", " of five pressed");

    // The house wins when both flags are set. Coming from 0, the place is recorded without a line,
    // so the start of the game is not told as a passage.
    int area = EnemyAIController::isHouse ? 2 : EnemyAIController::isGarden ? 1 : 0;
    if (area != area_ && area_ != 0) say(area == 2 ? "Into the house." : "Out into the garden.");
    area_ = area;
}

void Narrator::watchWorld() {
    // Says the line when a state turns from false to true. try_emplace stores the state at first
    // sight and leaves a known entry alone, so a door already open at the first look stays silent.
    // Going back to false is stored, so a door that closes and opens again is told again.
    auto happened = [&](const void* key, bool now, const std::string& line) {
        auto [it, fresh] = seen_.try_emplace(key, now);
        if (!fresh && now && !it->second) say(line);
        it->second = now;
    };
    for (auto* padlock : world_.findComponents<Padlock>())
        happened(padlock, padlock->isActv, "The padlock " + padlock->object().name() + " opens.");
    // A locked door unlocks once, by switching its lock off: its leaf then counts as a door.
    for (auto* door : world_.findComponents<LockedDoor>())
        happened(door, !door->enabled(), "The locked door " + door->object().name() + " opens.");
    for (auto* dirt : world_.findComponents<Dirt>()) {
        // A dug mound is left untagged, so that the look no longer offers it.
        happened(dirt, dirt->object().tag() == "Untagged",
                 "Dug the mound " + dirt->object().name() +
                     (dirt->isItemOutsite ? ": something was buried there." : ": nothing in it."));
    }
    // Inactive doors are passed over and keep their remembered state. The parameter is checked
    // before it is read, since not every animator has to have "open".
    world_.forEachObject([&](SceneObject& object) {
        if (object.tag() != "Door" || !object.activeInScene()) return;
        auto* animator = object.get<Animator>();
        if (!animator || !animator->hasParameter("open")) return;
        happened(&object, animator->getBool("open"), "The door " + object.name() + " opens.");
    });

    if (auto* end = world_.findComponent<EnemyAIControllerEnd>()) {
        std::string state = finalDoing(end->state());
        // The texts are compared, not the states. finalState_ starts empty, so the first state
        // seen is told as well.
        if (state != finalState_) {
            say("The final night: the friend " + state + ".");
            finalState_ = state;
        }
    }
    if (PlayerController::isFriendDead && !friendDead_) say("The friend falls: the spell has killed him.");
    friendDead_ = PlayerController::isFriendDead;
}

void Narrator::watchPanels() {
    // Unlike the rule for world objects, a panel already showing at first sight is told, since it
    // may have come up before the first scan saw it. It is told again after being hidden and shown
    // once more.
    auto shown = [&](SceneObject* panel, const std::string& line) {
        if (!panel) return;
        bool now = panel->activeInScene();
        auto [it, fresh] = seen_.try_emplace(panel, now);
        if (now && (fresh || !it->second)) say(line);
        it->second = now;
    };
    if (auto* cut = world_.findComponent<DeadCutScane>()) {
        shown(&cut->object(), "The jumpscare.");
        shown(cut->deadpanel.get(), "The death panel: \"Try again\" or \"Menu\".");
    }
    if (auto* end = world_.findComponent<EnemyAIControllerEnd>()) {
        shown(end->toBeConPanel.get(), "The ending: the friend sleeps, and the story is to be continued.");
        shown(end->gameOverPanel.get(), "The ending: game over, without the strength to go on.");
    }
    for (auto* player : world_.findComponents<PlayerController>()) {
        auto* fade = player->fadeEnding2.get();
        if (!fade) continue;
        // Follows the same rule as the panels, but the sign is the name of the last clip played,
        // with the fade itself as the key.
        bool now = fade->lastPlayed() == "FadeEnding2";
        auto [it, fresh] = seen_.try_emplace(fade, now);
        if (now && (fresh || !it->second)) say("The second ending: the friend is gone, and the house lets you go.");
        it->second = now;
    }
    if (auto* pause = world_.findComponent<PauseSettings>()) shown(pause->pauseMenu.get(), "Paused.");
}
