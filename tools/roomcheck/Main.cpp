// roomcheck: proves every room of the rooms file solvable by playing its solution through the game.
//
//   roomcheck [--rooms Rooms/rooms.dat] [--solutions rooms.solutions] [--resources DIR] [--jobs N]
//             [--room NAME] [--suggest]
//
// Each room is played for every combination of its random content and every way the hero may come
// in; the rooms are shared out over N processes. It prints per room the combinations proven and the
// slowest time (and, with --suggest, medal times in line with it), then `rooms proven: N of M`. The
// exit code is 1 when any room fails.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Code/System/BuildFlags.h"
#include "tests/GameHarness.h"
#include "tools/roomcheck/RoomProof.h"
#include "tools/roomcheck/RoomReplay.h"

#ifndef ROOMCHECK_RESOURCES
#define ROOMCHECK_RESOURCES ""
#endif
#ifndef ROOMCHECK_SOLUTIONS
#define ROOMCHECK_SOLUTIONS ""
#endif

namespace {

int Usage() {
    std::fprintf(
        stderr,
        "usage: roomcheck [--rooms FILE] [--solutions FILE] [--resources DIR] [--jobs N] [--room NAME] "
        "[--suggest]\n");
    return 2;
}

// A proof as one worker hands it to the parent: one line per field, messages last.
void WriteProof(std::ostream& out, size_t room, const roomcheck::RoomProof& proof) {
    out << "room " << room << "\n"
        << "combinations " << proof.combinations << "\n"
        << "seeded " << proof.seeded << "\n"
        << "slowest " << proof.slowest << "\n";
    for (const std::string& e : proof.errors) {
        out << "E " << e << "\n";
    }
    for (const std::string& w : proof.warnings) {
        out << "W " << w << "\n";
    }
    out << "end\n";
}

std::vector<std::optional<roomcheck::RoomProof>> ReadProofs(const std::string& path, size_t rooms) {
    std::vector<std::optional<roomcheck::RoomProof>> proofs(rooms);
    std::ifstream in(path);
    std::string line;
    size_t room = 0;
    roomcheck::RoomProof proof;
    while (std::getline(in, line)) {
        const size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "room") {
            room = std::stoul(value);
            proof = {};
        } else if (key == "combinations") {
            proof.combinations = std::stoi(value);
        } else if (key == "seeded") {
            proof.seeded = value == "1";
        } else if (key == "slowest") {
            proof.slowest = std::stod(value);
        } else if (key == "E") {
            proof.errors.push_back(value);
        } else if (key == "W") {
            proof.warnings.push_back(value);
        } else if (key == "end" && room < rooms) {
            proofs[room] = proof;
        }
    }
    return proofs;
}

// A worker: takes room numbers from the pipe until it runs dry, writing each proof as it is done.
int Work(int rooms, const roomcheck::Catalogue& catalogue, const std::string& resources,
         const std::string& out) {
    GameHarness::Options options;
    options.resourcesDir = resources;
    GameHarness h(options);
    DEBUG = false;  // rooms are proved as they ship: the release look-ahead, no assertions
    std::ofstream results(out, std::ios::trunc);
    uint32_t room = 0;
    while (::read(rooms, &room, sizeof room) == static_cast<ssize_t>(sizeof room)) {
        roomcheck::RoomProof proof =
            roomcheck::ProveRoom(h, *catalogue.rooms.templates[room], catalogue.solutions[room]);
        WriteProof(results, room, proof);
        results.flush();
    }
    return 0;
}

