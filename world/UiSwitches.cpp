/*
 * Switches interface pieces on the component's own object: one turns an image off and schedules
 * its return, the other toggles an animator bool.
 */
#include "world/UiSwitches.h"

#include "platform/ui/Image.h"

using namespace engine;

void HandUIScript::setImage(bool on) {
    if (auto* image = get<Image>()) image->setEnabled(on);
}

void HandUIScript::disableHand() {
    setImage(false);
    invoke(&HandUIScript::onHand, kOffSeconds);
}

void HandUIScript::onHand() { setImage(true); }

void HandUIScript::reflect(TypeBuilder<HandUIScript>& t) {
    t.op("disableHand", &HandUIScript::disableHand);
    t.op("onHand", &HandUIScript::onHand);
}

// Replaces an animator set through the data.
void AllCountersScript::onStart() { animator = get<Animator>(); }

void AllCountersScript::Fade() {
    // The current value is read back from the animator, so no second copy can fall out of step
    // with it.
    if (animator) animator->setBool("fade", !animator->getBool("fade"));
}

void AllCountersScript::reflect(TypeBuilder<AllCountersScript>& t) {
    t.field("animator", &AllCountersScript::animator);
    t.op("Fade", &AllCountersScript::Fade);
}

REGISTER_COMPONENT(HandUIScript)
REGISTER_COMPONENT(AllCountersScript)
