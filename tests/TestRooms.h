#pragma once
// Room sources of the tests (tests/data/*.rooms), compiled as the build compiles the game's own.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/roomc/RoomCompiler.h"

#ifndef GAME_TEST_DATA_DIR
#define GAME_TEST_DATA_DIR ""
#endif

// The compiler holding the named sources, checked; `checked` says whether they broke no rule.
inline roomc::RoomCompiler CompileTestRooms(const std::vector<std::string>& names, bool* checked = nullptr) {
    roomc::RoomCompiler compiler;
    for (const std::string& name : names) {
        std::ifstream in(std::string(GAME_TEST_DATA_DIR) + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        compiler.AddSource(name, text.str());
    }
    const bool ok = compiler.Check();
    if (checked) {
        *checked = ok;
    }
    return compiler;
}
