// The generated art: every image the game loads is there at the size its layout reads, the art
// generator repeats itself exactly, and it refuses manifests it cannot honour.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Code/LevelLoading/Background.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Platform/TestSupport.h"
#include "tests/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

// Checks the generated art by following names and sizes from one list to the next: what the game
// asks for must be in the manifest, what the manifest lists must be on disk at its size, and
// texture paths found in the game's sources must lead to files. ReadManifest and ExpectedImages
// supply two of those lists as maps keyed by path relative to the resources. Other tests read
// pixels to check transparency, joining edges, disabled looks and tintable whites. The generator
// itself runs as a child process on small manifests written to a temporary folder that lasts for
// one test.
struct Listed {
    int w = 0, h = 0;
    // Kept so that a test can copy an entry, painter settings included, into a smaller manifest
    // unchanged.
    std::string line;  // the whole manifest line
};

// Strips spaces and tabs at both ends and leaves inner ones alone, as some image names contain
// spaces. A blank line has no first character to find, so it gives an empty string instead of a
// bad substr call.
std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    const size_t e = s.find_last_not_of(" \t");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Reads lines of the form path | WxH | painter and settings. If a path appears twice the later
// line wins, and a file that cannot be opened gives an empty map, which callers have to rule out
// themselves.
std::map<std::string, Listed> ReadManifest() {
    std::map<std::string, Listed> out;
    std::ifstream in(GAME_TEST_ASSET_MANIFEST);
    std::string line;
    while (std::getline(in, line)) {
        // Trimmed before the test, so an indented comment and a line of blanks are skipped too.
        if (Trim(line).empty() || Trim(line)[0] == '#') {
            continue;
        }
        // The size lies between the two bars. With no second bar, b is npos, the length becomes
        // huge and substr simply takes the rest of the line.
        const size_t a = line.find('|'), b = line.find('|', a + 1);
        Listed l;
        l.line = line;
        // A size that does not parse leaves zeros behind: "32by32" would give w 32 and h 0, which
        // then fails the size comparison rather than being dropped quietly.
        std::sscanf(line.substr(a + 1, b - a - 1).c_str(), " %dx%d", &l.w, &l.h);
        out[Trim(line.substr(0, a))] = l;
    }
    return out;
}

