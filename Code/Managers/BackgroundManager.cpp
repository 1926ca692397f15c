/*
 * Chooses the backdrop by altitude, where a smaller value is higher, and hands over from one
 * picture to the next during the climb. The constructor derives the switching heights from the
 * data table. LoadBackgrounds must run before either start method, because both turn back when the
 * picture is missing. A start only sets the offset and the front kind; Update then draws the front
 * on BACKGROUND_3, brings the next picture in on BACKGROUND_1, moves it to BACKGROUND_2 and
 * finally lets it take over BACKGROUND_3. A start at an altitude replays that climb through the
 * same Update in track-only steps. Restore points nest one point per shown background.
 */
#include "Code/Managers/BackgroundManager.h"

#include <cmath>
#include <cstdio>

#include "Code/LevelLoading/Background.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/System/DebugFunctions.h"

namespace {

constexpr double kFullContentHeight = Background::kFullContentHeight;
// The full content area reaches this far above the base screen's top.
constexpr double kFullContentMargin = 45;
// Absorbs the rounding left by repeated subtraction, so that a remainder practically equal to one
// step is taken whole instead of leaving a tiny extra step.
constexpr double kTrackingEndTolerance = 0.000001;
// Far more than a replay takes (about a hundred steps); only a broken distance could reach it.
constexpr int kMaxReplaySteps = 100000;
constexpr Color kInGameFontColor{255, 255, 153};

}  // namespace

// The arrays are parallel and indexed by kind; entry 0 only fills the place of NO_BACKGROUND.
// Sizes have to agree with each other: HOUSE has 14 rows, 13 of 128 and a last one of 64, which
// makes its height of 1728, and its columns give 128 + 128 + 64 = 320.
const BackgroundManager::BackgroundsData& BackgroundManager::GetBackgroundsData() {
    static const BackgroundsData data{
        .m_sFilePathBase = {"", "Textures/Backgrounds/House/House", "Textures/Backgrounds/RoofTops/RoofTops",
                            "Textures/Backgrounds/Downtown/Downtown",
                            "Textures/Backgrounds/Mountain/Mountain", "Textures/Backgrounds/Sky/Sky",
                            "Textures/Backgrounds/Space/Space", "Textures/Backgrounds/Celestial/Celestial"},
        .m_nStartTransitionYOffset = {0, 159, 172, 282, 254, 65, 73, 3},
        .m_nNumRows = {0, 14, 13, 12, 13, 14, 13, 13},
        .m_nNumPNGRows = {0, 2, 2, 3, 2, 1, 1, 0},
        .m_nNumColumns = {0, 3, 3, 3, 3, 3, 3, 3},
        .m_nHeight = {0, 1728, 1600, 1536, 1600, 1728, 1600, 1600},
        .m_nWidth = {0, 320, 320, 320, 320, 320, 320, 320},
        .m_nRowHeight = {0, 128, 128, 128, 128, 128, 128, 128},
        .m_nLastRowHeight = {0, 64, 64, 128, 64, 64, 64, 64},
        .m_nColumnWidth = {0, 128, 128, 128, 128, 128, 128, 128},
        .m_nLastColumnWidth = {0, 64, 64, 64, 64, 64, 64, 64},
        .m_bIsFinalBackground = {false, false, false, false, false, false, false, true},
        .m_dParallaxRatio = {1, 1.7, 2.4, 3.1, 3.8, 4.5, 5.1, 5.9},
        .m_InGameFontColor = {kInGameFontColor, kInGameFontColor, kInGameFontColor, kInGameFontColor,
                              kInGameFontColor, kInGameFontColor, kInGameFontColor, kInGameFontColor},
    };
    return data;
}

