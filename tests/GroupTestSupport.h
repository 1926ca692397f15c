#pragma once
// What the group movement and group dragging tests share: a solid that records its real steps, the
// count of blocked-drag sounds, and a tolerant comparison of positions.

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "tests/CharacterWorld.h"

inline LevelObjectManager& Objects() {
    return *LevelObjectManager::Instance;
}

// A solid that records the character interaction of every real (not trial) step it makes, with its time.
class ProbeSolid : public TestSolid {
public:
    using TestSolid::TestSolid;

    Vec2D HandleCharacterInteractionFromThisMovement(const Vec2D& movement, double timeStep,
                                                     const std::vector<int>& excludedIDs, bool testOnly,
                                                     bool preferVerticalAtCorners) override {
        if (!testOnly) {
            steps.emplace_back(movement, timeStep);
        }
        return TestSolid::HandleCharacterInteractionFromThisMovement(movement, timeStep, excludedIDs,
                                                                     testOnly, preferVerticalAtCorners);
    }

    std::vector<std::pair<Vec2D, double>> steps;
};

inline int BlockHits() {
    const auto& played = SoundEffectsManager::Instance->m_vRequestedSoundEffects;
    return static_cast<int>(std::count(played.begin(), played.end(), SoundEffectsManager::BLOCK_HIT));
}

inline void ExpectNear(const Vec2D& actual, const Vec2D& expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual;
}
