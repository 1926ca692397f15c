#pragma once
// The climb soak: a whole normal game from a start area, the hero played by each room's solution from
// the moment the room is handed over to him, to the final ladder. It fails on a death, on a room or
// corridor he cannot get out of, on a game that ends anywhere but at the final ladder, and when the
// points differ from the sum the medal rules give for the rooms' times.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/roomc/RoomSolutions.h"

class GameHarness;

namespace roomcheck {

struct SoakGame {
    int startArea = 2;
    int selectionMethod = 0;  // RoomManager's AREA_EXPERIENCE or MEDAL_FINDER
    uint32_t seed = 1;
    // The game runs already, started as a player starts one (from the main menu): it is played from
    // here, and the start area, the selection method and the seed are its own. Area greetings are
    // tapped away as they come, in any game.
    bool startedByPlayer = false;
    // Above 0: the game is ended, as a success, at the hand-over of a room above this area.
    int lastArea = 0;
    // Not empty: a picture of each room two seconds after its hand-over, as PREFIX-NN.png.
    std::string shots;
};

struct SoakResult {
    std::string failure;  // empty when the game went as it should
    int roomsPlayed = 0;
    int highestArea = 0;     // the highest area the hero reached
    std::string lastRoom;    // the room whose exit led to the final ladder
    int64_t points = 0;      // the game's own
    int64_t rulePoints = 0;  // the medal rules' sum over the rooms' times
    double gameSeconds = 0;
    bool stoppedAboveLastArea = false;
};

// The solutions are those of the rooms file the game loaded at start-up, matched by name.
SoakResult PlayClimb(GameHarness& h, const std::vector<roomc::SolutionRoom>& solutions, const SoakGame& game);

}  // namespace roomcheck
