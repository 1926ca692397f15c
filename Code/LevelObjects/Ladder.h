#pragma once
// The climbable platform: one section wide, drawn as a column of 32-unit sections of its theme's
// ladder texture with a 16-unit piece at its foot. A walker that can climb and whose feet are within
// reach stops in line with the ladder and climbs it; at the top it passes on to a ladder joined above
// or walks off onto the top. A moving ladder carries its climbers and takes on a walker its foot
// sweeps over. Ladders join by snapping to a nearby ladder end. Everything else is the pass-through
// platform's behaviour.

#include <optional>
#include <vector>

#include "Code/LevelObjects/NonSolidPlatforms.h"
#include "Code/LevelObjects/SectionedBar.h"

class ObjectRecordReader;

class Ladder : public SectionedBar<NonSolidPlatform, SectionSprites::ALONG_Y> {
public:
    static constexpr Vec2D v2dSectionSize_{32, 32};
    static constexpr double dHeightIncrement_ = 16;
    // Feet may be up to 17 below the ladder's foot (17 included) for a walker to grab it.
    static constexpr double MaxDistanceAboveGroundToGrabLadder_ = 17.0001;
    // A climber passes on to a ladder whose foot is at most this far above the top...
    static constexpr double MaxVerticalDistanceBetweenLaddersToKeepClimbing_ = 17.0001;
    // ...and at most this far to the side; also the reach of a dragged ladder taking over climbers.
    static constexpr double MaxHorizontalOffsetBetweenLaddersToKeepClimbing_ = 12.0001;
    // The longest offset that snaps (12 included).
    static constexpr double MaxSnappingDistance_ = 12.0001;

    enum LadderSpecialFunction : int {
        NO_SPECIAL_FUNCTION = 1,
        ENTRANCE = 2,
        EXIT = 3,
    };
    // The axes a snap may move along; the first four are the Draggability numbers.
    enum LadderSnapMode : int {
        NO_MOVEMENT = 1,
        HORIZONTAL = 2,
        VERTICAL = 3,
        FREE_MOVEMENT = 4,
        USE_OBJECT_DRAGGABILITY = 5,
    };
    enum SnapSoundMode : int {
        NO_SOUND = 1,
        SOUND_IF_MOVE = 2,
        ALWAYS_SOUND = 3,
    };

    // The height is brought to the nearest multiple of 16 (halves away from zero).
    Ladder(const Vec2D& pos, Draggability draggability, bool loadVisuals, double height, int backgroundKind);

    // The record's fields after kind, x and y: height, random extra range, alignment, penetrate-above-
    // floor flag, special function. Nothing when a field is missing or malformed (the reader says why).
    static std::optional<int> LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals,
                                          int backgroundKind);
    static void SkipObject_(ObjectRecordReader& reader);

    // The section images of a ladder, top to bottom.
    static std::vector<SectionImage> GetSectionImages(double height, int backgroundKind);

    double GetPercentOfCharacterMovementAllowed(const Line2D& movement, const Character& character) override;
    void HandleInterruptingPhysicsChanges(Character& character) override;
    void OnWalkOnThis(Character& character) override;
    Vec2D HandleCharacterInteractionFromThisMovement(const Vec2D& movement, double timeStep,
                                                     const std::vector<int>& excludedIDs,
                                                     bool testOnly = false,
                                                     bool preferVerticalAtCorners = false) override;
    double HandleCharacterWalkDraggingThroughThis(Character& character, double distance,
                                                  double timeStep) override;
    void OnPreDrag(const Vec2D& prevTouchPoint, const Vec2D& newTouchPoint) override;
    bool ShouldSameTypeObjectInteractBeforeTie(const LevelObject& other, const Character& character,
                                               const Line2D& movement) override;
    // The ladder a climber passes on to at this ladder's top.
    Ladder* GetAboveLadder_() const;
    // The ladder standing exactly on this ladder's top, left edges aligned.
    Ladder* GetConnectedAboveLadder() const;
    // Moves this ladder's group so that it joins the nearest reachable ladder end within
    // MaxSnappingDistance_; answers the offset chosen (also when test-only), nothing when none.
    std::optional<Vec2D> SnapToConnectingLadder(int snapMode, int soundMode = ALWAYS_SOUND,
                                                bool testOnly = false);
    bool IsLadderClimbableByCharacter_(const Character& character);
    double GetPercentCharacterMovementBeforeGrabLadder_(const Character& character,
                                                        const Vec2D& movement) const;
    void HaveCharacterClimbThis_(Character& character);

    double _m_dHeight;
    int _m_nBackgroundArea;  // a BackgroundManager::BackgroundKind
    LadderSpecialFunction _m_nSpecialFunction = NO_SPECIAL_FUNCTION;
    // The room builder lengthens this ladder up through the floor or ledge on its top.
    bool _m_bPenetrateAboveFloor = false;

protected:
    std::vector<SectionImage> GetBarSectionImages_() const override {
        return GetSectionImages(_m_dHeight, _m_nBackgroundArea);
    }
    // An entrance ladder leaves the room manager's list of restore points.
    void OnFree_() override;

private:
    Ladder* GetCandidateAboveLadder_() const;
};
