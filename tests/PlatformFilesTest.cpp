// The platform's files: reading only regular files, and the atomic write that replaces only a regular
// file or nothing and never shares its temporary with another writer.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Code/App/InputScript.h"
#include "Code/Platform/Platform.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own under the system's temporary directory. The process id and a
// random number in its name keep test runs that go on at the same time out of each other's files,
// which matters because several tests compare the whole folder listing.
class PlatformFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() /
               ("platform-files-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail a test that has passed.
        fs::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Reads through the standard library rather than Platform::ReadFile, so the checks of what was
    // written do not lean on the reader under test. A file that cannot be opened gives an empty
    // string.
    static std::string ReadRaw(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no set order, so the names are sorted to make two listings
        // comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

// Runs a read of a FIFO; a read that blocks is failed and then let go by opening the FIFO's other end.
template <class Read>
auto ReadWithoutBlocking(const std::string& fifo, Read read) {
    // The async policy forces a thread of its own. A deferred call would not start until get(),
    // and then the wait below could not time out.
    auto result = std::async(std::launch::async, read);
    if (result.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        ADD_FAILURE() << "reading " << fifo << " blocked";
        // Opening for writing without blocking succeeds when a reader is waiting and fails at once
        // when none is, so this cannot hang in turn. Closing it again gives the reader its end of
        // file.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
            ::close(writer);
        }
    }
    // Waits for the thread to end, which is why a blocked read has to be let go first.
    return result.get();
}

TEST_F(PlatformFiles, OnlyARegularFileIsReadAndNothingWaitsForAWriter) {
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
    fs::create_directory(Path("folder"));
    std::ofstream(Path("file")) << "1 tap 2 3\n";

    EXPECT_EQ(plat::Platform::ReadFile(Path("file")).status, plat::ReadStatus::OK);
    EXPECT_EQ(plat::Platform::ReadFile(Path("file")).bytes, "1 tap 2 3\n");
    EXPECT_EQ(plat::Platform::ReadFile(Path("missing")).status, plat::ReadStatus::MISSING);
    // A path that leads through a regular file counts as missing, not as unreadable.
    EXPECT_EQ(plat::Platform::ReadFile(Path("file/below")).status, plat::ReadStatus::MISSING);
    EXPECT_EQ(plat::Platform::ReadFile(Path("folder")).status, plat::ReadStatus::UNREADABLE);
    // This device never runs out of bytes, so it has to be refused for what it is and not by
    // reading up to its end.
    EXPECT_EQ(plat::Platform::ReadFile("/dev/zero").status, plat::ReadStatus::UNREADABLE);
    // The limit is inclusive. The file holds 10 bytes, so a limit of 4 refuses it and a limit of
    // 10 lets it through.
    EXPECT_EQ(plat::Platform::ReadFile(Path("file"), 4).status, plat::ReadStatus::TOO_LARGE);
    EXPECT_EQ(plat::Platform::ReadFile(Path("file"), 10).status, plat::ReadStatus::OK);

    const std::string fifo = Path("fifo");
    EXPECT_EQ(ReadWithoutBlocking(fifo, [&] { return plat::Platform::ReadFile(fifo).status; }),
              plat::ReadStatus::UNREADABLE);
    std::string error;
    // The script loader has to keep the same promise. The error is written on the other thread and
    // is read only after get() has joined the two.
    EXPECT_FALSE(ReadWithoutBlocking(fifo, [&] { return InputScript::Load(fifo, error).has_value(); }));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

// Bug class: the rename went over whatever the path named, so a save replaced a symbolic link (or, for
// root, a device node) with a file.
TEST_F(PlatformFiles, TheAtomicWriteReplacesOnlyARegularFileOrNothing) {
    std::ofstream(Path("target")) << "kept";
    fs::create_symlink(Path("target"), Path("link"));
    // Following this link while writing would create "nowhere", which the listing taken below
    // would then show.
    fs::create_symlink(Path("nowhere"), Path("dangling"));
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
    fs::create_directory(Path("folder"));
    const std::vector<std::string> before = Names();

    for (const char* name : {"link", "dangling", "fifo", "folder"}) {
        EXPECT_FALSE(plat::Platform::WriteFileAtomically(Path(name), "new")) << name;
    }
    EXPECT_EQ(Names(), before) << "nothing replaced, made or left behind";
    EXPECT_TRUE(fs::is_symlink(Path("link")));
    EXPECT_TRUE(fs::is_fifo(Path("fifo")));
    // The link named this file, so a write that went through the link would have changed it.
    EXPECT_EQ(ReadRaw(Path("target")), "kept");

    EXPECT_TRUE(plat::Platform::WriteFileAtomically(Path("target"), "new"));
    EXPECT_TRUE(plat::Platform::WriteFileAtomically(Path("fresh"), "made"));
    EXPECT_EQ(ReadRaw(Path("target")), "new");
    EXPECT_EQ(ReadRaw(Path("fresh")), "made");
    // Only the owner's read bit is required; the other permissions are left open.
    EXPECT_EQ(fs::status(Path("fresh")).permissions() & fs::perms::owner_read, fs::perms::owner_read);
}

// Bug class: every writer of a file used the same temporary name, so two games saving at once wrote
// into one temporary (a torn file) or renamed it from under each other (a failed save).
TEST_F(PlatformFiles, BackupsMovesAsideAndTheCleanUpOfCutWrites) {
    const std::string file = Path("slot.json");
    ASSERT_TRUE(plat::Platform::WriteFileAtomically(file, "one"));
    // A backup is a whole copy that later writes of the file leave alone, and it replaces the last.
    ASSERT_TRUE(plat::Platform::KeepBackup(file, file + ".bak"));
    // A backup that shared its contents with a file written in place would read "two" after this.
    ASSERT_TRUE(plat::Platform::WriteFileAtomically(file, "two"));
    EXPECT_EQ(ReadRaw(file + ".bak"), "one");
    ASSERT_TRUE(plat::Platform::KeepBackup(file, file + ".bak"));
    EXPECT_EQ(ReadRaw(file + ".bak"), "two");
    // Without a regular file to copy there is no backup, and the caller is told so.
    EXPECT_FALSE(plat::Platform::KeepBackup(Path("none.json"), Path("none.json.bak")));
    fs::create_directory(Path("folder"));
    EXPECT_FALSE(plat::Platform::KeepBackup(Path("folder"), Path("folder.bak")));

    // Moving aside never replaces what an earlier move left.
    for (const char* expected : {"slot.json.corrupt", "slot.json.corrupt.1", "slot.json.corrupt.2"}) {
        // The previous round moved the file away, so it is made again. Its contents are the name
        // it should end up under, which shows that this round's file is the one that landed there.
        ASSERT_TRUE(plat::Platform::WriteFileAtomically(file, expected));
        EXPECT_EQ(plat::Platform::MoveAside(file, ".corrupt"), Path(expected));
        EXPECT_EQ(ReadRaw(Path(expected)), expected);
    }
    EXPECT_EQ(plat::Platform::MoveAside(file, ".corrupt"), std::nullopt);  // nothing there

    // Only the temporaries of the file's own cut writes go.
    const std::vector<std::string> kept = {"slot.json.bak",         "slot.json.backup",
                                           "slot.json.tmp.ab",      "slot.json.tmp.a.cd4",
                                           "slot2.json.tmp.Ab3dE9", "slot.json.corrupt"};
    // The temporaries that go end in six letters or digits after ".tmp."; the shorter endings "ab"
    // and "a.cd4" in the list above stay, as does the temporary of slot2.json.
    const std::vector<std::string> removed = {"slot.json.tmp.Ab3dE9", "slot.json.tmp.000000",
                                              "slot.json.bak.linking"};
    for (const std::string& name : kept) {
        std::ofstream(Path(name)) << "x";
    }
    for (const std::string& name : removed) {
        std::ofstream(Path(name)) << "x";
    }
    plat::Platform::RemoveUnfinishedWrites(file);
    // The backup has leftovers under its own name, so it is cleaned up by its own call. The backup
    // itself must survive that.
    plat::Platform::RemoveUnfinishedWrites(file + ".bak");
    for (const std::string& name : kept) {
        EXPECT_TRUE(fs::exists(Path(name))) << name;
    }
    for (const std::string& name : removed) {
        EXPECT_FALSE(fs::exists(Path(name))) << name;
    }
}

// Each writer fills the file with one letter of its own, so a mixture of two writes or a short
// file can be told from a whole one at any moment, while a reader watches throughout.
TEST_F(PlatformFiles, WritersOfOneFileAtOnceEachLeaveItWhole) {
    constexpr int kWriters = 4;
    constexpr int kWrites = 20;
    constexpr size_t kSize = 64 * 1024;
    const std::string path = Path("SaveGameData1.json");
    std::atomic<int> failures{0};
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};

    std::thread reader([&] {
        while (!done) {
            const plat::FileContents c = plat::Platform::ReadFile(path);
            // A file that is not there yet is no tear, so only successful reads are judged. The
            // size is compared first, which keeps bytes[0] from being reached on empty contents.
            if (c.status == plat::ReadStatus::OK &&
                (c.bytes.size() != kSize || c.bytes.find_first_not_of(c.bytes[0]) != std::string::npos)) {
                ++torn;
            }
        }
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        // The writer's number is copied because the loop goes on changing it. The rest is captured
        // by reference and outlives the threads, which are joined below.
        writers.emplace_back([&, w] {
            const std::string bytes(kSize, char('a' + w));
            for (int i = 0; i < kWrites; ++i) {
                if (!plat::Platform::WriteFileAtomically(path, bytes)) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& t : writers) {
        t.join();
    }
    // Set only after the writers are joined, so the reader covers all of their writes.
    done = true;
    reader.join();

    EXPECT_EQ(failures, 0);
    EXPECT_EQ(torn, 0);
    // Which writer came last is open; the file only has to be entirely that writer's.
    const std::string last = ReadRaw(path);
    ASSERT_EQ(last.size(), kSize);
    EXPECT_EQ(last.find_first_not_of(last[0]), std::string::npos);
    EXPECT_EQ(Names(), std::vector<std::string>{"SaveGameData1.json"}) << "no temporary left behind";
}

}  // namespace
