/*
 * Turns a link component into the world-space ends and direction flag the bake takes, choosing for
 * each end between a referenced object's position and a local point, and registers its fields for
 * reflection.
 */
#include "platform/nav/OffMeshLink.h"

namespace engine {

NavLink OffMeshLink::link() const {
    NavLink l;
    l.start = start ? start->transform().position() : transform().transformPoint(startPoint);
    l.end = end ? end->transform().position() : transform().transformPoint(endPoint);
    l.bidirectional = bidirectional;
    return l;
}

void OffMeshLink::reflect(TypeBuilder<OffMeshLink>& t) {
    t.field("start", &OffMeshLink::start);
    t.field("end", &OffMeshLink::end);
    t.field("startPoint", &OffMeshLink::startPoint);
    t.field("endPoint", &OffMeshLink::endPoint);
    t.field("bidirectional", &OffMeshLink::bidirectional);
}

REGISTER_COMPONENT(OffMeshLink)

}  // namespace engine
