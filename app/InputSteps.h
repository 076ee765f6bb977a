#pragma once
// Scenario input from the keyboard, the movement axes and the mouse, within the "input" step:
//   {"input": {"key": "E"}}                      the key goes down in the next frame, up after it
//   {"input": {"axes": [h, v]}}                  raw axes held until changed ([0, 0] holds zero)
//   {"input": {"mouse": [x, y], "button": true}} the pointer moves; the button, when given, goes
//                                                down or up in the next frame
#include "app/Scenario.h"

// True when the step was one of these (and has been queued); false to leave it to other kinds.
bool runKeyboardInputStep(ScenarioRun& run, const engine::Json& in);
