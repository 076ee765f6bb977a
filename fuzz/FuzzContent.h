#pragma once
// A scratch content folder for the fuzz targets: every entry of the game's content folder linked
// in, plus a folder "fuzz/" the target writes its inputs to, so that fuzzed files may name the
// game's own templates, items and clips and be named by each other.
#include <string>
#include <string_view>

namespace fuzzcontent {

// Made on first use, in the temporary folder; also set as the game's content folder.
const std::string& folder();
// Writes text to folder()/fuzz/name and returns its content path ("fuzz/name").
std::string write(const std::string& name, std::string_view text);

}  // namespace fuzzcontent