// A picture pixel is worth its parallax ratio in altitude. HOUSE has its bottom at 0, and each
// later bottom lies the opaque height of the picture below further up: ROOF_TOPS at -(1728 - 159)
// * 1.7 = -2667.3. The starting height is one screen height, times the picture's own ratio, before
// that bottom.
BackgroundManager::BackgroundManager() {
    // The altitudes depend on the data alone, so the kind at a height is known before any loading.
    const BackgroundsData& data = GetBackgroundsData();
    // Runs upward from HOUSE because each height builds on the one computed just before it.
    for (int k = HOUSE; k <= CELESTIAL; ++k) {
        const double r = data.m_dParallaxRatio[k];
        if (k == HOUSE) {
            m_vBackgroundStartingHeights[k] = kFullContentHeight * r;
        } else {
            const double rBelow = data.m_dParallaxRatio[k - 1];
            // The next picture's bottom edge stays hidden behind the opaque part of the one below.
            m_vBackgroundStartingHeights[k] =
                m_vBackgroundStartingHeights[k - 1] -
                (data.m_nHeight[k - 1] - data.m_nStartTransitionYOffset[k - 1] + kFullContentHeight) *
                    rBelow +
                kFullContentHeight * r;
        }
        // The area changes later than the picture appears: only when the set share of the screen
        // height shows the new picture.
        m_vBackgroundAreaStartingHeights[k] =
            m_vBackgroundStartingHeights[k] -
            kFullContentHeight * _m_dPercentNewBackgroundOnScreenToChangeArea * r;
        // Equals the bottom altitude less the whole picture height times the ratio, so the screen
        // height cancels out. For HOUSE that is 0 - 1728 * 1.7 = -2937.6.
        m_vBackgroundEndingHeights[k] =
            m_vBackgroundStartingHeights[k] - (data.m_nHeight[k] + kFullContentHeight) * r;
    }
}

BackgroundManager::~BackgroundManager() = default;

void BackgroundManager::LoadBackgrounds() {
    for (int k = HOUSE; k <= CELESTIAL; ++k) {
        m_vBackgrounds[k] = Background::New(k);
    }
}

// Gives null for NO_BACKGROUND, for a kind out of range and before loading. The callers use that
// as their test for having a picture at all. The manager keeps ownership.
Background* BackgroundManager::GetBackground(int kind) const {
    return kind >= HOUSE && kind <= CELESTIAL ? m_vBackgrounds[kind].get() : nullptr;
}

double BackgroundManager::Ratio_(int kind) const {
    return GetBackgroundsData().m_dParallaxRatio[kind];
}

// The altitude at which the picture has scrolled in by a full screen height; a plain start on a
// background begins here.
double BackgroundManager::BottomAltitude_(int kind) const {
    return m_vBackgroundStartingHeights[kind] - kFullContentHeight * Ratio_(kind);
}

// The tracking offset is non-zero only during a replay, where it stands in for camera movement.
// The real camera position counts there as well.
double BackgroundManager::GetAltitude() const {
    return ScrollingManager::Instance->GetCurrentFullContentUpperY() + m_dBackgroundsOffset +
           _m_dCurrentTrackingOffset;
}

// ---- starting -----------------------------------------------------------------------------------

void BackgroundManager::EndFront_() {
    // Does nothing without a front picture. The kind stays set, so the caller has to replace it
    // afterwards.
    if (Background* front = GetBackground(m_nCurrentFrontBackground)) {
        front->EndRendering();
    }
}

void BackgroundManager::EndBack_() {
    if (m_nCurrentBackBackground) {
        if (Background* back = GetBackground(*m_nCurrentBackBackground)) {
            back->EndRendering();
        }
    }
}

void BackgroundManager::StartRenderingOnBackground(int kind) {
    if (!GetBackground(kind)) {
        DebugAssert(false, "StartRenderingOnBackground: no background " + std::to_string(kind));
        return;
    }
    // In NOT_STARTED no picture has begun rendering yet, so there is nothing to end. This has to
    // happen before the kinds below are overwritten, since the ending looks the pictures up by
    // them.
    if (_m_nBackgroundManagerState != NOT_STARTED) {
        EndFront_();
        EndBack_();
    }
    m_dBackgroundsOffset = BottomAltitude_(kind);
    m_nStartBackground = kind;
    m_nCurrentFrontBackground = kind;
    m_nCurrentBackBackground.reset();
    // The picture itself begins rendering in the next Update, not here.
    _m_nBackgroundManagerState = NOT_STARTED;
    _m_dStartFullContentAltitude.reset();
}

