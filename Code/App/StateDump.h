#pragma once
// The game's state as JSON, for checking a run from outside: the camera, the current screen and every
// level object with its rectangles, flags and, for characters, movement.

#include <string>

#include <nlohmann/json.hpp>

nlohmann::json DumpGameState();
// Writes the dump; false when the file cannot be written.
bool WriteGameStateDump(const std::string& path);
