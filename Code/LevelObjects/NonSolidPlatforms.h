#pragma once
// Platforms that characters stand on from above but pass through from the side and from below: ledges
// and, building on them, ladders. A walker meeting a platform's side is stopped once so that it may
// step up, then let through; a faller lands on the top; nothing moving up is ever stopped. Moved by
// the world, a platform lifts the characters whose feet it meets and carries its riders, but never
// shoves anyone sideways. To other level objects it is an ordinary obstacle.

#include <vector>

#include "Code/LevelObjects/LevelObject.h"

class NonSolidPlatform : public LevelObject {
public:
    NonSolidPlatform(const Vec2D& pos, Draggability draggability, bool loadVisuals = false);

    double GetPercentOfCharacterMovementAllowed(const Line2D& movement, const Character& character) override;
    void HandleInterruptingPhysicsChanges(Character& character) override;
    Vec2D HandleCharacterInteractionFromThisMovement(const Vec2D& movement, double timeStep,
                                                     const std::vector<int>& excludedIDs,
                                                     bool testOnly = false,
                                                     bool preferVerticalAtCorners = false) override;
    Vec2D HandleCharacterPushingIntoThis(Character& character, const Vec2D& movement,
                                         const std::vector<int>& excludedIDs, bool testOnly = false) override;
    void OnPreDrag(const Vec2D& prevTouchPoint, const Vec2D& newTouchPoint) override;
    virtual void HaveCharacterWalkOnThis(Character& character);

protected:
    // The first supporting object just below the rectangle (a character's interaction rectangle).
    static LevelObject* GetBelowPlatform_(const Rect& rect);

private:
    Vec2D HandleObjectPushingCharacter_(const Vec2D& movement, Character& character,
                                        const std::vector<int>& excludedIDs, bool testOnly);
};
