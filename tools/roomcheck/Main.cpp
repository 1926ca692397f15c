// roomcheck: proves every room of the rooms file solvable by playing its solution through the game.
//
//   roomcheck [--rooms Rooms/rooms.dat] [--solutions rooms.solutions] [--resources DIR] [--jobs N]
//             [--room NAME] [--suggest]
//   roomcheck --soak [--seeds N] [--jobs N] ...
//
// Each room is played for every combination of its random content and every way the hero may come
// in; the rooms are shared out over N processes. It prints per room the combinations proven and the
// slowest time (and, with --suggest, medal times in line with it), then `rooms proven: N of M`.
// With --soak it plays whole games instead (ClimbSoak.h): from every start area that has rooms, with
// both selection methods and N seeds each, and ends with `games ended at the final ladder: N of M`.
// The exit code is 1 when any room or game fails.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Code/Managers/RoomManager.h"
#include "Code/System/BuildFlags.h"
#include "tests/GameHarness.h"
#include "tools/roomcheck/ClimbSoak.h"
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
        "[--suggest]\n"
        "       roomcheck --soak [--seeds N] [--rooms FILE] [--solutions FILE] [--resources DIR] "
        "[--jobs N]\n");
    return 2;
}

using Job = std::function<std::string(GameHarness& h, size_t job)>;

// Runs the jobs over that many processes (the game's managers are one per process), each job in a
// game of its own. A job's result is the text it gave; nothing when its process died on it.
std::vector<std::optional<std::string>> RunInWorkers(size_t jobs, int workers, const std::string& resources,
                                                     const Job& job) {
    std::vector<std::optional<std::string>> results(jobs);
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        std::perror("roomcheck: pipe");
        return results;
    }
    // The job numbers fit the pipe's buffer whole, so the parent never waits on a worker here.
    for (uint32_t j = 0; j < jobs; ++j) {
        if (::write(pipeEnds[1], &j, sizeof j) != static_cast<ssize_t>(sizeof j)) {
            std::perror("roomcheck: write");
            return results;
        }
    }
    ::close(pipeEnds[1]);
    std::fflush(stdout);
    std::fflush(stderr);
    workers = std::max(1, std::min(workers, static_cast<int>(jobs)));
    const std::string tag =
        (std::filesystem::temp_directory_path() / ("roomcheck-" + std::to_string(::getpid()) + "-")).string();
    std::vector<pid_t> pids;
    for (int w = 0; w < workers; ++w) {
        const std::string out = tag + std::to_string(w);
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::ofstream file(out, std::ios::trunc);
            uint32_t j = 0;
            while (::read(pipeEnds[0], &j, sizeof j) == static_cast<ssize_t>(sizeof j)) {
                // A fresh game for each job, so that no save or climb of an earlier one leaks into it and
                // a job comes out the same whichever process takes it.
                GameHarness::Options options;
                options.resourcesDir = resources;
                GameHarness h(options);
                DEBUG = false;  // played as the game ships: the release look-ahead, no assertions
                const std::string text = job(h, j);
                file << "@job " << j << " " << text.size() << "\n" << text;
                file.flush();
            }
            std::_Exit(0);
        }
        pids.push_back(pid);
    }
    ::close(pipeEnds[0]);
    for (const pid_t pid : pids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    for (int w = 0; w < workers; ++w) {
        const std::string out = tag + std::to_string(w);
        std::ifstream file(out, std::ios::binary);
        std::string marker;
        size_t j = 0;
        size_t size = 0;
        while (file >> marker >> j >> size && marker == "@job") {
            file.get();
            std::string text(size, '\0');
            if (!file.read(text.data(), static_cast<std::streamsize>(size)) || j >= jobs) {
                break;
            }
            results[j] = std::move(text);
        }
        std::remove(out.c_str());
    }
    return results;
}

