/*
 * Keeps each log as one growing string in a map keyed by name. The static calls first ask for the
 * recording logger and return at once when there is none, then resolve an empty name to the
 * default log. The constructor and the clearing calls keep a default entry in the map.
 */
#include "Code/System/DebugLogger.h"

#include <cstdio>

#include "Code/System/BuildFlags.h"

namespace {
const std::string& NameOrDefault(const std::string& logName) {
    return logName.empty() ? DebugLogger::sDefaultLogName : logName;
}
}  // namespace

DebugLogger::DebugLogger() {
    _m_vDebugStrings[sDefaultLogName] = "";
}

DebugLogger* DebugLogger::InitInstance() {
    // Calling this again replaces the logger, and the text it held is lost.
    return CreateInstance();
}

DebugLogger* DebugLogger::Recording_() {
    // Null also before the logger is made and after it is destroyed, so callers must test the
    // result.
    return LOGGING ? Instance : nullptr;
}

void DebugLogger::AppendToLog(const std::string& text, const std::string& logName, bool lineBreak) {
    DebugLogger* logger = Recording_();
    if (!logger) {
        return;
    }
    std::string& log = logger->_m_vDebugStrings[NameOrDefault(logName)];
    log += text;
    if (lineBreak) {
        log += '\n';
    }
}

void DebugLogger::PrintLog(const std::string& logName) {
    DebugLogger* logger = Recording_();
    if (!logger) {
        return;
    }
    const std::string& name = NameOrDefault(logName);
    // Looking up with find keeps a print of an unknown name from creating that log.
    const auto it = logger->_m_vDebugStrings.find(name);
    if (it == logger->_m_vDebugStrings.end()) {
        std::printf("Log %s not found\n", name.c_str());
    } else {
        std::fwrite(it->second.data(), 1, it->second.size(), stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
}

void DebugLogger::ClearLog(const std::string& logName) {
    DebugLogger* logger = Recording_();
    if (!logger) {
        return;
    }
    const std::string& name = NameOrDefault(logName);
    if (name == sDefaultLogName) {
        logger->_m_vDebugStrings[name].clear();
    } else {
        logger->_m_vDebugStrings.erase(name);
    }
}

void DebugLogger::ClearAllLogs() {
    DebugLogger* logger = Recording_();
    if (!logger) {
        return;
    }
    logger->_m_vDebugStrings.clear();
    logger->_m_vDebugStrings[sDefaultLogName] = "";
}