class AssetGen : public ::testing::Test {
protected:
    // The process id and a random number go into the name, so test processes running at the same
    // time do not write into, or delete, each other's folder.
    void SetUp() override {
        std::random_device rd;
        dir_ =
            fs::temp_directory_path() / ("assetgen-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the generator is started on it.
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        std::ofstream(p) << text;
        return p.string();
    }
    // Points at the images the build made, as opposed to those a test draws into dir_.
    static std::string Resource(const std::string& path) {
        return (fs::path(GAME_TEST_RESOURCES) / path).string();
    }

    fs::path dir_;
};

// The files the game opens by name, with the sizes its layout depends on.
std::map<std::string, std::pair<int, int>> ExpectedImages() {
    // A sorted map on purpose for its users: the source scan below finds the names that share a
    // prefix with lower_bound. Assigning a path twice just replaces its size.
    std::map<std::string, std::pair<int, int>> want;
    const char* const themes[] = {"House", "RoofTops", "Downtown", "Mountains", "Sky", "Space", "Celestial"};
    const std::vector<std::tuple<std::string, int, int>> pieces = {
        {"Floor_1", 32, 32},     {"Floor_2", 32, 32},    {"Floor_3", 32, 32},
        {"Floor_Small", 32, 16}, {"Floor_Half", 16, 32}, {"Floor_Small_Half", 16, 16},
        {"Wall_1", 32, 32},      {"Wall_2", 32, 32},     {"Wall_3", 32, 32},
        {"Wall_Small", 16, 32},  {"Wall_Half", 32, 16},  {"Wall_Small_Half", 16, 16},
        {"Ledge", 32, 32},       {"Ledge_Half", 16, 32}, {"Ladder", 32, 32},
        {"Ladder_Half", 32, 16}};
    // 7 themes with 16 pieces in a normal and a disabled form make 224 images, for example
    // Textures/Foreground/House/House_Floor_1_Disabled.png at 32 by 32.
    for (const char* t : themes) {
        for (const auto& [name, w, h] : pieces) {
            for (const char* suffix : {"", "_Disabled"}) {
                want[std::string("Textures/Foreground/") + t + "/" + t + "_" + name + suffix + ".png"] = {w,
                                                                                                          h};
            }
        }
    }
    for (const char* arrow : {"LeftRightArrow", "UpDownArrow", "4WayArrow"}) {
        want[std::string("Textures/") + arrow + ".png"] = {24, 24};
        want[std::string("Textures/") + arrow + "_Disabled.png"] = {24, 24};
    }
    want["Textures/Animations/BeamHor.png"] = {16, 4};
    want["Textures/Animations/BeamVert.png"] = {4, 16};
    want["Textures/Animations/White32 Brighten Anim.png"] = {32, 32};
    want["Textures/Foreground/NonArea/RollerBall.png"] = {32, 32};
    want["Textures/Foreground/NonArea/RollerBall_Disabled.png"] = {32, 32};
    // The three colours each have a sheet but share the one disabled picture listed after the
    // loop.
    for (const char* colour : {"Yellow", "Red", "Purple"}) {
        want[std::string("Textures/Foreground/NonArea/SpringBox") + colour + "Anim.png"] = {128, 96};
    }
    want["Textures/Foreground/NonArea/SpringBox_Disabled.png"] = {32, 32};
    want["Textures/Foreground/NonArea/BreakableBlockAnim.png"] = {128, 64};
    want["Textures/Foreground/NonArea/BreakableBlock_Disabled.png"] = {32, 32};
    want["Textures/Foreground/NonArea/CrumblingBlockAnim.png"] = {128, 106};
    want["Textures/Foreground/NonArea/CrumblingBlock_Disabled.png"] = {32, 32};
    for (const char* part : {"Body360", "Body90", "Body180", "Body270", "Wings", "Arrow"}) {
        want[std::string("Textures/Foreground/NonArea/DirectionalBooster") + part + ".png"] = {32, 32};
    }
    // Wings is missing from this list, unlike the one above: there is no disabled picture of the
    // wings to ask for.
    for (const char* body : {"Body360", "Body90", "Body180", "Body270", "Arrow"}) {
        want[std::string("Textures/Foreground/NonArea/DirectionalBooster") + body + "_Disabled.png"] = {32,
                                                                                                        32};
    }
    want["Textures/Foreground/NonArea/NightmareAnim.png"] = {128, 128};
    want["Textures/Foreground/NonArea/Nightmare_Disabled.png"] = {32, 32};
    want["Textures/Foreground/NonArea/Nightmare.png"] = {32, 32};  // the nightmares' area icon
    want["Textures/Foreground/NonArea/PortalAnim.png"] = {256, 128};
    want["Textures/Foreground/NonArea/Portal_Disabled.png"] = {32, 64};
    want["Textures/Foreground/NonArea/LinkedFloorLeft.png"] = {16, 32};
    want["Textures/Foreground/NonArea/LinkedFloorLeft_Disabled.png"] = {16, 32};
    want["Textures/Foreground/NonArea/LinkedFloor.png"] = {32, 32};
    want["Textures/Foreground/NonArea/LinkedFloor_Disabled.png"] = {32, 32};
    want["Textures/Foreground/NonArea/LinkedFloor_Half.png"] = {16, 32};
    want["Textures/Foreground/NonArea/LinkedFloor_Half_Disabled.png"] = {16, 32};
    want["Textures/Foreground/NonArea/LinkedFloorRight.png"] = {16, 32};
    want["Textures/Foreground/NonArea/LinkedFloorRight_Disabled.png"] = {16, 32};
    for (const char* block : {"SwitchBlockA", "SwitchBlockB", "SwitchBlock_Inactive", "Switch_Inactive"}) {
        want[std::string("Textures/Foreground/") + block + ".png"] = {32, 32};
    }
    want["Textures/Foreground/NonArea/SwitchAnim.png"] = {128, 256};
    want["Textures/RilmorMainAnim.png"] = {256, 256};
    want["Textures/RilmorClimbAnim.png"] = {128, 156};
    // The interface: the sizes its layout scales from.
    for (const char* flat : {"BlackBackground", "WhiteBackground", "TitleSubMenuBackground"}) {
        want[std::string("Textures/Interface/Windowing/") + flat + ".png"] = {4, 4};
    }
    want["Textures/Interface/Windowing/BlueBackground.png"] = {32, 32};
    want["Textures/Interface/Windowing/BlueFadeout.png"] = {32, 16};
    want["Textures/Interface/Windowing/PointsBackground.png"] = {64, 24};
    want["Textures/Interface/Windowing/HorBorder.png"] = {32, 8};
    want["Textures/Interface/Windowing/VertBorder.png"] = {8, 32};
    want["Textures/Interface/Windowing/CornerBorder.png"] = {8, 8};
    want["Textures/Interface/Windowing/SelectionBox.png"] = {40, 40};
    want["Textures/Interface/Windowing/ChallengeSelection.png"] = {40, 40};
    want["Textures/Interface/Windowing/CheckBoxUnchecked.png"] = {32, 32};
    want["Textures/Interface/Windowing/CheckBoxChecked.png"] = {32, 32};
    want["Masks/WhiteWith8BlackBorder_48x48.png"] = {48, 48};
    for (const char* icon : {"Pause", "Play", "FastForward", "AlarmClock", "AlarmClock_Disabled",
                             "ScrollDown", "ScrollDown_Disabled", "SlowDown", "SlowDown_Disabled",
                             "MedalFinder", "GoldMedalReduction", "SilverMedalReduction"}) {
        want[std::string("Textures/Interface/") + icon + ".png"] = {32, 32};
    }
    for (const char* medal : {"BronzeMedal", "SilverMedal", "GoldMedal"}) {
        want[std::string("Textures/Interface/Medals/") + medal + ".png"] = {32, 40};
    }
    for (const char* area :
         {"HorDrag", "VertDrag", "Springs", "MovingObjects", "FreeDrag", "MoveGroup", "Everything1", "Portal",
          "BreakableBlock", "DirBoosters", "CrumblingBlock", "LinkedFloor"}) {
        want[std::string("Textures/Interface/AreaIcons/Icon_") + area + ".png"] = {32, 32};
    }
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 3; ++c) {
            // The name carries the column before the row, so Title_2_4.jpg is the lower right
            // corner. 3 columns and 5 rows of 128 make a picture of 384 by 640.
            want["Textures/Backgrounds/Title/Title_" + std::to_string(c) + "_" + std::to_string(r) + ".jpg"] =
                {128, 128};
        }
    }
    // Background tiles, by the names and sizes the game's backgrounds ask for.
    for (int kind = BackgroundManager::HOUSE; kind <= BackgroundManager::CELESTIAL; ++kind) {
        // Tile names and sizes come from the game's own background object, so a change of layout
        // there changes what is expected here without an edit.
        const std::unique_ptr<Background> b = Background::New(kind);
        for (int r = 0; r < b->m_nNumRows; ++r) {
            for (int c = 0; c < b->m_nNumColumns; ++c) {
                // The last column and the last row have sizes of their own, and the corner tile
                // takes both.
                want[b->GetTilePath(c, r)] = {
                    c == b->m_nNumColumns - 1 ? b->m_nLastColumnWidth : b->m_nColumnWidth,
                    r == b->m_nNumRows - 1 ? b->m_nLastRowHeight : b->m_nRowHeight};
            }
        }
    }
    return want;
}

