#include "Code/App/Scenes.h"

#include <functional>
#include <map>

#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/ScrollingManager.h"

namespace {

struct Scene {
    SceneInfo info;
    std::function<void()> build;
};

// Every scene starts in the game screen with the camera still, unless it is about scrolling.
void EnterGameWithStillCamera() {
    InterfaceManager::Instance->SetCurrentSubHandler(InterfaceManager::IN_GAME);
    ScrollingManager::Instance->_m_dAutoScrollRate = 0;
}

const std::vector<Scene>& Scenes() {
    static const std::vector<Scene> scenes = {
        {{"empty", "the game screen with nothing but the hero far below it"}, [] { EnterGameWithStillCamera(); }},
    };
    return scenes;
}

}  // namespace

const std::vector<SceneInfo>& ListScenes() {
    static const std::vector<SceneInfo> infos = [] {
        std::vector<SceneInfo> v;
        for (const Scene& s : Scenes()) {
            v.push_back(s.info);
        }
        return v;
    }();
    return infos;
}

bool StartScene(const std::string& name) {
    for (const Scene& s : Scenes()) {
        if (s.info.name == name) {
            s.build();
            return true;
        }
    }
    return false;
}
