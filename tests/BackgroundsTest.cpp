// The parallax backgrounds: the altitudes and the kind at a height, tiles in their grid, rows loaded
// one tile per 0.3 s, track-only mode, restore points, the manager's four states through a whole
// climb, and a start at any area's height drawing what a climb from the bottom shows there.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Code/LevelLoading/Background.h"
#include "Code/LevelLoading/Room.h"
#include "Code/LevelLoading/RoomTemplate.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Platform/Platform.h"
#include "GameHarness.h"

namespace fs = std::filesystem;

namespace {

using BM = BackgroundManager;
using SM = SpriteManager;
constexpr double kStep = 1.0 / 64;

BM& Backgrounds() {
    return *BM::Instance;
}

void Camera(double upperY) {
    ScrollingManager::Instance->SetCurrentUpperY(upperY);
}

int TilesOnLayer(int layer) {
    return SM::Instance->GetNumRenderablesInLayer(layer);
}

int TilesInRow(const Background& background, int row) {
    int count = 0;
    for (int column = 0; column < background.m_nNumColumns; ++column) {
        count += background.m_vTileSprites[column][row] ? 1 : 0;
    }
    return count;
}

// What the backgrounds show: the state, which pictures, the layer of every loaded row, and where on
// the screen each drawn picture's bottom edge lies.
struct Shown {
    int state = 0;
    int front = 0;
    std::optional<int> back;
    std::map<int, std::vector<int>> rowLayers;  // by kind, for kinds with a loaded row
    std::map<int, double> bottomOnScreen;       // by drawn kind
};

Shown Snapshot() {
    Shown s;
    s.state = Backgrounds().GetState();
    s.front = Backgrounds().m_nCurrentFrontBackground;
    s.back = Backgrounds().m_nCurrentBackBackground;
    plat::DisplayList& display = plat::Platform::Get().Display();
    for (int k = BM::HOUSE; k <= BM::CELESTIAL; ++k) {
        const Background& b = *Backgrounds().GetBackground(k);
        std::vector<int> layers;
        bool any = false;
        for (int row = 0; row < b.m_nNumRows; ++row) {
            layers.push_back(b.GetRowLayer(row));
            any = any || layers.back() != 0;
        }
        if (any) {
            s.rowLayers[k] = layers;
            s.bottomOnScreen[k] =
                SM::Instance->GetCurrentParallaxOffset(b.m_nLayer) + display.GetY(display.Stage());
        }
    }
    return s;
}

void ExpectShownAlike(const Shown& got, const Shown& want) {
    EXPECT_EQ(got.state, want.state);
    EXPECT_EQ(got.front, want.front);
    EXPECT_EQ(got.back, want.back);
    EXPECT_EQ(got.rowLayers, want.rowLayers);
    ASSERT_EQ(got.bottomOnScreen.size(), want.bottomOnScreen.size());
    for (const auto& [kind, y] : want.bottomOnScreen) {
        // The stage moves by whole units, so a climbed camera may stand half a unit off.
        EXPECT_NEAR(got.bottomOnScreen.at(kind), y, 1.0) << "kind " << kind;
    }
}

// Climbs the camera in small steps to the given upper y, updating the backgrounds each frame.
void ClimbTo(double upperY, double stepSize = 8) {
    double y = ScrollingManager::Instance->GetCurrentUpperY();
    while (y > upperY) {
        y = std::max(upperY, y - stepSize);
        Camera(y);
        Backgrounds().Update(kStep);
    }
}

TEST(Backgrounds, AltitudesFollowThePictureData) {
    GameHarness h;
    struct Case {
        int kind;
        double S, A, E;
    };
    const std::vector<Case> cases = {
        {BM::HOUSE, 969, 193.8, -2937.6},
        {BM::ROOF_TOPS, -1299.3, -2393.7, -6507.3},
        {BM::DOWNTOWN, -4327.5, -5741.1, -10856.1},
        {BM::MOUNTAINS, -7815.9, -9548.7, -16061.9},
        {BM::SKY, -12531.7, -14583.7, -22872.7},
        {BM::SPACE, -19673.2, -21998.8, -30740.2},
        {BM::CELESTIAL, -27004.9, -29695.3, -39807.9},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Backgrounds().GetStartingHeight(c.kind), c.S, 0.05) << c.kind;
        EXPECT_NEAR(Backgrounds().GetAreaStartingHeight(c.kind), c.A, 0.05) << c.kind;
        EXPECT_NEAR(Backgrounds().GetEndingHeight(c.kind), c.E, 0.05) << c.kind;
    }
}