// Works one way only: an image the game needs must be listed, while a manifest entry missing from
// the expected list passes. A missing path stops the test, because its iterator is read on the
// next line; a wrong size lets the loop go on and report the others.
TEST_F(AssetGen, ManifestListsEveryImageTheGameLoadsAtItsSize) {
    const auto listed = ReadManifest();
    for (const auto& [path, size] : ExpectedImages()) {
        const auto it = listed.find(path);
        ASSERT_NE(it, listed.end()) << "not in the manifest: " << path;
        EXPECT_EQ(std::make_pair(it->second.w, it->second.h), size) << path;
    }
}

TEST_F(AssetGen, ResourcesHoldEveryManifestEntryAtItsExactSize) {
    const auto listed = ReadManifest();
    // With an empty manifest the loop below would check nothing and pass.
    ASSERT_FALSE(listed.empty());
    for (const auto& [path, l] : listed) {
        // Despite its name, ReadTestPng is handed the .jpg tiles as well and has to return an
        // image for them.
        const auto image = plat::ReadTestPng(Resource(path));
        ASSERT_TRUE(image.has_value()) << "missing or unreadable: " << path;
        EXPECT_EQ(image->w, l.w) << path;
        EXPECT_EQ(image->h, l.h) << path;
    }
}

// The next picture up shows only through a picture's see-through top: below that line every pixel of
// the PNG rows is opaque, so the next picture's bottom edge stays hidden; the JPG rows have no alpha.
TEST_F(AssetGen, BackgroundsAreSeeThroughOnlyInTheirTransitionTop) {
    for (int kind = BackgroundManager::HOUSE; kind <= BackgroundManager::CELESTIAL; ++kind) {
        const std::unique_ptr<Background> b = Background::New(kind);
        // Gathered over all PNG tiles of one picture, since a single tile may well be opaque
        // throughout.
        bool anySeeThrough = false;
        for (int r = 0; r < b->m_nNumPNGRows; ++r) {
            for (int c = 0; c < b->m_nNumColumns; ++c) {
                const auto image = plat::ReadTestPng(Resource(b->GetTilePath(c, r)));
                ASSERT_TRUE(image.has_value()) << b->GetTilePath(c, r);
                for (int y = 0; y < image->h; ++y) {
                    for (int x = 0; x < image->w; ++x) {
                        const int pictureY = r * b->m_nRowHeight + y;
                        const int alpha = image->At(x, y).a;
                        anySeeThrough = anySeeThrough || alpha < 255;
                        // The line at the offset already has to be opaque. Above it any alpha is
                        // accepted.
                        if (pictureY >= b->m_nStartTransitionYOffset) {
                            ASSERT_EQ(alpha, 255) << b->GetTilePath(c, r) << " at " << x << "," << y;
                        }
                    }
                }
            }
        }
        // Its very top is open wherever a next picture follows.
        if (!b->m_bIsFinalBackground) {
            // A see-through pixel at or below the offset would have stopped the test above, so one
            // found here must lie in the transition top. The final background is exempt, as no
            // picture shows through it.
            EXPECT_TRUE(anySeeThrough) << b->m_sFilePathBase;
        }
    }
}

