// The helper the binary tests run programs through: what it reports, and that a hang cannot stall
// the suite.

#include <gtest/gtest.h>

#include <chrono>

#include "tests/ProgramRun.h"

TEST(ProgramRun, ReportsTheExitCodeAndBothStreamsAndKillsAProgramThatOverrunsItsTime) {
    const ProgramRun said = RunProgram("/bin/sh", {"-c", "echo out; echo err >&2; exit 3"});
    EXPECT_EQ(said.exitCode, 3);
    EXPECT_FALSE(said.timedOut);
    EXPECT_EQ(said.output, "out\nerr\n");

    const auto start = std::chrono::steady_clock::now();
    const ProgramRun hung = RunProgram("/bin/sh", {"-c", "echo started; exec sleep 30"},
                                       {.timeout = std::chrono::milliseconds(300)});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(hung.timedOut);
    EXPECT_EQ(hung.exitCode, -1);
    EXPECT_EQ(hung.output, "started\n");

    const ProgramRun missing = RunProgram("/no/such/program", {});
    EXPECT_EQ(missing.exitCode, 127);
}
