#pragma once
// Objects stored under recycled IDs. Without pooling a freed object is destroyed; as a pool the
// object of a freed ID is kept, and the next GetNewRecycledObjectID hands ID and object out again so
// that hot paths (glow particles, portal sparks) never make or destroy objects.

#include <memory>
#include <string>
#include <vector>

#include "Code/System/DataStructures/IDGenerator.h"
#include "Code/System/DebugFunctions.h"

template <class T>
class IndexRecyclingArray {
public:
    // A walk over the IDs in use when it was made, ascending. IDs freed since are skipped, so freeing
    // an object during a walk never hides the objects after it; objects added since are not visited.
    class IDWalk {
    public:
        IDWalk(const IndexRecyclingArray& array, IDGenerator::IDList ids)
            : array_(&array), ids_(std::move(ids)) {}

        // The next ID still in use, or 0 after the last.
        int Next() {
            while (next_ < ids_->size()) {
                const int id = (*ids_)[next_++];
                if (array_->IsIDActive(id)) {
                    return id;
                }
            }
            return 0;
        }

        struct Sentinel {};
        class Iter {
        public:
            explicit Iter(IDWalk& walk) : walk_(&walk), id_(walk.Next()) {}
            int operator*() const { return id_; }
            Iter& operator++() {
                id_ = walk_->Next();
                return *this;
            }
            bool operator==(Sentinel) const { return id_ == 0; }

        private:
            IDWalk* walk_;
            int id_;
        };
        Iter begin() { return Iter(*this); }
        Sentinel end() const { return {}; }

    private:
        const IndexRecyclingArray* array_;
        IDGenerator::IDList ids_;
        size_t next_ = 0;
    };

    // The same walk giving the objects.
    class ObjectWalk {
    public:
        ObjectWalk(const IndexRecyclingArray& array, IDGenerator::IDList ids)
            : array_(&array), ids_(array, std::move(ids)) {}

        // The object under the next ID still in use, or nullptr after the last.
        T* Next() {
            for (int id = ids_.Next(); id != 0; id = ids_.Next()) {
                if (T* object = array_->GetObject(id)) {
                    return object;
                }
            }
            return nullptr;
        }

        struct Sentinel {};
        class Iter {
        public:
            explicit Iter(ObjectWalk& walk) : walk_(&walk), object_(walk.Next()) {}
            T* operator*() const { return object_; }
            Iter& operator++() {
                object_ = walk_->Next();
                return *this;
            }
            bool operator==(Sentinel) const { return object_ == nullptr; }

        private:
            ObjectWalk* walk_;
            T* object_;
        };
        Iter begin() { return Iter(*this); }
        Sentinel end() const { return {}; }

    private:
        const IndexRecyclingArray* array_;
        IDWalk ids_;
    };

    explicit IndexRecyclingArray(bool recyclingEnabled = false) : _m_bRecyclingEnabled(recyclingEnabled) {}

    // In a pool, call it only when GetNewRecycledObjectID gave nothing.
    int AddObject(std::unique_ptr<T> object) {
        const int id = _m_IDGenerator.GetNewID();
        if (_m_vObjects.size() <= static_cast<size_t>(id)) {
            _m_vObjects.resize(static_cast<size_t>(id) + 1);
        }
        // A kept pool object in the slot is idle, so replacing it loses nothing anyone holds.
        DebugAssert(!_m_vObjects[id], "IndexRecyclingArray::AddObject into a slot holding a kept object");
        _m_vObjects[id] = std::move(object);
        return id;
    }

    // Freeing an ID not in use is ignored, so one ID never reaches two owners.
    void FreeObject(int id) {
        if (!_m_IDGenerator.IsIDActive(id)) {
            DebugAssert(false, "IndexRecyclingArray::FreeObject of an ID not in use: " + std::to_string(id));
            return;
        }
        _m_IDGenerator.FreeID(id);
        if (!_m_bRecyclingEnabled) {
            _m_vObjects[id].reset();
        }
    }

    // In a pool this also answers for a freed ID: the kept object waiting for reuse.
    T* GetObject(int id) const {
        if (id < 1 || static_cast<size_t>(id) >= _m_vObjects.size()) {
            return nullptr;
        }
        return _m_vObjects[id].get();
    }

    // Pool only: the most recently freed ID, in use again, or 0 when none waits.
    int GetNewRecycledObjectID() {
        if (!_m_bRecyclingEnabled) {
            DebugAssert(false, "IndexRecyclingArray::GetNewRecycledObjectID on an array without pooling");
            return 0;
        }
        if (!_m_IDGenerator.IsRecycledIDAvailable()) {
            return 0;
        }
        return _m_IDGenerator.GetNewID();
    }

    bool IsIDActive(int id) const { return _m_IDGenerator.IsIDActive(id); }

    // for (T* object : array.ObjectIterator()), or Next() until nullptr.
    ObjectWalk ObjectIterator() const { return {*this, _m_IDGenerator.GetActiveIDs()}; }
    IDWalk IDIterator() const { return {*this, _m_IDGenerator.GetActiveIDs()}; }

    std::vector<T*> GetObjects() const {
        const IDGenerator::IDList ids = _m_IDGenerator.GetActiveIDs();
        std::vector<T*> objects;
        objects.reserve(ids->size());
        for (int id : *ids) {
            objects.push_back(GetObject(id));
        }
        return objects;
    }

    int Size() const { return _m_IDGenerator.GetNumActiveIDs(); }

    // Forgets every object, the kept ones of a pool too; the next ID is 1 again.
    void Reset() {
        _m_IDGenerator.Reset();
        _m_vObjects.clear();
    }

private:
    IDGenerator _m_IDGenerator;
    std::vector<std::unique_ptr<T>> _m_vObjects;  // index = ID; 0 unused
    bool _m_bRecyclingEnabled;
};
