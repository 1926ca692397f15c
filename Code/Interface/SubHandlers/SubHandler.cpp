#include "Code/Interface/SubHandlers/SubHandler.h"

#include "Code/Managers/InterfaceManager.h"

void SubHandler::OnBackKey() {
    InterfaceManager::Instance->SetCurrentSubHandler(InterfaceManager::MAIN_MENU);
}
