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
bool StartScene(const std::string& name);
