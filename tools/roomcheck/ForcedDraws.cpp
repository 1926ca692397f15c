/*
 * Replays a script of choices during a room load and records what was taken, so that a caller can
 * walk through the combinations. Draws with a real choice pass through Choose; NextScript then
 * reads both records and advances the deepest choice that still can.
 */
#include "tools/roomcheck/ForcedDraws.h"

#include <algorithm>

namespace roomcheck {

int ForcedDraws::Choose(int alternatives) {
    const size_t point = taken_.size();
    const int choice = point < script_.size() ? std::clamp(script_[point], 0, alternatives - 1) : 0;
    taken_.push_back(choice);
    alternatives_.push_back(alternatives);
    return choice;
}

bool ForcedDraws::Loads(double probability, bool /*drawsWhenCertain*/) {
    // Certain content, or content that never loads, is no choice.
    if (probability >= 1 || !(probability > 0)) {
        return probability >= 1;
    }
    return Choose(2) == 0;
}

int ForcedDraws::PickOption(const std::vector<double>& /*weights*/, const std::vector<bool>& picked,
                            double /*weightLeft*/, int picksLeft) {
    const int count = static_cast<int>(picked.size());
    int lastPicked = -1;
    for (int i = 0; i < count; ++i) {
        if (picked[i]) {
            lastPicked = i;
        }
    }
    // Picks in rising file order, each leaving enough options for the picks after it.
    std::vector<int> options;
    // With 4 options and 2 picks, the first chooses among 0 to 2; after 1 is picked, the second
    // has 2 and 3.
    for (int i = lastPicked + 1; i < count - (picksLeft - 1); ++i) {
        options.push_back(i);
    }
    if (options.empty()) {
        const auto free = std::find(picked.begin(), picked.end(), false);
        return static_cast<int>(free - picked.begin());
    }
    return options[Choose(static_cast<int>(options.size()))];
}

int ForcedDraws::WholeNumber(int lo, int hi) {
    if (hi <= lo) {
        return lo;
    }
    return Choose(2) == 0 ? lo : hi;
}

std::optional<std::vector<int>> NextScript(const ForcedDraws& loaded) {
    const std::vector<int>& taken = loaded.Taken();
    const std::vector<int>& alternatives = loaded.Alternatives();
    // Choices 0, 1, 1 out of 2, 3, 2 give the script 0, 2: the last is exhausted, and points after
    // a raised one are dropped because the load may draw differently there.
    for (size_t point = taken.size(); point-- > 0;) {
        if (taken[point] + 1 < alternatives[point]) {
            std::vector<int> next(taken.begin(), taken.begin() + static_cast<std::ptrdiff_t>(point));
            next.push_back(taken[point] + 1);
            return next;
        }
    }
    return std::nullopt;
}

}  // namespace roomcheck
