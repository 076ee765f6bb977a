#pragma once
// The level lint: what a scene must hold for its components to find their objects, and a bot that
// walks along every wall and fence of a loaded level to show that the player cannot leave it.
#include "platform/core/World.h"

#include <string>
#include <vector>

namespace level_lint {

// The names and tags that the game's components look up when a scene of the list creates them,
// for each component type present in the scene; one line per thing missing.
std::vector<std::string> missingLookups(engine::World& world);

// What the end of the level relies on and nothing else checks until the last minutes of a game:
// the ritual's camera is not the main one, the final friend has a body that volumes notice and his
// lab point lies in the lab's volume, each of his doors reads as shut, the panels and the potion
// are set, and the Use action reaches the basement door, its clip, the friend and the ritual. One
// line per fault; none when the scene has no final night.
std::vector<std::string> finalNightFaults(engine::World& world);

struct BotReport {
    int walls = 0;  // wall and fence colliders walked along
    int walks = 0;  // walks made (sides × directions × standing/crouched)
    std::vector<std::string> escapes;  // one line per walk that left the level
};

// Walks the player of the loaded level along each side of every static wall or fence collider
// (tall and thin, at least 1 m long) that has floor beside it, both ways, standing and
// crouched; at every metre it turns and pushes into the wall. An escape is any moment the player
// is below the lowest floor or outside the level's bounds (the box of its static colliders).
BotReport walkTheBoundary(engine::World& world);

}  // namespace level_lint
