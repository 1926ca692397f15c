#pragma once
// A switch: an orb that characters pass through. A character entering its inner square fires it,
// however it gets there: every switch block of the switch's colour in its room flips, the orb plays
// its firing sequence and the switch sound sounds. A character inside does not fire it again until
// it has left; a switch that moves by itself also ignores the character that fired it for 2 s.
//
// The characters it remembers are held by handle, so a star ball freed before the switch (or its ID
// handed to a newer object) reads as gone.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Code/LevelObjects/LevelObject.h"
#include "Code/LevelObjects/LevelObjectHandle.h"

class AnimatedSprite;

class Switch : public LevelObject {
public:
    // The same numbers as SwitchBlock::SwitchFlavor; any other value draws as green.
    enum SwitchFlavor : int { YELLOW = 1, GREEN = 2 };

    static constexpr Vec2D _v2dSwitchSize{32, 32};
    // The inner square that fires the switch lies this far inside the orb on every side.
    static constexpr int _nInteractionRectShrinkage = 5;
    static constexpr double _dMinTimeBetweenMovingSwitchActivations = 2;  // s of physics time
    static inline const std::string _sIdleAnimName = "idle";
    static inline const std::string _sActivatedAnimName = "activated";
    static constexpr double _dSwitchAnimFrameDuration = 80;  // ms

    struct RecentActivation {
        LevelObjectHandle pActivatingCharacter;
        double dTimeSinceActivation = 0;  // s
    };

    Switch(const Vec2D& pos, Draggability draggability, bool loadVisuals, SwitchFlavor flavor);
    ~Switch() override;

    static std::optional<int> LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals);
    static void SkipObject_(ObjectRecordReader& reader);

    void SetPos(const Vec2D& pos) override;
    void ActivateSwitch_(Character& character);
    // Forgets the characters no longer touching the inner square (touching still counts).
    void CheckCharactersOnSwitch_();
    static void OnActivationAnimEnd_(Switch* sw);
    bool IsCharacterOnSwitch(const Character& character) const;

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

    void Update(double timeStep) override;
    void Reset() override;
    void SetEnabled(bool enabled, double duration, bool setNow) override;
    void OnPause() override;
    void OnUnPause() override;
    void OnChangePhysicsSpeedMultiplier(double multiplier) override;
    std::vector<Renderable*> GetEnabledSprites() override;
    std::vector<Renderable*> GetDisabledSprites() override;
    void DescribeState(nlohmann::json& state) const override;

    SwitchFlavor _m_nFlavor;
    // In order of entry.
    std::vector<LevelObjectHandle> _m_vCharactersOnSwitch;
    std::vector<RecentActivation> _m_vCharactersRecentlyOnMovingSwitch;
    LevelObjectHandle _m_pCharacterToActivateNextUpdate;
    std::unique_ptr<AnimatedSprite> _m_AnimSprite;
    std::unique_ptr<RectSprite> _m_DisabledRectSprite;
    // Every firing so far, for the state dump.
    int m_nActivationCount = 0;

protected:
    void LoadKindVisuals_() override;
    void SetKindVisualsToPosition_() override;
    void FreeKindVisuals_() override;

private:
    // The presence upkeep with the switch standing `offset` away from where it is.
    void CheckCharactersOnSwitchAt_(const Vec2D& offset);
    void ForgetCharacters_();
    static bool ReactsToSwitches_(const Character& character);
};
