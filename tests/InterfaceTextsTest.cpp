// The interface's texts (the in-game screen's, the load screen's, the settings' and the credits'), measured
// with the font the game ships against the boxes they are shown in, and held to their line limits and their
// content area by area.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Code/Interface/InGameTexts.h"
#include "Code/Interface/LoadTipsData.h"
#include "Code/Interface/SubHandlers/CreditsSubHandler.h"
#include "Code/Interface/SubHandlers/SettingsSubHandler.h"
#include "Code/Platform/SdlMedia.h"
#include "Code/Renderables/RectText.h"

namespace {

// AllTexts gathers the texts and their boxes into one flat list, and two of the tests walk it: one
// measures widths and block heights in pixels, the other counts lines and characters and looks at
// blanks. The third test bypasses the list and asks GetAreaIntroText for each area's wording. All
// three split a text with Lines, so they agree on what a line is. A gap between paragraphs is a
// line holding one space, and the third test relies on that to find the last paragraph.
const char* const kFont = RectText::_m_vFontNames[RectText::OMG_WRITE_LIKE_TOLVANE];

struct NamedText {
    std::string name;
    // Only a view, so the characters must outlive the list that AllTexts returns.
    std::string_view text;
    InGameTextBox box;
};

std::vector<NamedText> AllTexts() {
    std::vector<NamedText> all;
    for (int area = AreasData::kFirstIntroArea; area <= AreasData::kLastIntroArea; ++area) {
        all.push_back(
            {"intro of area " + std::to_string(area), GetAreaIntroText(area), AreasData::kIntroTextBox});
    }
    all.push_back({"ending", kEndOfGameText, kEndOfGameTextBox});
    all.push_back({"challenges", kEndOfGameChallengesText, kEndOfGameChallengesTextBox});
    all.push_back({"back-to-menu confirmation", kBackToMenuConfirmText, kBackToMenuConfirmTextBox});
    // The load messages at their widest, with all three dots.
    static const std::vector<std::string> messages = [] {
        std::vector<std::string> m;
        for (std::string_view message : LoadTipsData::vLoadMessages) {
            m.push_back(std::string(message) + "...");
        }
        return m;
    }();
    // The entries keep views into these strings, which is why the vector is static: a local one
    // would be destroyed on return and leave the list pointing at freed characters.
    for (const std::string& message : messages) {
        all.push_back({"load message " + message, message, LoadTipsData::kMessageBox});
    }
    // Takes anything with size() and indexing, so the tip lists need not share a type. Names count
    // from 1: "middle tip 3" is tips[2].
    const auto addTips = [&all](const char* list, const auto& tips) {
        for (size_t i = 0; i < tips.size(); ++i) {
            all.push_back(
                {std::string(list) + " tip " + std::to_string(i + 1), tips[i], LoadTipsData::kTipBox});
        }
    };
    addTips("beginning", LoadTipsData::vLoadTipsBeginning);
    addTips("middle", LoadTipsData::vLoadTipsMiddle);
    addTips("end", LoadTipsData::vLoadTipsEnd);
    addTips("medal finder", LoadTipsData::vLoadTipsMedalFinder);
    addTips("trials", LoadTipsData::vLoadTipsMedalFinderSecretUnlocked);
    addTips("points hoarding", LoadTipsData::vLoadTipsPointsHoarding);
    for (int row = 0; row < SettingsSubHandler::kNumRows; ++row) {
        all.push_back({"settings label " + std::to_string(row + 1), SettingsSubHandler::kLabels[size_t(row)],
                       SettingsSubHandler::GetLabelBox(row)});
    }
    all.push_back({"settings Back", SettingsSubHandler::kBackText, SettingsSubHandler::GetBackTextBox()});
    // Pages are numbered from 1, so the last number is included. The counter n restarts on each
    // page and is raised before use, so a page's first text is "text 1".
    for (int page = 1; page <= CreditsSubHandler::_m_nNumPages; ++page) {
        int n = 0;
        for (const CreditsSubHandler::PageText& t : CreditsSubHandler::GetPageLayout(page)) {
            all.push_back(
                {"credits page " + std::to_string(page) + " text " + std::to_string(++n), t.text, t.box});
        }
    }
    return all;
}

// Split at line breaks, keeping empty pieces so that they can be caught.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    // The braces matter: with parentheses this line would declare a function called in.
    std::istringstream in{std::string(text)};
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    // getline reports nothing after a final line break: "a\n" yields just "a". The added empty
    // piece makes that break visible to the checks. An empty text yields no lines at all.
    if (!text.empty() && text.back() == '\n') {
        lines.push_back("");
    }
    return lines;
}

