#pragma once
// Builds a world by hand into the started game, for the scenes and the tests: the pieces the room
// records will place later (floors, walls, ledges, ladders, blocks, star balls), each enabled at
// once, and the hero put where the world needs him. After every operation the objects' scroll-in
// state matches the camera, so the game may be stepped at any point; Finish also puts every
// drawable where its object stands, as a loaded room would be shown.

#include <memory>
#include <utility>

#include "Code/LevelObjects/LevelObject.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Math/Vec2D.h"

class BreakableBlock;
class Character;
class CrumblingBlock;
class DirectionalBooster;
class Floor;
class Ladder;
class Ledge;
class Nightmare;
class LinkedFloor;
class Player;
class Portal;
class RollerBall;
class ScrollBooster;
class Room;
class SpringBox;
class Switch;
class SwitchBlock;
class Wall;

// How one piece is made; the defaults are a fixed, enabled piece of the house theme. Outside the
// builder, so that its defaults can serve as the builder's default arguments.
struct WorldPiece {
    LevelObject::Draggability drag = LevelObject::NOT_DRAGGABLE;
    int theme = BackgroundManager::HOUSE;  // a BackgroundManager::BackgroundKind
    bool enabled = true;
};

class WorldBuilder {
public:
    using Piece = WorldPiece;

    // A world for movement alone may leave the drawables out.
    explicit WorldBuilder(bool loadVisuals = true) : loadVisuals_(loadVisuals) {}

    // The game screen is the current one.
    static void EnterGame();
    // The camera does not climb by itself, so screen and world points stay equal.
    static void HoldCameraStill();

    // x and y are the upper-left corner; a floor runs along x, a wall and a ladder along y.
    Floor& AddFloor(const Vec2D& pos, double length, const Piece& piece = {});
    Wall& AddWall(const Vec2D& pos, double height, const Piece& piece = {});
    Ledge& AddLedge(const Vec2D& pos, double length, const Piece& piece = {});
    Ladder& AddLadder(const Vec2D& pos, double height, const Piece& piece = {});
    SpringBox& AddSpringBox(const Vec2D& pos, int flavor, const Piece& piece = {});
    BreakableBlock& AddBreakableBlock(const Vec2D& pos, const Piece& piece = {});
    CrumblingBlock& AddCrumblingBlock(const Vec2D& pos, const Piece& piece = {});
    // Angel wings aimed at direction degrees (0 right, 90 down); limited ones keep to the arc from
    // lower to upper.
    DirectionalBooster& AddAngelWings(const Vec2D& pos, double direction, bool limited = false,
                                      double lowerLimit = 0, double upperLimit = 0, const Piece& piece = {});
    Nightmare& AddNightmare(const Vec2D& pos, bool golden, const Piece& piece = {});
    ScrollBooster& AddScrollBooster(const Vec2D& pos, double scrollToHeight, const Piece& piece = {});
    // flavor is a Portal::PortalFlavor. Only a room links portals: given one, the portal joins it
    // and the room pairs its portals again.
    Portal& AddPortal(const Vec2D& pos, int flavor, const Piece& piece = {}, Room* room = nullptr);
    // Linked floors link within their room: given one, the floor joins it; without, it links to none.
    LinkedFloor& AddLinkedFloor(const Vec2D& pos, double length, bool vertical = false,
                                const Piece& piece = {}, Room* room = nullptr);
    // flavor is a Switch::SwitchFlavor (SwitchBlock's are the same numbers).
    Switch& AddSwitch(const Vec2D& pos, int flavor, const Piece& piece = {});
    SwitchBlock& AddSwitchBlock(const Vec2D& pos, int flavor, bool initiallySolid, const Piece& piece = {});
    // direction is a RollerBall::RollerBallDirection.
    RollerBall& AddStarBall(const Vec2D& pos, int direction, double speedMultiplier = 1,
                            bool keepUpdating = false);

    // An object made elsewhere (a kind with no operation here), registered as it is: not enabled.
    template <class T>
    T& Register(std::unique_ptr<T> object) {
        T& made = *object;
        Register_(std::move(object));
        return made;
    }
    // Enabled at once, with no fade.
    static LevelObject& Enable(LevelObject& object, bool enabled = true);

    // The character walking on the support, its left edge at x.
    template <class C>
    static C& PlaceOn(C& character, LevelObject& support, double x) {
        PlaceOn_(character, support, x);
        return character;
    }
    // The hero at pos, falling.
    static Player& PlaceHero(const Vec2D& pos);
    // The hero walking on the support, his left edge at x.
    static Player& PlaceHeroOn(LevelObject& support, double x);
    // The hero with his feet on feetY, walking the given way (+1 right, -1 left) at his own speed,
    // whether or not something holds him there yet.
    static Player& PlaceHeroWalking(double x, double feetY, double direction);

    // Every drawable where its object stands, and the scroll-in state matching the camera.
    static void Finish();

private:
    static void PlaceOn_(Character& character, LevelObject& support, double x);
    void Register_(std::unique_ptr<LevelObject> object);
    LevelObject& Made_(int id, const Piece& piece);

    bool loadVisuals_;
};
