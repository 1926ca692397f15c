/*
 * Picks a loading tip to suit how far the player has come. CurrentProgress takes a snapshot of the
 * game state, and the two-argument GetTipForGameExperience turns it into one of the lists and
 * draws an entry. State and random source are passed in, so the choice depends on the arguments
 * alone. The lists are tried from the most special case to the beginner's one, and the first that
 * applies wins.
 */
#include "Code/Interface/LoadTipsData.h"

#include <string>
#include <vector>

#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Platform/Platform.h"

const std::array<std::string_view, 5> LoadTipsData::vLoadMessages{
    "Building castles in the sky", "Imagining",          "Dreaming of worlds",
    "Recalling memories",          "Swapping Realities",
};

// The size in the type must match the strings: too few would leave empty views at the end that a
// draw could pick. Neighbouring literals without a comma join into one tip, as in the first entry.
const std::array<std::string_view, 10> LoadTipsData::vLoadTipsBeginning{
    "Stuck in a room?\nThe \"ZZZ\" button up in\nthe top left corner lets us\ntry it again.\n \nIt costs us "
    "a life.",
    "No hurry!\nPause the game whenever\nyou like, and plan our\nway up in peace.",
    "When our path is safe,\nfast-forward gets us\nthere sooner.",
    "Leaving for the main menu\nwhile paused keeps every\npoint we have earned.",
    "Points buy lasting help\nin the store: what we buy\nthere stays ours for good.",
    "Drop a ladder close to\nanother one and it snaps\ninto line with it.",
    "Too loud? Music and sound\ncan each be turned off\nin the settings.",
    "Once we have climbed one\nroom of an area, the store\noffers it as a place\nto start from.",
    "Pressing the phone's back\nor menu key by mistake?\nBoth can be switched off\nin the settings.",
    "No need to save:\nthe game keeps our\nprogress each time we\nachieve something.",
};

const std::array<std::string_view, 10> LoadTipsData::vLoadTipsMiddle{
    "The higher we climb, the\nmore the store has to\noffer. Look in now\nand then!",
    "Fast rooms earn us silver\nand gold medals.\n \nFast-forward does not\nhelp: the clock runs\nwith it.",
    "A scroll-down from the\nstore lowers the screen\nwhen the floor rises too\nclose to us.",
    "The medals screen shows\nevery medal we have won\nand the ones still\nto get.",
    "Aids we buy in the store\ncome back at the start\nof every game.",
    "Things that slide freely\ncan stick out a little\nand block our way.\nMind the edges!",
    "No room is quite the same\ntwice: each one changes a\nlittle every time.",
    "Scroll-downs only work\nwhen we are near the\nbottom of the screen.",
    "Blocks can be dragged\nquickly: a fast hand\nsaves us a lot of time.",
    "Read the room's name!\nIt often hints at the\nway through.",
};

const std::array<std::string_view, 5> LoadTipsData::vLoadTipsEnd{
    "To turn around at the\nedge of the screen, bounce\noff a wall on the far\nside.",
    "Slow-downs from the\nstore give us time to\nthink in the tricky\nrooms.",
    "Each area hides 24 gold\nmedals. The medal finder\nhelps us collect them\nall.",
    "The room timer can be\nswitched on in the\nsettings, to see how fast\nwe are.",
    "Tap a spring just before\nwe land on it, and it\nthrows us higher.",
};

const std::array<std::string_view, 8> LoadTipsData::vLoadTipsMedalFinder{
    "Fast-forward and\nslow-down do not change\nour medal times: the\nclock counts the same.",
    "Push us along by\ndragging the platform or\nladder we stand on.\nIt is quicker!",
    "Keep clear of walls on\nspring jumps: touching\none costs us time.",
    "Missed a medal? We can\ntry that room again in\nanother game.",
    "There is often more than\none way through a room.\nThe quick one may not be\nthe obvious one.",
    "Drag a platform the\nmoment we step onto it,\nand no time is lost.",
    "Being pushed is faster\nthan walking: carry us\nwhenever you can.",
    "From a corridor, the\n\"ZZZ\" button takes us\nback to try the room\nbefore it again.",
};

// Not used as a list of its own, only added after the medal finder tips once a trial is unlocked.
const std::array<std::string_view, 3> LoadTipsData::vLoadTipsMedalFinderSecretUnlocked{
    "Trials have no clock:\nbeat one for a gold medal\nand a lot of points.",
    "A trial we have beaten\nstill pays a quarter of\nits points when we play\nit again.",
    "Medals short for a trial?\nThe store sells lower\nmedal requirements.",
};

