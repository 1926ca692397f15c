#include "Code/App/Scenes.h"

#include <functional>
#include <map>

#include "Code/LevelObjects/Characters.h"
#include "Code/LevelObjects/Characters/RollerBall.h"
#include "Code/LevelObjects/Ladder.h"
#include "Code/LevelObjects/ObjectMover.h"
#include "Code/LevelObjects/LevelObject.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/LevelObjectManager.h"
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

LevelObject* Enable(int id) {
    LevelObject* obj = LevelObjectManager::Instance->GetLevelObject(id);
    obj->SetEnabled(true, 0, true);
    return obj;
}

// A floor along x or a wall along y; x and y are the upper-left corner.
int Floor(double x, double y, double length, int theme = BackgroundManager::HOUSE,
          LevelObject::Draggability drag = LevelObject::NOT_DRAGGABLE) {
    const int id = LevelObjectManager::Instance->AddFloor({x, y}, drag, true, length, false, theme);
    Enable(id);
    return id;
}

int Wall(double x, double y, double height, int theme = BackgroundManager::HOUSE,
         LevelObject::Draggability drag = LevelObject::NOT_DRAGGABLE) {
    const int id = LevelObjectManager::Instance->AddWall({x, y}, drag, true, height, false, theme);
    Enable(id);
    return id;
}

// The hero stands with his feet on feetY, walking the given way at his default speed.
void PlaceHeroWalking(double x, double feetY, double direction) {
    Player* hero = LevelObjectManager::Instance->GetPlayer();
    hero->SetPos({x, feetY - hero->GetVisualBoundingRect().GetHeight()});
    hero->BeginWalking(nullptr);
    hero->_m_dMovementDirectionCoefficient = direction;
    hero->_m_dForwardVelocity = hero->_m_dNormalForwardVelocity;
    hero->_m_dDownwardVelocity = 0;
    hero->UpdateMovementState();
    hero->SetAnimationToMoveState(Character::WALKING);
    hero->SetSpriteFacing();
}

int Ledge(double x, double y, double length, int theme = BackgroundManager::HOUSE) {
    const int id = LevelObjectManager::Instance->AddLedge({x, y}, LevelObject::NOT_DRAGGABLE, true, length, theme);
    Enable(id);
    return id;
}

int Ladder(double x, double y, double height, LevelObject::Draggability drag = LevelObject::NOT_DRAGGABLE) {
    const int id = LevelObjectManager::Instance->AddLadder({x, y}, drag, true, height, BackgroundManager::HOUSE);
    Enable(id);
    return id;
}

int StarBall(double x, double y, int direction) {
    const int id = LevelObjectManager::Instance->AddRollerBall({x, y}, true, direction, 1, false);
    Enable(id);
    return id;
}

void FinishScene() {
    LevelObjectManager::Instance->InitObjectsScrollInStatus();
    LevelObjectManager::Instance->SetAllObjectVisualsPositions();
}