// A proof as a worker hands it over: one line per field, the messages last.
std::string ProofText(const roomcheck::RoomProof& proof) {
    std::ostringstream out;
    out << "combinations " << proof.combinations << "\nseeded " << proof.seeded << "\nslowest "
        << proof.slowest << "\nmoves " << proof.moves << "\n";
    for (const roomcheck::PlacedObject& o : proof.layout) {
        out << "O " << o.type << " " << o.x << " " << o.y << " " << o.w << " " << o.h << "\n";
    }
    for (const std::string& e : proof.errors) {
        out << "E " << e << "\n";
    }
    for (const std::string& w : proof.warnings) {
        out << "W " << w << "\n";
    }
    return out.str();
}

roomcheck::RoomProof ReadProof(const std::string& text) {
    roomcheck::RoomProof proof;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "combinations") {
            proof.combinations = std::stoi(value);
        } else if (key == "seeded") {
            proof.seeded = value == "1";
        } else if (key == "slowest") {
            proof.slowest = std::stod(value);
        } else if (key == "moves") {
            proof.moves = std::stoi(value);
        } else if (key == "O") {
            roomcheck::PlacedObject o;
            std::istringstream fields(value);
            fields >> o.type >> o.x >> o.y >> o.w >> o.h;
            proof.layout.push_back(o);
        } else if (key == "E") {
            proof.errors.push_back(value);
        } else if (key == "W") {
            proof.warnings.push_back(value);
        }
    }
    return proof;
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

// Per area: the rooms, the moves their solutions take by difficulty, and how close the slowest
// proven time comes to gold.
void PrintQualityReport(const roomcheck::Catalogue& catalogue, const std::vector<size_t>& chosen,
                        const std::vector<std::optional<roomcheck::RoomProof>>& proofs) {
    static const char* const kDifficulties[] = {"", "first", "intro", "normal", "advanced", "trial"};
    std::printf("quality, per area (moves: mean and range per difficulty; slowest proven time / gold):\n");
    for (int area = 1; area <= RoomManager::NUM_AREAS; ++area) {
        int rooms = 0;
        int count[6] = {}, least[6] = {}, most[6] = {}, total[6] = {};
        double lowRatio = 0, highRatio = 0;
        for (size_t job = 0; job < chosen.size(); ++job) {
            const roomc::SolutionRoom& solution = catalogue.solutions[chosen[job]];
            if (solution.area != area || !proofs[job]) {
                continue;
            }
            const roomcheck::RoomProof& proof = *proofs[job];
            const int d = std::clamp(solution.difficulty, 1, 5);
            least[d] = count[d] == 0 ? proof.moves : std::min(least[d], proof.moves);
            most[d] = std::max(most[d], proof.moves);
            total[d] += proof.moves;
            ++count[d];
            if (proof.slowest > 0 && solution.goldTime > 0) {
                const double ratio = proof.slowest / solution.goldTime;
                lowRatio = rooms == 0 ? ratio : std::min(lowRatio, ratio);
                highRatio = std::max(highRatio, ratio);
            }
            ++rooms;
        }
        if (rooms == 0) {
            continue;
        }
        std::string moves;
        for (int d = 1; d <= 5; ++d) {
            if (count[d] > 0) {
                char text[96];
                std::snprintf(text, sizeof text, "  %s %d x %.1f (%d-%d)", kDifficulties[d], count[d],
                              double(total[d]) / count[d], least[d], most[d]);
                moves += text;
            }
        }
        std::printf("  area %2d: %2d rooms;%s; slowest/gold %.2f-%.2f\n", area, rooms, moves.c_str(),
                    lowRatio, highRatio);
    }
}

