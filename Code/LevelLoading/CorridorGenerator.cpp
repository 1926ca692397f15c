#include "Code/LevelLoading/CorridorGenerator.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "Code/LevelLoading/Corridor.h"
#include "Code/Math/GeneralMath.h"
#include "Code/System/BuildFlags.h"
#include "Code/System/DebugFunctions.h"

namespace {

using CG = CorridorGenerator;
using BuilderOperation = std::unique_ptr<Corridor> (*)(const CorridorEnds&, double, int);

struct BuilderEntry {
    const char* name;
    BuilderOperation build;
};

// In the order of CorridorGenerator::Builder.
constexpr BuilderEntry kBuilders[CG::NUM_BUILDERS] = {
    {"CreateRightRightEven", &CG::CreateRightRightEven},
    {"CreateRightRightRight", &CG::CreateRightRightRight},
    {"CreateRightRightLeft", &CG::CreateRightRightLeft},
    {"CreateRightLeftEven", &CG::CreateRightLeftEven},
    {"CreateRightLeftRight", &CG::CreateRightLeftRight},
    {"CreateRightLeftLeft", &CG::CreateRightLeftLeft},
    {"CreateLeftRightEven", &CG::CreateLeftRightEven},
    {"CreateLeftRightRight", &CG::CreateLeftRightRight},
    {"CreateLeftRightLeft", &CG::CreateLeftRightLeft},
    {"LeftLeftEven", &CG::LeftLeftEven},
    {"CreateLeftLeftRight", &CG::CreateLeftLeftRight},
    {"CreateLeftLeftLeft", &CG::CreateLeftLeftLeft},
    {"CreateDontKnowRightEven", &CG::CreateDontKnowRightEven},
    {"CreateDontKnowRightRight", &CG::CreateDontKnowRightRight},
    {"CreateDontKnowRightLeft", &CG::CreateDontKnowRightLeft},
    {"CreateDontKnowLeftEven", &CG::CreateDontKnowLeftEven},
    {"CreateDontKnowLeftRight", &CG::CreateDontKnowLeftRight},
    {"CreateDontKnowLeftLeft", &CG::CreateDontKnowLeftLeft},
    {"CreateRightShort", &CG::CreateRightShort},
    {"CreateLeftWrapShort", &CG::CreateLeftWrapShort},
    {"CreateLeftShort", &CG::CreateLeftShort},
    {"CreateRightWrapShort", &CG::CreateRightWrapShort},
    {"CreateEvenShort", &CG::CreateEvenShort},
};

// No builder serves an upper entrance of ANY; either way is what it means.
CorridorEnds Normalised(const CorridorEnds& ends) {
    CorridorEnds normalised = ends;
    if (normalised.nEntranceDirection == RoomTemplate::ANY) {
        normalised.nEntranceDirection = RoomTemplate::DONT_KNOW;
    }
    return normalised;
}

bool AllowsRight(int direction) {
    return direction == RoomTemplate::RIGHT || direction == RoomTemplate::DONT_KNOW;
}
bool AllowsLeft(int direction) {
    return direction == RoomTemplate::LEFT || direction == RoomTemplate::DONT_KNOW;
}

// The short layouts, or nothing when the general case decides.
std::optional<CG::Builder> ChooseShortBuilder(const CorridorEnds& ends) {
    const double x = ends.dExitLadderX;
    const double e = ends.dEntranceLadderX;
    const double d = std::abs(e - x);
    const bool near = d < CG::kWayThroughEdge - d;
    const int entrance = ends.nEntranceDirection;
    if (e > x) {
        if (near && AllowsRight(entrance)) {
            return CG::CREATE_RIGHT_SHORT;
        }
        if (!near && AllowsLeft(entrance)) {
            return CG::CREATE_LEFT_WRAP_SHORT;
        }
    } else if (e < x) {
        if (near && AllowsLeft(entrance)) {
            return CG::CREATE_LEFT_SHORT;
        }
        if (!near && AllowsRight(entrance)) {
            return CG::CREATE_RIGHT_WRAP_SHORT;
        }
    } else if (entrance == RoomTemplate::DONT_KNOW || ends.nExitDirection == RoomTemplate::ANY ||
               entrance == ends.nExitDirection) {
        return CG::CREATE_EVEN_SHORT;
    }
    return std::nullopt;
}

const char* RowWords(int direction, bool isExit) {
    if (direction == RoomTemplate::LEFT) {
        return "not allow right";
    }
    if (isExit && direction == RoomTemplate::DONT_KNOW) {
        return "don't know";
    }
    return "allow right";
}

}  // namespace

