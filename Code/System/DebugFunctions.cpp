/*
 * Turns the state of the running program into diagnostic text. A trace collects raw return
 * addresses, asks the dynamic linker which binary and symbol hold each one, and sends the
 * resulting lines to stdout or to a named log. A failed assertion prints its message, takes that
 * same trace and then aborts.
 */
#include "Code/System/DebugFunctions.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "Code/System/BuildFlags.h"
#include "Code/System/DebugLogger.h"

namespace {

constexpr int kMaxTraceFrames = 64;
constexpr double kBytesPerMegabyte = 1024.0 * 1024.0;

std::string ShortName(const char* path) {
    return path ? std::filesystem::path(path).filename().string() : std::string("?");
}

std::string Demangled(const char* symbol) {
    if (!symbol) {
        return "?";
    }
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(symbol, nullptr, nullptr, &status),
                                                     &std::free);
    // A plain C name such as main is not a mangled one: status is then nonzero and the symbol is
    // returned unchanged.
    return status == 0 && name ? std::string(name.get()) : std::string(symbol);
}

const std::string& ExecutablePath() {
    static const std::string path = [] {
        std::error_code ec;
        return std::filesystem::read_symlink("/proc/self/exe", ec).string();
    }();
    return path;
}

std::string DescribeFrame(int level, void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname) {
        return std::to_string(level) + ": [native code]";
    }
    std::error_code ec;
    // Compares the files themselves, since the linker may report ./game where the link holds an
    // absolute path. With the error code a failed lookup throws nothing and counts as foreign
    // code.
    const bool ownCode =
        std::filesystem::equivalent(info.dli_fname, ExecutablePath(), ec) || (info.dli_fname[0] == '\0');
    if (!ownCode) {
        return std::to_string(level) + ": [native code in " + ShortName(info.dli_fname) + "]";
    }
    // Without a symbol (a static function, or a binary linked without its dynamic symbol table) the
    // binary's name stands in; either way the offset is what addr2line wants for the source line.
    const std::string name = info.dli_sname ? Demangled(info.dli_sname) : ShortName(ExecutablePath().c_str());
    char offset[32];
    // Subtracting the load base makes the offset independent of where the binary was mapped: base
    // 0x5000 and address 0x5a40 give :0xa40.
    std::snprintf(offset, sizeof offset, ":0x%lx",
                  static_cast<unsigned long>(static_cast<const char*>(address) -
                                             static_cast<const char*>(info.dli_fbase)));
    return "[" + name + "]" + offset;
}

}  // namespace

void DebugFunctions::TraceBack(bool toLog, const std::string& logName) {
    if (!DEBUG) {
        return;
    }
    void* frames[kMaxTraceFrames];
    // Frames beyond the array's 64 entries, the outermost ones, are left out.
    const int count = backtrace(frames, kMaxTraceFrames);
    for (int i = 0; i < count; ++i) {
        const std::string line = DescribeFrame(i + 1, frames[i]);
        if (toLog) {
            DebugLogger::AppendToLog(line, logName);
        } else {
            std::printf("%s\n", line.c_str());
        }
    }
    std::fflush(stdout);
}

void DebugFunctions::PrintMemoryUsage() {
    if (!DEBUG) {
        return;
    }
    // uordblks counts allocated bytes only, so 3145728 in use prints as 3 MB.
    const struct mallinfo2 heap = mallinfo2();
    std::printf("Program RAM usage = %.14g MB\n", static_cast<double>(heap.uordblks) / kBytesPerMegabyte);
    // The display list does not account for its textures, so there is no figure to give here.
    std::printf("Video RAM used = unknown\n");
    std::fflush(stdout);
}

void DebugAssert(bool condition, std::string_view message) {
    if (condition || !DEBUG) {
        return;
    }
    // A string_view need not end in a null character, so the precision bounds the read.
    std::fprintf(stderr, "Assertion failed: %.*s\n", static_cast<int>(message.size()), message.data());
    // This also flushes stdout, which matters because abort does not promise to write out buffered
    // text.
    DebugFunctions::TraceBack();
    std::fflush(stderr);
    std::abort();
}
