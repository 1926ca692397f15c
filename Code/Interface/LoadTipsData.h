#pragma once
// The load screen's words: the load messages and the tips, and the rule that picks a tip from the
// player's progress. Tips are in the hero's voice, speaking of himself and the player as "we": 3 to
// 11 lines of at most 28 characters, a blank line written " ".

#include <array>
#include <functional>
#include <span>
#include <string_view>

#include "Code/Interface/InGameTexts.h"

class LoadTipsData {
public:
    static const std::array<std::string_view, 5> vLoadMessages;
    static const std::array<std::string_view, 10> vLoadTipsBeginning;
    static const std::array<std::string_view, 10> vLoadTipsMiddle;
    static const std::array<std::string_view, 5> vLoadTipsEnd;
    static const std::array<std::string_view, 8> vLoadTipsMedalFinder;
    static const std::array<std::string_view, 3> vLoadTipsMedalFinderSecretUnlocked;
    static const std::array<std::string_view, 1> vLoadTipsPointsHoarding;

    // Where the texts must stay on the smallest screen, 320 by 480 (see InGameTextBox): the tip under
    // the top, the message, its three dots included, near the bottom.
    static constexpr InGameTextBox kTipBox{26, 8, 36, 312, 400, 3, 11, 28};
    static constexpr InGameTextBox kMessageBox{22, 8, 410, 312, 450, 1, 1, 30};

    // What the rule reads of the player's progress.
    struct Progress {
        long long totalPoints = 0;
        int startingLives = 4;
        int maxStartArea = 2;
        bool medalFinderOn = false;
        bool anyTrialUnlocked = false;  // an area's trial not locked any more
        int areasSeen = 0;
        int roomsBeaten = 0;
    };
    // A whole number from lo to hi, both included.
    using Draw = std::function<int(int lo, int hi)>;

    static std::string_view GetTipForGameExperience(const Progress& progress, const Draw& draw);
    // From the current save slot, with the platform's random numbers.
    static std::string_view GetTipForGameExperience();
    static Progress CurrentProgress();
};