// Each returns its exit status and leaves its last line, the summary, in summary.
int Prove(const roomcheck::Catalogue& catalogue, const std::string& only, bool suggest, int jobs,
          const std::string& resources, std::string& summary) {
    std::vector<size_t> chosen;
    for (size_t i = 0; i < catalogue.solutions.size(); ++i) {
        if (only.empty() || OneLine(catalogue.solutions[i].name) == only) {
            chosen.push_back(i);
        }
    }
    if (chosen.empty()) {
        std::fprintf(stderr, "roomcheck: no room to check%s\n",
                     only.empty() ? "" : (" is named " + only).c_str());
        return 2;
    }
    const std::vector<std::optional<std::string>> results =
        RunInWorkers(chosen.size(), jobs, resources, [&](GameHarness& h, size_t job) {
            const size_t room = chosen[job];
            return ProofText(
                roomcheck::ProveRoom(h, *catalogue.rooms.templates[room], catalogue.solutions[room]));
        });
    std::vector<std::optional<roomcheck::RoomProof>> proofs(chosen.size());
    for (size_t job = 0; job < chosen.size(); ++job) {
        if (results[job]) {
            proofs[job] = ReadProof(*results[job]);
        }
    }
    // No two rooms of an area alike, mirrored included: the later one fails.
    for (size_t a = 0; a < chosen.size(); ++a) {
        for (size_t b = a + 1; b < chosen.size() && proofs[a]; ++b) {
            const roomc::SolutionRoom& first = catalogue.solutions[chosen[a]];
            const roomc::SolutionRoom& second = catalogue.solutions[chosen[b]];
            if (proofs[b] && first.area == second.area &&
                roomcheck::RoomsAlike(proofs[a]->layout, proofs[b]->layout)) {
                proofs[b]->errors.push_back(
                    "alike to \"" + OneLine(first.name) +
                    "\": the same objects within 16 units, as they stand or mirrored");
            }
        }
    }
    size_t proven = 0;
    for (size_t job = 0; job < chosen.size(); ++job) {
        const roomc::SolutionRoom& solution = catalogue.solutions[chosen[job]];
        const std::string name = OneLine(solution.name);
        if (!proofs[job]) {
            std::printf("FAIL \"%s\" (area %d): not checked: its checker process died\n", name.c_str(),
                        solution.area);
            continue;
        }
        const roomcheck::RoomProof& proof = *proofs[job];
        const bool ok = proof.errors.empty();
        proven += ok ? 1 : 0;
        std::printf("%s \"%s\" (area %d): %d %s %s, slowest %.2f s (gold %g, silver %g)\n",
                    ok ? "ok  " : "FAIL", name.c_str(), solution.area, proof.combinations,
                    proof.seeded ? "seeded loads" : "combinations", ok ? "proven" : "played", proof.slowest,
                    solution.goldTime, solution.silverTime);
        for (const std::string& e : proof.errors) {
            std::printf("    error: %s\n", e.c_str());
        }
        for (const std::string& w : proof.warnings) {
            std::printf("    warning: %s\n", w.c_str());
        }
        if (suggest && proof.slowest > 0) {
            const roomcheck::MedalTimes times = roomcheck::SuggestMedalTimes(proof.slowest);
            std::printf("    suggested: silver %g  gold %g\n", times.silver, times.gold);
        }
    }
    PrintQualityReport(catalogue, chosen, proofs);
    summary = "rooms proven: " + std::to_string(proven) + " of " + std::to_string(chosen.size());
    return proven == chosen.size() ? 0 : 1;
}

