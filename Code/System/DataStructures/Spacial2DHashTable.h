#pragma once
// Objects filed in the cells of a uniform grid that their rectangles cover, so that area queries
// look only at nearby objects. Results are candidates: callers test each object's own rectangle.
//
// A cell key is row * 512 + column. Keys are distinct only for columns 0 to 511; a column outside
// gives the key of a cell in a neighbouring row, which only adds candidates.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Code/Math/Rect.h"
#include "Code/Math/Vec2D.h"
#include "Code/System/DebugFunctions.h"

template <class T>
class Spacial2DHashTable {
public:
    using Key = std::int64_t;

    static constexpr Key _m_dNumHashCoordsX = 512;  // columns per row in the cell key
    // An object whose rectangle covers more cells than this is listed over every cell instead of
    // being filed cell by cell, so a runaway rectangle costs neither time nor memory.
    static constexpr Key kMaxCellsPerRect = 4096;

    explicit Spacial2DHashTable(const Vec2D& cellSize) : _m_v2nHashZoneSize(cellSize) {
        DebugAssert(cellSize.x > 0 && cellSize.y > 0, "Spacial2DHashTable needs a positive cell size");
    }

    // Registers the object, filed in no cell yet. Registering it again is ignored.
    void InsertObject(T* object) {
        const bool inserted = _m_mObjectsToCurrentHashIDs.try_emplace(object).second;
        DebugAssert(inserted, "Spacial2DHashTable::InsertObject of a registered object");
    }

    // Removing an unregistered object is ignored.
    void RemoveObject(T* object) {
        const auto it = _m_mObjectsToCurrentHashIDs.find(object);
        if (it == _m_mObjectsToCurrentHashIDs.end()) {
            DebugAssert(false, "Spacial2DHashTable::RemoveObject of an unregistered object");
            return;
        }
        Unfile_(object, it->second);
        _m_mObjectsToCurrentHashIDs.erase(it);
    }

    // Refiles a registered object in every cell the rect covers (an edge on a cell boundary also
    // covers the cell beyond it). A rect with a non-finite or far-off coordinate files it nowhere.
    void SetObjectOverRect(T* object, const Rect& rect) {
        const auto it = _m_mObjectsToCurrentHashIDs.find(object);
        if (it == _m_mObjectsToCurrentHashIDs.end()) {
            DebugAssert(false, "Spacial2DHashTable::SetObjectOverRect of an unregistered object");
            return;
        }
        HashRecord& record = it->second;
        Unfile_(object, record);
        const std::optional<CellSpan> span = SpanOf_(rect);
        if (!span) {
            DebugAssert(false, "Spacial2DHashTable::SetObjectOverRect with a rect beyond the grid");
            return;
        }
        if (span->IsHuge()) {
            record.overEveryCell = true;
            overEveryCell_.push_back(object);
            return;
        }
        for (Key column = span->c0; column <= span->c1; ++column) {
            for (Key row = span->r0; row <= span->r1; ++row) {
                const Key key = KeyOf_(row, column);
                _m_HashTable[key].push_back(object);
                record.keys.push_back(key);
            }
        }
    }

    void SetObjectOnPoint(T* object, const Vec2D& point) { SetObjectOverRect(object, Rect(point, point)); }

    // The objects of the point's cell in the order filed (a copy: refiling during a walk is safe).
    std::vector<T*> GetObjectsNearPoint(const Vec2D& point) const {
        const std::optional<CellSpan> span = SpanOf_(Rect(point, point));
        if (!span) {
            return {};
        }
        std::vector<T*> objects;
        if (const auto cell = _m_HashTable.find(KeyOf_(span->r0, span->c0)); cell != _m_HashTable.end()) {
            objects = cell->second;
        }
        objects.insert(objects.end(), overEveryCell_.begin(), overEveryCell_.end());
        return objects;
    }