TEST(Backgrounds, TheKindAtAHeightCountsFromEachAreaStartingHeight) {
    GameHarness h;
    BM& bm = Backgrounds();
    struct Case {
        double y;
        BM::BackgroundKind kind;
    };
    // With the offset 0; a height on a threshold already counts as the kind above.
    const std::vector<Case> cases = {
        {500, BM::HOUSE},       {0, BM::HOUSE},         {-2393.6, BM::HOUSE},  {-2393.7, BM::ROOF_TOPS},
        {-3000, BM::ROOF_TOPS}, {-5741, BM::ROOF_TOPS}, {-6000, BM::DOWNTOWN}, {-9548.8, BM::MOUNTAINS},
        {-14583.8, BM::SKY},    {-22000, BM::SPACE},    {-29695.2, BM::SPACE}, {-29695.4, BM::CELESTIAL},
        {-1e6, BM::CELESTIAL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bm.GetBackgroundAreaAtFullContentUpperY(c.y), c.kind) << c.y;
    }

    // The starting offset: 0 on the house, the start altitude plus 45 after a start at an altitude
    // (the start area's start height minus 1), and 0 again after a game.
    bm.StartRenderingOnBackground(BM::HOUSE);
    EXPECT_EQ(bm.GetStartingOffset(), 0);
    bm.StartRenderingAtAltitude(-5446);
    EXPECT_EQ(bm.GetStartingOffset(), -5401);
    EXPECT_EQ(bm.GetBackgroundAreaAtFullContentUpperY(0), BM::ROOF_TOPS);
    EXPECT_EQ(bm.GetBackgroundAreaAtFullContentUpperY(-400), BM::DOWNTOWN);
    bm.ClearRenderVariables();
    EXPECT_EQ(bm.GetStartingOffset(), 0);
    // Started on a picture: its bottom altitude.
    bm.StartRenderingOnBackground(BM::ROOF_TOPS);
    EXPECT_NEAR(bm.GetStartingOffset(), -1299.3 - 570 * 2.4, 1e-9);
    // The in-game screen asks at the camera.
    bm.ClearRenderVariables();
    Camera(-2400);
    EXPECT_EQ(bm.GetCurrentBackgroundArea(), BM::ROOF_TOPS);
}

TEST(Backgrounds, TilesLieInTheirGridWithTheirFilesFormat) {
    const std::unique_ptr<Background> house = Background::New(BM::HOUSE);
    EXPECT_EQ(house->GetBackgroundHeight(), 1728);
    EXPECT_EQ(house->GetTilePath(0, 0), "Textures/Backgrounds/House/House_0_0.png");
    EXPECT_EQ(house->GetTilePath(1, 1), "Textures/Backgrounds/House/House_1_1.png");
    EXPECT_EQ(house->GetTilePath(0, 2), "Textures/Backgrounds/House/House_0_2.jpg");
    EXPECT_EQ(house->GetTilePath(2, 13), "Textures/Backgrounds/House/House_2_13.jpg");
    EXPECT_EQ(house->GetTilePosition(0, 13), Vec2D(0, -64));
    EXPECT_EQ(house->GetTilePosition(2, 0), Vec2D(256, -1728));
    EXPECT_EQ(house->GetTilePosition(1, 12), Vec2D(128, -192));

    const std::unique_ptr<Background> downtown = Background::New(BM::DOWNTOWN);
    EXPECT_EQ(downtown->GetTilePath(2, 2), "Textures/Backgrounds/Downtown/Downtown_2_2.png");
    EXPECT_EQ(downtown->GetTilePath(2, 3), "Textures/Backgrounds/Downtown/Downtown_2_3.jpg");
    EXPECT_EQ(downtown->GetTilePosition(0, 11), Vec2D(0, -128));

    const std::unique_ptr<Background> celestial = Background::New(BM::CELESTIAL);
    for (int row = 0; row < celestial->m_nNumRows; ++row) {
        EXPECT_EQ(celestial->GetTilePath(0, row).substr(celestial->GetTilePath(0, row).size() - 4), ".jpg");
    }
}

