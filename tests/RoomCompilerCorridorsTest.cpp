// The compiler's corridor rules: every exit ladder that can stand below an entrance ladder in a climb
// (the bedroom below area 2, rooms of one area below each other and below the next area's rooms) is
// checked against the corridors' rules, and a pair no corridor joins safely is reported at the upper
// room's entrance ladder, naming the lower room's exit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/roomc/RoomCompiler.h"

namespace {

// A room whose entrance ladder is on line 5 and whose exit ladder is on line 6.
std::string Room(const std::string& name, int area, const std::string& entrance, int entranceX,
                 const std::string& exit, int exitX) {
    return "room \"" + name + "\"\n  area " + std::to_string(area) +
           "  frequency common  difficulty first\n  entrance " + entrance + "  exit " + exit +
           "\n  scroll 10  hires off  silver 30  gold 18  height 416\n  ladder in   x " +
           std::to_string(entranceX) + " y -128 h 128 special entrance\n  ladder out  x " +
           std::to_string(exitX) + " y -416 h 32 special exit\nend\n";
}

const std::string kBedroom = R"(room "Bedroom"
  area 1  frequency common  difficulty first
  entrance either  exit right
  scroll 10  hires off  silver 30  gold 18  height 480
  floor        x 0    y -32   len 320
  ladder out   x 160  y -480  h 448  special exit
end
)";

// An area 2 trial leaving left at x 128 (line 6), which no room follows.
const std::string kTrial = R"(room "Trial"
  area 2  frequency common  difficulty secret
  entrance right  exit left
  scroll 10  hires off  silver 30  gold 18  height 416
  floor        x 0    y -32   len 64
  ladder out   x 128  y -416  h 32  special exit
end
)";

std::string Joins(const std::string& upper, const std::string& lower, const std::string& lowerAt,
                  const std::string& exit, const std::string& entrance) {
    return "b.rooms:5: error: room \"" + upper + "\": no corridor safely joins the exit of room \"" + lower +
           "\" (" + lowerAt + ", exit " + exit + ") to this entrance (" + entrance + ")";
}

struct Case {
    const char* what;
    std::string lower;  // a.rooms
    std::string upper;  // b.rooms
    std::vector<std::string> errors;
};

TEST(RoomCompilerCorridors, EveryExitThatCanStandBelowAnEntranceIsCheckedAgainstTheCorridorRules) {
    const std::vector<Case> cases = {
        {"the bedroom's exit below an area 2 entrance one column to its right, wanting left",
         kBedroom,
         Room("Up", 2, "left", 192, "right", 224),
         {Joins("Up", "Bedroom", "a.rooms:6", "right at x 160", "left at x 192")}},
        {"two rooms of one area",
         Room("Low", 2, "right", 32, "right", 160),
         Room("Up", 2, "left", 192, "right", 224),
         {Joins("Up", "Low", "a.rooms:6", "right at x 160", "left at x 192")}},
        {"a room below the next area's",
         Room("Low", 2, "right", 32, "left", 128),
         Room("Up", 3, "right", 96, "right", 224),
         {Joins("Up", "Low", "a.rooms:6", "left at x 128", "right at x 96")}},
        {"a room of its own area below itself, when it is drawn again",
         "",
         Room("Up", 2, "right", 96, "left", 128),
         {Joins("Up", "Up", "b.rooms:6", "left at x 128", "right at x 96")}},
        {"safe ends", Room("Low", 2, "right", 32, "left", 128), Room("Up", 2, "right", 32, "right", 224), {}},
        {"an area two above, which no room's top reaches",
         Room("Low", 2, "right", 32, "left", 128),
         Room("Up", 4, "right", 96, "right", 224),
         {}},
        {"an area below, which never follows",
         Room("Low", 3, "right", 32, "left", 128),
         Room("Up", 2, "right", 96, "right", 224),
         {}},
        {"a trial, which ends the climb", kTrial, Room("Up", 2, "right", 96, "right", 224), {}},
    };
    for (const Case& c : cases) {
        roomc::RoomCompiler compiler;
        compiler.AddSource("a.rooms", c.lower);
        compiler.AddSource("b.rooms", c.upper);
        compiler.Check();
        std::vector<std::string> errors;
        for (const roomc::Diagnostic& d : compiler.GetDiagnostics()) {
            if (d.error) {
                errors.push_back(d.ToString());
            }
        }
        EXPECT_EQ(errors, c.errors) << c.what;
    }
}

}  // namespace
