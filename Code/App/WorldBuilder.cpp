/*
 * Puts level pieces and the hero into the world through the shared LevelObjectManager and hands
 * back typed references to them. Each Add method takes the same path: the manager makes the object
 * and returns its id, Made_ finds the object by that id, sets its enabled state and refreshes the
 * scroll-in state, and the result is cast to its own type. The builder itself holds only the
 * choice of loading drawables, so the objects never belong to it. The manager pointers are used
 * without a null check, so the managers must exist before the first call.
 */
#include "Code/App/WorldBuilder.h"

#include "Code/LevelLoading/Room.h"
#include "Code/LevelObjects/Characters/Character.h"
#include "Code/LevelObjects/Characters/Player.h"
#include "Code/LevelObjects/Characters/RollerBall.h"
#include "Code/LevelObjects/DirectionalBooster.h"
#include "Code/LevelObjects/Ladder.h"
#include "Code/LevelObjects/Nightmare.h"
#include "Code/LevelObjects/ScrollBooster.h"
#include "Code/LevelObjects/Portal.h"
#include "Code/LevelObjects/SolidObjects/BreakableBlock.h"
#include "Code/LevelObjects/SolidObjects/CrumblingBlock.h"
#include "Code/LevelObjects/SolidObjects/Floor.h"
#include "Code/LevelObjects/SolidObjects/Ledge.h"
#include "Code/LevelObjects/SolidObjects/LinkedFloor.h"
#include "Code/LevelObjects/SolidObjects/SpringBox.h"
#include "Code/LevelObjects/SolidObjects/SwitchBlock.h"
#include "Code/LevelObjects/SolidObjects/Wall.h"
#include "Code/LevelObjects/Switch.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ScrollingManager.h"

namespace {

// Looked up again on each call, so the builder follows whichever manager is current. A null
// Instance is not handled.
LevelObjectManager& Objects() {
    return *LevelObjectManager::Instance;
}

}  // namespace

void WorldBuilder::EnterGame() {
    InterfaceManager::Instance->SetCurrentSubHandler(InterfaceManager::IN_GAME);
}

// Only the automatic rate is set to zero, and nothing here puts the earlier rate back.
void WorldBuilder::HoldCameraStill() {
    ScrollingManager::Instance->_m_dAutoScrollRate = 0;
}

// The downcast is unchecked here and in the other Add methods. It holds because the id comes from
// the matching manager call in the same expression, so the two must be changed together.
Floor& WorldBuilder::AddFloor(const Vec2D& pos, double length, const Piece& piece) {
    return static_cast<Floor&>(
        Made_(Objects().AddFloor(pos, piece.drag, loadVisuals_, length, false, piece.theme), piece));
}

Wall& WorldBuilder::AddWall(const Vec2D& pos, double height, const Piece& piece) {
    return static_cast<Wall&>(
        Made_(Objects().AddWall(pos, piece.drag, loadVisuals_, height, false, piece.theme), piece));
}

Ledge& WorldBuilder::AddLedge(const Vec2D& pos, double length, const Piece& piece) {
    return static_cast<Ledge&>(
        Made_(Objects().AddLedge(pos, piece.drag, loadVisuals_, length, piece.theme), piece));
}

Ladder& WorldBuilder::AddLadder(const Vec2D& pos, double height, const Piece& piece) {
    return static_cast<Ladder&>(
        Made_(Objects().AddLadder(pos, piece.drag, loadVisuals_, height, piece.theme), piece));
}

// The theme of the piece is not passed on: it counts only for floors, walls, ledges and ladders.
SpringBox& WorldBuilder::AddSpringBox(const Vec2D& pos, int flavor, const Piece& piece) {
    return static_cast<SpringBox&>(
        Made_(Objects().AddSpringBox(pos, piece.drag, loadVisuals_, flavor), piece));
}

BreakableBlock& WorldBuilder::AddBreakableBlock(const Vec2D& pos, const Piece& piece) {
    return static_cast<BreakableBlock&>(
        Made_(Objects().AddBreakableBlock(pos, piece.drag, loadVisuals_), piece));
}

CrumblingBlock& WorldBuilder::AddCrumblingBlock(const Vec2D& pos, const Piece& piece) {
    return static_cast<CrumblingBlock&>(
        Made_(Objects().AddCrumblingBlock(pos, piece.drag, loadVisuals_), piece));
}

// Of the piece only the enabled flag has an effect, through Made_; the manager call takes neither
// a draggability nor a theme.
DirectionalBooster& WorldBuilder::AddAngelWings(const Vec2D& pos, double direction, bool limited,
                                                double lowerLimit, double upperLimit, const Piece& piece) {
    return static_cast<DirectionalBooster&>(Made_(
        Objects().AddDirectionalBooster(pos, loadVisuals_, 1, direction, limited, lowerLimit, upperLimit),
        piece));
}

Nightmare& WorldBuilder::AddNightmare(const Vec2D& pos, bool golden, const Piece& piece) {
    return static_cast<Nightmare&>(
        Made_(Objects().AddNightmare(pos, piece.drag, loadVisuals_, golden), piece));
}

// Takes no draggability, theme or drawable choice, so loadVisuals_ makes no difference to this
// kind.
ScrollBooster& WorldBuilder::AddScrollBooster(const Vec2D& pos, double scrollToHeight, const Piece& piece) {
    return static_cast<ScrollBooster&>(Made_(Objects().AddScrollBooster(pos, scrollToHeight), piece));
}