TEST(Backgrounds, TheViewReachesDownToTheCurrentRoomsBottom) {
    GameHarness h;
    RoomManager& rooms = *RoomManager::Instance;
    const double top = ScrollingManager::Instance->GetCurrentFullContentUpperY();
    RoomTemplate normal;
    RoomTemplate trial;
    trial._m_nDifficulty = RoomTemplate::SECRET;
    struct Case {
        const char* name;
        RoomTemplate* roomTemplate;
        double bottomBelowTop;
        double viewHeight;
    };
    const std::vector<Case> cases = {
        {"no room", nullptr, 0, 570},
        {"a room whose bottom lies 400 below the top", &normal, 400, 743},
        {"never less than the full content area", &normal, 100, 570},
        {"a trial room", &trial, 400, 1425},
    };
    for (const Case& c : cases) {
        Room room(c.roomTemplate, top + c.bottomBelowTop);
        rooms._m_pCurrentRoom = c.roomTemplate ? &room : nullptr;
        EXPECT_EQ(Background::GetViewHeight(), c.viewHeight) << c.name;
        rooms._m_pCurrentRoom = nullptr;
    }
}

TEST(Backgrounds, RowsComeAtOnceFirstThenOneTileEveryThreeTenthsOfASecond) {
    GameHarness h;
    Background& house = *Backgrounds().GetBackground(BM::HOUSE);
    house.BeginRendering(SM::BACKGROUND_3, true, false);
    house.UpdateRendering(kStep);
    // Rows 8 to 13 reach into the view extended by a row: all their tiles at once.
    EXPECT_EQ(*house.m_nTopRowIndexLoaded, 8);
    EXPECT_EQ(*house.m_nBottomRowIndexLoaded, 13);
    EXPECT_EQ(TilesOnLayer(SM::BACKGROUND_3), 18);

    // 11 units up bring row 7 in: its first tile now, then one per 0.3 s of frame time.
    Camera(-11);
    std::vector<int> framesWithANewTile;
    for (int frame = 1; frame <= 60; ++frame) {
        const int before = TilesInRow(house, 7);
        house.UpdateRendering(kStep);
        if (TilesInRow(house, 7) > before) {
            framesWithANewTile.push_back(frame);
        }
    }
    EXPECT_EQ(framesWithANewTile, (std::vector<int>{1, 21, 41}));
    EXPECT_FALSE(house._m_bLoadingRow);

    // Two rows at once: the first is completed at once when the second starts. The bottom row
    // leaves as the picture goes down the screen.
    EXPECT_EQ(TilesInRow(house, 13), 3);
    Camera(-11 - 2 * 128 * 1.7);
    house.UpdateRendering(kStep);
    EXPECT_EQ(TilesInRow(house, 6), 3);
    EXPECT_EQ(TilesInRow(house, 5), 1);
    EXPECT_EQ(house._m_nLoadingRow, 5);
    EXPECT_EQ(TilesInRow(house, 13), 0);
    EXPECT_EQ(house.GetRowLayer(13), 0);

    // Ending with a row half loaded takes away every tile shown, that row's too.
    ASSERT_TRUE(house._m_bLoadingRow);
    ASSERT_GT(TilesInRow(house, house._m_nLoadingRow), 0);
    house.EndRendering();
    EXPECT_EQ(TilesOnLayer(SM::BACKGROUND_3), 0);
    EXPECT_EQ(house.GetNumTilesLoaded(), 0);
    EXPECT_FALSE(house._m_bLoadingRow);
    EXPECT_EQ(house.m_nLayer, 0);
}