void BackgroundManager::StartRenderingAtAltitude(double altitude) {
    // The lowest picture not yet scrolled out.
    int kind = CELESTIAL;
    // Ending heights fall with each kind, so the first one above the given altitude on the climb
    // wins. For -3000, HOUSE ends at -2937.6 and is already gone, while ROOF_TOPS ends at -2667.3
    // - 1600 * 2.4 = -6507.3 and is chosen. Beyond every ending height CELESTIAL remains.
    for (int k = HOUSE; k <= CELESTIAL; ++k) {
        if (m_vBackgroundEndingHeights[k] < altitude) {
            kind = k;
            break;
        }
    }
    if (!GetBackground(kind)) {
        DebugAssert(false, "StartRenderingAtAltitude before LoadBackgrounds");
        return;
    }

    // The flags are cleared first because Update marks the pictures it begins during the replay,
    // and only marked ones are converted at the end.
    _m_bTrackOnlyMode = true;
    _m_vTrackingActiveBackgrounds.fill(false);
    const double bottom = BottomAltitude_(kind);
    // Each background's rows are placed for the final altitude from the first step on.
    _m_dTrackedAltitudeOffset = kind == HOUSE ? altitude + kFullContentMargin : altitude - bottom;
    // Sets the offset to the picture's bottom and clears the recorded start altitude, so the
    // altitude can only be stored after this call. Update and Reset both read it later.
    StartRenderingOnBackground(kind);
    _m_dStartFullContentAltitude = altitude;

    // Negative for a climb. An altitude of -3000 on ROOF_TOPS gives -3000 + 2667.3 + 45 = -287.7.
    const double distance = altitude - bottom + kFullContentMargin;
    const double step = GetReplayStepSize(distance);
    _m_dCurrentTrackingOffset = 0;
    double remaining = distance;
    for (int i = 0; i < kMaxReplaySteps; ++i) {
        // Both values are negative on a climb, so a smaller step means one that would overshoot.
        // With a step of -30 and -20 remaining, the last step takes just -20.
        const bool last = step < remaining || std::fabs(step - remaining) <= kTrackingEndTolerance;
        const double taken = last ? remaining : step;
        _m_dCurrentTrackingOffset += taken;
        // One call moves the state machine on by at most one state, which is why the distance is
        // walked in steps instead of being jumped.
        Update(0, true);
        remaining -= taken;
        if (last) {
            break;
        }
    }

    SpriteManager& sprites = *SpriteManager::Instance;
    const double t = _m_dTrackedAltitudeOffset;
    // Turns altitude into picture pixels, with the sign flipped because climbing moves the picture
    // down. At -3000 on ROOF_TOPS this is -332.7 / -2.4 = 138.625.
    const double frontShift = t / -Ratio_(kind);
    const int next = kind + 1;
    // Measured from the next picture's own starting height and ratio. An altitude 240 past the
    // start of ROOF_TOPS gives -240 / -2.4 - 45 = 55.
    const double nextOffset =
        next <= CELESTIAL
            ? (altitude - m_vBackgroundStartingHeights[next]) / -Ratio_(next) - kFullContentMargin
            : 0;
    switch (_m_nBackgroundManagerState) {
        case WAITING_FOR_NEXT_BACKGROUND_START:
            break;
        case TRANSITION_1:
            sprites.SetCurrentParallaxOffset(SpriteManager::BACKGROUND_1, nextOffset);
            break;
        case TRANSITION_2:
            sprites.SetCurrentParallaxOffset(SpriteManager::BACKGROUND_1, nextOffset);
            sprites.SetCurrentParallaxOffset(SpriteManager::BACKGROUND_2, nextOffset);
            break;
        default:
            DebugAssert(false, "StartRenderingAtAltitude: the replay ended in state " +
                                   std::to_string(_m_nBackgroundManagerState));
            break;
    }
    // Added to the offset the layer already has, whereas the next picture's offset above is set
    // outright.
    sprites.SetCurrentParallaxOffset(
        SpriteManager::BACKGROUND_3,
        sprites.GetCurrentParallaxOffset(SpriteManager::BACKGROUND_3) + frontShift);

    // Makes the replayed distance permanent. The bottom altitude cancels out, which leaves the
    // requested altitude, or that plus 45 for HOUSE, whose bottom is 0.
    m_dBackgroundsOffset += t;
    for (int k = HOUSE; k <= CELESTIAL; ++k) {
        if (_m_vTrackingActiveBackgrounds[k]) {
            m_vBackgrounds[k]->ConvertFromTrackOnlyToRendering();
        }
    }
    _m_bTrackOnlyMode = false;
    _m_vTrackingActiveBackgrounds.fill(false);
    // Must be zero again after the offset took the distance over, or GetAltitude would count it
    // twice. The tracked offset is also passed to the first picture of a later plain start, which
    // needs no shift.
    _m_dCurrentTrackingOffset = 0;
    _m_dTrackedAltitudeOffset = 0;
}

