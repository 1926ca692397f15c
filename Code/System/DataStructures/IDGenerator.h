#pragma once
// Integer IDs from 1, handing back the most recently freed one first.

#include <memory>
#include <vector>

class IDGenerator {
public:
    using IDList = std::shared_ptr<const std::vector<int>>;

    IDGenerator() { Reset(); }

    int GetNewID();
    bool IsRecycledIDAvailable() const { return !_m_vRecycledIDs.empty(); }
    // Freeing an ID that is not in use is ignored: pushing it again would hand it out twice.
    void FreeID(int id);
    bool IsIDActive(int id) const;
    // The IDs in use, ascending. A list once handed out never changes (a change makes a new one), so a
    // walk that keeps the pointer is safe against frees and new IDs during the walk.
    IDList GetActiveIDs() const;
    int GetNumActiveIDs() const { return _m_nGreatestID - static_cast<int>(_m_vRecycledIDs.size()); }
    void Reset();

private:
    int _m_nGreatestID = 0;
    std::vector<int> _m_vRecycledIDs;  // a stack: the most recently freed on top (at the back)
    std::vector<bool> _m_vIDActive;    // index id - 1
    mutable IDList _m_vActiveIDs;
    mutable bool _m_bActiveIDsDirty = false;
};