TEST(Backgrounds, TrackOnlyModeNotesRowsAndLoadsThemOnlyWhenConverted) {
    GameHarness h;
    Background& house = *Backgrounds().GetBackground(BM::HOUSE);
    house.BeginRendering(SM::BACKGROUND_3, true, true);
    house.UpdateRendering(kStep);
    Camera(-300);
    house.UpdateRendering(kStep);
    EXPECT_EQ(house.GetNumTilesLoaded(), 0);
    EXPECT_EQ(TilesOnLayer(SM::BACKGROUND_3), 0);
    const int top = *house.m_nTopRowIndexLoaded, bottom = *house.m_nBottomRowIndexLoaded;
    for (int row = 0; row < house.m_nNumRows; ++row) {
        EXPECT_EQ(house._m_vTrackingLayers[row], row >= top && row <= bottom ? SM::BACKGROUND_3 : 0) << row;
    }

    // Every row but the last at once, the last tile by tile.
    house.ConvertFromTrackOnlyToRendering();
    const int rows = bottom - top + 1;
    EXPECT_EQ(TilesOnLayer(SM::BACKGROUND_3), 3 * (rows - 1));
    EXPECT_EQ(house._m_nLoadingRow, bottom);
    house.UpdateRendering(kStep);
    EXPECT_EQ(TilesOnLayer(SM::BACKGROUND_3), 3 * (rows - 1) + 1);
    EXPECT_TRUE(house._m_vTrackingLayers.empty());
}

TEST(Backgrounds, ARestorePointBringsBackItsRowsAndCanBeRestoredAgain) {
    GameHarness h;
    Background& house = *Backgrounds().GetBackground(BM::HOUSE);
    house.BeginRendering(SM::BACKGROUND_3, true, false);
    house.UpdateRendering(kStep);
    Camera(-11);
    house.UpdateRendering(kStep);  // row 7 half loaded: the point completes it first
    const int id = house.CreateRestorePoint();
    EXPECT_EQ(TilesInRow(house, 7), 3);
    EXPECT_FALSE(house._m_bLoadingRow);

    // The climb goes on: rows 5 and 6 come, 12 and 13 go; then the game ends this picture.
    Camera(-11 - 2.5 * 128 * 1.7);
    house.UpdateRendering(kStep);
    ASSERT_EQ(house.GetRowLayer(13), 0);
    house.EndRendering();

    Camera(-11);
    house.Restore(id);
    EXPECT_EQ(*house.m_nTopRowIndexLoaded, 7);
    EXPECT_EQ(*house.m_nBottomRowIndexLoaded, 13);
    EXPECT_EQ(house.m_nLayer, SM::BACKGROUND_3);
    for (int row = 0; row < house.m_nNumRows; ++row) {
        EXPECT_EQ(house.GetRowLayer(row), row >= 7 ? SM::BACKGROUND_3 : 0) << row;
    }
    // Each row completes the one before; the last comes tile by tile.
    EXPECT_EQ(TilesOnLayer(SM::BACKGROUND_3), 18);
    EXPECT_EQ(house._m_nLoadingRow, 13);

    // Again at once: only the row still loading starts over.
    const RectSprite* kept = house.m_vTileSprites[0][8].get();
    house.UpdateRendering(kStep);
    EXPECT_EQ(TilesInRow(house, 13), 1);
    house.Restore(id);
    EXPECT_EQ(house.m_vTileSprites[0][8].get(), kept);
    EXPECT_EQ(TilesInRow(house, 13), 0);
    EXPECT_EQ(house._m_nLoadingRow, 13);
    EXPECT_EQ(TilesOnLayer(SM::BACKGROUND_3), 18);

    EXPECT_EQ(house.GetRestorePointCount(), 1);
    house.FreeRestorePoint(id);
    EXPECT_EQ(house.GetRestorePointCount(), 0);
}

