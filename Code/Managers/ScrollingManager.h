#pragma once
// The camera of the climb. The world is a column 320 wide in which y grows downward and the hero climbs
// toward smaller y; the camera is one number, the world y of the base screen's top edge (the upper y).
// Every game step it rises at least at the automatic rate, faster when the hero climbs above the
// manual-scroll line or a smooth scroll is pending; only a scroll-down brings it back down. It moves
// the stage by whole units and has the sprite layers make up for the stage where they must not follow.

#include <limits>
#include <optional>

#include "Code/Math/Rect.h"
#include "Code/Math/Vec2D.h"
#include "Code/Platform/DisplayList.h"
#include "Code/System/Singleton.h"

class ScrollingManager : public Singleton<ScrollingManager> {
public:
    // Content units, and content units per second of physics time.
    static constexpr double _m_dMinAvailableScrollDownDistance = 64;
    static constexpr double _m_dDistanceAboveScrollDownToReactivateManualScrolling = 128.0001;
    // The manual-scroll line lies this far above the base screen's bottom.
    static constexpr double _m_dManualScrollThreshold = 290;
    // The class-wide manual speed limit; each instance carries its own copy in _m_dMaxManualScrollRate.
    static constexpr double _m_dMaxManualScrollRateDefault = 480;
    static constexpr double _m_dMaxSmoothScrollUpRate = 240;
    static constexpr double _m_dMaxSmoothScrollDownRate = 100;
    // A scroll-down whose target lies at most this far above the camera still holds manual scrolling.
    static constexpr double _m_dSmoothScrollDownPastCurrentYAllowanceToStillSupressManualScroll = 4;

    ScrollingManager();

    void Init(double upperY);
    void ResetScrolling();
    // The highest-position limit is not applied here; the next game step applies it.
    void SetCurrentUpperY(double upperY);
    void ScrollToPlayer();

    // Moves the camera once per game step after the hero's final position (his top y) of the step.
    void ProcessEndOfFramePlayerPosY(double playerY, double physicsTime);

    void SmoothScrollToUpperY(double targetUpperY, bool asScrollDown = false);
    void CancelSmoothScrollRequest();
    // The camera never rises so far that the full content area's top lies above fullContentUpperY.
    void SetMaxFullContentUpperY(std::optional<double> fullContentUpperY);

    bool IsScrollDownUseAvailable() const;
    void HandleScrollDownUse();

    double GetCurrentUpperY() const { return _m_dCurrentUpperY; }
    double GetCurrentLowerY() const;
    double GetCurrentFullContentUpperY() const;
    double GetCurrentFullContentLowerY() const;
    Rect GetCurrentBaseScreenRect() const;
    // The part of the world on the device's screen, letterbox bands included.
    Rect GetCurrentActualScreenRect() const;
    Rect GetCurrentFullContentScreenRect() const;
    // The camera y that puts world y on the manual-scroll line.
    static double GetUpperYToScrollToPlayerAtYPos(double y);
    // The stage moves by whole units, so points convert with the rounded camera y.
    Vec2D WorldCoordsToScreenCoords(const Vec2D& point) const;
    Vec2D ScreenCoordsToWorldCoords(const Vec2D& point) const;

    double _m_dCurrentUpperY = 0;
    double _m_dAutoScrollRate = 0;
    double _m_dMaxManualScrollRate = _m_dMaxManualScrollRateDefault;
    std::optional<double> _m_dSmoothScrollTarget;
    bool _m_bSmoothScrollDown = false;
    // The hero's top y at the last scroll-down request; infinity while no manual hold is on.
    double _m_dLastScrollDownPlayerY = std::numeric_limits<double>::infinity();
    // The smallest upper y allowed.
    std::optional<double> _m_dMaxUpperY;
    plat::NodeId _m_pStage;

private:
    bool IsScrollDownPending_() const { return _m_dSmoothScrollTarget && _m_bSmoothScrollDown; }
    void EndManualHold_() { _m_dLastScrollDownPlayerY = std::numeric_limits<double>::infinity(); }
    void MoveStage_();
};
