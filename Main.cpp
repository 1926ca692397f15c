#include "Main.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Code/LevelLoading/Room.h"
#include "Code/LevelObjects/Characters.h"
#include "Code/LevelObjects/Portal.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/MusicManager.h"
#include "Code/Managers/ObjectManipulationManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Renderables/DraggabilityLine.h"
#include "Code/System/BuildFlags.h"
#include "Code/System/DebugLogger.h"
#include "Code/System/Globals.h"

namespace {
// Sub-steps stop once less than this is left, so rounding in the sums never runs a step of 1e-17 s.
constexpr double kStepEpsilon = 1e-9;
}  // namespace

void RunPhysicsSteps(double physicsTime, bool highResolution, const std::function<void(double)>& step) {
    if (!highResolution) {
        step(physicsTime);
        return;
    }
    double remaining = physicsTime;
    while (remaining > kStepEpsilon) {
        step(std::min(Main::HiResPhysicsStep_, remaining));
        remaining -= Main::HiResPhysicsStep_;
    }
}

Main::Main(plat::Platform& platform, Options options) : m_Platform(platform), m_Options(options) {}

Main::~Main() {
    DestroyManagers();
}

void Main::DestroyManagers() {
    // Managers go in the reverse order of their making; ObjectManipulationManager came last.
    ObjectManipulationManager::DestroyInstance();
    SoundEffectsManager::DestroyInstance();
    MusicManager::DestroyInstance();
    InterfaceManager::DestroyInstance();
    BackgroundManager::DestroyInstance();
    RoomManager::DestroyInstance();
    SpriteManager::DestroyInstance();
    LevelObjectManager::DestroyInstance();
    // The glow's pooled sparks hold display objects of this platform: let them go while it exists.
    DraggabilityLine::ResetClassState();
    Portal::ResetClassState();
    ScrollingManager::DestroyInstance();
    GameStateManager::DestroyInstance();
    DebugLogger::DestroyInstance();
    g_dFrameTime = 0;
}

