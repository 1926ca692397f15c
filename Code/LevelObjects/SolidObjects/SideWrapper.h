#pragma once
// The two invisible walls just past the screen edges. The screen has no side walls of its own: a
// character stopped by one of these reappears at the far side, at the same height and still going the
// same way, when there is room for it there; otherwise the wrapper is a plain solid. Both follow the
// camera, reaching from 200 above the view to 200 below it.

#include <vector>

#include "Code/LevelObjects/SolidObjects/SolidObject.h"

class SideWrapper : public SolidObject {
public:
    enum WrapperSide : int {
        LEFT = 0,
        RIGHT = 1,
    };

    static constexpr Vec2D _v2dSize{32, 880};
    // Content units: from the top of the view up to the wrapper's top.
    static constexpr double dHeightAboveScreen_ = 200;
    // Content units between the screen edge and the wrapper; corridors are laid out around it.
    static constexpr double dWidthOffScreen_ = 20;
    // How far inside the opposite gap a wrapped character arrives, so that it does not touch the
    // wrapper there and get sent straight back.
    static constexpr double dTeleportationArrivalBuffer_ = 1;

    explicit SideWrapper(WrapperSide side);

    void RefreshBoundingRects() override;
    void HandleInterruptingPhysicsChanges(Character& character) override;
    // Moves the character to the far side when there is room there; false when nothing was moved but,
    // perhaps, characters pushed out of the arrival spot.
    bool AttemptWrapTouchingCharacter_(Character& character);
    // Pushes `other` clear of the arrival rect in the wrapping character's direction of travel; true
    // when it went the whole way.
    bool AttemptHandleCharacterInteractionAtTarget_(Character& wrapping, Character& other,
                                                    const Rect& arrival);
    // A test push never finds a wrapper in its way; a real one is wrapped, or slides as on a solid.
    Vec2D HandleCharacterPushingIntoThis(Character& character, const Vec2D& movement,
                                         const std::vector<int>& excludedIDs, bool testOnly = false) override;
    void Update(double timeStep) override;
    // A room reset leaves the wrappers where the camera put them.
    void Reset() override {}

    WrapperSide _m_nSide;
};