TEST_F(AssetGen, RunningTwiceGivesIdenticalPixels) {
    // A few kinds of painter, a path with spaces and a JPEG tile, drawn twice by fresh processes and
    // compared with what the build made.
    const auto listed = ReadManifest();
    const std::vector<std::string> picks = {"Textures/Animations/White32 Brighten Anim.png",
                                            "Textures/Foreground/Mountains/Mountains_Floor_2.png",
                                            "Textures/Foreground/Celestial/Celestial_Wall_1_Disabled.png",
                                            "Textures/RilmorMainAnim.png",
                                            "Textures/Backgrounds/House/House_1_0.png",
                                            "Textures/Backgrounds/Space/Space_0_5.jpg",
                                            "Textures/Interface/AlarmClock_Disabled.png",
                                            "Textures/Backgrounds/Title/Title_1_2.jpg"};
    std::string manifest;
    for (const std::string& p : picks) {
        // Stops with the path's name if a pick has left the manifest; at() on the next line would
        // throw instead.
        ASSERT_TRUE(listed.count(p)) << p;
        manifest += listed.at(p).line + "\n";
    }
    const std::string file = Write("few.txt", manifest);
    // Separate output folders, so the second run cannot pass by leaving the first run's files in
    // place.
    for (const char* out : {"a", "b"}) {
        const ProgramRun run =
            RunProgram(GAME_TEST_ASSETGEN, {"--manifest", file, "--out", (dir_ / out).string()});
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }
    for (const std::string& p : picks) {
        const auto a = plat::ReadTestPng((dir_ / "a" / p).string());
        const auto b = plat::ReadTestPng((dir_ / "b" / p).string());
        const auto built = plat::ReadTestPng(Resource(p));
        ASSERT_TRUE(a && b && built) << p;
        // The first comparison catches anything that changes between two runs; the second also
        // catches a picture that comes out differently in this manifest of eight entries than it
        // did in the build.
        EXPECT_TRUE(a->pixels == b->pixels) << p;
        EXPECT_TRUE(a->pixels == built->pixels) << p;
    }
}