void Main::StartUp() {
    // Flags, debug support, frame time.
    SetBuildFlags();
    DebugLogger::InitInstance();
    if (DEBUG) {
        std::printf("\n\n\n");
    }
    g_dFrameTime = 0;

    // Screen metrics, once for every subsystem.
    const double originX = m_Platform.ScreenOriginX();
    const double originY = m_Platform.ScreenOriginY();
    ScreenMetrics::DeviceLogicalResolution = {320 - 2 * originX, 480 - 2 * originY};
    ScreenMetrics::DeviceActualResolution = {
        ScreenMetrics::DeviceLogicalResolution.x / m_Platform.ContentScaleX(),
        ScreenMetrics::DeviceLogicalResolution.y / m_Platform.ContentScaleY()};
    ScreenMetrics::DeviceLogicalRect = Rect::New(originY, originY + ScreenMetrics::DeviceLogicalResolution.y,
                                                 originX, originX + ScreenMetrics::DeviceLogicalResolution.x);
    if (DEBUG) {
        std::printf("DeviceLogicalResolution = %s\n",
                    ScreenMetrics::DeviceLogicalResolution.ToString().c_str());
        std::printf("DeviceActualResolution = %s\n",
                    ScreenMetrics::DeviceActualResolution.ToString().c_str());
        std::printf("FullContentResolution = %s\n", ScreenMetrics::FullContentResolution.ToString().c_str());
        std::printf("ContentScaleX = %.14g\n", m_Platform.ContentScaleX());
        std::printf("ContentScaleY = %.14g\n", m_Platform.ContentScaleY());
        std::printf("ScreenOriginX = %.14g\n", originX);
        std::printf("ScreenOriginY = %.14g\n", originY);
        std::printf("DeviceLogicalRect = %s\n", ScreenMetrics::DeviceLogicalRect.ToString().c_str());
    }
    m_Platform.HideStatusBar();

    // The managers, in the order the others rely on. A process that exits with the game up tears
    // them down in the same order as a shut-down does.
    static const bool teardownAtExit = std::atexit([] { DestroyManagers(); }) == 0;
    (void)teardownAtExit;
    GameStateManager::CreateInstance();
    ScrollingManager::CreateInstance();
    LevelObjectManager::CreateInstance();
    SpriteManager::CreateInstance();
    RoomManager::CreateInstance();
    BackgroundManager::CreateInstance();
    InterfaceManager::CreateInstance();
    MusicManager::CreateInstance();
    SoundEffectsManager::CreateInstance();

    // Random numbers; the first draws after seeding are thrown away.
    m_Platform.Rng().Seed(m_Options.seed ? *m_Options.seed : uint32_t(plat::Platform::CalendarSeconds()));
    for (int i = 0; i < 3; ++i) {
        m_Platform.Rng().Random01();
    }

    // The hero far below the screen until a game moves him, touch control, screens, camera and the
    // side wrappers. The sound effects, which no menu plays, load in the second frame, once the
    // first one shows: decoding them takes about a third of the time to that first frame.
    LevelObjectManager::Instance->AddPlayer({32, 9999});
    ObjectManipulationManager::CreateInstance();
    InterfaceManager::Instance->Init();
    ScrollingManager::Instance->Init(0);
    ScrollingManager::Instance->_m_dAutoScrollRate = 10;
    ScrollingManager::Instance->_m_dMaxManualScrollRate = 480;
    LevelObjectManager::Instance->AddSideWrapper(SideWrapper::LEFT);
    LevelObjectManager::Instance->AddSideWrapper(SideWrapper::RIGHT);

    // The rooms, then the settings and save slot, which need every room's internal name.
    RoomManager::Instance->LoadRooms();
    if (DEBUG && m_Platform.ResourcePath("Rooms/test.room")) {
        RoomManager::Instance->LoadTestRoom();
        bTestRoomLoaded = true;
    }
    GameStateManager::Instance->Init();

    // The main menu with its music; the backgrounds load their tiles later, while shown.
    InterfaceManager::Instance->SetCurrentSubHandler(InterfaceManager::MAIN_MENU);
    MusicManager::Instance->OnEnterMainMenu();
    BackgroundManager::Instance->LoadBackgrounds();

    // The clock and the handlers. Keys are heard only on a platform that calls itself Android.
    dPrevFrameTime = m_Platform.GetTimerMs() / 1000.0;
    m_nFramesSinceStartUp = 0;
    vTouchEvents.clear();
    vTapEvents.clear();
    vSystemEvents.clear();
    if (!m_bStarted) {
        m_Platform.AddFrameListener([this](const plat::FrameEvent& e) { OnEnterFrame(e); });
        m_Platform.AddTouchListener([this](const plat::TouchEvent& e) { OnTouchEvent(e); });
        m_Platform.AddTapListener([this](const plat::TapEvent& e) { OnTapEvent(e); });
        m_Platform.AddSystemListener([this](const plat::SystemEvent& e) { OnSystemEvent(e); });
        if (m_Platform.PlatformName() == "Android") {
            m_Platform.AddKeyListener([this](const plat::KeyEvent& e) { return OnKeyEvent(e); });
        }
    }
    m_bStarted = true;
}