// Steps are negative on a climb, so the smaller value is the longer step. Long climbs are split
// into _m_nMaxTrackingSteps equal parts; short ones use the minimum step and need fewer.
double BackgroundManager::GetReplayStepSize(double distance) {
    const double step = distance / _m_nMaxTrackingSteps;
    // Also for a move downward, which then ends in its first step.
    return step > _m_dMinTrackingStepSize ? _m_dMinTrackingStepSize : step;
}

// Uses the requested altitude rather than the running offset: a start at -3000 yields -2955.
double BackgroundManager::GetStartingOffset() const {
    return _m_dStartFullContentAltitude ? *_m_dStartFullContentAltitude + kFullContentMargin
                                        : m_dBackgroundsOffset;
}

BackgroundManager::BackgroundKind BackgroundManager::GetBackgroundAreaAtFullContentUpperY(double y) const {
    const double altitude = y + GetStartingOffset();
    // Searching from the top returns the highest area already entered. An altitude exactly on an
    // area's starting height counts as inside it.
    for (int k = CELESTIAL; k >= HOUSE; --k) {
        if (m_vBackgroundAreaStartingHeights[k] >= altitude) {
            return BackgroundKind(k);
        }
    }
    // Below the start of the climb.
    return HOUSE;
}

BackgroundManager::BackgroundKind BackgroundManager::GetCurrentBackgroundArea() const {
    return GetBackgroundAreaAtFullContentUpperY(ScrollingManager::Instance->GetCurrentFullContentUpperY());
}

// ---- the frame ----------------------------------------------------------------------------------

void BackgroundManager::Update(double frameTime, bool trackOnly) {
    Background* front = GetBackground(m_nCurrentFrontBackground);
    if (!front) {
        // No game has started the backgrounds: the screen stays as it is.
        return;
    }
    // At most one transition happens per call, so a large jump of the camera needs several calls
    // to settle.
    switch (_m_nBackgroundManagerState) {
        case NOT_STARTED:
            front->BeginRendering(SpriteManager::BACKGROUND_3, true, trackOnly, _m_dTrackedAltitudeOffset);
            if (trackOnly) {
                _m_vTrackingActiveBackgrounds[m_nCurrentFrontBackground] = true;
            }
            _m_nBackgroundManagerState = WAITING_FOR_NEXT_BACKGROUND_START;
            front->UpdateRendering(frameTime);
            break;

        case WAITING_FOR_NEXT_BACKGROUND_START:
            // CELESTIAL has no picture above it, and the lookup of the next kind would run past
            // the last entry.
            if (m_nCurrentFrontBackground != CELESTIAL &&
                GetAltitude() < m_vBackgroundStartingHeights[m_nCurrentFrontBackground + 1]) {
                const int next = m_nCurrentFrontBackground + 1;
                // In a replay the next picture is placed for the final altitude at once, by its
                // distance past that picture's starting height. In play it begins right at that
                // height and needs no shift.
                const double shift =
                    trackOnly ? _m_dStartFullContentAltitude.value_or(0) - m_vBackgroundStartingHeights[next]
                              : 0;
                m_vBackgrounds[next]->BeginRendering(SpriteManager::BACKGROUND_1, false, trackOnly, shift);
                if (trackOnly) {
                    _m_vTrackingActiveBackgrounds[next] = true;
                }
                m_nCurrentBackBackground = next;
                m_vBackgrounds[next]->UpdateRendering(frameTime);
                _m_nBackgroundManagerState = TRANSITION_1;
            }
            front->UpdateRendering(frameTime);
            break;

        case TRANSITION_1: {
            Background* back = GetBackground(m_nCurrentBackBackground.value_or(NO_BACKGROUND));
            // The front is updated before the test because its returned state decides, in play,
            // whether the next picture changes layer. The back is updated after the change.
            const Background::BackgroundScreenState state = front->UpdateRendering(frameTime);
            const int k = m_nCurrentFrontBackground;
            const bool frontTopInView =
                trackOnly ? m_vBackgroundStartingHeights[k] - front->GetBackgroundHeight() * Ratio_(k) >
                                _m_dCurrentTrackingOffset
                          : state == Background::ON_BOTTOM_SCREEN;
            if (back && frontTopInView) {
                back->SwitchRenderLayer(SpriteManager::BACKGROUND_2);
                if (trackOnly) {
                    const int b = *m_nCurrentBackBackground;
                    back->SetTrackedRenderLayerOfLoadedRowsAboveAltitude(
                        _m_dCurrentTrackingOffset - kFullContentMargin - m_vBackgroundStartingHeights[b],
                        SpriteManager::BACKGROUND_2);
                }
                _m_nBackgroundManagerState = TRANSITION_2;
            }
            if (back) {
                back->UpdateRendering(frameTime);
            }
            break;
        }

        case TRANSITION_2: {
            Background* back = GetBackground(m_nCurrentBackBackground.value_or(NO_BACKGROUND));
            if (front->UpdateRendering(frameTime) == Background::SCROLLED_OUT && back) {
                // The old front is ended before the next picture moves to BACKGROUND_3, so the two
                // do not share that layer.
                front->EndRendering();
                if (trackOnly) {
                    // An ended picture must not be converted to rendering when the replay
                    // finishes.
                    _m_vTrackingActiveBackgrounds[m_nCurrentFrontBackground] = false;
                }
                back->SwitchRenderLayer(SpriteManager::BACKGROUND_3);
                m_nCurrentFrontBackground = *m_nCurrentBackBackground;
                m_nCurrentBackBackground.reset();
                back->UpdateRendering(frameTime);
                _m_nBackgroundManagerState = WAITING_FOR_NEXT_BACKGROUND_START;
            } else if (back) {
                back->UpdateRendering(frameTime);
            }
            break;
        }

        case ON_FINAL_BACKGROUND:
        case FINAL_BACKGROUND_LOOP_TRANSITION:
            break;
    }
}

