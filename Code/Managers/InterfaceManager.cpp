#include "Code/Managers/InterfaceManager.h"

#include "Code/Interface/SubHandlers/InGameInterfaceHandler.h"
#include "Code/Interface/SubHandlers/SubHandler.h"
#include "Code/Managers/ObjectManipulationManager.h"

const char* InterfaceManager::GetSubHandlerName(int id) {
    static const char* const kNames[] = {"NONE", "IN_GAME", "MAIN_MENU", "MEDALS", "STORE", "SETTINGS", "CREDITS"};
    return (id >= 0 && id <= NUM_SUB_HANDLERS) ? kNames[id] : "UNKNOWN";
}

InterfaceManager::InterfaceManager() = default;
InterfaceManager::~InterfaceManager() = default;

void InterfaceManager::Init() {
    _m_vSubHandlers[IN_GAME] = std::make_unique<InGameInterfaceHandler>();
    for (int id = MAIN_MENU; id <= NUM_SUB_HANDLERS; ++id) {
        _m_vSubHandlers[id] = std::make_unique<SubHandler>();
    }
}

void InterfaceManager::SetCurrentSubHandler(SubHandlerId id) {
    if (id == _m_nCurrentSubHandler) {
        return;
    }
    if (ObjectManipulationManager::Instance) {
        ObjectManipulationManager::Instance->ClearTouchVariables();
    }
    if (SubHandler* current = GetCurrentSubHandler()) {
        current->Hide();
    }
    _m_nCurrentSubHandler = id;
    if (SubHandler* next = GetCurrentSubHandler()) {
        next->Show();
    }
}

SubHandler* InterfaceManager::GetCurrentSubHandler() const { return GetSpecificSubHandler(_m_nCurrentSubHandler); }

SubHandler* InterfaceManager::GetSpecificSubHandler(SubHandlerId id) const {
    if (id <= NONE || id > NUM_SUB_HANDLERS) {
        return nullptr;
    }
    return _m_vSubHandlers[id].get();
}

void InterfaceManager::Update(double frameTime) {
    if (SubHandler* current = GetCurrentSubHandler()) {
        current->Update(frameTime);
    }
}

bool InterfaceManager::OnTouchBegin(const Vec2D& point) {
    SubHandler* current = GetCurrentSubHandler();
    return current && current->OnTouchBegin(point);
}

bool InterfaceManager::OnTouchMove(const Vec2D& point) {
    SubHandler* current = GetCurrentSubHandler();
    return current && current->OnTouchMove(point);
}

void InterfaceManager::OnTouchEnd() {
    if (SubHandler* current = GetCurrentSubHandler()) {
        current->OnTouchEnd();
    }
}

bool InterfaceManager::OnTap(const Vec2D& point) {
    SubHandler* current = GetCurrentSubHandler();
    return current && current->OnTap(point);
}

bool InterfaceManager::IsGameActive() const {
    if (_m_nCurrentSubHandler != IN_GAME) {
        return false;
    }
    return !static_cast<const InGameInterfaceHandler*>(GetCurrentSubHandler())->IsPaused();
}

void InterfaceManager::CancelTouchEvents() {
    if (SubHandler* current = GetCurrentSubHandler()) {
        current->CancelTouchEvents();
    }
}
