/*
 * Switches the reader for good from red to green. Raycast::Use calls this after checking for a
 * card in hand, as no such check is made here.
 */
#include "inventory/CartReader.h"

using namespace engine;

void CartReader::ActivateCartReader() {
    if (greenPanel) greenPanel->setActive(true);
    if (redPanel) redPanel->setActive(false);
    isActv = true;
    // Without its tag the reader is no longer recognised as a target.
    object().setTag("Untagged");
}

void CartReader::reflect(TypeBuilder<CartReader>& t) {
    t.field("isActv", &CartReader::isActv);
    t.field("greenPanel", &CartReader::greenPanel);
    t.field("redPanel", &CartReader::redPanel);
    t.op("ActivateCartReader", &CartReader::ActivateCartReader);
}

REGISTER_COMPONENT(CartReader)
