#include "Code/App/Scenes.h"

#include <functional>
#include <memory>

#include "Code/App/WorldBuilder.h"
#include "Code/Interface/SubHandlers/InGameInterfaceHandler.h"
#include "Code/Interface/SubHandlers/MainMenuSubHandler.h"
#include "Code/LevelLoading/Room.h"
#include "Code/LevelObjects/Characters/RollerBall.h"
#include "Code/LevelObjects/DirectionalBooster.h"
#include "Code/LevelObjects/LevelObject.h"
#include "Code/LevelObjects/Nightmare.h"
#include "Code/LevelObjects/ObjectMover.h"
#include "Code/LevelObjects/Portal.h"
#include "Code/LevelObjects/SolidObjects/BreakableBlock.h"
#include "Code/LevelObjects/SolidObjects/CrumblingBlock.h"
#include "Code/LevelObjects/SolidObjects/Floor.h"
#include "Code/LevelObjects/SolidObjects/LinkedFloor.h"
#include "Code/LevelObjects/SolidObjects/SpringBox.h"
#include "Code/LevelObjects/SolidObjects/SwitchBlock.h"
#include "Code/LevelObjects/Switch.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Renderables/RectText.h"

namespace {

struct Scene {
    SceneInfo info;
    std::function<void()> build;
};

// Every scene starts in the game screen with the camera still, unless it is about scrolling.
WorldBuilder EnterGameWithStillCamera() {
    WorldBuilder::EnterGame();
    WorldBuilder::HoldCameraStill();
    return WorldBuilder();
}

int g_nClimbStartArea = RoomManager::HORIZONTAL_DRAGGING;

using Piece = WorldBuilder::Piece;
using LO = LevelObject;
using BM = BackgroundManager;

// A few pieces of the background's own theme with the hero walking in front, to judge the contrast.
void BuildBackgroundWorld(int kind) {
    WorldBuilder w = EnterGameWithStillCamera();
    const Piece piece{.theme = kind};
    w.AddFloor({0, 448}, 320, piece);
    w.AddFloor({32, 336}, 128, piece);
    w.AddFloor({192, 224}, 128, piece);
    w.AddWall({288, 96}, 128, piece);
    w.AddLedge({0, 160}, 96, piece);
    w.AddLadder({128, 336}, 112, piece);
    w.PlaceHeroWalking(40, 448, 1);
    w.Finish();
}

// The backgrounds as a climb shows them at the bottom of the given picture.
std::function<void()> BackgroundScene(int kind) {
    return [kind] {
        BuildBackgroundWorld(kind);
        BM::Instance->StartRenderingOnBackground(kind);
    };
}

// Portals pair only within a room; the scene's room lasts until the next portals scene.
void BuildPortalsWorld() {
    static std::unique_ptr<Room> room;
    room = std::make_unique<Room>(nullptr, 480);
    WorldBuilder w = EnterGameWithStillCamera();
    w.AddFloor({0, 448}, 320);
    w.AddFloor({0, 256}, 96, {.theme = BM::ROOF_TOPS});
    w.AddFloor({160, 160}, 128, {.theme = BM::SKY});
    // Blue: the hero walks in at the bottom and out on the floor at the upper left, over and over.
    w.AddPortal({128, 384}, Portal::FIRST, {}, room.get());
    w.AddPortal({32, 192}, Portal::FIRST, {}, room.get());
    // Green: the star ball rolls in at the right and drops out high in the middle.
    w.AddPortal({256, 384}, Portal::SECOND, {}, room.get());
    w.AddPortal({192, 96}, Portal::SECOND, {}, room.get());
    // One in its disabled look, linked to nothing.
    w.AddPortal({272, 288}, Portal::FIRST, {.enabled = false});
    w.AddStarBall({288, 416}, RollerBall::LEFT);
    w.PlaceHeroWalking(16, 448, 1);
    w.Finish();
}

// Every special kind at work in one screen, each with its disabled twin below or beside it. The hero
// walks through the yellow switch and the blue portal, over a crumbling block and back; the top rows
// are for the finger. The room links the portals and the linked floors and holds what the switch
// flips; it lasts until the next showcase.
void BuildShowcaseWorld() {
    static std::unique_ptr<Room> room;
    room = std::make_unique<Room>(nullptr, 480);
    Room& r = *room;
    WorldBuilder w = EnterGameWithStillCamera();
    const Piece off{.enabled = false};
    LevelObjectManager::Instance->AddFloatingText({8, 2}, "Every special piece; the dim ones are off",
                                                  RectText::OMG_WRITE_LIKE_TOLVANE, 14);

    // Taps, and the wings' arrow, in the top rows: the enabled piece above its disabled twin.
    w.AddBreakableBlock({16, 32});
    w.AddBreakableBlock({16, 72}, off);
    w.AddCrumblingBlock({56, 32});
    w.AddCrumblingBlock({56, 72}, off);
    w.AddNightmare({96, 32}, true);
    w.AddNightmare({96, 72}, true, off);
    w.AddNightmare({136, 32}, false);
    w.AddNightmare({136, 72}, false, off);
    w.AddAngelWings({176, 32}, 270);
    w.AddAngelWings({176, 72}, 270, false, 0, 0, off);
    w.AddAngelWings({216, 32}, 315, true, 270, 0);
    w.AddSpringBox({256, 72}, SpringBox::MYTHIC, off);
    r.AddLevelObject(w.AddSwitch({256, 32}, Switch::GREEN));
    r.AddLevelObject(w.AddSwitch({216, 72}, Switch::YELLOW, off));

    // What the yellow switch flips, the green blocks that stay, and a disabled one.
    r.AddLevelObject(w.AddSwitchBlock({16, 128}, SwitchBlock::YELLOW, true));
    r.AddLevelObject(w.AddSwitchBlock({56, 128}, SwitchBlock::YELLOW, false));
    r.AddLevelObject(w.AddSwitchBlock({96, 128}, SwitchBlock::GREEN, true));
    r.AddLevelObject(w.AddSwitchBlock({136, 128}, SwitchBlock::GREEN, false));
    r.AddLevelObject(w.AddSwitchBlock({176, 128}, SwitchBlock::YELLOW, true, off));
    w.AddPortal({240, 112}, Portal::SECOND, off);
    w.AddScrollBooster({288, 112}, 0);
    w.AddScrollBooster({288, 144}, 0, off);

    // Two linked floors that slide sideways together, and a disabled one outside the room.
    w.AddLinkedFloor({16, 176}, 64, false, {.drag = LO::HORIZONTAL}, &r);
    w.AddLinkedFloor({112, 176}, 64, false, {}, &r);
    w.AddLinkedFloor({224, 176}, 64, false, off);

    // The hero's walk: the switch, then the blue portal up to the middle floor, across a crumbling
    // block to the spring that turns him; he comes back down through the gap it leaves.
    w.AddFloor({0, 448}, 320);
    w.AddWall({0, 352}, 96);
    r.AddLevelObject(w.AddSwitch({96, 416}, Switch::YELLOW));
    w.AddPortal({224, 384}, Portal::FIRST, {}, &r);
    w.AddPortal({32, 224}, Portal::FIRST, {}, &r);
    w.AddFloor({0, 288}, 128);
    w.AddCrumblingBlock({128, 288});
    w.AddFloor({160, 288}, 160);
    // A star ball resting on the spring, for a tap to throw up.
    w.AddSpringBox({256, 256}, SpringBox::NORMAL);
    w.AddStarBall({256, 224}, RollerBall::STOPPED);
    w.PlaceHeroWalking(40, 448, 1);
    w.Finish();
}

const std::vector<Scene>& Scenes() {
    static const std::vector<Scene> scenes = {
        {{"climb", "a normal game from the bedroom (or --start-area N) through the rooms file"},
         [] { StartClimb(g_nClimbStartArea); }},
        {{"empty", "the game screen with nothing but the hero far below it"},
         [] { EnterGameWithStillCamera(); }},
        {{"walk", "the hero walks right along a floor, steps up 8 units and turns at a wall"},
         [] {
             WorldBuilder w = EnterGameWithStillCamera();
             w.AddFloor({0, 400}, 192);
             w.AddFloor({192, 392}, 128);
             w.AddWall({288, 200}, 192);
             w.PlaceHeroWalking(16, 400, 1);
             w.Finish();
         }},
        {{"fall", "the hero walks off floors at several heights and lands on the next"},
         [] {
             WorldBuilder w = EnterGameWithStillCamera();
             // Low enough that the hero stays below the line the camera follows him above.
             w.AddFloor({0, 260}, 96, {.theme = BackgroundManager::ROOF_TOPS});
             w.AddFloor({64, 352}, 160, {.theme = BackgroundManager::DOWNTOWN});
             w.AddFloor({0, 448}, 320, {.theme = BackgroundManager::MOUNTAINS});
             w.AddWall({0, 384}, 64, {.theme = BackgroundManager::MOUNTAINS});
             w.PlaceHeroWalking(8, 260, 1);
             w.Finish();
         }},
        {{"dense", "about 150 floors and walls over the screen while the hero walks to and fro below them"},
         [] {
             WorldBuilder w = EnterGameWithStillCamera();
             for (int row = 0; row < 9; ++row) {
                 for (int col = 0; col < 15; ++col) {
                     w.AddFloor({col * 21.0 + (row % 2) * 4, 10.0 + row * 36}, 16, {.theme = 1 + (row % 7)});
                 }
             }
             for (int col = 0; col < 15; ++col) {
                 w.AddWall({col * 21.0 + 2, 336}, 32, {.theme = BackgroundManager::SPACE});
             }
             w.AddFloor({0, 440}, 320);
             w.AddWall({0, 376}, 64);
             w.AddWall({288, 376}, 64);
             w.PlaceHeroWalking(40, 440, 1);
             w.Finish();
         }},
        {{"dense-drag",
          "a dense world with a free lane in which a group of six blocks is dragged, while the hero and two "
          "star balls move below"},
         [] {
             WorldBuilder w = EnterGameWithStillCamera();
             for (int row = 0; row < 8; ++row) {
                 if (row == 4) {
                     continue;  // the lane the group slides along
                 }
                 for (int col = 0; col < 15; ++col) {
                     w.AddFloor({col * 21.0 + (row % 2) * 4, 10.0 + row * 40}, 16, {.theme = 1 + (row % 7)});
                 }
             }
             for (int col = 0; col < 15; ++col) {
                 w.AddWall({col * 21.0 + 2, 336}, 16, {.theme = BackgroundManager::SPACE});
             }
             std::vector<int> group;
             for (int i = 0; i < 6; ++i) {
                 group.push_back(
                     w.AddFloor({64.0 + i * 32, 170}, 32, {.theme = BackgroundManager::DOWNTOWN})._m_nID);
             }
             LevelObjectManager::Instance->CreateGroup(group, LevelObject::HORIZONTAL);
             w.AddFloor({0, 440}, 320);
             w.AddWall({0, 376}, 64);
             w.AddWall({288, 376}, 64);
             w.AddStarBall({60, 408}, RollerBall::RIGHT);
             w.AddStarBall({220, 408}, RollerBall::LEFT);
             w.PlaceHeroWalking(120, 440, 1);
             w.Finish();
         }},
        {{"playground",
          "every object kind to play with by hand: red, green and yellow sliders, a group, a mover, a "
          "ladder pair that snaps, a ledge and star balls"},
         [] {
             WorldBuilder w = EnterGameWithStillCamera();
             w.AddFloor({0, 448}, 320);
             w.AddLedge({0, 352}, 64, {.theme = BackgroundManager::ROOF_TOPS});
             w.AddFloor({96, 352}, 64, {.drag = LO::HORIZONTAL});
             w.AddWall({176, 240}, 96, {.drag = LO::VERTICAL, .theme = BackgroundManager::MOUNTAINS});
             w.AddFloor({16, 176}, 64, {.drag = LO::FREE_MOVEMENT, .theme = BackgroundManager::SKY});
             // Three touching blocks that slide sideways as one.
             std::vector<int> group;
             for (const double x : {96.0, 128.0, 160.0}) {
                 group.push_back(w.AddFloor({x, 96}, 32, {.theme = BackgroundManager::DOWNTOWN})._m_nID);
             }
             LevelObjectManager::Instance->CreateGroup(group, LO::HORIZONTAL);
             // A platform that rides to and fro on its own.
             const int ride = w.AddFloor({208, 40}, 64, {.theme = BackgroundManager::SPACE})._m_nID;
             LevelObjectManager::Instance->AddObjectMoverToObject(ride, ObjectMover::HORIZONTAL, 30, false,
                                                                  true, 48, 48);
             // A fixed ladder on the floor and a loose one above it: slide it down to join them.
             w.AddLadder({272, 352}, 96);
             w.AddLadder({272, 200}, 128, {.drag = LO::VERTICAL});
             w.AddStarBall({40, 416}, RollerBall::RIGHT);
             w.AddStarBall({112, 320}, RollerBall::LEFT);
             w.PlaceHeroWalking(150, 448, 1);
             w.Finish();
         }},
        {{"wings-and-nightmares",
          "angel wings free and on arcs, aimed several ways, plain, golden and riding nightmares, each "
          "also disabled; the hero walks into a pair of wings that throws him up"},
         [] {
             WorldBuilder w = EnterGameWithStillCamera();
             w.AddFloor({0, 448}, 320);
             w.AddFloor({0, 256}, 320);
             // Wings: free at 270, 0 and 225; on the upper half and on a quarter; then disabled twins.
             w.AddAngelWings({16, 96}, 270);
             w.AddAngelWings({64, 96}, 0);
             w.AddAngelWings({112, 96}, 225);
             w.AddAngelWings({160, 96}, 270, true, 180, 0);
             w.AddAngelWings({208, 96}, 45, true, 0, 90);
             w.AddAngelWings({16, 160}, 270, false, 0, 0, {.enabled = false});
             w.AddAngelWings({64, 160}, 180, true, 180, 0, {.enabled = false});
             // Nightmares: plain, golden, a golden one riding to and fro, and a disabled twin.
             w.AddNightmare({112, 176}, false);
             w.AddNightmare({160, 176}, true);
             const int rider = w.AddNightmare({224, 176}, true)._m_nID;
             LevelObjectManager::Instance->AddObjectMoverToObject(rider, ObjectMover::HORIZONTAL, 30, true,
                                                                  true, 48, 16);
             w.AddNightmare({256, 96}, false, {.enabled = false});
             // The hero walks right into wings that point up-right and is thrown onto the upper floor.
             w.AddAngelWings({144, 400}, 300);
             w.PlaceHeroWalking(40, 448, 1);
             w.Finish();
         }},
        {{"portals", "two pairs of portals, blue and green, that the hero and a star ball walk through"},
         BuildPortalsWorld},
        {{"showcase",
          "every special kind, enabled and disabled: the hero walks through a switch, a portal and over a "
          "crumbling block; blocks, springs, nightmares, wings and linked floors wait for the finger"},
         BuildShowcaseWorld},
        {{"background-house", "the house picture at its bottom, with pieces and the hero in front"},
         BackgroundScene(BM::HOUSE)},
        {{"background-rooftops", "the roof tops picture at its bottom"}, BackgroundScene(BM::ROOF_TOPS)},
        {{"background-downtown", "the downtown picture at its bottom"}, BackgroundScene(BM::DOWNTOWN)},
        {{"background-mountains", "the mountains picture at its bottom"}, BackgroundScene(BM::MOUNTAINS)},
        {{"background-sky", "the sky picture at its bottom"}, BackgroundScene(BM::SKY)},
        {{"background-space", "the space picture at its bottom"}, BackgroundScene(BM::SPACE)},
        {{"background-celestial", "the celestial picture at its bottom"}, BackgroundScene(BM::CELESTIAL)},
        {{"background-transition",
          "the top of the house going down the screen with the roof tops showing through its open gable"},
         [] {
             BuildBackgroundWorld(BM::ROOF_TOPS);
             // High enough on the house that the roof tops already show behind its top.
             BM::Instance->StartRenderingAtAltitude(-2400);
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

void StartClimb(int startArea) {
    // As the main menu starts a game: the start-area selector shows the area, and the game state
    // starts it, reading and writing the slot as in play.
    BackgroundManager::Instance->ClearRenderVariables();
    ScrollingManager::Instance->ResetScrolling();
    InterfaceManager& screens = *InterfaceManager::Instance;
    auto* menu = static_cast<MainMenuSubHandler*>(screens.GetSpecificSubHandler(InterfaceManager::MAIN_MENU));
    menu->SelectStartArea(startArea);
    // A scene starts active: no intro stops it.
    screens.GetSpecificSubHandlerAs<InGameInterfaceHandler>(InterfaceManager::IN_GAME)->m_bAreaIntrosEnabled =
        false;
    GameStateManager::Instance->StartNewGame();
}

bool StartScene(const std::string& name, int startArea) {
    for (const Scene& s : Scenes()) {
        if (s.info.name == name) {
            g_nClimbStartArea = startArea;
            s.build();
            return true;
        }
    }
    return false;
}
