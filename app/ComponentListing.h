#pragma once
// What the registry knows, printed for authors of scenes and scenarios.
#include <ostream>
#include <string>

void listComponents(std::ostream& out);
// Fields with their types and operations with their argument types; false (and a line on err)
// for an unknown type.
bool describeComponent(const std::string& type, std::ostream& out, std::ostream& err);