// Exactly one space counts as blank. Two spaces do not, and then fail the checks for a space at
// either end of a line.
bool IsBlank(const std::string& line) {
    return line == " ";
}

class InterfaceTexts : public ::testing::Test {
protected:
    plat::SdlMedia media_{GAME_TEST_RESOURCES};
};

TEST_F(InterfaceTexts, EveryTextFitsItsBoxInTheShippedFont) {
    // Without the font file the widths would be made up, and every text would seem to fit or not.
    ASSERT_TRUE(std::filesystem::exists(media_.ResourceFile("Fonts/ComicNeue-Bold.otf")));
    // In a proportional font eight i's and eight W's differ in width. Equal widths would mean that
    // the glyphs are not being measured, even though the file is there.
    ASSERT_NE(media_.MeasureText("iiiiiiii", kFont, 22), media_.MeasureText("WWWWWWWW", kFont, 22));

    for (const NamedText& t : AllTexts()) {
        SCOPED_TRACE(t.name);
        const std::vector<std::string> lines = Lines(t.text);
        // An assertion ends the whole test, so later texts go unmeasured; the expectations below
        // let the loop go on and report each misfit.
        ASSERT_FALSE(lines.empty());
        const double size = t.box.fontSize;
        for (const std::string& line : lines) {
            const double width = media_.MeasureText(line, kFont, size);
            EXPECT_LE(width, t.box.right - t.box.left) << "'" << line << "' is " << width << " wide at size "
                                                       << size << ", the box " << t.box.right - t.box.left;
        }
        // The block's bounding rect, and the ink of its last line, which hangs below that rect by
        // the font's own line height.
        const double n = double(lines.size());
        // The first line takes one font size, and each further line adds a size and a spacing.
        // Three lines at size 20 make 60 plus two spacings.
        const double blockHeight = size + (n - 1) * (size + RectText::kDefaultLineSpacing);
        EXPECT_LE(blockHeight, t.box.bottom - t.box.top) << lines.size() << " lines";
        // The first line's centre lies both offsets and half a font size below the box top, and
        // each further line is one size and spacing lower. Half the font's line height is then
        // added to reach the bottom of the ink.
        const double lastCentre = t.box.top + RectText::kBoundsOutsetY + RectText::kTextInsetY + size / 2 +
                                  (n - 1) * (size + RectText::kDefaultLineSpacing);
        EXPECT_LE(lastCentre + media_.LineHeight(kFont, size) / 2, t.box.bottom) << lines.size() << " lines";
    }
}

TEST_F(InterfaceTexts, LinesKeepTheirLimits) {
    for (const NamedText& t : AllTexts()) {
        SCOPED_TRACE(t.name);
        const std::vector<std::string> lines = Lines(t.text);
        EXPECT_GE(int(lines.size()), t.box.minLines);
        EXPECT_LE(int(lines.size()), t.box.maxLines);
        // Must come before front() and back(), which are undefined on an empty vector.
        ASSERT_FALSE(lines.empty());
        // A text block drops empty lines, and a blank at an end only pushes the text off centre.
        EXPECT_FALSE(IsBlank(lines.front()));
        EXPECT_FALSE(IsBlank(lines.back()));
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            EXPECT_FALSE(line.empty()) << "line " << i + 1 << " is empty: write a blank line as \" \"";
            // size() counts bytes, which equal characters only because the byte check below admits
            // nothing but printable ASCII.
            EXPECT_LE(int(line.size()), t.box.maxCharacters) << "'" << line << "'";
            if (!IsBlank(line)) {
                EXPECT_NE(line.front(), ' ') << "'" << line << "'";
                EXPECT_NE(line.back(), ' ') << "'" << line << "'";
            }
            if (i > 0) {
                EXPECT_FALSE(IsBlank(line) && IsBlank(lines[i - 1])) << "two blank lines at " << i + 1;
            }
            // Unsigned, so that a byte of a multi-byte character is 128 or more and not negative,
            // and prints as its number. Tabs and carriage returns fail here too.
            for (unsigned char c : line) {
                EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "'" << line << "' holds byte " << int(c);
            }
        }
    }
}