TEST_F(AssetGen, SectionVariantsShareTheirJoiningEdges) {
    // Sections of any variant sit side by side (walls: one above the other), so the edges where they
    // meet must be the same pixels in every variant and in the end piece.
    const char* const themes[] = {"House", "RoofTops", "Downtown", "Mountains", "Sky", "Space", "Celestial"};
    for (const char* t : themes) {
        const std::string pre = std::string("Textures/Foreground/") + t + "/" + t + "_";
        for (const bool wall : {false, true}) {
            const std::string kind = wall ? "Wall_" : "Floor_";
            // The first variant is the reference. Comparing 2 and 3 with it is enough to show that
            // all three agree.
            const auto first = plat::ReadTestPng(Resource(pre + kind + "1.png"));
            const auto half = plat::ReadTestPng(Resource(pre + kind + "Half.png"));
            ASSERT_TRUE(first && half) << pre << kind;
            // Edge pixel i of the leading (left or top) and trailing (right or bottom) edge.
            const auto lead = [&](const plat::TestImage& im, int i) {
                // Walls are stacked, so their leading edge is the top row; floors run sideways, so
                // theirs is the left column.
                return wall ? im.At(i, 0) : im.At(0, i);
            };
            const auto trail = [&](const plat::TestImage& im, int i) {
                return wall ? im.At(i, im.h - 1) : im.At(im.w - 1, i);
            };
            for (int v = 2; v <= 3; ++v) {
                const auto other = plat::ReadTestPng(Resource(pre + kind + std::to_string(v) + ".png"));
                ASSERT_TRUE(other);
                // A crystal wall's first variant is its capped top section: only its lower edge joins.
                const bool capped = wall && std::string(t) == "Celestial";
                // The joining edge is 32 pixels long for both kinds: floors are 32 high and walls
                // 32 wide. That holds for the half pieces too, which are short only along the run.
                for (int i = 0; i < 32; ++i) {
                    if (!capped) {
                        EXPECT_EQ(lead(*first, i), lead(*other, i)) << pre << kind << v << " at " << i;
                    }
                    EXPECT_EQ(trail(*first, i), trail(*other, i)) << pre << kind << v << " at " << i;
                }
            }
            // For the half piece only the leading edge is compared, the one that meets the section
            // before it. The crystal wall is left out because its first variant has a cap at the
            // top, not a joining edge.
            if (!(wall && std::string(t) == "Celestial")) {
                for (int i = 0; i < 32; ++i) {
                    EXPECT_EQ(lead(*first, i), lead(*half, i)) << pre << kind << "Half at " << i;
                }
            }
        }
    }
}

