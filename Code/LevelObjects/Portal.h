#pragma once
// A portal: a 32 by 64 doorway. A character that reaches its inner 16 by 48 part is put, centred, on
// the portal it is linked to and carries on with the speeds it had. The room that holds a portal
// links it to the nearest other portal of its flavour, so links need not be mutual. A portal never
// blocks a character: with no link, an occupied exit, or a character that has just arrived here, the
// character simply passes over it. Each portal with its visuals sends a stream of sparks to its
// linked portal.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Code/Color/Color.h"
#include "Code/LevelObjects/LevelObject.h"
#include "Code/System/DataStructures/IndexRecyclingArray.h"

class AnimatedSprite;
class PortalSpark;
class RectSprite;
class Room;

class Portal : public LevelObject {
public:
    enum PortalFlavor : int { FIRST = 1, SECOND = 2 };

    static constexpr Vec2D _v2dPortalSize{32, 64};
    // The inner (interaction) rectangle is the visual one grown by this on every side.
    static constexpr double _dInteractionRectExpansion = -8;
    static inline const std::string _sPortalAnimName = "portal";
    static constexpr double _dPortalAnimFrameDuration = 60;  // ms
    static constexpr int _m_nSparksPerPortal = 10;
    static constexpr int _m_nNumInitialSparks = 230;
    static constexpr Color _m_BlueSparkColor{100, 100, 255};
    static constexpr Color _m_GreenSparkColor{60, 120, 60};
    static constexpr int _m_nNumUpdateGroups = 2;

    static constexpr const char* kAnimSheetFile = "Textures/Foreground/NonArea/PortalAnim.png";
    static constexpr const char* kDisabledImageFile = "Textures/Foreground/NonArea/Portal_Disabled.png";

    Portal(const Vec2D& pos, Draggability draggability, bool loadVisuals, PortalFlavor flavor);
    ~Portal() override;

    static std::optional<int> LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals);
    static void SkipObject_(ObjectRecordReader& reader);

    Color GetSparkColor() const;
    void RefreshBoundingRects() override;
    // Every real change of position makes the room link its portals again.
    void SetPos(const Vec2D& pos) override;
    void Update(double timeStep) override;
    void UpdateVisuals(double timeStep) override;
    void Reset() override;
    void OnPause() override;
    void OnUnPause() override;
    void OnChangePhysicsSpeedMultiplier(double multiplier) override;
    std::vector<Renderable*> GetEnabledSprites() override;
    std::vector<Renderable*> GetDisabledSprites() override;
    void DescribeState(nlohmann::json& state) const override;

    // Whether the character can be (or, unless testOnly, was) sent to the linked portal.
    bool AttemptTeleport_(Character& character, bool testOnly = false);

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

    // The spark pool of every portal, made with the first portal; nothing before.
    static IndexRecyclingArray<PortalSpark>* GetSparkAlloc() { return PortalSparkAlloc_().get(); }
    // Sparks made for the pool so far (handed out or waiting).
    static int GetNumSparksMade() { return s_nSparksMade; }
    // Starts a new game run: the pool and the spark template go (the next portal makes them again).
    static void ResetClassState();
    // The portal's spark of that pool ID, or nothing.
    PortalSpark* GetSpark(int id) const;

    PortalFlavor _m_nFlavor;
    // The portal a character passing through this one arrives at; the room pairs them.
    LevelObjectHandle _pConnectingPortal;
    // Below the screen: out of the room's pairing, linked to nothing and nobody's link.
    bool _m_bScrolledOff = false;
    // The exit guard: characters that arrived here by teleport and have not yet left the inner
    // rectangle, in arrival order. Handles, so that a character freed first reads as nothing.
    std::vector<LevelObjectHandle> _m_vCharactersJustExited;
    std::vector<int> _m_vPortalSparkIDs;
    std::array<std::vector<int>, _m_nNumUpdateGroups> _m_vParticleUpdateGroups;
    int _m_nCurrentUpdateGroup = 1;  // 1 or 2
    std::unique_ptr<AnimatedSprite> _m_AnimSprite;
    std::unique_ptr<RectSprite> _m_DisabledSprite;

protected:
    void SetEnableTransitionFraction_(double fraction, bool enabling) override;
    void LoadKindVisuals_() override;
    void SetKindVisualsToPosition_() override;
    void FreeKindVisuals_() override;

private:
    static std::unique_ptr<IndexRecyclingArray<PortalSpark>>& PortalSparkAlloc_();
    static void InitSparkPool_();
    // The pool this portal's sparks came from, while it is still the current one.
    IndexRecyclingArray<PortalSpark>* OwnPool_() const;
    Room* GetRoom_() const;
    void RecalculateRoomLinks_();
    void ReleaseSparks_();
    Rect GetInnerRect_() const { return _m_InteractionBoundingRect; }

    static inline int s_nPoolGeneration = 0;
    static inline int s_nSparksMade = 0;
    int m_nPoolGeneration = -1;
};
