#include "Code/Managers/InterfaceManager.h"

#include <iterator>

#include "Code/Interface/SubHandlers/InGameInterfaceHandler.h"
#include "Code/Interface/SubHandlers/MainMenuSubHandler.h"
#include "Code/Interface/SubHandlers/MedalsSubHandler.h"
#include "Code/Interface/SubHandlers/SubHandler.h"
#include "Code/Managers/ObjectManipulationManager.h"

namespace {

using IM = InterfaceManager;
using MakeScreen = std::unique_ptr<SubHandler> (*)();

template <class Screen>
std::unique_ptr<SubHandler> Make() {
    return std::make_unique<Screen>();
}

// The screens, one row each. A new screen is its class and its row.
struct ScreenRow {
    IM::SubHandlerId nId;
    const char* sName;
    MakeScreen pMake;  // none for NONE
};

constexpr ScreenRow kScreens[] = {
    {IM::NONE, "NONE", nullptr},
    {IM::IN_GAME, "IN_GAME", &Make<InGameInterfaceHandler>},
    {IM::MAIN_MENU, "MAIN_MENU", &Make<MainMenuSubHandler>},
    {IM::MEDALS, "MEDALS", &Make<MedalsSubHandler>},
    {IM::STORE, "STORE", &Make<SubHandler>},
    {IM::SETTINGS, "SETTINGS", &Make<SubHandler>},
    {IM::CREDITS, "CREDITS", &Make<SubHandler>},
};

static_assert(std::size(kScreens) == IM::NUM_SUB_HANDLERS + 1, "every screen id has exactly one row");

constexpr bool RowsFollowTheIds() {
    for (size_t i = 0; i < std::size(kScreens); ++i) {
        // Row i is screen i.
        if (kScreens[i].nId != static_cast<int>(i) || kScreens[i].sName == nullptr) {
            return false;
        }
    }
    return true;
}
static_assert(RowsFollowTheIds(), "the rows are in the order of SubHandlerId, each named");

}  // namespace

const char* InterfaceManager::GetSubHandlerName(int id) {
    return (id >= 0 && id <= NUM_SUB_HANDLERS) ? kScreens[id].sName : "UNKNOWN";
}

InterfaceManager::InterfaceManager() = default;
InterfaceManager::~InterfaceManager() = default;

void InterfaceManager::Init() {
    for (const ScreenRow& row : kScreens) {
        if (row.pMake) {
            _m_vSubHandlers[row.nId] = row.pMake();
        }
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

SubHandler* InterfaceManager::GetCurrentSubHandler() const {
    return GetSpecificSubHandler(_m_nCurrentSubHandler);
}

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

InGameInterfaceHandler* InterfaceManager::GetCurrentInGameScreen() const {
    if (_m_nCurrentSubHandler != IN_GAME) {
        return nullptr;
    }
    // The in-game row of kScreens makes this class.
    return static_cast<InGameInterfaceHandler*>(GetCurrentSubHandler());
}

bool InterfaceManager::IsGameActive() const {
    const InGameInterfaceHandler* screen = GetCurrentInGameScreen();
    return screen && !screen->IsPaused();
}

void InterfaceManager::CancelTouchEvents() {
    if (SubHandler* current = GetCurrentSubHandler()) {
        current->CancelTouchEvents();
    }
}

void InterfaceManager::OnBackKey() {
    if (SubHandler* current = GetCurrentSubHandler()) {
        current->OnBackKey();
    } else {
        // Before any screen shows, as from any screen without an answer of its own.
        SetCurrentSubHandler(MAIN_MENU);
    }
}
