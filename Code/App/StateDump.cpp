/*
 * Gathers the state of the running program from its managers into one JSON tree, and can write
 * that tree to a file as text. Each section is read through a manager's Instance pointer at the
 * moment of the call, with nothing kept between calls. Where a manager is null its section falls
 * back to zeros, empty arrays or the word NONE, so a dump can be taken with some managers missing.
 * Level objects and the current screen add details of their own through DescribeState, which fills
 * in an object handed to it.
 */
#include "Code/App/StateDump.h"

#include "Code/Interface/SubHandlers/InGameInterfaceHandler.h"
#include "Code/Interface/SubHandlers/SubHandler.h"
#include "Code/LevelLoading/Corridor.h"
#include "Code/LevelLoading/Room.h"
#include "Code/Managers/RoomManager.h"
#include "Code/LevelObjects/Characters.h"
#include "Code/LevelObjects/LevelObject.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Platform/Platform.h"

namespace {
nlohmann::json Point(const Vec2D& v) {
    return {{"x", v.x}, {"y", v.y}};
}

// Edges, not a corner and a size: a rectangle from (10, 20) to (50, 80) gives left 10, top 20,
// right 50, bottom 80.
nlohmann::json RectJson(const Rect& r) {
    return {{"left", r.v2dUpperLeft.x},
            {"top", r.v2dUpperLeft.y},
            {"right", r.v2dLowerRight.x},
            {"bottom", r.v2dLowerRight.y}};
}

// The state arrives as a plain int, so a value outside the three cases is possible and comes out
// as UNKNOWN instead of stopping the dump.
const char* MovementStateName(int state) {
    switch (state) {
        case Character::WALKING:
            return "WALKING";
        case Character::FALLING:
            return "FALLING";
        case Character::CLIMBING:
            return "CLIMBING";
    }
    return "UNKNOWN";
}
const char* GameModeName(int mode) {
    switch (mode) {
        case GameStateManager::OUT_OF_GAME:
            return "OUT_OF_GAME";
        case GameStateManager::NORMAL_GAME:
            return "NORMAL_GAME";
        case GameStateManager::SECRET_ROOM_GAME:
            return "SECRET_ROOM_GAME";
    }
    return "UNKNOWN";
}

// The in-game screen's pause: its toggle, an area intro or the back-to-menu confirmation.
bool IsGamePaused() {
    // A missing interface manager and a null in-game screen both count as not paused.
    const InGameInterfaceHandler* screen =
        InterfaceManager::Instance ? InterfaceManager::Instance->GetCurrentInGameScreen() : nullptr;
    return screen && screen->IsPaused();
}
}  // namespace