TEST_F(AssetGen, DisabledImagesAreDarkerAndGreyer) {
    const auto listed = ReadManifest();
    int pairs = 0;
    for (const auto& [path, l] : listed) {
        // Splits off the base name: from House_Floor_1_Disabled.png the part before the suffix
        // leads to House_Floor_1.png.
        const size_t at = path.find("_Disabled.png");
        if (at == std::string::npos) {
            continue;
        }
        // Not const, because it is empty for kinds that have only a sheet and is then filled from
        // that sheet's first frame.
        auto on = plat::ReadTestPng(Resource(path.substr(0, at) + ".png"));
        const auto off = plat::ReadTestPng(Resource(path));
        // An animated kind is compared with its sheet's first frame: a spring box with the box under
        // its spring, 16 below the frame's top.
        const std::pair<const char*, int> sheets[] = {{"Anim.png", 0}, {"YellowAnim.png", 16}};
        for (const auto& [suffix, top] : sheets) {
            // No sheet is read once there is a picture to compare with, so the first suffix that
            // exists wins. BreakableBlock finds its Anim.png at once; SpringBox has none and goes
            // on to YellowAnim.png.
            const auto sheet =
                on || !off ? std::nullopt : plat::ReadTestPng(Resource(path.substr(0, at) + suffix));
            if (sheet) {
                // Cut to the disabled picture's size, so both sums below run over equally many
                // pixels. For the spring box that means rows 16 to 47 of the sheet.
                plat::TestImage frame{off->w, off->h, {}};
                for (int y = 0; y < off->h; ++y) {
                    for (int x = 0; x < off->w; ++x) {
                        frame.pixels.push_back(sheet->At(x, top + y));
                    }
                }
                on = frame;
            }
        }
        // A disabled picture with neither a plain version nor a sheet fails here, so a new kind
        // cannot slip by uncompared.
        ASSERT_TRUE(on && off) << path;
        // Opacity-weighted brightness and colourfulness over the image.
        const auto measure = [](const plat::TestImage& im, double& lum, double& sat) {
            lum = sat = 0;
            for (const auto& p : im.pixels) {
                // Weighting by opacity makes a fully transparent pixel count for nothing, whatever
                // colour it stores.
                const double w = p.a / 255.0;
                // The three factors add up to 1, so an opaque white pixel gives 255. An opaque
                // pixel of (200, 100, 50) gives 60 + 59 + 5.5 = 124.5.
                lum += w * (0.3 * p.r + 0.59 * p.g + 0.11 * p.b);
                // The spread between the strongest and weakest channel: 0 for any grey, 150 for
                // (200, 100, 50).
                sat += w * (std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}));
            }
        };
        double lumOn, lumOff, satOn, satOff;
        measure(*on, lumOn, satOn);
        measure(*off, lumOff, satOff);
        // At least a quarter darker, strictly, which also fails a pair whose enabled picture is
        // blank. Colourfulness may stay equal, since a grey picture has none to lose.
        EXPECT_LT(lumOff, lumOn * 0.75) << path;
        EXPECT_LE(satOff, satOn) << path;
        ++pairs;
    }
    // 112 terrain pairs and at least 4 others; a lower count would mean the suffix search had
    // stopped matching and the loop had tested too little.
    EXPECT_GE(pairs, 7 * 16 + 4);
}

TEST_F(AssetGen, TintableImagesAreWhite) {
    // The glow's beams and sparks are coloured by the game; any hue in them would shift the tint.
    for (const char* path : {"Textures/Animations/BeamHor.png", "Textures/Animations/BeamVert.png",
                             "Textures/Animations/White32 Brighten Anim.png"}) {
        const auto image = plat::ReadTestPng(Resource(path));
        ASSERT_TRUE(image) << path;
        // Counts the pixels that can be seen, because a blank image would otherwise meet the white
        // rule with nothing to check. Colours under zero alpha are ignored, as they never show.
        int visible = 0;
        for (const auto& p : image->pixels) {
            if (p.a > 0) {
                ++visible;
                EXPECT_TRUE(p.r == 255 && p.g == 255 && p.b == 255) << path;
            }
        }
        EXPECT_GT(visible, 0) << path;
    }
}

TEST_F(AssetGen, RefusesBadManifestsNamingTheLine) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"a.png | 32x32 | nosuchpainter", "unknown painter"},
        {"a.png | 32by32 | beam dir=hor", "bad size"},
        {"a.png | 0x32 | beam dir=hor", "bad size"},
        {"a.png | 32x32", "expected"},
        {"../escape.png | 4x4 | beam dir=hor", "inside the resources folder"},
        {"/abs.png | 4x4 | beam dir=hor", "inside the resources folder"},
        {"a.png | 32x32 | terrain theme=Nowhere piece=floor", "terrain needs theme"},
        {"a.png | 32x32 | beam dir", "not key=value"},
        {"a.png | 16x4 | beam dir=hor\na.png | 16x4 | beam dir=hor", "already listed on line 2"},
    };
    for (const Case& c : cases) {
        const std::string file = Write("bad.txt", std::string("# comment\n") + c.line + "\n");
        const ProgramRun run =
            RunProgram(GAME_TEST_ASSETGEN, {"--manifest", file, "--out", (dir_ / "out").string()});
        // Refusal takes both a failing exit code and the right message, so a run that fails for
        // some other reason does not pass as a refusal.
        EXPECT_NE(run.exitCode, 0) << c.line;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.line << "\n" << run.output;
        EXPECT_NE(run.output.find("bad.txt:"), std::string::npos) << run.output;
    }
}

