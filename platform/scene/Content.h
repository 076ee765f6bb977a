#pragma once
// Where the game's data lives and how data names its files. Paths written in data (templates,
// assets, the scene list) are relative to the content folder and may never leave it: absolute
// paths and ".." segments are refused, so a scene cannot read an arbitrary file of the machine.
#include <string>

namespace engine {

// The content folder: the one set by setContentDir (the app's --content), else $GAME_CONTENT,
// else the repository's content/ (found from the build).
const std::string& contentDir();
void setContentDir(std::string dir);

// Checks a content path written in data ("templates/door.json") and gives the file on disk.
// Throws DataError naming the path when it is empty, absolute or climbs out with "..".
std::string contentFile(const std::string& contentPath);

// How a file is named in messages: relative to the working directory when it lies below it
// ("content/scenes/Menu.json"), else as given.
std::string displayPath(const std::string& filePath);

// Reads a whole text file; throws DataError ("no such file", ...) when it is missing or unreadable;
// the caller names the file.
std::string readTextFile(const std::string& filePath);

}  // namespace engine