const std::array<std::string_view, 1> LoadTipsData::vLoadTipsPointsHoarding{
    "What we buy in the store\nstays ours for good, so\nno need to save points.\n \nWe can still pick "
    "an\nearlier start area on\nthe main menu.",
};

namespace {

constexpr long long kHoardingPoints = 500;
// Both numbers of a pair must be reached: 11 areas with 100 rooms beaten still gives the middle
// list.
constexpr int kEndAreasSeen = 11, kEndRoomsBeaten = 121;
constexpr int kMiddleAreasSeen = 6, kMiddleRoomsBeaten = 61;

}  // namespace

// draw(lo, hi) must return a number from lo to hi, both included, because the result is used as an
// index without a further check.
std::string_view LoadTipsData::GetTipForGameExperience(const Progress& progress, const Draw& draw) {
    std::span<const std::string_view> list;
    // Declared at function level because list may point into it until the return. It holds views
    // of the constant tips, so the returned text stays valid after it is gone.
    std::vector<std::string_view> joined;
    // Someone with at least 500 points who has at most one life above the initial number and still
    // has the initial start area. With 499 points the test fails whatever the rest.
    const bool hoarding = progress.totalPoints >= kHoardingPoints &&
                          progress.startingLives <= GameStateManager::_m_nInitialStartingLives + 1 &&
                          progress.maxStartArea == GameStateManager::_m_nInitialMaxStartArea;
    // The draw is made only when the player looks like a hoarder, so the draws stay in their order.
    if (hoarding && draw(1, 3) != 3) {
        list = vLoadTipsPointsHoarding;
    } else if (progress.medalFinderOn) {
        if (progress.anyTrialUnlocked) {
            joined.assign(vLoadTipsMedalFinder.begin(), vLoadTipsMedalFinder.end());
            // Makes one list of 8 + 3 = 11 tips, each with one number in the draw: 9 gives index
            // 8, the first trial tip.
            joined.insert(joined.end(), vLoadTipsMedalFinderSecretUnlocked.begin(),
                          vLoadTipsMedalFinderSecretUnlocked.end());
            list = joined;
        } else {
            list = vLoadTipsMedalFinder;
        }
    } else if (progress.areasSeen >= kEndAreasSeen && progress.roomsBeaten >= kEndRoomsBeaten) {
        list = vLoadTipsEnd;
    } else if (progress.areasSeen >= kMiddleAreasSeen && progress.roomsBeaten >= kMiddleRoomsBeaten) {
        list = vLoadTipsMiddle;
    } else {
        list = vLoadTipsBeginning;
    }
    // Draws count from 1 and indices from 0: with ten tips, a draw of 10 reads index 9. None of
    // the lists is empty, so the range is valid.
    return list[size_t(draw(1, int(list.size())) - 1)];
}

// Without a game state the snapshot keeps the default values of Progress.
LoadTipsData::Progress LoadTipsData::CurrentProgress() {
    Progress progress;
    const GameStateManager* state = GameStateManager::Instance;
    if (!state) {
        return progress;
    }
    progress.totalPoints = state->GetTotalPoints();
    progress.startingLives = state->GetStartingLives();
    progress.maxStartArea = state->GetMaxStartArea();
    progress.medalFinderOn = state->GetMedalFinderOn();
    for (int area = RoomManager::HORIZONTAL_DRAGGING; area <= RoomManager::m_nMaxAvailableArea; ++area) {
        // One area whose status is anything but SECRET_LOCKED is enough. The last available area
        // is included.
        if (state->GetAreaSecretLockStatus(area) != GameStateManager::SECRET_LOCKED) {
            progress.anyTrialUnlocked = true;
        }
    }
    progress.areasSeen = state->GetNumAreasSeen();
    progress.roomsBeaten = state->GetNumRoomsBeaten();
    return progress;
}

// Joins the live game state to the platform's random generator. The platform must be up by then,
// as Get() is called without asking HasInstance().
std::string_view LoadTipsData::GetTipForGameExperience() {
    return GetTipForGameExperience(
        CurrentProgress(), [](int lo, int hi) { return plat::Platform::Get().Rng().RandomInt(lo, hi); });
}
