#pragma once
// Worlds built in code, as a developer aid until rooms exist: `--scene NAME` starts one in place of
// the main menu, `--scene list` names them.

#include <string>
#include <vector>

struct SceneInfo {
    std::string name;
    std::string description;
};

const std::vector<SceneInfo>& ListScenes();
// Builds the named scene into the started game and makes the game active. False for an unknown name.
// The climb starts in the start area (2, the bedroom, to 16).
bool StartScene(const std::string& name, int startArea = 2);
// A normal game through the room manager, from the bedroom or from a later area: its first active
// frame places the first room.
void StartClimb(int startArea);
