/*
 * Finds components by registered type name and runs their operations through the registry. A null
 * from componentNamed can go straight into call, which answers false.
 */
#include "interaction/FriendSeams.h"

#include "platform/reflect/Registry.h"

using namespace engine;

namespace seams {

Component* componentNamed(const SceneObject& object, std::string_view typeName) {
    for (auto& c : object.components())
        if (c->typeName() == typeName) return c.get();
    return nullptr;
}

bool call(Component* component, std::string_view operation) {
    if (!component) return false;
    const TypeInfo* type = Registry::instance().of(*component);
    // The name is checked first, so callOperation is reached only with an operation the type has.
    if (!type || !type->op(operation)) return false;
    callOperation(*component, operation, nullptr, WorldRefs(component->world()));
    return true;
}

}  // namespace seams