TEST(BackgroundManager, AClimbPassesEveryPictureInTurnThroughTheFourStates) {
    GameHarness h;
    BM& bm = Backgrounds();
    bm.StartRenderingOnBackground(BM::HOUSE);
    EXPECT_EQ(bm.GetState(), BM::NOT_STARTED);
    bm.Update(kStep);
    EXPECT_EQ(bm.GetState(), BM::WAITING_FOR_NEXT_BACKGROUND_START);

    struct Seen {
        int state, front, back;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen = {{bm.GetState(), bm.m_nCurrentFrontBackground, 0}};
    double previousAltitude = bm.GetAltitude();
    for (double y = 0; y > -42000; y -= 16) {
        Camera(y);
        bm.Update(kStep);
        const Seen now{bm.GetState(), bm.m_nCurrentFrontBackground, bm.m_nCurrentBackBackground.value_or(0)};
        if (!(now == seen.back())) {
            seen.push_back(now);
            if (now.state == BM::TRANSITION_1) {
                // The next picture begins once the altitude passes its starting height.
                const double S = bm.GetStartingHeight(now.back);
                EXPECT_LT(bm.GetAltitude(), S) << now.back;
                EXPECT_GE(previousAltitude, S) << now.back;
            }
        }
        previousAltitude = bm.GetAltitude();

        // Only the front and the back hold tiles: the front on BACKGROUND_3 at its ratio, the back
        // on BACKGROUND_1 and then on BACKGROUND_2.
        const Background& front = *bm.GetBackground(now.front);
        ASSERT_EQ(front.m_nLayer, SM::BACKGROUND_3);
        ASSERT_EQ(SM::Instance->GetLayerParallaxRatio(SM::BACKGROUND_3), front.m_dParallaxRatio);
        int tiles = front.GetNumTilesLoaded();
        ASSERT_EQ(TilesOnLayer(SM::BACKGROUND_3), front.GetNumTilesLoaded());
        if (now.back) {
            const Background& back = *bm.GetBackground(now.back);
            const int layer = now.state == BM::TRANSITION_1 ? SM::BACKGROUND_1 : SM::BACKGROUND_2;
            ASSERT_EQ(back.m_nLayer, layer);
            ASSERT_EQ(TilesOnLayer(layer), back.GetNumTilesLoaded());
            tiles += back.GetNumTilesLoaded();
        }
        int all = 0;
        for (int k = BM::HOUSE; k <= BM::CELESTIAL; ++k) {
            all += bm.GetBackground(k)->GetNumTilesLoaded();
        }
        ASSERT_EQ(all, tiles) << "at y " << y;
    }

    std::vector<Seen> expected;
    for (int k = BM::HOUSE; k < BM::CELESTIAL; ++k) {
        expected.push_back({BM::WAITING_FOR_NEXT_BACKGROUND_START, k, 0});
        expected.push_back({BM::TRANSITION_1, k, k + 1});
        expected.push_back({BM::TRANSITION_2, k, k + 1});
    }
    // On the celestial picture no further background begins.
    expected.push_back({BM::WAITING_FOR_NEXT_BACKGROUND_START, BM::CELESTIAL, 0});
    EXPECT_EQ(seen, expected);
}

TEST(BackgroundManager, AStartAtAnAltitudeReplaysFromTheLowestPictureNotScrolledOut) {
    GameHarness h;
    BM& bm = Backgrounds();
    struct Case {
        double altitude;
        BM::BackgroundKind start;
    };
    // E(1) = -2937.6 is not less than -2946: the house has scrolled out there.
    const std::vector<Case> cases = {
        {-1496, BM::HOUSE}, {-2946, BM::ROOF_TOPS}, {-32946, BM::CELESTIAL}, {-40000, BM::CELESTIAL}};
    for (const Case& c : cases) {
        bm.ClearRenderVariables();
        bm.StartRenderingAtAltitude(c.altitude);
        EXPECT_EQ(bm.m_nStartBackground, c.start) << c.altitude;
        EXPECT_FALSE(bm._m_bTrackOnlyMode);
        EXPECT_EQ(bm._m_dCurrentTrackingOffset, 0);
        EXPECT_EQ(bm._m_dTrackedAltitudeOffset, 0);
    }
    EXPECT_DOUBLE_EQ(BM::GetReplayStepSize(-1451), -14.51);
    EXPECT_EQ(BM::GetReplayStepSize(-300), -5);
    EXPECT_EQ(BM::GetReplayStepSize(40), -5);
}

// Every loaded row of a drawn picture is one its view reaches, and every row its view reaches is loaded.
void ExpectRowsMatchTheView(const Background& b) {
    const Background::VisibleRange view = b.GetVisibleRange(Background::GetViewHeight());
    for (int row = 0; row < b.m_nNumRows; ++row) {
        EXPECT_EQ(b.GetRowLayer(row) != 0, row >= view.top && row <= view.bottom)
            << "kind " << b.m_nKind << " row " << row;
    }
}

// At every area's starting height, a start there draws what a climb from the bottom of the picture
// the replay starts on draws at the same altitude: the same states and pictures, the front's rows at
// the same place, every shown row loaded. A picture begun behind the front during the replay is
// placed for the start altitude itself, which the backgrounds' altitude (taken at the camera's
// full-content top) lies 45 below once the start is off the house; it stands that much higher on
// its slower layer than in the climb.
TEST(BackgroundManager, AStartAtAnyAreasHeightShowsWhatAClimbFromItsPictureShows) {
    GameHarness h;
    BM& bm = Backgrounds();
    std::vector<double> startHeights = {-1450, -2900};
    for (int area = 5; area <= 16; ++area) {
        startHeights.push_back(-2900 - 2500.0 * (area - 4));
    }
    for (const double height : startHeights) {
        SCOPED_TRACE("area start height " + std::to_string(height));
        bm.ClearRenderVariables();
        Camera(0);
        bm.StartRenderingAtAltitude(height - 46);
        // The next frame; until then the back may still wait on the deeper layer.
        bm.Update(kStep);
        for (int k = BM::HOUSE; k <= BM::CELESTIAL; ++k) {
            EXPECT_FALSE(bm.GetBackground(k)->_m_bTrackOnlyMode);
        }
        const int start = bm.m_nStartBackground;
        const double altitude = bm.GetAltitude();
        const Shown replayed = Snapshot();
        ExpectRowsMatchTheView(*bm.GetBackground(replayed.front));
        if (replayed.back) {
            ExpectRowsMatchTheView(*bm.GetBackground(*replayed.back));
        }

        bm.ClearRenderVariables();
        Camera(0);
        bm.StartRenderingOnBackground(start);
        bm.Update(kStep);
        ClimbTo(altitude + 45 - bm.m_dBackgroundsOffset, 1);
        ASSERT_NEAR(bm.GetAltitude(), altitude, 1e-6);
        for (int frame = 0; frame < 64; ++frame) {
            bm.Update(kStep);  // the last rows finish loading
        }
        const Shown climbed = Snapshot();
        EXPECT_EQ(replayed.state, climbed.state);
        EXPECT_EQ(replayed.front, climbed.front);
        EXPECT_EQ(replayed.back, climbed.back);
        EXPECT_EQ(replayed.rowLayers.at(replayed.front), climbed.rowLayers.at(climbed.front));
        EXPECT_NEAR(replayed.bottomOnScreen.at(replayed.front), climbed.bottomOnScreen.at(climbed.front),
                    1.0);
        if (replayed.back && climbed.back) {
            const double ratio = bm.GetBackground(*replayed.back)->m_dParallaxRatio;
            const double shift = start == BM::HOUSE ? 0 : 45 / ratio;
            // The climb begins the next picture within a step of its starting height.
            EXPECT_NEAR(replayed.bottomOnScreen.at(*replayed.back),
                        climbed.bottomOnScreen.at(*climbed.back) - shift, 1.0 + 1 / ratio);
        }
    }
}

// From the house, the climb itself is the oracle, every picture and row included.
TEST(BackgroundManager, AStartHighOnTheHouseShowsWhatTheClimbFromTheGroundShows) {
    GameHarness h;
    BM& bm = Backgrounds();
    for (const double altitude : {-1496.0, -2300.0, -2700.0}) {
        SCOPED_TRACE(altitude);
        bm.ClearRenderVariables();
        Camera(0);
        bm.StartRenderingAtAltitude(altitude);
        ASSERT_EQ(bm.m_nStartBackground, BM::HOUSE);
        bm.Update(kStep);
        Shown replayed = Snapshot();
        if (replayed.state == BM::TRANSITION_2) {
            // The replay leaves the rows noted before the switch on the back layer, which then carries
            // the same ratio and offset as the one the climb moved them to: the same picture.
            EXPECT_EQ(SM::Instance->GetLayerParallaxRatio(SM::BACKGROUND_1),
                      SM::Instance->GetLayerParallaxRatio(SM::BACKGROUND_2));
            EXPECT_EQ(SM::Instance->GetCurrentParallaxOffset(SM::BACKGROUND_1),
                      SM::Instance->GetCurrentParallaxOffset(SM::BACKGROUND_2));
            for (int& layer : replayed.rowLayers[*replayed.back]) {
                layer = layer == SM::BACKGROUND_1 ? SM::BACKGROUND_2 : layer;
            }
        }

        bm.ClearRenderVariables();
        Camera(0);
        bm.StartRenderingOnBackground(BM::HOUSE);
        bm.Update(kStep);
        ClimbTo(altitude + 45, 1);
        for (int frame = 0; frame < 64; ++frame) {
            bm.Update(kStep);
        }
        ExpectShownAlike(replayed, Snapshot());
    }
}

TEST(BackgroundManager, ARestoreBringsBackAnEarlierTransitionAfterTheClimbMovedOn) {
    GameHarness h;
    BM& bm = Backgrounds();
    bm.StartRenderingOnBackground(BM::HOUSE);
    bm.Update(kStep);
    double y = 0;
    while (!(bm.GetState() == BM::TRANSITION_1 && bm.m_nCurrentFrontBackground == BM::ROOF_TOPS)) {
        y -= 8;
        Camera(y);
        bm.Update(kStep);
    }
    const double recordedCamera = y;
    const int id = bm.CreateRestorePoint();
    const Shown recorded = Snapshot();
    EXPECT_EQ(recorded.rowLayers.count(BM::DOWNTOWN), 1u);

    while (!(bm.GetState() == BM::WAITING_FOR_NEXT_BACKGROUND_START &&
             bm.m_nCurrentFrontBackground == BM::DOWNTOWN)) {
        y -= 8;
        Camera(y);
        bm.Update(kStep);
    }
    ASSERT_EQ(bm.GetBackground(BM::ROOF_TOPS)->GetNumTilesLoaded(), 0);

    // The respawn puts the camera back, then restores.
    Camera(recordedCamera);
    bm.Restore(id);
    EXPECT_EQ(bm.GetState(), BM::TRANSITION_1);
    EXPECT_EQ(bm.m_nCurrentFrontBackground, BM::ROOF_TOPS);
    EXPECT_EQ(bm.m_nCurrentBackBackground, BM::DOWNTOWN);
    EXPECT_EQ(bm.GetBackground(BM::DOWNTOWN)->m_nLayer, SM::BACKGROUND_1);
    EXPECT_EQ(SM::Instance->GetLayerParallaxRatio(SM::BACKGROUND_3), 2.4);
    for (int frame = 0; frame < 64; ++frame) {
        bm.Update(0.0);
    }
    ExpectShownAlike(Snapshot(), recorded);
    // The tiles are where the rows say.
    EXPECT_EQ(TilesOnLayer(SM::BACKGROUND_1), bm.GetBackground(BM::DOWNTOWN)->GetNumTilesLoaded());

    // The record stays until freed; freeing takes the pictures' points with it.
    EXPECT_EQ(bm.GetRestorePointCount(), 1);
    EXPECT_EQ(bm.GetBackground(BM::ROOF_TOPS)->GetRestorePointCount(), 1);
    EXPECT_EQ(bm.GetBackground(BM::DOWNTOWN)->GetRestorePointCount(), 1);
    bm.FreeRestorePoint(id);
    EXPECT_EQ(bm.GetRestorePointCount(), 0);
    EXPECT_EQ(bm.GetBackground(BM::ROOF_TOPS)->GetRestorePointCount(), 0);
    EXPECT_EQ(bm.GetBackground(BM::DOWNTOWN)->GetRestorePointCount(), 0);
    // A freed ID is ignored.
    bm.Restore(id);
    EXPECT_EQ(bm.GetState(), BM::TRANSITION_1);

    // The end of a game empties the store: IDs start from 1 again.
    bm.CreateRestorePoint();
    bm.ClearRenderVariables();
    EXPECT_EQ(bm.GetRestorePointCount(), 0);
    EXPECT_EQ(bm.GetBackground(BM::DOWNTOWN)->GetRestorePointCount(), 0);
    EXPECT_EQ(
        TilesOnLayer(SM::BACKGROUND_1) + TilesOnLayer(SM::BACKGROUND_2) + TilesOnLayer(SM::BACKGROUND_3), 0);
    bm.StartRenderingOnBackground(BM::HOUSE);
    EXPECT_EQ(bm.CreateRestorePoint(), 1);
}

// A resources folder like the built one, without the named files.
fs::path ResourcesWithout(const fs::path& dir, const std::vector<std::string>& missing) {
    const fs::path source = GAME_TEST_RESOURCES;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
        const fs::path relative = fs::relative(entry.path(), source);
        if (entry.is_directory()) {
            fs::create_directories(dir / relative);
        } else if (std::find(missing.begin(), missing.end(), relative.generic_string()) == missing.end()) {
            fs::create_symlink(entry.path(), dir / relative);
        }
    }
    return dir;
}

