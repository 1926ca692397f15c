#include "Code/Interface/SubHandlers/InGameInterfaceHandler.h"

#include "Code/Managers/ObjectManipulationManager.h"

void InGameInterfaceHandler::ShowBackToMenuConfirmPopup() {
    if (m_bBackToMenuConfirmUp || m_bAreaIntroUp || m_bDeathFlashUp) {
        return;
    }
    m_bBackToMenuConfirmUp = true;
    ObjectManipulationManager::Instance->ClearTouchVariables();
}