// Every top-level key is present in each dump except "game", which needs a GameStateManager.
// nlohmann::json sorts the keys of an object, so the order of the assignments here does not show
// in the output.
nlohmann::json DumpGameState() {
    nlohmann::json state;
    state["camera_upper_y"] =
        ScrollingManager::Instance ? ScrollingManager::Instance->GetCurrentUpperY() : 0.0;
    state["screen"] =
        InterfaceManager::Instance
            ? InterfaceManager::GetSubHandlerName(InterfaceManager::Instance->GetCurrentSubHandlerEnum())
            : "NONE";
    // A list of pairs that each begin with a string becomes a JSON object, not an array. These
    // defaults stand when there is no current screen; otherwise the screen's DescribeState works
    // on the same object and may add to them or replace them.
    nlohmann::json interfaceState = {{"sidebars", false}, {"controls", nlohmann::json::array()}};
    if (const InterfaceManager* screens = InterfaceManager::Instance) {
        interfaceState["sidebars"] = screens->AreSidebarsVisible();
        if (const SubHandler* current = screens->GetCurrentSubHandler()) {
            current->DescribeState(interfaceState);
        }
    }
    state["interface"] = std::move(interfaceState);
    nlohmann::json objects = nlohmann::json::array();
    if (LevelObjectManager::Instance) {
        // Nothing is filtered out: disabled and destroyed objects still in the manager's list are
        // written too, and their flags tell them apart.
        for (const LevelObject* obj : LevelObjectManager::Instance->GetAllLevelObjects()) {
            nlohmann::json o;
            o["id"] = obj->_m_nID;
            o["kind"] = LevelObject::GetTypeName(obj->_m_nType);
            o["position"] = Point(obj->_m_v2dPos);
            o["visual_rect"] = RectJson(obj->_m_VisualBoundingRect);
            o["interaction_rect"] = RectJson(obj->_m_InteractionBoundingRect);
            o["draggability"] = int(obj->_m_nDraggability);
            o["flags"] = {{"enabled", obj->_m_bEnabled},
                          {"destroyed", obj->_m_bDestroyed},
                          {"solid", obj->_m_bIsSolid},
                          {"non_solid_platform", obj->_m_bIsNonSolidPlatform},
                          {"character", obj->_m_bIsCharacter},
                          {"cosmetic", obj->_m_bIsCosmetic},
                          {"scrolled_in_state", obj->_m_bScrolledInState}};
            // Starts as an empty object, so a kind that adds nothing leaves it empty and the
            // "state" key is left out for that object.
            nlohmann::json kindState = nlohmann::json::object();
            obj->DescribeState(kindState);
            if (!kindState.empty()) {
                o["state"] = std::move(kindState);
            }
            if (obj->_m_bIsCharacter) {
                // The cast is unchecked. It relies on _m_bIsCharacter being set only on objects
                // that derive from Character, just as the cast to Player below relies on the type
                // number.
                const auto* c = static_cast<const Character*>(obj);
                o["movement"] = {{"state", MovementStateName(c->_m_nMovementState)},
                                 {"direction", c->_m_dMovementDirectionCoefficient},
                                 {"forward_velocity", c->_m_dForwardVelocity},
                                 {"downward_velocity", c->_m_dDownwardVelocity}};
                if (obj->_m_nType == LevelObject::PLAYER) {
                    const auto* p = static_cast<const Player*>(obj);
                    // These two go into the "movement" object made just above. They must stay
                    // after that assignment, which would otherwise replace them.
                    o["movement"]["dead"] = p->IsDead();
                    o["movement"]["lives"] = p->GetLivesLeft();
                }
            }
            objects.push_back(std::move(o));
        }
    }
    state["objects"] = std::move(objects);

    // The climb: the hero's area and room, and every room and corridor loaded.
    const RoomManager* roomManager = RoomManager::Instance;
    const Room* current = roomManager ? roomManager->GetCurrentRoom() : nullptr;
    state["area"] = roomManager ? roomManager->_m_nCurrentArea : 0;
    // Both branches are made json values so that the conditional has one type. With no current
    // room, or a room without a template, the key is present and holds null.
    state["current_room"] = current && current->_m_pRoomTemplate
                                ? nlohmann::json(current->_m_pRoomTemplate->_m_sName)
                                : nlohmann::json();
    nlohmann::json rooms = nlohmann::json::array();
    nlohmann::json corridors = nlohmann::json::array();
    if (roomManager) {
        for (const std::unique_ptr<Room>& room : roomManager->GetCurrentlyLoadedRooms()) {
            rooms.push_back({{"name", room->_m_pRoomTemplate->_m_sName},
                             {"area", room->_m_pRoomTemplate->_m_nArea},
                             {"bottom", room->GetRoomBottom()},
                             {"top", room->GetRoomTop()},
                             {"enabled", room->_m_bEnabled}});
        }
        for (const std::unique_ptr<Corridor>& corridor : roomManager->GetCurrentlyLoadedCorridors()) {
            corridors.push_back(
                {{"bottom", corridor->GetCorridorBottom()}, {"height", corridor->_m_dHeight}});
        }
    }
    state["rooms"] = std::move(rooms);
    state["corridors"] = std::move(corridors);

    // The game being played: its mode, what it has earned and how fast it runs.
    if (const GameStateManager* game = GameStateManager::Instance) {
        // The hero comes from the level objects, not from the game, so a game can be running
        // without one; his lives are then written as 0.
        const Player* hero =
            LevelObjectManager::Instance ? LevelObjectManager::Instance->GetPlayer() : nullptr;
        state["game"] = {{"mode", GameModeName(game->GetCurrentGameMode())},
                         {"lives", hero ? hero->GetLivesLeft() : 0},
                         {"points_this_game", game->GetCurrentGamePoints()},
                         {"total_points", game->GetTotalPoints()},
                         {"physics_multiplier", game->GetCurrentPhysicsSpeedMultiplier()},
                         {"paused", IsGamePaused()},
                         {"save_slot", game->GetCurrentGameSaveFileIndex()},
                         {"room_time", roomManager ? roomManager->GetCurrentRoomTime() : 0.0}};
    }
    return state;
}

// The whole text is built in memory, indented by two spaces and closed with a newline, before the
// platform call. The result of that call is returned as it is.
bool WriteGameStateDump(const std::string& path) {
    return plat::Platform::WriteFileAtomically(path, DumpGameState().dump(2) + "\n");
}