// One frame. In: the platform's time stamp and the input queued since the last frame. Kept: the
// previous time stamp. Two clocks come out of it: the frame time (real seconds, capped at 0.15 s so a
// stall never throws the game far ahead) drives the interface, the game state and the backgrounds;
// the physics time (frame time times the game speed, read before anything of this frame runs) drives
// objects, characters, dragging, the camera and the room timer. Then the queued input is replayed with
// this frame's own time stamp, the game state updates, and only while the game is active does the game
// step run.
void Main::OnEnterFrame(const plat::FrameEvent& event) {
    if (++m_nFramesSinceStartUp == 2) {
        SoundEffectsManager::Instance->Init();
    }
    const double t = event.timeMs / 1000.0;
    // A clock that steps back gives a zero frame, never a negative one.
    const double frameTime = std::clamp(t - dPrevFrameTime, 0.0, MaxFrameTime_);
    g_dFrameTime = frameTime;
    const double physicsTime = frameTime * GameStateManager::Instance->GetCurrentPhysicsSpeedMultiplier();

    InterfaceManager::Instance->Update(frameTime);

    // Swap the queues out first: a handler may queue nothing now, but the replay must not see events
    // that arrive while it runs.
    std::vector<plat::TouchEvent> touches;
    touches.swap(vTouchEvents);
    if (ReplayTouchEvents(touches, t, physicsTime, *ObjectManipulationManager::Instance)) {
        LevelObjectManager::Instance->UpdateAllCharacterMovementStates();
    }

    std::vector<plat::TapEvent> taps;
    taps.swap(vTapEvents);
    for (const plat::TapEvent& tap : taps) {
        ObjectManipulationManager::Instance->OnTap({tap.x, tap.y}, t);
    }

    std::vector<plat::SystemEvent> systemEvents;
    systemEvents.swap(vSystemEvents);
    for (const plat::SystemEvent& ev : systemEvents) {
        if (ev.type == plat::SystemEventType::APPLICATION_EXIT) {
            SpriteManager::Instance->RemoveAll();
        }
    }

    GameStateManager::Instance->Update(frameTime);
    if (GameStateManager::Instance->IsGameActive()) {
        UpdateActiveGame(frameTime, physicsTime);
    }

    dPrevFrameTime = t;
    if (LOGGING) {
        DebugLogger::Instance->ClearAllLogs();
    }
}

void Main::UpdateActiveGame(double frameTime, double physicsTime) {
    LevelObjectManager* objects = LevelObjectManager::Instance;
    objects->UpdateAllObjectVisuals(physicsTime);

    const RoomManager* rooms = RoomManager::Instance;
    const Room* room = rooms->_m_pCurrentRoom;
    const bool highResolution = room && !rooms->_m_bInCorridor && room->_m_pRoomTemplate &&
                                room->_m_pRoomTemplate->_m_bUseHiResPhysicss;
    RunPhysicsSteps(physicsTime, highResolution, [objects](double step) {
        objects->UpdateAllObjects(step);
        ObjectManipulationManager::Instance->Update(step);
        objects->PhysicsIterationCleanup();
    });

    objects->ShuntCharactersOutOfSolidObjects();
    if (Player* player = objects->GetPlayer()) {
        ScrollingManager::Instance->ProcessEndOfFramePlayerPosY(player->GetPos().y, physicsTime);
    }
    BackgroundManager::Instance->Update(frameTime);
    RoomManager::Instance->Update(frameTime, physicsTime);
    objects->UpdateObjectsScrollInStatus();
    objects->SetAllObjectVisualsPositions();

    Player* player = objects->GetPlayer();
    if (player && player->IsDead()) {
        OnPlayerDeath();
    }
}

void Main::OnPlayerDeath() {
    ObjectManipulationManager::Instance->ClearTouchVariables();
    Player* player = LevelObjectManager::Instance->GetPlayer();
    if (bTestRoomLoaded && player && player->GetLivesLeft() <= 0) {
        GameStateManager::Instance->OnEndGame();
        RoomManager::Instance->LoadTestRoom();
    } else {
        GameStateManager::Instance->HandlePlayerDeath();
    }
}

bool Main::OnKeyEvent(const plat::KeyEvent& event) {
    const std::string& key = event.keyName;
    if (key == "back" || key == "menu") {
        if (!GameStateManager::Instance->GetDisableAndroidButtons()) {
            InterfaceManager::Instance->OnBackKey();
        }
        return true;
    }
    return key == "search" || key == "up" || key == "down" || key == "left" || key == "right";
}
