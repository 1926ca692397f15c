#pragma once
// A block that is either solid or pass-through; every firing of a switch of its colour in its room
// flips it, with a short fade between full opacity and the faint pass-through look. A block that
// turns solid where something stands does not trap it: what it overlaps is caught (passes through
// solid switch blocks until clear of them), and the block itself stops limiting moves until nothing
// overlaps it any more.

#include <memory>
#include <optional>
#include <vector>

#include "Code/LevelObjects/SolidObjects/SolidObject.h"

class RectSprite;

class SwitchBlock : public SolidObject {
public:
    // The same numbers as Switch::SwitchFlavor.
    enum SwitchFlavor : int { YELLOW = 1, GREEN = 2 };

    static constexpr Vec2D _v2dSize{32, 32};
    static constexpr double _dPassThroughAlpha = 0.4;
    static constexpr double _dSolidTransitionTime = 0.3;  // s of physics time

    SwitchBlock(const Vec2D& pos, Draggability draggability, bool loadVisuals, bool initiallySolid,
                int flavor);
    ~SwitchBlock() override;

    static std::optional<int> LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals);
    static void SkipObject_(ObjectRecordReader& reader);

    // Flips the state; without the immediate flag the block fades into the new one.
    void Toggle(bool immediate = false);
    // Whether a solid switch block's visual rectangle meets the rectangle (touching counts).
    static bool IsRectInsideSolidSwitchBlock(const Rect& rect);
    // Clears the overlap flag of the block's group once no switch block of it overlaps anything.
    void RefreshStillOverlappingObjectsWhileSolid();
    void SetSolid_(bool solid, bool immediate = false);

    double GetPercentOfCharacterMovementAllowed(const Line2D& movement, const Character& character) override;
    void HandleInterruptingPhysicsChanges(Character& character) override;
    Vec2D HandleCharacterInteractionFromThisMovement(const Vec2D& movement, double timeStep,
                                                     const std::vector<int>& excludedIDs,
                                                     bool testOnly = false,
                                                     bool preferVerticalAtCorners = false) override;
    Vec2D HandleCharacterPushingIntoThis(Character& character, const Vec2D& movement,
                                         const std::vector<int>& excludedIDs, bool testOnly = false) override;

    void Update(double timeStep) override;
    void Reset() override;
    void SetEnabled(bool enabled, double duration, bool setNow) override;
    std::vector<Renderable*> GetEnabledSprites() override;
    std::vector<Renderable*> GetDisabledSprites() override;
    void DescribeState(nlohmann::json& state) const override;

    int _m_nFlavor;  // a SwitchFlavor; any other value draws as green
    bool _m_bCurrentlySolid = false;
    bool _m_bInitialSolid = false;
    // Turned solid over an object: neither limits moves nor is blocked until clear of it.
    bool _m_bOverlappingObjectsWhileSolid = false;
    bool _m_bTransitioning = false;
    double _m_dTransitionTimer = 0;  // s into the fade
    std::unique_ptr<RectSprite> _m_RectSprite;
    std::unique_ptr<RectSprite> _m_DisabledRectSprite;

protected:
    void LoadKindVisuals_() override;
    void SetKindVisualsToPosition_() override;
    void FreeKindVisuals_() override;
    void SetEnableTransitionFraction_(double fraction, bool enabling) override;
    void FinalizeTransition_() override;

private:
    // The solidity flags of LevelObject, which always follow the state.
    void SetStateFlags_(bool solid);
    // Marks what overlaps the block, with its whole movement group, as inside solid switch blocks.
    void CatchOverlappingObjects_();
    std::vector<SwitchBlock*> GetSwitchBlocksOfGroup_();
    // Whether the character, stopped at this block, is heading into it.
    bool IsCharacterMovingInto_(const Character& character) const;
    void SetBothAlphas_(double alpha);
};
