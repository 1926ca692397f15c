#include "Code/LevelObjects/SolidObjects/SolidObject.h"

SolidObject::SolidObject(const Vec2D& pos, Draggability draggability, bool /*loadVisuals*/)
    : LevelObject(pos, draggability) {
    _m_nType = SOLID_OBJECT;
    _m_bIsSolid = true;
}

double SolidObject::GetPercentOfCharacterMovementAllowed(const Line2D& movement, Character& character) {
    return LevelObject::GetPercentOfCharacterMovementAllowed(movement, character);
}

void SolidObject::HandleInterruptingPhysicsChanges(Character& /*character*/) {}

Vec2D SolidObject::HandleCharacterInteractionFromThisMovement(const Vec2D& movement, double timeStep,
                                                              const std::vector<int>& excludedIDs, bool testOnly,
                                                              bool preferVerticalAtCorners) {
    return LevelObject::HandleCharacterInteractionFromThisMovement(movement, timeStep, excludedIDs, testOnly,
                                                                   preferVerticalAtCorners);
}

Vec2D SolidObject::HandleCharacterPushingIntoThis(Character& character, const Vec2D& movement,
                                                  const std::vector<int>& excludedIDs, bool testOnly) {
    return LevelObject::HandleCharacterPushingIntoThis(character, movement, excludedIDs, testOnly);
}

void SolidObject::OnPreDrag(const Vec2D& /*prevTouchPoint*/, const Vec2D& /*newTouchPoint*/) {}

void SolidObject::HaveCharacterWalkOnThis(Character& /*character*/) {}
