#include "Code/Interface/SubHandlers/InGameInterfaceHandler.h"

#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/ObjectManipulationManager.h"

InGameInterfaceHandler::InGameInterfaceHandler() {
    _m_bUsesSidebars = true;
    SetVisible(false);
}

void InGameInterfaceHandler::ShowBackToMenuConfirmPopup() {
    if (m_bBackToMenuConfirmUp || m_bAreaIntroUp || m_bDeathFlashUp || m_bEndOfGameRunning) {
        return;
    }
    m_bBackToMenuConfirmUp = true;
    ObjectManipulationManager::Instance->ClearTouchVariables();
}

void InGameInterfaceHandler::ShowDeathFlash(Callback onFull) {
    ++m_nDeathFlashes;
    m_bDeathFlashUp = true;
    m_bDeathFlashFull = false;
    m_dDeathFlashTimer = 0;
    if (onFull) {
        m_pOnEndDeathFlashCallback = onFull;
    }
}

void InGameInterfaceHandler::CancelDeathFlash() {
    m_bDeathFlashUp = false;
    m_bDeathFlashFull = false;
    m_dDeathFlashTimer = 0;
    m_pOnEndDeathFlashCallback = nullptr;
}

void InGameInterfaceHandler::ShowEndGame(Callback onFinish) {
    ++m_nEndGames;
    m_bEndOfGameRunning = true;
    m_bEndOfGameFlashStarted = false;
    m_dEndOfGameTimer = 0;
    m_pOnFinishEndOfGameCallback = onFinish;
}

void InGameInterfaceHandler::CancelEndGame() {
    m_bEndOfGameRunning = false;
    m_bEndOfGameFlashStarted = false;
    m_dEndOfGameTimer = 0;
    m_pOnFinishEndOfGameCallback = nullptr;
}

void InGameInterfaceHandler::OnStartNewGame() {
    ++m_nNewGames;
    m_bPauseToggleOn = false;
    m_bAreaIntroUp = false;
    m_bBackToMenuConfirmUp = false;
    m_bFastForwardHeld = false;
}

void InGameInterfaceHandler::EndEndOfGameProcedure_() {
    auto* screen = static_cast<InGameInterfaceHandler*>(
        InterfaceManager::Instance->GetSpecificSubHandler(InterfaceManager::IN_GAME));
    screen->CancelDeathFlash();
    const Callback onFinish = screen->m_pOnFinishEndOfGameCallback;
    screen->CancelEndGame();
    if (onFinish) {
        onFinish();
    }
}

void InGameInterfaceHandler::Update(double frameTime) {
    SubHandler::Update(frameTime);
    if (m_bDeathFlashUp && !m_bDeathFlashFull) {
        m_dDeathFlashTimer += frameTime;
        if (m_dDeathFlashTimer >= _dDeathFlashDuration) {
            m_dDeathFlashTimer = _dDeathFlashDuration;
            m_bDeathFlashFull = true;
            // The callback may respawn the hero or end the game, and with it switch screens.
            if (m_pOnEndDeathFlashCallback) {
                m_pOnEndDeathFlashCallback();
            }
            return;
        }
    }
    if (m_bEndOfGameRunning && !m_bEndOfGameFlashStarted) {
        m_dEndOfGameTimer += frameTime;
        if (m_dEndOfGameTimer >= kEndOfGameBeforeFlash) {
            m_bEndOfGameFlashStarted = true;
            ShowDeathFlash(&EndEndOfGameProcedure_);
        }
    }
}
