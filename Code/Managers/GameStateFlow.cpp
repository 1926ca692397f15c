// The flow of a game: its start, the hero's deaths, the end, pause and the game's speed.

#include <algorithm>

#include "Code/Interface/SubHandlers/InGameInterfaceHandler.h"
#include "Code/Interface/SubHandlers/MainMenuSubHandler.h"
#include "Code/LevelLoading/Room.h"
#include "Code/LevelObjects/Characters/Player.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/MusicManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Managers/SoundEffectsManager.h"

namespace {

InGameInterfaceHandler* InGameScreen() {
    return InterfaceManager::Instance
               ? static_cast<InGameInterfaceHandler*>(
                     InterfaceManager::Instance->GetSpecificSubHandler(InterfaceManager::IN_GAME))
               : nullptr;
}

MainMenuSubHandler* MainMenu() {
    return InterfaceManager::Instance
               ? static_cast<MainMenuSubHandler*>(
                     InterfaceManager::Instance->GetSpecificSubHandler(InterfaceManager::MAIN_MENU))
               : nullptr;
}

const InGameInterfaceHandler* CurrentInGameScreen() {
    return InterfaceManager::Instance ? InterfaceManager::Instance->GetCurrentInGameScreen() : nullptr;
}

// The main menu hands over to the in-game screen, which starts a game of its own.
void EnterInGameScreen() {
    if (MainMenuSubHandler* menu = MainMenu()) {
        menu->OnStartGame();
    }
    InterfaceManager::Instance->SetCurrentSubHandler(InterfaceManager::IN_GAME);
    if (InGameInterfaceHandler* screen = InGameScreen()) {
        screen->OnStartNewGame();
    }
}

}  // namespace

// ---- speed ----------------------------------------------------------------------------------------

void GameStateManager::Update(double frameTime) {
    // Frame time in every state: a slow-down also runs out while the game is paused or the hero dies.
    if (_m_bSlowDownActive) {
        _m_bSlowDownTimer += frameTime;
        if (_m_bSlowDownTimer > _m_dSlowDownDuration) {
            EndSlowDown();
        }
    }
    const double multiplier = GetCurrentPhysicsSpeedMultiplier();
    if (multiplier != _m_dPrevPhysicsSpeedMultiplier) {
        LevelObjectManager::Instance->OnChangePhysicsSpeedMultiplier(multiplier);
        _m_dPrevPhysicsSpeedMultiplier = multiplier;
    }
}

double GameStateManager::GetCurrentPhysicsSpeedMultiplier() const {
    const InGameInterfaceHandler* screen = CurrentInGameScreen();
    const double slowDown = _m_bSlowDownActive ? _m_dSlowDownPhysicsMultiplier : 1;
    return screen && screen->IsFastForward() ? kFastForwardMultiplier * slowDown : slowDown;
}

bool GameStateManager::IsGameActive() const {
    const InGameInterfaceHandler* screen = CurrentInGameScreen();
    return screen && !screen->IsPaused() && !_m_bInDeathEffect && !_m_bInEndOfGame;
}

void GameStateManager::UseScrollDown() {
    if (_m_nCurrentScrollDowns > 0) {
        --_m_nCurrentScrollDowns;
    }
}

void GameStateManager::UseSlowDown() {
    if (_m_nCurrentSlowDowns <= 0 || _m_bSlowDownActive) {
        return;
    }
    _m_bSlowDownActive = true;
    _m_bSlowDownTimer = 0;
    --_m_nCurrentSlowDowns;
}

void GameStateManager::EndSlowDown() {
    _m_bSlowDownActive = false;
    _m_bSlowDownTimer = 0;
    if (InGameInterfaceHandler* screen = InGameScreen()) {
        screen->OnSlowDownEnd();
    }
}

// ---- the start of a game --------------------------------------------------------------------------

