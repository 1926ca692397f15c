// roomc: compiles room sources into the game's rooms file, or one room into a test room file.
//
//   roomc --out Rooms/rooms.dat SOURCE...
//   roomc --single NAME --out Rooms/test.room SOURCE...
//   roomc --out Rooms/rooms.dat --solutions rooms.solutions SOURCE...   (also the rooms' solutions)
//   roomc --complete 24 ...   (the game's own rooms: a whole climb of at least 24 rooms an area)

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/roomc/RoomCompiler.h"

namespace {

int Usage() {
    std::fprintf(
        stderr,
        "usage: roomc [--single NAME] [--solutions FILE] [--complete ROOMS_PER_AREA] --out FILE SOURCE...\n");
    return 2;
}

// Written whole under another name first, so a failed write never leaves half a file.
bool WriteWhole(const std::string& out, const std::string& bytes) {
    std::error_code ec;
    const std::filesystem::path path(out);
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    const std::string temporary = out + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << bytes;
        if (!file.flush()) {
            std::fprintf(stderr, "%s: error: cannot be written\n", out.c_str());
            return false;
        }
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::fprintf(stderr, "%s: error: cannot be written (%s)\n", out.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    std::string single;
    std::string solutions;
    std::vector<std::string> sources;
    int minimumRooms = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--out" || arg == "--single" || arg == "--solutions") && i + 1 < argc) {
            (arg == "--out" ? out : arg == "--single" ? single : solutions) = argv[++i];
        } else if (arg == "--complete" && i + 1 < argc) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || n < 1 || n > 1000) {
                return Usage();
            }
            minimumRooms = static_cast<int>(n);
        } else if (arg.rfind("--", 0) == 0) {
            return Usage();
        } else {
            sources.push_back(arg);
        }
    }
    if (out.empty() || sources.empty()) {
        return Usage();
    }

    roomc::RoomCompiler compiler;
    compiler.RequireCompleteClimb(minimumRooms);
    for (const std::string& source : sources) {
        std::ifstream in(source, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: error: cannot be read\n", source.c_str());
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        compiler.AddSource(source, text.str());
    }
    if (!compiler.HasErrors()) {
        compiler.Check();
    }
    std::string bytes;
    if (!compiler.HasErrors()) {
        if (single.empty()) {
            bytes = compiler.EmitRoomsFile();
        } else if (std::optional<std::string> room = compiler.EmitTestRoom(single)) {
            bytes = *room;
        } else {
            std::fprintf(stderr, "roomc: error: no room is named \"%s\"\n", single.c_str());
            return 1;
        }
        compiler.VerifyReadBack(bytes, out);
    }
    for (const roomc::Diagnostic& diagnostic : compiler.GetDiagnostics()) {
        std::fprintf(stderr, "%s\n", diagnostic.ToString().c_str());
    }
    if (compiler.HasErrors()) {
        return 1;
    }

    if (!WriteWhole(out, bytes)) {
        return 1;
    }
    return solutions.empty() || WriteWhole(solutions, compiler.EmitSolutions()) ? 0 : 1;
}
