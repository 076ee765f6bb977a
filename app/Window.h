#pragma once
#include "app/Options.h"

// Opens the window and plays until the player quits; the exit status of the game.
int runWindowed(const Options& options);

// Runs the --scenario in a window: each frame of its steps is drawn, and its screenshot steps
// write what the window shows. The scenario's exit status.
int runWindowedScenario(const Options& options);
