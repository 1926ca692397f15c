#pragma once
// The fuzzer's bytes as the text a reader gets. Inputs longer than a target's cap are passed over:
// they only repeat what shorter ones try, slow every run, and could make a legitimate input run long.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

inline std::optional<std::string> FuzzText(const uint8_t* data, size_t size, size_t maxSize) {
    if (size > maxSize) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(data), size);
}
