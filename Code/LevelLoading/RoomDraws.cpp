#include "Code/LevelLoading/RoomDraws.h"

#include "Code/Platform/Platform.h"

namespace {

RoomDraws* current = nullptr;

}  // namespace

RoomDraws& RoomDraws::Current() {
    static GeneratorRoomDraws platformDraws;
    return current ? *current : platformDraws;
}

RoomDraws::Scope::Scope(RoomDraws& draws) : previous_(current) {
    current = &draws;
}

RoomDraws::Scope::~Scope() {
    current = previous_;
}

plat::Random& GeneratorRoomDraws::Rng() {
    return rng_ ? *rng_ : plat::Platform::Get().Rng();
}

bool GeneratorRoomDraws::Loads(double probability, bool drawsWhenCertain) {
    if (drawsWhenCertain) {
        return probability > Rng().Random01();
    }
    // A certain object draws nothing; an uncertain one loads unless the draw lies above it.
    return probability == 1 || !(probability < Rng().Random01());
}

int GeneratorRoomDraws::PickOption(const std::vector<double>& weights, const std::vector<bool>& picked,
                                   double weightLeft, int /*picksLeft*/) {
    const double draw = Rng().Random01() * weightLeft;
    double sum = 0;
    int lastFree = -1;
    for (int i = 0; i < static_cast<int>(weights.size()); ++i) {
        if (picked[i]) {
            continue;
        }
        lastFree = i;
        sum += weights[i];
        if (draw < sum) {
            return i;
        }
    }
    // Weights that fall short of the weight left would pick nothing: the last free option takes the
    // rest, which changes nothing when they sum to 1.
    return lastFree;
}

int GeneratorRoomDraws::WholeNumber(int lo, int hi) {
    return Rng().RandomInt(lo, hi);
}