const std::vector<Scene>& Scenes() {
    static const std::vector<Scene> scenes = {
        {{"empty", "the game screen with nothing but the hero far below it"}, [] { EnterGameWithStillCamera(); }},
        {{"walk", "the hero walks right along a floor, steps up 8 units and turns at a wall"},
         [] {
             EnterGameWithStillCamera();
             Floor(0, 400, 192);
             Floor(192, 392, 128);
             Wall(288, 200, 192);
             PlaceHeroWalking(16, 400, 1);
             FinishScene();
         }},
        {{"fall", "the hero walks off floors at several heights and lands on the next"},
         [] {
             EnterGameWithStillCamera();
             // Low enough that the hero stays below the line the camera follows him above.
             Floor(0, 260, 96, BackgroundManager::ROOF_TOPS);
             Floor(64, 352, 160, BackgroundManager::DOWNTOWN);
             Floor(0, 448, 320, BackgroundManager::MOUNTAINS);
             Wall(0, 384, 64, BackgroundManager::MOUNTAINS);
             PlaceHeroWalking(8, 260, 1);
             FinishScene();
         }},
        {{"dense", "about 150 floors and walls over the screen while the hero walks to and fro below them"},
         [] {
             EnterGameWithStillCamera();
             for (int row = 0; row < 9; ++row) {
                 for (int col = 0; col < 15; ++col) {
                     Floor(col * 21 + (row % 2) * 4, 10 + row * 36, 16, 1 + (row % 7));
                 }
             }
             for (int col = 0; col < 15; ++col) {
                 Wall(col * 21 + 2, 336, 32, BackgroundManager::SPACE);
             }
             Floor(0, 440, 320);
             Wall(0, 376, 64);
             Wall(288, 376, 64);
             PlaceHeroWalking(40, 440, 1);
             FinishScene();
         }},
        {{"dense-drag",
          "a dense world with a free lane in which a group of six blocks is dragged, while the hero and two "
          "star balls move below"},
         [] {
             EnterGameWithStillCamera();
             for (int row = 0; row < 8; ++row) {
                 if (row == 4) {
                     continue;  // the lane the group slides along
                 }
                 for (int col = 0; col < 15; ++col) {
                     Floor(col * 21 + (row % 2) * 4, 10 + row * 40, 16, 1 + (row % 7));
                 }
             }
             for (int col = 0; col < 15; ++col) {
                 Wall(col * 21 + 2, 336, 16, BackgroundManager::SPACE);
             }
             std::vector<int> group;
             for (int i = 0; i < 6; ++i) {
                 group.push_back(Floor(64 + i * 32, 170, 32, BackgroundManager::DOWNTOWN));
             }
             LevelObjectManager::Instance->CreateGroup(group, LevelObject::HORIZONTAL);
             Floor(0, 440, 320);
             Wall(0, 376, 64);
             Wall(288, 376, 64);
             StarBall(60, 408, RollerBall::RIGHT);
             StarBall(220, 408, RollerBall::LEFT);
             PlaceHeroWalking(120, 440, 1);
             FinishScene();
         }},
        {{"playground",
          "every object kind to play with by hand: red, green and yellow sliders, a group, a mover, a "
          "ladder pair that snaps, a ledge and star balls"},
         [] {
             using LO = LevelObject;
             EnterGameWithStillCamera();
             Floor(0, 448, 320);
             Ledge(0, 352, 64, BackgroundManager::ROOF_TOPS);
             Floor(96, 352, 64, BackgroundManager::HOUSE, LO::HORIZONTAL);
             Wall(176, 240, 96, BackgroundManager::MOUNTAINS, LO::VERTICAL);
             Floor(16, 176, 64, BackgroundManager::SKY, LO::FREE_MOVEMENT);
             // Three touching blocks that slide sideways as one.
             const std::vector<int> group = {Floor(96, 96, 32, BackgroundManager::DOWNTOWN),
                                             Floor(128, 96, 32, BackgroundManager::DOWNTOWN),
                                             Floor(160, 96, 32, BackgroundManager::DOWNTOWN)};
             LevelObjectManager::Instance->CreateGroup(group, LO::HORIZONTAL);
             // A platform that rides to and fro on its own.
             const int ride = Floor(208, 40, 64, BackgroundManager::SPACE);
             LevelObjectManager::Instance->AddObjectMoverToObject(ride, ObjectMover::HORIZONTAL, 30, false, true,
                                                                  48, 48);
             // A fixed ladder on the floor and a loose one above it: slide it down to join them.
             Ladder(272, 352, 96);
             Ladder(272, 200, 128, LO::VERTICAL);
             StarBall(40, 416, RollerBall::RIGHT);
             StarBall(112, 320, RollerBall::LEFT);
             PlaceHeroWalking(150, 448, 1);
             FinishScene();
         }},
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