std::string OneLine(const std::string& name) {
    std::string out = name;
    for (char& c : out) {
        if (c == '\n') {
            c = ' ';
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string roomsPath = std::string(ROOMCHECK_RESOURCES) + "/Rooms/rooms.dat";
    std::string solutionsPath = ROOMCHECK_SOLUTIONS;
    std::string resources = ROOMCHECK_RESOURCES;
    std::string only;
    bool suggest = false;
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--rooms" && hasValue) {
            roomsPath = argv[++i];
        } else if (arg == "--solutions" && hasValue) {
            solutionsPath = argv[++i];
        } else if (arg == "--resources" && hasValue) {
            resources = argv[++i];
        } else if (arg == "--room" && hasValue) {
            only = argv[++i];
        } else if (arg == "--jobs" && hasValue) {
            jobs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--suggest") {
            suggest = true;
        } else {
            return Usage();
        }
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    const roomcheck::Catalogue catalogue = roomcheck::ReadCatalogue(roomsPath, solutionsPath);
    if (!catalogue.error.empty()) {
        std::fprintf(stderr, "roomcheck: %s\n", catalogue.error.c_str());
        return 2;
    }
    std::vector<uint32_t> chosen;
    for (size_t i = 0; i < catalogue.solutions.size(); ++i) {
        if (only.empty() || OneLine(catalogue.solutions[i].name) == only) {
            chosen.push_back(static_cast<uint32_t>(i));
        }
    }
    if (chosen.empty()) {
        std::fprintf(stderr, "roomcheck: no room to check%s\n",
                     only.empty() ? "" : (" is named " + only).c_str());
        return 2;
    }

    const auto started = std::chrono::steady_clock::now();
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        std::perror("roomcheck: pipe");
        return 2;
    }
    // The room numbers fit the pipe's buffer whole, so the parent never waits on a worker to write.
    for (const uint32_t room : chosen) {
        if (::write(pipeEnds[1], &room, sizeof room) != static_cast<ssize_t>(sizeof room)) {
            std::perror("roomcheck: write");
            return 2;
        }
    }
    ::close(pipeEnds[1]);
    std::fflush(stdout);
    jobs = std::min(jobs, static_cast<int>(chosen.size()));
    const std::string tag = "/tmp/roomcheck-" + std::to_string(::getpid()) + "-";
    std::vector<pid_t> workers;
    for (int w = 0; w < jobs; ++w) {
        const std::string out = tag + std::to_string(w);
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::_Exit(Work(pipeEnds[0], catalogue, resources, out));
        }
        workers.push_back(pid);
    }
    ::close(pipeEnds[0]);
    bool workerFailed = false;
    for (const pid_t pid : workers) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        workerFailed = workerFailed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }

    std::vector<std::optional<roomcheck::RoomProof>> proofs(catalogue.solutions.size());
    for (int w = 0; w < jobs; ++w) {
        const std::string out = tag + std::to_string(w);
        const std::vector<std::optional<roomcheck::RoomProof>> read = ReadProofs(out, proofs.size());
        for (size_t i = 0; i < read.size(); ++i) {
            if (read[i]) {
                proofs[i] = read[i];
            }
        }
        std::remove(out.c_str());
    }

    int proven = 0;
    for (const uint32_t room : chosen) {
        const roomc::SolutionRoom& solution = catalogue.solutions[room];
        const std::string name = OneLine(solution.name);
        const std::optional<roomcheck::RoomProof>& proof = proofs[room];
        if (!proof) {
            std::printf("FAIL \"%s\": not checked: its checker process stopped%s\n", name.c_str(),
                        workerFailed ? " (a worker crashed)" : "");
            continue;
        }
        const bool ok = proof->errors.empty();
        proven += ok ? 1 : 0;
        std::printf("%s \"%s\" (area %d): %d %s %s, slowest %.2f s (gold %g, silver %g)\n",
                    ok ? "ok  " : "FAIL", name.c_str(), solution.area, proof->combinations,
                    proof->seeded ? "seeded loads" : "combinations", ok ? "proven" : "played", proof->slowest,
                    solution.goldTime, solution.silverTime);
        for (const std::string& e : proof->errors) {
            std::printf("    error: %s\n", e.c_str());
        }
        for (const std::string& w : proof->warnings) {
            std::printf("    warning: %s\n", w.c_str());
        }
        if (suggest && proof->slowest > 0) {
            const roomcheck::MedalTimes times = roomcheck::SuggestMedalTimes(proof->slowest);
            std::printf("    suggested: silver %g  gold %g\n", times.silver, times.gold);
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("checked in %.1f s over %d processes\n", seconds, jobs);
    std::printf("rooms proven: %d of %zu\n", proven, chosen.size());
    return proven == static_cast<int>(chosen.size()) ? 0 : 1;
}
