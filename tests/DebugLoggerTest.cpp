/*
 * Checks what DebugLogger stores by printing its logs and comparing the captured standard output.
 * The fixture creates the logger and turns LOGGING on before each test, then destroys the logger
 * and calls SetBuildFlags, because the logger and the flags are shared by the whole process. Tests
 * append to the default log or to named ones, clear them, and read them back through Printed. The
 * last test sends a stack trace through the same path.
 */
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Code/System/BuildFlags.h"
#include "Code/System/DebugFunctions.h"
#include "Code/System/DebugLogger.h"

namespace {

class DebugLoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        DebugLogger::InitInstance();
        LOGGING = true;
    }
    void TearDown() override {
        DebugLogger::DestroyInstance();
        SetBuildFlags();
    }

    // An empty name selects the default log. PrintLog adds one newline after the content, which
    // explains the extra line end in the expected strings.
    static std::string Printed(const std::string& logName = "") {
        testing::internal::CaptureStdout();
        DebugLogger::PrintLog(logName);
        return testing::internal::GetCapturedStdout();
    }
};

}  // namespace

TEST_F(DebugLoggerTest, AppendsToNamedLogsAndTheDefault) {
    DebugLogger::AppendToLog("a");
    DebugLogger::AppendToLog(true, "", false);
    DebugLogger::AppendToLog(false);
    DebugLogger::AppendToLog("x", "percentRect");
    DebugLogger::AppendToLog("y", "percentRect", false);
    DebugLogger::AppendToLog("z", DebugLogger::sDefaultLogName);

    // Passing false as the last argument leaves out the newline, so true and false share a line.
    // The final newline comes from PrintLog.
    EXPECT_EQ(Printed(), "a\ntruefalse\nz\n\n");
    EXPECT_EQ(Printed("percentRect"), "x\ny\n");
    EXPECT_EQ(Printed("nope"), "Log nope not found\n");
}

TEST_F(DebugLoggerTest, ClearingKeepsTheDefaultLog) {
    DebugLogger::AppendToLog("d");
    DebugLogger::AppendToLog("x", "one");
    DebugLogger::AppendToLog("y", "two");

    // A cleared named log is gone and reported as not found, while the default log is only emptied
    // and still prints its closing newline.
    DebugLogger::ClearLog("one");
    EXPECT_EQ(Printed("one"), "Log one not found\n");
    EXPECT_EQ(Printed("two"), "y\n\n");
    DebugLogger::ClearLog();
    EXPECT_EQ(Printed(), "\n");
    DebugLogger::AppendToLog("d");
    DebugLogger::ClearLog(DebugLogger::sDefaultLogName);
    EXPECT_EQ(Printed(), "\n");

    DebugLogger::AppendToLog("d");
    DebugLogger::ClearAllLogs();
    EXPECT_EQ(Printed("two"), "Log two not found\n");
    EXPECT_EQ(Printed(), "\n");
}

TEST_F(DebugLoggerTest, NothingChangesWithoutLogging) {
    DebugLogger::AppendToLog("kept");
    DebugLogger::AppendToLog("kept", "named");
    // With LOGGING off, appending, clearing and printing do nothing, so both logs come back
    // unchanged when it is on again.
    LOGGING = false;
    DebugLogger::AppendToLog("lost");
    DebugLogger::ClearLog("named");
    DebugLogger::ClearAllLogs();
    EXPECT_EQ(Printed(), "");
    LOGGING = true;
    EXPECT_EQ(Printed(), "kept\n\n");
    EXPECT_EQ(Printed("named"), "kept\n\n");

    // Logging switched on with no logger made is harmless.
    DebugLogger::DestroyInstance();
    DebugLogger::AppendToLog("nowhere");
    EXPECT_EQ(Printed(), "");
}

TEST_F(DebugLoggerTest, TraceBackWritesOneLinePerFrameOnlyInDebug) {
    DebugFunctions::TraceBack(true, "trace");
    EXPECT_EQ(Printed("trace"), "Log trace not found\n");

    DEBUG = true;
    DebugFunctions::TraceBack(true, "trace");
    std::istringstream lines(Printed("trace"));
    std::vector<std::string> frames;
    // Stops at the blank line that PrintLog's closing newline leaves after the last frame.
    for (std::string line; std::getline(lines, line) && !line.empty();) {
        frames.push_back(line);
    }
    ASSERT_GE(frames.size(), 3u);
    // The game's own frames give a function (or the binary's name) and an offset into the binary.
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const std::string& f) {
        return f.starts_with("[") && f.find("]:0x") != std::string::npos;
    }));
    // The C library's start-up code lies outside it.
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const std::string& f) {
        return f.find("native code in libc") != std::string::npos;
    }));
}
