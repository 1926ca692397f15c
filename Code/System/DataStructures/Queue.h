#pragma once
// A double-ended queue; PushBack with PopFront is first in, first out.

#include <deque>
#include <optional>
#include <utility>

template <class T>
class Queue {
public:
    void PushBack(T element) { _m_nTable.push_back(std::move(element)); }
    void PushFront(T element) { _m_nTable.push_front(std::move(element)); }

    // Nothing, and no change, when the queue is empty.
    std::optional<T> PopFront() {
        if (_m_nTable.empty()) {
            return std::nullopt;
        }
        std::optional<T> element(std::move(_m_nTable.front()));
        _m_nTable.pop_front();
        return element;
    }
    std::optional<T> PopBack() {
        if (_m_nTable.empty()) {
            return std::nullopt;
        }
        std::optional<T> element(std::move(_m_nTable.back()));
        _m_nTable.pop_back();
        return element;
    }

    bool IsEmpty() const { return _m_nTable.empty(); }

private:
    std::deque<T> _m_nTable;  // front to back
};
