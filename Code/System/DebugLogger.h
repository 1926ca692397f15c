#pragma once
// Named debug logs, filled during a frame and emptied at its end. Everything records only while
// LOGGING is set, so shipped builds pay nothing but the flag test.

#include <map>
#include <string>

#include "Code/System/Singleton.h"

class DebugLogger : public Singleton<DebugLogger> {
public:
    static inline const std::string sDefaultLogName = "default";

    // Made at start-up in every build, so switching LOGGING on later finds a logger ready.
    static DebugLogger* InitInstance();

    // An empty name means the "default" log. A missing named log is created holding the text.
    static void AppendToLog(const std::string& text, const std::string& logName = "", bool lineBreak = true);
    // Without this overload a string literal would pick the bool one.
    static void AppendToLog(const char* text, const std::string& logName = "", bool lineBreak = true) {
        AppendToLog(std::string(text), logName, lineBreak);
    }
    static void AppendToLog(bool value, const std::string& logName = "", bool lineBreak = true) {
        AppendToLog(std::string(value ? "true" : "false"), logName, lineBreak);
    }
    static void PrintLog(const std::string& logName = "");
    // Removes a named log; the "default" log is emptied instead, since it always exists.
    static void ClearLog(const std::string& logName = "");
    static void ClearAllLogs();

private:
    friend class Singleton<DebugLogger>;
    DebugLogger();

    static DebugLogger* Recording_();

    std::map<std::string, std::string> _m_vDebugStrings;
};