    // The objects of every cell the rect covers, columns outer and rows inner, each listed once at
    // its first occurrence.
    std::vector<T*> GetObjectsNearRect(const Rect& rect) const {
        const std::optional<CellSpan> span = SpanOf_(rect);
        if (!span || span->IsEmpty()) {
            return {};
        }
        std::vector<T*> objects;
        std::unordered_set<T*> seen;
        auto addCell = [&](const std::vector<T*>& cell) {
            for (T* object : cell) {
                if (seen.insert(object).second) {
                    objects.push_back(object);
                }
            }
        };
        if (span->IsHuge()) {
            // Fewer filled cells than covered ones: find the filled cells the rect covers and put
            // them in the order of the cell walk.
            std::vector<std::tuple<Key, Key, const std::vector<T*>*>> covered;  // column, row, cell
            for (const auto& [key, cell] : _m_HashTable) {
                if (const auto place = FirstPlaceOfKey_(*span, key)) {
                    covered.emplace_back(place->first, place->second, &cell);
                }
            }
            std::sort(covered.begin(), covered.end());
            for (const auto& entry : covered) {
                addCell(*std::get<2>(entry));
            }
        } else {
            for (Key column = span->c0; column <= span->c1; ++column) {
                for (Key row = span->r0; row <= span->r1; ++row) {
                    if (const auto cell = _m_HashTable.find(KeyOf_(row, column));
                        cell != _m_HashTable.end()) {
                        addCell(cell->second);
                    }
                }
            }
        }
        addCell(overEveryCell_);
        return objects;
    }

    void Clear() {
        _m_HashTable.clear();
        _m_mObjectsToCurrentHashIDs.clear();
        overEveryCell_.clear();
    }

private:
    struct HashRecord {
        std::vector<Key> keys;  // one entry per cell filed in
        bool overEveryCell = false;
    };

    // Columns c0..c1 and rows r0..r1, both ends included.
    struct CellSpan {
        Key c0, c1, r0, r1;
        bool IsEmpty() const { return c1 < c0 || r1 < r0; }
        bool IsHuge() const {
            if (IsEmpty()) {
                return false;
            }
            const Key columns = c1 - c0 + 1;
            const Key rows = r1 - r0 + 1;
            return columns > kMaxCellsPerRect || rows > kMaxCellsPerRect || columns * rows > kMaxCellsPerRect;
        }
    };

    // Keeps row * 512 + column far inside the 64-bit range.
    static constexpr double kMaxCellIndex = 1099511627776.0;  // 2^40

    static Key KeyOf_(Key row, Key column) { return row * _m_dNumHashCoordsX + column; }

    static Key FloorDiv_(Key a, Key b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

    // Where the walk over the span first meets the key (column, row), or nothing when it never does.
    static std::optional<std::pair<Key, Key>> FirstPlaceOfKey_(const CellSpan& span, Key key) {
        // Row r meets the key at column key - 512 r, which must lie in c0..c1; the largest such row
        // gives the smallest column, which the column-outer walk reaches first.
        const Key lowestRow = std::max(span.r0, -FloorDiv_(span.c1 - key, _m_dNumHashCoordsX));
        const Key highestRow = std::min(span.r1, FloorDiv_(key - span.c0, _m_dNumHashCoordsX));
        if (lowestRow > highestRow) {
            return std::nullopt;
        }
        return std::pair<Key, Key>{key - highestRow * _m_dNumHashCoordsX, highestRow};
    }

    std::optional<CellSpan> SpanOf_(const Rect& rect) const {
        const double values[4] = {
            std::floor(rect.v2dUpperLeft.x / _m_v2nHashZoneSize.x),
            std::floor(rect.v2dLowerRight.x / _m_v2nHashZoneSize.x),
            std::floor(rect.v2dUpperLeft.y / _m_v2nHashZoneSize.y),
            std::floor(rect.v2dLowerRight.y / _m_v2nHashZoneSize.y),
        };
        for (double v : values) {
            // Converting NaN or a huge value to an integer is undefined, so such rects stay out.
            if (!(std::fabs(v) <= kMaxCellIndex)) {
                return std::nullopt;
            }
        }
        return CellSpan{static_cast<Key>(values[0]), static_cast<Key>(values[1]), static_cast<Key>(values[2]),
                        static_cast<Key>(values[3])};
    }

    void Unfile_(T* object, HashRecord& record) {
        for (Key key : record.keys) {
            const auto cell = _m_HashTable.find(key);
            if (cell == _m_HashTable.end()) {
                continue;
            }
            std::vector<T*>& list = cell->second;
            if (const auto at = std::find(list.begin(), list.end(), object); at != list.end()) {
                list.erase(at);
            }
            if (list.empty()) {
                _m_HashTable.erase(cell);
            }
        }
        record.keys.clear();
        if (record.overEveryCell) {
            overEveryCell_.erase(std::find(overEveryCell_.begin(), overEveryCell_.end(), object));
            record.overEveryCell = false;
        }
    }

    Vec2D _m_v2nHashZoneSize;
    std::unordered_map<Key, std::vector<T*>> _m_HashTable;  // a cell exists only while it holds objects
    std::unordered_map<T*, HashRecord> _m_mObjectsToCurrentHashIDs;
    std::vector<T*> overEveryCell_;  // objects whose rect covers more than kMaxCellsPerRect cells
};