// The portal has to join the room before the connections are worked out, or it would be left out
// of the pairing. With two portals added in turn the pairing runs twice, and the second run sees
// both. Without a room neither step happens.
Portal& WorldBuilder::AddPortal(const Vec2D& pos, int flavor, const Piece& piece, Room* room) {
    auto& portal =
        static_cast<Portal&>(Made_(Objects().AddPortal(pos, piece.drag, loadVisuals_, flavor), piece));
    if (room) {
        room->AddLevelObject(portal);
        room->RecalculatePortalConnections();
    }
    return portal;
}

// The flag is turned into one of LinkedFloor's orientation constants. Unlike a portal, a floor
// that joins a room needs no further call from here.
LinkedFloor& WorldBuilder::AddLinkedFloor(const Vec2D& pos, double length, bool vertical, const Piece& piece,
                                          Room* room) {
    const int orientation =
        vertical ? LinkedFloor::VERTICAL_ORIENTATION : LinkedFloor::HORIZONTAL_ORIENTATION;
    auto& floor = static_cast<LinkedFloor&>(Made_(
        Objects().AddLinkedFloor(pos, piece.drag, loadVisuals_, length, false, orientation, false), piece));
    if (room) {
        room->AddLevelObject(floor);
    }
    return floor;
}

Switch& WorldBuilder::AddSwitch(const Vec2D& pos, int flavor, const Piece& piece) {
    return static_cast<Switch&>(Made_(Objects().AddSwitch(pos, piece.drag, loadVisuals_, flavor), piece));
}

// The manager takes initiallySolid before flavor, the reverse of the order here. A bool and an int
// convert into each other silently, so swapped arguments would still compile.
SwitchBlock& WorldBuilder::AddSwitchBlock(const Vec2D& pos, int flavor, bool initiallySolid,
                                          const Piece& piece) {
    return static_cast<SwitchBlock&>(
        Made_(Objects().AddSwitchBlock(pos, piece.drag, loadVisuals_, initiallySolid, flavor), piece));
}

// The empty braces are a default piece, so a star ball is always enabled on creation.
RollerBall& WorldBuilder::AddStarBall(const Vec2D& pos, int direction, double speedMultiplier,
                                      bool keepUpdating) {
    return static_cast<RollerBall&>(
        Made_(Objects().AddRollerBall(pos, loadVisuals_, direction, speedMultiplier, keepUpdating), {}));
}

// Returns the object it was given, so the call can be nested as Made_ does.
LevelObject& WorldBuilder::Enable(LevelObject& object, bool enabled) {
    object.SetEnabled(enabled, 0, true);
    return object;
}

// The manager takes ownership here. Register takes its reference before the move, because the
// pointer it held is empty afterwards.
void WorldBuilder::Register_(std::unique_ptr<LevelObject> object) {
    Objects().RegisterLevelObject(std::move(object));
    Objects().InitObjectsScrollInStatus();
}

// The id must belong to an object the manager holds, since the lookup result is used without a
// null check. The scroll-in refresh comes last, when the object already has its enabled state.
LevelObject& WorldBuilder::Made_(int id, const Piece& piece) {
    LevelObject& object = Enable(*Objects().GetLevelObject(id), piece.enabled);
    Objects().InitObjectsScrollInStatus();
    return object;
}

// Gives him no support and starts no walk, unlike the other two ways of placing the hero.
Player& WorldBuilder::PlaceHero(const Vec2D& pos) {
    Player& hero = *Objects().GetPlayer();
    hero.SetPos(pos);
    Objects().InitObjectsScrollInStatus();
    return hero;
}

// y grows downwards and a position is an upper-left corner, so the height is subtracted to put the
// feet on the support's top. A support at y 400 and a character 60 high give y 340.
void WorldBuilder::PlaceOn_(Character& character, LevelObject& support, double x) {
    character.SetPos({x, support.GetPos().y - character.GetVisualBoundingRect().GetHeight()});
    Character::HaveCharacterWalkOnSupport(support, character);
    Objects().InitObjectsScrollInStatus();
}

Player& WorldBuilder::PlaceHeroOn(LevelObject& support, double x) {
    return PlaceOn(*Objects().GetPlayer(), support, x);
}

// The same sum as in PlaceOn_, with feetY in place of a support's top: feet at 500 and a height of
// 60 give y 440. Walking begins with a null support, as there may be nothing under him.
Player& WorldBuilder::PlaceHeroWalking(double x, double feetY, double direction) {
    Player& hero = *Objects().GetPlayer();
    hero.SetPos({x, feetY - hero.GetVisualBoundingRect().GetHeight()});
    hero.BeginWalking(nullptr);
    // Direction and speeds are set after BeginWalking, so these values stand whatever that call
    // left behind. Clearing the downward speed drops any earlier fall.
    hero._m_dMovementDirectionCoefficient = direction;
    hero._m_dForwardVelocity = hero._m_dNormalForwardVelocity;
    hero._m_dDownwardVelocity = 0;
    hero.UpdateMovementState();
    // The animation and the facing come last, once the direction is known: SetSpriteFacing takes
    // no argument and has only the hero's own state to go by.
    hero.SetAnimationToMoveState(Character::WALKING);
    hero.SetSpriteFacing();
    Objects().InitObjectsScrollInStatus();
    return hero;
}

// Meant as the last call: pieces added or moved afterwards are not covered by this pass.
void WorldBuilder::Finish() {
    Objects().InitObjectsScrollInStatus();
    Objects().SetAllObjectVisualsPositions();
}
