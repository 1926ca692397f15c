#pragma once
// An invisible trigger that a room places where the camera should move by itself: when the hero
// first touches it, the camera scrolls smoothly until a height above or below it reaches the
// manual-scroll line. Only the hero sets it off, once; one that scrolls down arms itself again once
// the camera has climbed well past the point it scrolled to.

#include <optional>
#include <vector>

#include "Code/LevelObjects/LevelObject.h"

class Character;

class ScrollBooster : public LevelObject {
public:
    static constexpr Vec2D v2dScrollBoosterSize_{32, 32};
    // How far above a downward booster's scroll position the camera must be before it arms again.
    static constexpr double _dCurrentYAboveDownwardScrollBoosterToReactivate = 96;
    // Heights below this scroll up.
    static constexpr double kUpwardHeightLimit = -0.1;
    // A downward booster asks nothing when its position lies more than this above the camera's.
    static constexpr double kDownwardScrollAllowance = 5;

    ScrollBooster(const Vec2D& pos, double scrollToHeight);

    // Marks the booster used without scrolling, as if the hero had set it off.
    void MarkAsActivated() { _m_bActivated = true; }
    void Update(double timeStep) override;
    void Reset() override;
    void DescribeState(nlohmann::json& state) const override;

    // The load-visuals flag is ignored: boosters are never seen.
    static std::optional<int> LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals);
    static void SkipObject_(ObjectRecordReader& reader);

    double GetPercentOfCharacterMovementAllowed(const Line2D& movement, const Character& character) override;
    void HandleInterruptingPhysicsChanges(Character& character) override;
    Vec2D HandleCharacterInteractionFromThisMovement(const Vec2D& movement, double timeStep,
                                                     const std::vector<int>& excludedIDs, bool testOnly,
                                                     bool preferVerticalAtCorners) override;
    Vec2D HandleCharacterPushingIntoThis(Character& character, const Vec2D& movement,
                                         const std::vector<int>& excludedIDs, bool testOnly) override;
    double HandleCharacterWalkDraggingThroughThis(Character& character, double distance,
                                                  double timeStep) override;
    void HandlePassOverCharacterInteraction(Character& character) override;

    // The camera's upper y that the booster asks for.
    double GetWantedUpperY_() const;
    // Signed distance from the booster's top to the height scrolled to: below -0.1 up, else down.
    double _m_dScrollToHeight;
    bool _m_bActivated = false;
    // Every firing, whether or not it asked the camera for anything.
    int m_nFireCount = 0;

private:
    void ScrollToTarget_();
    void Fire_();
    bool ScrollsUp_() const { return _m_dScrollToHeight < kUpwardHeightLimit; }
    // The camera's pending smooth-scroll target, or where it is now.
    static double GetReferenceUpperY_();
};