// The string literals of a C++ source that begin with "Textures/", comments left out.
std::vector<std::string> TextureLiterals(const std::string& text) {
    // A small scanner in which each branch leaves i on the last character of what it skipped, and
    // the loop's own step moves past it. Strings are consumed whole, so a // inside one is not
    // taken for a comment.
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "//") == 0) {
            // A comment on the last line has no newline; find then gives npos, which min turns
            // into the text's size and so ends the loop.
            i = std::min(text.find('\n', i), text.size());
        } else if (text.compare(i, 2, "/*") == 0) {
            i = std::min(text.find("*/", i + 2), text.size()) + 1;
        } else if (text[i] == '\'') {
            // Character literals are skipped so that '"' does not open a string. The closing quote
            // is sought 2 places on, or 3 after a backslash, so that the quote inside '\'' is not
            // mistaken for it.
            const size_t close = text.find('\'', i + (text.compare(i + 1, 1, "\\") == 0 ? 3 : 2));
            if (close == std::string::npos) {
                break;
            }
            i = close;
        } else if (text[i] == '"') {
            std::string literal;
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                // Drops the backslash and keeps the next character, so an escaped quote does not
                // end the literal.
                if (text[i] == '\\') {
                    ++i;
                }
                literal += text[i];
            }
            // Searching backwards from position 0 can match only at the very start, so a path in
            // the middle of a longer string is not collected.
            if (literal.rfind("Textures/", 0) == 0) {
                out.push_back(literal);
            }
        }
    }
    return out;
}

// A path the code names whole must be in the resources; one it builds from a literal start (a theme,
// a tile's row and column, a wings' span) must have its every expansion in the list above, and those
// in the resources too, so a new way of building a name fails here until its names are listed.
TEST_F(AssetGen, EveryTexturePathTheCodeNamesIsInTheResources) {
    // Three steps up from the manifest file: its folder, that folder's parent, then the root that
    // holds Code. Moving the manifest to another depth breaks this.
    const fs::path root = fs::path(GAME_TEST_ASSET_MANIFEST).parent_path().parent_path().parent_path();
    std::map<std::string, std::string> named;  // path -> the first file naming it
    for (const auto& entry : fs::recursive_directory_iterator(root / "Code")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) {
            continue;
        }
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const std::string& path : TextureLiterals(text)) {
            // emplace keeps the entry already there, so a path named in several files is reported
            // with just one of them, in whatever order the folders are walked.
            named.emplace(path, fs::relative(entry.path(), root).string());
        }
    }
    // Two known names, one whole path and one prefix, prove that the scan reached the sources; an
    // empty result would otherwise pass.
    ASSERT_TRUE(named.count("Textures/RilmorMainAnim.png")) << "the scan found no known path";
    ASSERT_TRUE(named.count("Textures/Foreground/House/House_")) << "the scan found no themed prefix";

    const auto expected = ExpectedImages();
    for (const auto& [path, file] : named) {
        // The ending decides: a literal with an image extension is a finished path, anything else
        // counts as the start of a built name.
        const bool whole = path.ends_with(".png") || path.ends_with(".jpg");
        std::vector<std::string> expansions;
        if (whole) {
            expansions.push_back(path);
        } else {
            // In a sorted map the keys with a common start lie next to each other, beginning at
            // lower_bound. For Textures/Foreground/House/House_ that run holds 32 names, 16 pieces
            // in two forms.
            for (auto it = expected.lower_bound(path); it != expected.end() && it->first.starts_with(path);
                 ++it) {
                expansions.push_back(it->first);
            }
            EXPECT_FALSE(expansions.empty())
                << file << " builds names from \"" << path << "\" that no one lists";
        }
        for (const std::string& image : expansions) {
            // Whole paths are tested against the disk alone, so one missing from the expected list
            // still passes if its file exists.
            EXPECT_TRUE(fs::is_regular_file(Resource(image)))
                << file << " names " << image << ", not in the resources";
        }
    }
}

}  // namespace
