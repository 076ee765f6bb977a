#pragma once
#include "app/Options.h"

// Opens the window and plays until the player quits; the exit status of the game.
int runWindowed(const Options& options);