void GameStateManager::StartNewGame() {
    _m_nCurrentGameMode = NORMAL_GAME;
    _m_dPrevPhysicsSpeedMultiplier = 1;
    RoomManager& rooms = *RoomManager::Instance;
    rooms.Reset();
    rooms.OnStartNewGame();

    MainMenuSubHandler* menu = MainMenu();
    // The start-area slider's choice; the slot's own while the slider holds none.
    const int shown = menu ? menu->GetSelectedStartArea() : 0;
    const int selected = shown > 0 ? shown : _m_pSaveGameData->nCurrentDefaultStartAreaSelection + 1;
    // The selector offers the areas with rooms; anything else starts where the climb can.
    const int startArea =
        std::clamp(selected, int(RoomManager::HORIZONTAL_DRAGGING), int(RoomManager::m_nMaxAvailableArea));
    BackgroundManager& backgrounds = *BackgroundManager::Instance;
    if (startArea == RoomManager::HORIZONTAL_DRAGGING) {
        backgrounds.StartRenderingOnBackground(BackgroundManager::HOUSE);
    } else {
        backgrounds.StartRenderingAtAltitude(RoomManager::GetAreaStartHeight(startArea) -
                                             kBackgroundStartBelowArea);
    }

    const SaveGameRecord& record = *_m_pSaveGameData;
    if (Player* hero = LevelObjectManager::Instance->GetPlayer()) {
        hero->SetLives(record.nNumStartingLives);
    }
    _m_nCurrentScrollDowns = record.nNumStartingScrollDowns;
    _m_nCurrentSlowDowns = record.nNumStartingSlowDowns;

    EnterInGameScreen();
    _m_nPointsThisGame = 0;
    CompileAreasSeenThisGame();
    _m_pSaveGameData->nCurrentDefaultStartAreaSelection = startArea - 1;
    SaveCurrentSlot_();
    // The rooms load on the first active frame, which also places the hero.
}

void GameStateManager::StartSecretRoom(int area) {
    RoomManager& rooms = *RoomManager::Instance;
    // An area without a trial room has nothing to start.
    if (!rooms.GetSecretRoomTemplate(area)) {
        return;
    }
    _m_nCurrentGameMode = SECRET_ROOM_GAME;
    _m_nCurrentSecretArea = area;
    _m_dPrevPhysicsSpeedMultiplier = 1;
    rooms.Reset();
    rooms.OnStartNewGame();
    rooms.LoadSecretRoom(area);
    rooms.MovePlayerToCurrentRoomEntrance();
    BackgroundManager::Instance->StartRenderingAtAltitude(RoomManager::GetAreaStartHeight(area) -
                                                          kBackgroundStartBelowArea);
    ScrollingManager& camera = *ScrollingManager::Instance;
    camera.ScrollToPlayer();

    if (Player* hero = LevelObjectManager::Instance->GetPlayer()) {
        hero->SetLives(1);
    }
    _m_nCurrentScrollDowns = 0;
    _m_nCurrentSlowDowns = 0;

    EnterInGameScreen();
    Room* room = rooms.GetCurrentRoom();
    if (InGameInterfaceHandler* screen = InGameScreen()) {
        screen->ShowRoomNameAndEarnedMedals(room);
    }
    if (room) {
        camera.SetMaxFullContentUpperY(room->GetRoomTop() + kTrialCameraMargin);
    }
    if (!_m_pSaveGameData->bSecretSeen) {
        _m_pSaveGameData->bSecretSeen = true;
        SaveCurrentSlot_();
    }
    // A trial is played in silence.
    MusicManager::Instance->FadeVolume(0, 1);
}

// ---- death and the end ----------------------------------------------------------------------------

void GameStateManager::HandlePlayerDeath() {
    // A death in the step that reached the top belongs to the ending, which runs to its end; and the
    // death sequence runs once.
    if (_m_bInEndOfGame || _m_bInDeathEffect) {
        return;
    }
    if (GetSoundEnabled() && SoundEffectsManager::Instance) {
        SoundEffectsManager::Instance->PlaySoundEffect(SoundEffectsManager::ALARM);
    }
    if (InGameInterfaceHandler* screen = InGameScreen()) {
        screen->ShowDeathFlash(&OnDeathFlashEnd_);
    }
    LevelObjectManager::Instance->PauseAllObjects();
    _m_bInDeathEffect = true;
    // A slow-down running at a death is spent.
    EndSlowDown();
}