// What each area's intro must tell, so that a text filed under the wrong area shows.
TEST_F(InterfaceTexts, EachAreaIntroTellsWhatIsNewThereAndEndsOnTheDream) {
    const std::vector<std::pair<int, std::vector<std::string>>> want = {
        {RoomManager::START_ROOM, {"ladder", "red", "can't steer"}},
        {RoomManager::HORIZONTAL_DRAGGING, {"red", "side to side", "fast-forward", "upper right"}},
        {RoomManager::VERTICAL_DRAGGING, {"green", "up", "ZZZ", "stuck"}},
        {RoomManager::SPRING, {"Spring", "Tap"}},
        {RoomManager::NIGHTMARE, {"nightmares", "wake"}},
        {RoomManager::ROLLER_BALL, {"Star balls", "push", "ZZZ", "Stuck"}},
        {RoomManager::MOVING_PLATFORM, {"move on", "rides along"}},
        {RoomManager::FREE_DRAGGING, {"yellow", "every way"}},
        {RoomManager::SWITCH, {"orbs", "solid"}},
        {RoomManager::MOVEMENT_GROUP, {"as one", "group"}},
        {RoomManager::EVERYTHING_1, {"mixed"}},
        {RoomManager::PORTAL, {"Doorways", "partner"}},
        {RoomManager::DESTROYABLE_BLOCK, {"Cracked", "tap", "Golden nightmares"}},
        {RoomManager::DIRECTIONAL_BOOSTER, {"wings", "aim"}},
        {RoomManager::CRUMBLING_BLOCK, {"crumble"}},
        {RoomManager::LINKED_FLOOR, {"linked", "slide"}},
    };
    // Compares counts only: an intro area added without a row above stops the test here.
    ASSERT_EQ(int(want.size()), AreasData::kLastIntroArea - AreasData::kFirstIntroArea + 1);
    for (const auto& [area, words] : want) {
        SCOPED_TRACE("area " + std::to_string(area));
        std::string text(GetAreaIntroText(area));
        // Read as one run of words, since a phrase may be broken across lines.
        for (char& c : text) {
            // Changes the copy, not the game's text. The phrases must match in case, and one
            // broken after a hyphen would not be found: "fast-" and "forward" on two lines become
            // "fast- forward".
            c = c == '\n' ? ' ' : c;
        }
        for (const std::string& w : words) {
            EXPECT_NE(text.find(w), std::string::npos) << "no '" << w << "' in: " << text;
        }
        const std::vector<std::string> lines = Lines(GetAreaIntroText(area));
        std::string lastParagraph;
        // Walks up from the last line to the nearest blank one, putting each line in front, so the
        // paragraph reads in order: "a", " ", "b", "c" gives "b c ".
        for (auto it = lines.rbegin(); it != lines.rend() && !IsBlank(*it); ++it) {
            lastParagraph = *it + " " + lastParagraph;
        }
        EXPECT_NE(lastParagraph.find("dream"), std::string::npos) << lastParagraph;
    }
    // Areas without an intro, including numbers below and above the valid ones, must give an empty
    // text, not another area's.
    for (int area : {-1, int(RoomManager::UNDEFINED_AREA), int(RoomManager::TIME_STOPPER),
                     int(RoomManager::EVERYTHING_2), RoomManager::NUM_AREAS + 1}) {
        EXPECT_TRUE(GetAreaIntroText(area).empty()) << "area " << area;
    }
}

}  // namespace