void BackgroundManager::Reset() {
    // The altitude is tested first because a start at an altitude also sets m_nStartBackground. It
    // is passed by value, so the start may clear the stored one. Without an earlier start nothing
    // happens.
    if (_m_dStartFullContentAltitude) {
        StartRenderingAtAltitude(*_m_dStartFullContentAltitude);
    } else if (m_nStartBackground != NO_BACKGROUND) {
        StartRenderingOnBackground(m_nStartBackground);
    }
}

void BackgroundManager::ClearRenderVariables() {
    // The pictures are ended while the kinds still name them. After the clearing below, Update and
    // Reset do nothing until the next start.
    if (_m_nBackgroundManagerState != NOT_STARTED) {
        EndFront_();
        EndBack_();
    }
    _m_dStartFullContentAltitude.reset();
    m_nStartBackground = NO_BACKGROUND;
    m_dBackgroundsOffset = 0;
    m_nCurrentFrontBackground = NO_BACKGROUND;
    m_nCurrentBackBackground.reset();
    _m_nBackgroundManagerState = NOT_STARTED;
    // The backgrounds' own points go with the records, so nothing of the old game is kept.
    for (const int id : _m_RestorePointAlloc.IDIterator()) {
        FreeRestorePoint(id);
    }
    _m_RestorePointAlloc.Reset();
}

// ---- restore points -----------------------------------------------------------------------------

int BackgroundManager::CreateRestorePoint() {
    // The backgrounds offset and the start altitude are not recorded, so a point only fits the
    // start it was made under.
    auto point = std::make_unique<RestorePoint>();
    point->nCurrentFrontBackground = m_nCurrentFrontBackground;
    point->nCurrentBackBackground = m_nCurrentBackBackground;
    if (Background* front = GetBackground(m_nCurrentFrontBackground)) {
        // The nested point belongs to this record and is freed along with it in FreeRestorePoint.
        point->nCurrentFrontBackgroundRestorePointID = front->CreateRestorePoint();
    }
    if (Background* back = GetBackground(m_nCurrentBackBackground.value_or(NO_BACKGROUND))) {
        point->nCurrentBackBackgroundRestorePointID = back->CreateRestorePoint();
    }
    point->nBackgroundManagerState = _m_nBackgroundManagerState;
    const SpriteManager& sprites = *SpriteManager::Instance;
    point->dBackground1ParallaxOffset = sprites.GetCurrentParallaxOffset(SpriteManager::BACKGROUND_1);
    point->dBackground1ParallaxRatio = sprites.GetLayerParallaxRatio(SpriteManager::BACKGROUND_1);
    point->dBackground2ParallaxOffset = sprites.GetCurrentParallaxOffset(SpriteManager::BACKGROUND_2);
    point->dBackground2ParallaxRatio = sprites.GetLayerParallaxRatio(SpriteManager::BACKGROUND_2);
    point->dBackground3ParallaxOffset = sprites.GetCurrentParallaxOffset(SpriteManager::BACKGROUND_3);
    point->dBackground3ParallaxRatio = sprites.GetLayerParallaxRatio(SpriteManager::BACKGROUND_3);
    return _m_RestorePointAlloc.AddObject(std::move(point));
}

