#pragma once
// Text conversions for the rooms file.

#include <string>
#include <string_view>

// True only for exactly "1": the rooms file writes its flags so, and "true" or "1 " are not flags.
bool tobool(std::string_view text);

// The rooms file stands a byte 0x87 for a line break inside one field.
std::string parseMultiLineString(std::string_view text);