void GameStateManager::OnDeathFlashEnd_() {
    GameStateManager& state = *Instance;
    state._m_bInDeathEffect = false;
    if (InGameInterfaceHandler* screen = InGameScreen()) {
        screen->CancelDeathFlash();
        screen->OnRespawn();
    }
    LevelObjectManager::Instance->UnPauseAllObjects();
    Player* hero = LevelObjectManager::Instance->GetPlayer();
    if (hero && hero->GetLivesLeft() > 0 && state._m_nCurrentGameMode != SECRET_ROOM_GAME) {
        hero->Respawn();
    } else {
        state.OnEndGame();
    }
}

void GameStateManager::OnReachTerminalRoomEnd() {
    if (_m_bInDeathEffect || _m_bInEndOfGame) {
        return;
    }
    if (_m_nCurrentGameMode == SECRET_ROOM_GAME) {
        const int area = _m_nCurrentSecretArea;
        if (area >= 1 && area <= SaveGameRecord::kNumAreas &&
            !_m_pSaveGameData->vSecretBeaten[size_t(area - 1)]) {
            _m_pSaveGameData->vSecretBeaten[size_t(area - 1)] = true;
            SaveCurrentSlot_();
        }
        // The trial ends through the death sequence, whatever the lives.
        HandlePlayerDeath();
    } else if (_m_nCurrentGameMode == NORMAL_GAME) {
        if (InGameInterfaceHandler* screen = InGameScreen()) {
            screen->ShowEndGame(&OnFinishEndOfGameProcedure_);
        }
        _m_bInEndOfGame = true;
    }
}

void GameStateManager::OnFinishEndOfGameProcedure_() {
    GameStateManager& state = *Instance;
    ++state._m_pSaveGameData->nNumTimesGameBeaten;
    state._m_bInEndOfGame = false;
    state.OnEndGame();
}

void GameStateManager::OnEndGame() {
    if (!IsGameActive()) {
        OnResumeGame();
    }
    // A game ended from outside its own flow leaves no flash or ending behind to call back later.
    _m_bInDeathEffect = false;
    _m_bInEndOfGame = false;
    if (InGameInterfaceHandler* screen = InGameScreen()) {
        screen->CancelDeathFlash();
        screen->CancelEndGame();
    }
    LevelObjectManager& objects = *LevelObjectManager::Instance;
    objects.ClearAllObjects(true);
    EndSlowDown();
    // The camera goes back to 0 with no highest position and no smooth scroll pending.
    ScrollingManager& camera = *ScrollingManager::Instance;
    camera.ResetScrolling();
    camera.CancelSmoothScrollRequest();
    camera.SetMaxFullContentUpperY(std::nullopt);
    objects.AddPlayer({kHeroBetweenGamesX, kHeroBetweenGamesY});
    objects.AddSideWrapper(SideWrapper::LEFT);
    objects.AddSideWrapper(SideWrapper::RIGHT);
    if (BackgroundManager::Instance) {
        BackgroundManager::Instance->ClearRenderVariables();
    }
    // The best single game only grows; the game's points are in the totals already.
    SaveGameRecord& record = *_m_pSaveGameData;
    record.nMostPointsInSingleGame = std::max(record.nMostPointsInSingleGame, _m_nPointsThisGame);
    _m_nPointsThisGame = 0;
    switch (_m_nCurrentGameMode) {
        case NORMAL_GAME:
            InterfaceManager::Instance->SetCurrentSubHandler(InterfaceManager::MAIN_MENU);
            MusicManager::Instance->OnEnterMainMenu();
            CompileAreasSeenThisGame();
            break;
        case SECRET_ROOM_GAME:
            InterfaceManager::Instance->SetCurrentSubHandler(InterfaceManager::MEDALS);
            MusicManager::Instance->FadeVolume(1, 1);
            MusicManager::Instance->OnEnterMainMenu();
            break;
        case OUT_OF_GAME:
            break;
    }
    SaveCurrentSlot_();
}

// ---- pause ----------------------------------------------------------------------------------------

void GameStateManager::OnPauseGame() {
    LevelObjectManager::Instance->PauseAllObjects();
    MusicManager::Instance->OnPauseGame();
}

void GameStateManager::OnResumeGame() {
    LevelObjectManager::Instance->UnPauseAllObjects();
    MusicManager::Instance->OnResumeGame();
}
