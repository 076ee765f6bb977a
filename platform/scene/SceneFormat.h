#pragma once
// The canonical form of scene and template files, so that diffs of the level stay small.
//
// Keys come in one order (an object's name and transform first, then its components, then its
// children; a component's fields in the order its type registers them); fields that hold their
// component's default are left out; numbers are written in their shortest form; a value that
// fits in a line of 120 columns is written on one line. Formatting twice gives the same text.
#include "platform/reflect/Registry.h"

#include <string>

namespace engine {

// The canonical text of a scene file ({"objects": [...]}) or a template file (one object).
// Throws DataError naming the object path for an unknown component type.
std::string formatScene(const Json& doc);

// Rewrites a file in canonical form (written whole to a scratch file, then renamed over it, so a
// failure leaves the file as it was). False with *error set to one line naming the file.
bool formatSceneFile(const std::string& filePath, std::string* error);

}  // namespace engine
