#pragma once
// The base of every level object that blocks characters: where a moving character is stopped, what it
// does once stopped (walk on, step up, push aside, turn back, land, bounce off a ceiling, drop off a
// ladder), and how the solid pushes and carries characters when it is moved itself. Characters block
// one another by the same rules, so those two are also offered for any object standing in as a solid.

#include <vector>

#include "Code/LevelObjects/LevelObject.h"

class SolidObject : public LevelObject {
public:
    SolidObject(const Vec2D& pos, Draggability draggability, bool loadVisuals = false);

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

    // The stop and reaction rules with `solid` in the solid's place (a character blocking another).
    static double GetPercentOfCharacterMovementAllowedBySolid(const LevelObject& solid,
                                                              const Line2D& movement,
                                                              const Character& character);
    static void HandleInterruptingPhysicsChangesOfSolid(LevelObject& solid, Character& character);
    // The rule every support shares: outside a launch window the character walks on `support`.
    static void MakeCharacterWalkOn(LevelObject& support, Character& character);
    // The first supporting object just below the rectangle (a character's interaction rectangle).
    static LevelObject* GetBelowPlatform_(const Rect& rect);

private:
    Vec2D HandleObjectPushingCharacter_(const Vec2D& movement, Character& character,
                                        const std::vector<int>& excludedIDs, bool testOnly,
                                        bool preferVerticalAtCorners);
};
