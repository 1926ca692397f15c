#pragma once
// List operations over std::vector. Elements compare with ==, so pointers compare by identity and
// values by content. Positions given back count from 1, with 0 for "not there".

#include <algorithm>
#include <iostream>
#include <iterator>
#include <optional>
#include <vector>

namespace table {

// Removes the first element equal to the value; true when one was removed.
template <class T>
bool RemoveValue(std::vector<T>& list, const T& value) {
    const auto at = std::find(list.begin(), list.end(), value);
    if (at == list.end()) {
        return false;
    }
    list.erase(at);
    return true;
}

template <class T>
std::vector<T> Copy(const std::vector<T>& list) {
    return list;
}

// Each element passed through the copy function.
template <class T, class CopyFn>
std::vector<T> Copy(const std::vector<T>& list, CopyFn&& copyFn) {
    std::vector<T> copy;
    copy.reserve(list.size());
    for (const T& element : list) {
        copy.push_back(copyFn(element));
    }
    return copy;
}

template <class T>
void AppendInPlace(std::vector<T>& a, const std::vector<T>& b) {
    a.insert(a.end(), b.begin(), b.end());
}

template <class T>
std::vector<T> Append(const std::vector<T>& a, const std::vector<T>& b) {
    std::vector<T> result = a;
    AppendInPlace(result, b);
    return result;
}

template <class T>
bool ContainsValue(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A copy of a, then each element of b that a lacks. Only a is searched, so a value that b holds
// twice and a lacks is added twice.
template <class T>
std::vector<T> Union(const std::vector<T>& a, const std::vector<T>& b) {
    std::vector<T> result = a;
    for (const T& element : b) {
        if (!ContainsValue(a, element)) {
            result.push_back(element);
        }
    }
    return result;
}

// The first occurrence of each value, in order.
template <class T>
std::vector<T> RemoveDuplicates(const std::vector<T>& list) {
    std::vector<T> result;
    for (const T& element : list) {
        if (!ContainsValue(result, element)) {
            result.push_back(element);
        }
    }
    return result;
}

template <class T>
std::vector<T> Subtract(const std::vector<T>& a, const std::vector<T>& b) {
    std::vector<T> result;
    for (const T& element : a) {
        if (!ContainsValue(b, element)) {
            result.push_back(element);
        }
    }
    return result;
}

template <class T>
void SubtractInPlace(std::vector<T>& a, const std::vector<T>& b) {
    std::erase_if(a, [&b](const T& element) { return ContainsValue(b, element); });
}

// Same length and, in order, equal at every position; out of order, the same values as often.
template <class T>
bool HasEqualValues(const std::vector<T>& a, const std::vector<T>& b, bool inOrder) {
    if (a.size() != b.size()) {
        return false;
    }
    if (inOrder) {
        return std::equal(a.begin(), a.end(), b.begin());
    }
    std::vector<T> unmatched = b;
    for (const T& element : a) {
        if (!RemoveValue(unmatched, element)) {
            return false;
        }
    }
    return true;
}

template <class T>
std::vector<T> ReverseValues(const std::vector<T>& list) {
    return std::vector<T>(list.rbegin(), list.rend());
}

// Position from 1 of the first element equal to the value; 0 when there is none.
template <class T>
int GetValueIndex(const std::vector<T>& list, const T& value) {
    const auto at = std::find(list.begin(), list.end(), value);
    return at == list.end() ? 0 : static_cast<int>(at - list.begin()) + 1;
}

template <class T, class Pred>
std::optional<T> FindFirstTrueForFunction(const std::vector<T>& list, Pred&& pred) {
    const auto at = std::find_if(list.begin(), list.end(), pred);
    return at == list.end() ? std::nullopt : std::optional<T>(*at);
}

template <class T, class Pred>
std::vector<T> GetAllTrueForFunction(const std::vector<T>& list, Pred&& pred) {
    std::vector<T> result;
    std::copy_if(list.begin(), list.end(), std::back_inserter(result), pred);
    return result;
}

// "{1, 2, 3}" on its own line.
template <class T>
void PrintValues(const std::vector<T>& list, std::ostream& out = std::cout) {
    out << '{';
    for (size_t i = 0; i < list.size(); ++i) {
        out << (i ? ", " : "") << list[i];
    }
    out << "}\n";
}

}  // namespace table
