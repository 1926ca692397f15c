// The movers' records of the rooms file, and the random extra length that the long kinds share. Each
// kind's own record is read by the kind, found through its row in LevelObjectKinds.cpp.

#include <cmath>
#include <limits>

#include "Code/LevelLoading/RoomDraws.h"
#include "Code/LevelObjects/LevelObject.h"
#include "Code/LevelObjects/ObjectMover.h"
#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/Math/GeneralMath.h"
#include "Code/Platform/Platform.h"
#include "Code/System/DebugFunctions.h"

namespace {

// The upper end of a whole-number draw from 0 to value: its whole part, within int range.
int WholePartForDraw(double value) {
    return static_cast<int>(std::fmin(std::floor(value), double(std::numeric_limits<int>::max())));
}

}  // namespace

std::unique_ptr<ObjectMover> ObjectMover::Load(ObjectRecordReader& reader) {
    const double type = reader.ReadNumber();
    const bool startsPositive = reader.ReadFlag();
    const double speed = reader.ReadNumber() * kRecordSpeedUnit;
    const bool oscillates = reader.ReadFlag();
    double maxNegOffset = 0;
    double maxPosOffset = 0;
    // The record gives the negative limit first.
    if (oscillates) {
        maxNegOffset = reader.ReadNumber();
        maxPosOffset = reader.ReadNumber();
    }
    if (reader.Failed()) {
        return nullptr;
    }
    return std::make_unique<ObjectMover>(nullptr, type == 0 ? HORIZONTAL : VERTICAL, speed, startsPositive,
                                         oscillates, maxPosOffset, maxNegOffset);
}

void ObjectMover::Skip(ObjectRecordReader& reader) {
    reader.SkipFields(3);
    if (reader.ReadFlag()) {
        reader.SkipFields(2);
    }
}

int LevelObject::DrawRandomWholeNumber(int lo, int hi) {
    return plat::Platform::Get().Rng().RandomInt(lo, hi);
}

LevelObject::RandomExtraLength LevelObject::GetRandomExtraLength(double baseLength, double extraRange,
                                                                 int alignment) {
    return GetRandomExtraLength(baseLength, extraRange, alignment,
                                [](int lo, int hi) { return RoomDraws::Current().WholeNumber(lo, hi); });
}

LevelObject::RandomExtraLength LevelObject::GetRandomExtraLength(double baseLength, double extraRange,
                                                                 int alignment,
                                                                 const RandomWholeNumber& randomWholeNumber) {
    // A negative range would ask for a draw from 0 down to below 0; no extra is the sound reading.
    if (!(extraRange > 0)) {
        DebugAssert(extraRange == 0, "negative extra length range in a room record");
        return {baseLength, 0};
    }
    constexpr double kExtraStep = 16;
    const int drawn = randomWholeNumber(0, WholePartForDraw(extraRange));
    double extra = GeneralMath::RoundToNearest(drawn, kExtraStep);
    if (extra > extraRange) {
        extra -= kExtraStep;
    }
    const double unused = extraRange - extra;
    double offset = 0;
    switch (alignment) {
        case CENTER:
            offset = unused / 2;
            break;
        case RIGHT_OR_BOTTOM:
            offset = unused;
            break;
        case RANDOM:
            offset = randomWholeNumber(0, WholePartForDraw(unused));
            break;
        default:  // LEFT_OR_TOP
            break;
    }
    return {baseLength + extra, offset};
}
