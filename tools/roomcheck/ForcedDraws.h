#pragma once
// Room draws that force each random choice of a room in turn. Every draw of a load is a choice point
// with a few alternatives: content in or out, each option of a random group not yet picked (in file
// order, so that one set of options is made once), an offset or extra length at either end. A script
// says which alternative each point takes, the first one past its end; stepping the script depth
// first visits every combination of the room once.

#include <optional>
#include <vector>

#include "Code/LevelLoading/RoomDraws.h"

namespace roomcheck {

class ForcedDraws final : public RoomDraws {
public:
    explicit ForcedDraws(std::vector<int> script = {}) : script_(std::move(script)) {}

    bool Loads(double probability, bool drawsWhenCertain) override;
    int PickOption(const std::vector<double>& weights, const std::vector<bool>& picked, double weightLeft,
                   int picksLeft) override;
    int WholeNumber(int lo, int hi) override;

    // The alternative taken at each choice point of the load so far, and how many it had.
    const std::vector<int>& Taken() const { return taken_; }
    const std::vector<int>& Alternatives() const { return alternatives_; }

private:
    int Choose(int alternatives);

    std::vector<int> script_;
    std::vector<int> taken_;
    std::vector<int> alternatives_;
};

// The script of the combination after the one a load took; nothing when that was the last.
std::optional<std::vector<int>> NextScript(const ForcedDraws& loaded);

}  // namespace roomcheck