CG::Builder CorridorGenerator::ChooseGeneralBuilder_(const CorridorEnds& ends) {
    const double x = ends.dExitLadderX;
    const double e = ends.dEntranceLadderX;
    const int exit = ends.nExitDirection;
    const bool entranceRight = AllowsRight(ends.nEntranceDirection);
    // Rows in the order of the columns: even, X > E, X < E.
    int row = 0;
    if (exit == RoomTemplate::LEFT) {
        row = entranceRight ? CREATE_LEFT_RIGHT_EVEN : LEFT_LEFT_EVEN;
    } else if (exit == RoomTemplate::DONT_KNOW) {
        row = entranceRight ? CREATE_DONT_KNOW_RIGHT_EVEN : CREATE_DONT_KNOW_LEFT_EVEN;
    } else {
        row = entranceRight ? CREATE_RIGHT_RIGHT_EVEN : CREATE_RIGHT_LEFT_EVEN;
    }
    const bool opposite = row == CREATE_RIGHT_LEFT_EVEN || row == CREATE_LEFT_RIGHT_EVEN;
    const bool even = opposite ? (e > x - kOppositeEvenDistance - kOppositeEvenTolerance &&
                                  e < x + kOppositeEvenDistance + kOppositeEvenTolerance)
                               : GeneralMath::ApproxEqual(e, x);
    const int column = even ? 0 : (x > e ? 1 : 2);
    if (DEBUG) {
        static const char* const kColumnWords[] = {"even", "right", "left"};
        std::printf("%s, %s, %s\n", RowWords(exit, true), RowWords(ends.nEntranceDirection, false),
                    kColumnWords[column]);
    }
    return static_cast<Builder>(row + column);
}

CG::Builder CorridorGenerator::ChooseBuilder(const CorridorEnds& ends) {
    const CorridorEnds normalised = Normalised(ends);
    if (const std::optional<Builder> builder = ChooseShortBuilder(normalised)) {
        if (DEBUG) {
            std::printf("%s\n", GetBuilderName(*builder));
        }
        return *builder;
    }
    return ChooseGeneralBuilder_(normalised);
}

std::unique_ptr<Corridor> CorridorGenerator::GenerateCorridor(const CorridorEnds& ends, double bottomY,
                                                              int backgroundKind) {
    return Build(ChooseBuilder(ends), Normalised(ends), bottomY, backgroundKind);
}

std::unique_ptr<Corridor> CorridorGenerator::GenerateCorridor_(const CorridorEnds& ends, double bottomY,
                                                               int backgroundKind) {
    const CorridorEnds normalised = Normalised(ends);
    return Build(ChooseGeneralBuilder_(normalised), normalised, bottomY, backgroundKind);
}

std::unique_ptr<Corridor> CorridorGenerator::Build(Builder builder, const CorridorEnds& ends, double bottomY,
                                                   int backgroundKind) {
    DebugAssert(builder >= 0 && builder < NUM_BUILDERS, "no such corridor builder");
    if (builder < 0 || builder >= NUM_BUILDERS) {
        return std::make_unique<Corridor>(bottomY);
    }
    return kBuilders[builder].build(ends, bottomY, backgroundKind);
}

const char* CorridorGenerator::GetBuilderName(Builder builder) {
    return builder >= 0 && builder < NUM_BUILDERS ? kBuilders[builder].name : "";
}

bool CorridorGenerator::IsCorridorSafe(int exitDirection, double exitX, int entranceDirection,
                                       double entranceX) {
    const auto onGrid = [](double x) {
        return x >= 0 && x <= kScreenWidth - kSectionSize && std::fmod(x, 16) == 0;
    };
    // An entrance of ANY is built as DONT_KNOW; a room should say so itself.
    if (!onGrid(exitX) || !onGrid(entranceX) || entranceDirection == RoomTemplate::ANY) {
        return false;
    }
    const double x = exitX;
    const double e = entranceX;
    const bool toLeft = entranceDirection == RoomTemplate::LEFT;
    const bool toRight = entranceDirection == RoomTemplate::RIGHT;
    switch (exitDirection) {
        case RoomTemplate::RIGHT:
            // The climbing ladder of one section lands in the entrance column: he climbs straight
            // on, never turned by the wall, and arrives walking right.
            if (toLeft && e == x + 32 && x <= 160) {
                return false;
            }
            // The way round through the edges puts its wall on the exit ladder's top.
            return !(toLeft && x >= 272 && e >= x);
        case RoomTemplate::LEFT:
            if (toRight && e == x - 32 && x >= 128) {
                return false;
            }
            // The way round puts its wall at the left edge over the exit ladder's top: he is turned
            // into the open exit column and falls.
            return !(toRight && x <= 16 && e <= x);
        case RoomTemplate::DONT_KNOW:
            // The layouts climb beside the exit ladder, off the screen's edge here ...
            if (toLeft && x == 0 && e == 0) {
                return false;
            }
            if (toRight && x == 288 && e >= 128) {
                return false;
            }
            // ... or put their wall over the ladder at the right edge, and he turns to and fro.
            return !(toLeft && (x == 256 || x == 272) && e > x);
        default:
            // ANY either way: a hero who leaves leftwards is met by layouts made for one leaving
            // rightwards.
            return false;
    }
}
