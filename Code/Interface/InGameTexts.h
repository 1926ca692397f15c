#pragma once
// The in-game screen's words: the hero's intro to each area, the ending's two texts and the
// back-to-menu confirmation, with the boxes they are laid out in. A text is its lines joined by line
// breaks; an empty line is written " ", since a text block drops empty lines.
//
// The boxes are in screen units for the smallest screen, 320 by 480, where the device screen's top
// T is 0 and its bottom B is 480. On taller screens the boxes anchored to T and B grow taller, so a
// text that fits here fits everywhere. A text fits its box when the bounding rect of its text block
// (the widest line, and size + (lines - 1) * (size + 4) high) lies inside the text area, as it does
// with the block's position at (left + 1, top + 3); a block centred across the area fits as well.

#include <array>
#include <string_view>

#include "Code/Managers/RoomManager.h"

struct InGameTextBox {
    double fontSize;  // of the handwriting font, RectText::OMG_WRITE_LIKE_TOLVANE
    // Where the text block's bounding rect must stay.
    double left, top, right, bottom;
    int minLines, maxLines;
    int maxCharacters;  // per line
};

class AreasData {
public:
    static constexpr int kFirstIntroArea = RoomManager::START_ROOM;
    static constexpr int kLastIntroArea = RoomManager::LINKED_FLOOR;

    // Indexed by area; empty for the areas without an intro (0 and 17 to 21).
    static const std::array<std::string_view, RoomManager::NUM_AREAS + 1> m_vIntroPopupTexts;

    // The intro box, a framed box from (8, T + 88) to (312, B - 36), starts under the room time and
    // the medal target and holds the text in its upper part; its "OK" button (size 24, framed) sits
    // in the lower right corner under the text, from about (236, B - 84) to (300, B - 48).
    static constexpr double kIntroBoxLeft = 8, kIntroBoxRight = 312;
    static constexpr double kIntroBoxTopBelowT = 88, kIntroBoxBottomAboveB = 36;
    static constexpr InGameTextBox kIntroTextBox{22, 20, 100, 300, 392, 4, 11, 29};
};

// The area's intro, or an empty text for an area without one.
std::string_view GetAreaIntroText(int area);

// The ending, over black in the upper part of the screen.
inline constexpr std::string_view kEndOfGameText =
    "I didn't stay in my room\n"
    "tonight.\n"
    " \n"
    "The night is beautiful.";
inline constexpr InGameTextBox kEndOfGameTextBox{26, 10, 90, 310, 230, 4, 4, 29};

// Shown under the ending while no trial has ever been started in the save slot.
inline constexpr std::string_view kEndOfGameChallengesText =
    "Collect all 24 gold\n"
    "medals in 1 area to\n"
    "unlock further\n"
    "challenges.";
inline constexpr InGameTextBox kEndOfGameChallengesTextBox{26, 10, 280, 310, 420, 4, 4, 29};

// The back-to-menu confirmation, size 20, in a framed box from (16, 150) to (304, 320) across the
// middle of the screen, with "OK" on the left and "Cancel" on the right under the text, from about
// y 274 to 310.
inline constexpr std::string_view kBackToMenuConfirmText =
    "End current game and\n"
    "return to main menu?\n"
    " \n"
    "(Earned points will be saved.)";
inline constexpr InGameTextBox kBackToMenuConfirmTextBox{20, 26, 162, 294, 268, 4, 4, 30};
