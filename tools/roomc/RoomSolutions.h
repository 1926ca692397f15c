#pragma once
// The rooms' solutions as the compiler hands them to the checks that play them: one block per room in
// the rooms file's order, with where the room starts the hero, every labelled object and group (where
// the load puts it when the room has no random content) and the solve steps. Written by
// `roomc --solutions FILE`; read back by the solution replay.
//
//   room "NAME"
//     area 2 frequency 1 difficulty 1 entrance 3 exit 3 height 416 scroll 10 silver 30 gold 18 fixed 1
//     start entrance                     # or: start X Y WAY (the hero falling, feet at y, room-local)
//     object LABEL kind 8 index 0 x 32 y -128 w 32 h 128 drag 1 special 2
//     group LABEL index 2 members 2 drag 2 kind 6 x 64 y -256   (kind and place of its first member)
//     solve
//       wait 1.5 | wait-on LABEL | wait-climbing LABEL | drag LABEL X Y | drag-by LABEL DX DY | tap LABEL
//     end
//   end

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/roomc/RoomCompiler.h"

namespace roomc {

struct SolutionLabel {
    std::string label;
    bool group = false;
    int kind = 0;     // an object's kind (its record value)
    int index = -1;   // an object's place in the load order, a group's first member's; -1 unknown
    int members = 1;  // a group's member count
    double x = 0;     // an object's upper-left, room-local, as designed
    double y = 0;
    double width = 0;
    double height = 0;
    int draggability = 1;
    int ladderFunction = 1;
};

struct SolutionRoom {
    std::string name;
    int area = 0;
    int frequency = 0;
    int difficulty = 0;
    int entranceDirection = 0;
    int exitDirection = 0;
    double height = 0;
    double scrollSpeed = 0;
    double silverTime = 0;
    double goldTime = 0;
    // Nothing in the room is left to chance: every load makes the same objects in the same order.
    bool fixed = false;
    // The bedroom and the trials drop the hero at a start of their own; the rooms of the climb take
    // him in on their entrance ladder.
    bool startsOnEntrance = true;
    double startX = 0;  // room-local upper-left x
    double startFeetY = 0;
    double startWay = 1;
    std::vector<SolutionLabel> labels;
    std::vector<std::vector<SolveStep>> solutions;

    const SolutionLabel* Find(const std::string& label) const;
};

// The solutions file of the rooms, in the order given.
std::string WriteSolutions(const std::vector<const Room*>& rooms);
// Nothing when the text is not a solutions file; then error says which line is wrong.
std::optional<std::vector<SolutionRoom>> ReadSolutions(std::string_view text, std::string& error);

// Where the hero starts in each area's trial, room-local (his feet at y, facing way), and so where a
// surface must lie under him.
struct TrialStart {
    double x;
    double y;
    double way;
};
const TrialStart* FindTrialStart(int area);

}  // namespace roomc
