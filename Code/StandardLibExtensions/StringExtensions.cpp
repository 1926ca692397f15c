/*
 * Converts raw field text into a flag or a multi-line string.
 */
#include "Code/StandardLibExtensions/StringExtensions.h"

namespace {
constexpr unsigned char kLineBreakByte = 0x87;
}

bool tobool(std::string_view text) {
    return text == "1";
}

std::string parseMultiLineString(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        // Where char is signed, byte 0x87 reads as -121 and would never match without the cast.
        if (static_cast<unsigned char>(c) == kLineBreakByte) {
            c = '\n';
        }
    }
    return result;
}
