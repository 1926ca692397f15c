// Room selection: which template the climb loads next. Every random choice here is a draw of the one
// seeded generator, in a fixed order: the frequency, then the pick.

#include <algorithm>

#include "Code/LevelLoading/RoomTemplate.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Platform/Platform.h"

namespace {

// Uniform over the list, drawn as a whole number from 1 to its length.
RoomTemplate* PickUniformly(const std::vector<RoomTemplate*>& list) {
    const int pick = plat::Platform::Get().Rng().RandomInt(1, static_cast<int>(list.size()));
    return list[static_cast<size_t>(pick - 1)];
}

std::vector<RoomTemplate*> WithoutGold(const std::vector<RoomTemplate*>& list) {
    std::vector<RoomTemplate*> notGold;
    for (RoomTemplate* roomTemplate : list) {
        if (GameStateManager::Instance->GetMedalForRoomTemplate(roomTemplate) != GameStateManager::GOLD) {
            notGold.push_back(roomTemplate);
        }
    }
    return notGold;
}

}  // namespace

int RoomManager::GetFrequencyFromDraw_(double r) {
    if (r < _m_dCommonChance) {
        return RoomTemplate::COMMON;
    }
    return r < _m_dCommonChance + _m_dUncommonChance ? RoomTemplate::UNCOMMON : RoomTemplate::RARE;
}

std::vector<RoomTemplate*> RoomManager::GetRoomChoicesByAreaExperience_(int area, int frequency,
                                                                        bool filler) {
    const GameStateManager::AreaExperience experience =
        GameStateManager::Instance->GetExperienceForArea(area);
    if (experience == GameStateManager::NEW && !filler) {
        return GetAvailableRoomTemplates(area, RoomTemplate::COMMON, RoomTemplate::FIRST);
    }
    int hardest = RoomTemplate::ADVANCED;
    if (!filler && experience == GameStateManager::INTRO) {
        hardest = RoomTemplate::INTRO;
    } else if (!filler && experience == GameStateManager::NORMAL) {
        hardest = RoomTemplate::NORMAL;
    }
    std::vector<RoomTemplate*> choices;
    for (int difficulty = RoomTemplate::FIRST; difficulty <= hardest; ++difficulty) {
        const std::vector<RoomTemplate*>& pool = GetAvailableRoomTemplates(area, frequency, difficulty);
        choices.insert(choices.end(), pool.begin(), pool.end());
    }
    return choices;
}

RoomTemplate* RoomManager::SelectRoomTemplateFromArea_(int area, bool filler, bool commonFallback) {
    if (commonFallback) {
        const std::vector<RoomTemplate*>& common = GetRoomTemplates(area, RoomTemplate::COMMON);
        if (!common.empty()) {
            return PickUniformly(common);
        }
        // An area without COMMON rooms still has its others to offer before the climb runs out.
        std::vector<RoomTemplate*> any;
        for (int frequency = RoomTemplate::UNCOMMON; frequency <= RoomTemplate::NUM_FREQUENCIES;
             ++frequency) {
            const std::vector<RoomTemplate*>& list = GetRoomTemplates(area, frequency);
            any.insert(any.end(), list.begin(), list.end());
        }
        return any.empty() ? nullptr : PickUniformly(any);
    }

    const int drawnFrequency = GetFrequencyFromDraw_(plat::Platform::Get().Rng().Random01());
    std::vector<RoomTemplate*> choices = GetRoomChoicesByAreaExperience_(area, drawnFrequency, filler);
    const bool medalFinder = _m_nRoomSelectionMethod == MEDAL_FINDER;
    if (medalFinder) {
        // Rooms still without gold first: of the drawn frequency, else of the others in order; when
        // every candidate holds gold, the drawn frequency's own candidates.
        std::vector<RoomTemplate*> notGold = WithoutGold(choices);
        for (int frequency = RoomTemplate::COMMON;
             notGold.empty() && frequency <= RoomTemplate::NUM_FREQUENCIES; ++frequency) {
            if (frequency != drawnFrequency) {
                notGold = WithoutGold(GetRoomChoicesByAreaExperience_(area, frequency, filler));
            }
        }
        if (!notGold.empty()) {
            choices = std::move(notGold);
        }
    }
    if (choices.empty()) {
        return nullptr;
    }
    RoomTemplate* picked = PickUniformly(choices);

    // With NORMAL or ADVANCED experience the last candidate of a kind stays, so such a draw never
    // runs dry; the medal finder spends every room it finds.
    bool leavesPool = medalFinder || choices.size() > 1;
    if (!medalFinder && !leavesPool) {
        const GameStateManager::AreaExperience experience =
            GameStateManager::Instance->GetExperienceForArea(area);
        leavesPool = experience == GameStateManager::NEW || experience == GameStateManager::INTRO;
    }
    if (leavesPool && !filler) {
        std::vector<RoomTemplate*>& pool =
            GetAvailableRoomTemplates(picked->_m_nArea, picked->_m_nFrequency, picked->_m_nDifficulty);
        const auto found = std::find(pool.begin(), pool.end(), picked);
        if (found != pool.end()) {
            pool.erase(found);
        }
    }
    return picked;
}