TEST(Backgrounds, AMissingTileIsSkippedAndToldOnce) {
    const fs::path dir = fs::temp_directory_path() / ("backgrounds-missing-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string missing = "Textures/Backgrounds/House/House_0_13.jpg";
    GameHarness::Options options;
    options.resourcesDir = ResourcesWithout(dir, {missing}).string();
    {
        GameHarness h(options);
        BM& bm = Backgrounds();
        testing::internal::CaptureStderr();
        bm.StartRenderingOnBackground(BM::HOUSE);
        bm.Update(kStep);
        // The bottom row shows its other two tiles.
        EXPECT_EQ(TilesOnLayer(SM::BACKGROUND_3), 17);
        bm.ClearRenderVariables();
        // The row goes whole although its first tile never came.
        EXPECT_EQ(TilesOnLayer(SM::BACKGROUND_3), 0);
        bm.StartRenderingOnBackground(BM::HOUSE);
        bm.Update(kStep);
        EXPECT_EQ(TilesOnLayer(SM::BACKGROUND_3), 17);
        const std::string told = testing::internal::GetCapturedStderr();
        size_t count = 0;
        for (size_t at = told.find(missing); at != std::string::npos; at = told.find(missing, at + 1)) {
            ++count;
        }
        EXPECT_EQ(count, 1u) << told;
    }
    fs::remove_all(dir);
}

}  // namespace