int Soak(const roomcheck::Catalogue& catalogue, int seeds, int jobs, const std::string& resources,
         std::string& summary) {
    // A game can start in an area with rooms of its own whose first room has fillers below it.
    bool hasRooms[RoomManager::NUM_AREAS + 1] = {};
    for (const roomc::SolutionRoom& room : catalogue.solutions) {
        if (room.area >= 1 && room.area <= RoomManager::NUM_AREAS &&
            room.difficulty != RoomTemplate::SECRET) {
            hasRooms[room.area] = true;
        }
    }
    std::vector<roomcheck::SoakGame> games;
    std::string notStarted;
    for (int area = RoomManager::HORIZONTAL_DRAGGING; area <= RoomManager::m_nMaxAvailableArea; ++area) {
        if (!hasRooms[area] || (area > RoomManager::HORIZONTAL_DRAGGING && !hasRooms[area - 1])) {
            notStarted += ' ';
            notStarted += std::to_string(area);
            continue;
        }
        for (const int method : {int(RoomManager::AREA_EXPERIENCE), int(RoomManager::MEDAL_FINDER)}) {
            for (int seed = 1; seed <= seeds; ++seed) {
                roomcheck::SoakGame& game = games.emplace_back();
                game.startArea = area;
                game.selectionMethod = method;
                game.seed = static_cast<uint32_t>(seed);
            }
        }
    }
    if (!notStarted.empty()) {
        std::printf("start areas without rooms to start in (no games):%s\n", notStarted.c_str());
    }
    if (games.empty()) {
        std::fprintf(stderr, "roomcheck: no area has rooms to start a game in\n");
        return 2;
    }
    const std::vector<std::optional<std::string>> results =
        RunInWorkers(games.size(), jobs, resources, [&](GameHarness& h, size_t job) {
            const roomcheck::SoakResult r = roomcheck::PlayClimb(h, catalogue.solutions, games[job]);
            std::ostringstream out;
            out << r.roomsPlayed << " " << r.highestArea << " " << r.points << " " << r.rulePoints << " "
                << r.gameSeconds << "\n"
                << r.lastRoom << "\n"
                << r.failure;
            return out.str();
        });
    size_t ended = 0;
    for (size_t job = 0; job < games.size(); ++job) {
        const roomcheck::SoakGame& game = games[job];
        const char* method =
            game.selectionMethod == RoomManager::MEDAL_FINDER ? "medal finder" : "area experience";
        std::printf("game from area %d, %s, seed %u: ", game.startArea, method, game.seed);
        if (!results[job]) {
            std::printf("FAIL: its process died\n");
            continue;
        }
        std::istringstream in(*results[job]);
        roomcheck::SoakResult r;
        in >> r.roomsPlayed >> r.highestArea >> r.points >> r.rulePoints >> r.gameSeconds;
        in.get();
        std::getline(in, r.lastRoom);
        std::getline(in, r.failure, '\0');
        if (!r.failure.empty()) {
            std::printf("FAIL after %d rooms (%.0f s of play): %s\n", r.roomsPlayed, r.gameSeconds,
                        r.failure.c_str());
            continue;
        }
        ++ended;
        // Areas without rooms end the climb early, at the final ladder over the last room found.
        const bool atTheTop = r.highestArea >= RoomManager::m_nMaxAvailableArea;
        std::printf("%d rooms, %.0f s of play, %lld points, final ladder %s %s\n", r.roomsPlayed,
                    r.gameSeconds, static_cast<long long>(r.points),
                    atTheTop ? "at the top, over" : "where the rooms ran out, over", r.lastRoom.c_str());
    }
    summary =
        "games ended at the final ladder: " + std::to_string(ended) + " of " + std::to_string(games.size());
    return ended == games.size() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string roomsPath = std::string(ROOMCHECK_RESOURCES) + "/Rooms/rooms.dat";
    std::string solutionsPath = ROOMCHECK_SOLUTIONS;
    std::string resources = ROOMCHECK_RESOURCES;
    std::string only;
    bool suggest = false;
    bool soak = false;
    int seeds = 3;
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
        } else if (arg == "--seeds" && hasValue) {
            seeds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--suggest") {
            suggest = true;
        } else if (arg == "--soak") {
            soak = true;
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
    const auto started = std::chrono::steady_clock::now();
    std::string summary;
    const int status = soak ? Soak(catalogue, seeds, jobs, resources, summary)
                            : Prove(catalogue, only, suggest, jobs, resources, summary);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s in %.1f s over %d processes\n%s\n", soak ? "soaked" : "checked", seconds, jobs,
                summary.c_str());
    return status;
}