void BackgroundManager::Restore(int restorePointID) {
    if (!_m_RestorePointAlloc.IsIDActive(restorePointID)) {
        // A point freed by the end of a game, or one never made: the backgrounds stay as they are.
        std::fprintf(stderr, "BackgroundManager: no restore point %d\n", restorePointID);
        return;
    }
    const RestorePoint& point = *_m_RestorePointAlloc.GetObject(restorePointID);
    SpriteManager& sprites = *SpriteManager::Instance;
    sprites.SetCurrentParallaxOffset(SpriteManager::BACKGROUND_1, point.dBackground1ParallaxOffset);
    sprites.SetLayerParallaxRatio(SpriteManager::BACKGROUND_1, point.dBackground1ParallaxRatio);
    sprites.SetCurrentParallaxOffset(SpriteManager::BACKGROUND_2, point.dBackground2ParallaxOffset);
    sprites.SetLayerParallaxRatio(SpriteManager::BACKGROUND_2, point.dBackground2ParallaxRatio);
    sprites.SetCurrentParallaxOffset(SpriteManager::BACKGROUND_3, point.dBackground3ParallaxOffset);
    sprites.SetLayerParallaxRatio(SpriteManager::BACKGROUND_3, point.dBackground3ParallaxRatio);

    // An empty back kind in the record matches nothing.
    const auto isRecorded = [&point](int kind) {
        return kind == point.nCurrentFrontBackground || (point.nCurrentBackBackground == kind);
    };
    // Pictures shown now but absent from the record are ended, while the current kinds still name
    // them. With DOWNTOWN and MOUNTAINS shown and ROOF_TOPS and DOWNTOWN recorded, only MOUNTAINS
    // ends; both recorded ones are then restored.
    if (!isRecorded(m_nCurrentFrontBackground)) {
        EndFront_();
    }
    if (m_nCurrentBackBackground && !isRecorded(*m_nCurrentBackBackground)) {
        EndBack_();
    }
    if (Background* front = GetBackground(point.nCurrentFrontBackground)) {
        front->Restore(point.nCurrentFrontBackgroundRestorePointID);
    }
    if (Background* back = GetBackground(point.nCurrentBackBackground.value_or(NO_BACKGROUND))) {
        back->Restore(point.nCurrentBackBackgroundRestorePointID);
    }
    m_nCurrentFrontBackground = point.nCurrentFrontBackground;
    m_nCurrentBackBackground = point.nCurrentBackBackground;
    // The point stays active after a restore and can be used again until it is freed.
    _m_nBackgroundManagerState = BackgroundManagerState(point.nBackgroundManagerState);
}

void BackgroundManager::FreeRestorePoint(int restorePointID) {
    if (!_m_RestorePointAlloc.IsIDActive(restorePointID)) {
        return;
    }
    const RestorePoint& point = *_m_RestorePointAlloc.GetObject(restorePointID);
    if (Background* front = GetBackground(point.nCurrentFrontBackground)) {
        front->FreeRestorePoint(point.nCurrentFrontBackgroundRestorePointID);
    }
    if (Background* back = GetBackground(point.nCurrentBackBackground.value_or(NO_BACKGROUND))) {
        back->FreeRestorePoint(point.nCurrentBackBackgroundRestorePointID);
    }
    // Freed last, because the nested IDs above are read through a reference into this record.
    _m_RestorePointAlloc.FreeObject(restorePointID);
}
