/*
 * Hands out integer IDs from 1 up, reusing freed ones, the last freed first, before raising the
 * greatest ID. A use flag for each ID sits at index ID - 1, and taking or freeing an ID marks the
 * cached active list stale, so the next GetActiveIDs rebuilds it in ascending order.
 */
#include "Code/System/DataStructures/IDGenerator.h"

#include <string>

#include "Code/System/DebugFunctions.h"

int IDGenerator::GetNewID() {
    int id = 0;
    if (!_m_vRecycledIDs.empty()) {
        id = _m_vRecycledIDs.back();
        _m_vRecycledIDs.pop_back();
    } else {
        id = ++_m_nGreatestID;
        _m_vIDActive.push_back(false);
    }
    _m_vIDActive[id - 1] = true;
    _m_bActiveIDsDirty = true;
    return id;
}

void IDGenerator::FreeID(int id) {
    // Without this check, freeing an ID twice would recycle it twice and later give it to two
    // owners.
    if (!IsIDActive(id)) {
        DebugAssert(false, "IDGenerator::FreeID of an ID not in use: " + std::to_string(id));
        return;
    }
    _m_vIDActive[id - 1] = false;
    _m_vRecycledIDs.push_back(id);
    _m_bActiveIDsDirty = true;
}

bool IDGenerator::IsIDActive(int id) const {
    return id >= 1 && id <= _m_nGreatestID && _m_vIDActive[id - 1];
}

IDGenerator::IDList IDGenerator::GetActiveIDs() const {
    if (_m_bActiveIDsDirty || !_m_vActiveIDs) {
        // Building a new list leaves one handed out earlier unchanged for its holder.
        auto ids = std::make_shared<std::vector<int>>();
        ids->reserve(static_cast<size_t>(GetNumActiveIDs()));
        for (int id = 1; id <= _m_nGreatestID; ++id) {
            if (_m_vIDActive[id - 1]) {
                ids->push_back(id);
            }
        }
        _m_vActiveIDs = std::move(ids);
        _m_bActiveIDsDirty = false;
    }
    return _m_vActiveIDs;
}

void IDGenerator::Reset() {
    _m_nGreatestID = 0;
    _m_vRecycledIDs.clear();
    _m_vIDActive.clear();
    _m_vActiveIDs = std::make_shared<const std::vector<int>>();
    _m_bActiveIDsDirty = false;
}
