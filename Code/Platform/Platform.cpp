#include "Code/Platform/Platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace plat {

namespace {
Platform* g_platform = nullptr;

// The temporaries of WriteFileAtomically are the target's name and this mark, mkostemp's six
// letters and digits in place of the X's; KeepBackup's are the backup's name and kBackupTemporaryMark.
constexpr const char* kTemporaryMark = ".tmp.XXXXXX";
constexpr const char* kBackupTemporaryMark = ".linking";

// A touch that ends within this distance of its start and this soon is also a tap. It matches the
// game's own rule, so both taps land in the same frame and the game counts them once.
constexpr double kTapMaxDistance = 6.0;  // content units
constexpr double kTapMaxMs = 500.0;
}  // namespace

Platform::Platform(PlatformConfig config, std::unique_ptr<Backend> backend, std::unique_ptr<Audio> audio)
    : config_(std::move(config)), backend_(std::move(backend)), audio_(std::move(audio)) {
    display_ = std::make_unique<DisplayList>(&backend_->Media());
    g_platform = this;
}

Platform::~Platform() {
    // The display list and audio go before the backend that lends them fonts, textures and devices.
    display_.reset();
    audio_.reset();
    if (g_platform == this) {
        g_platform = nullptr;
    }
}

Platform& Platform::Get() {
    if (!g_platform) {
        std::fprintf(stderr, "platform used before it was made\n");
        std::abort();
    }
    return *g_platform;
}

bool Platform::HasInstance() {
    return g_platform != nullptr;
}

namespace {
double PixelsPerUnit(int w, int h) {
    return std::min(w / 320.0, h / 480.0);
}
}  // namespace

double Platform::ScreenOriginX() const {
    const double p = PixelsPerUnit(backend_->ScreenWidth(), backend_->ScreenHeight());
    return -(backend_->ScreenWidth() / p - 320.0) / 2.0;
}

double Platform::ScreenOriginY() const {
    const double p = PixelsPerUnit(backend_->ScreenWidth(), backend_->ScreenHeight());
    return -(backend_->ScreenHeight() / p - 480.0) / 2.0;
}

double Platform::ContentScaleX() const {
    return 1.0 / PixelsPerUnit(backend_->ScreenWidth(), backend_->ScreenHeight());
}

double Platform::ContentScaleY() const {
    return ContentScaleX();
}

void Platform::InjectTouch(TouchPhase phase, double x, double y) {
    InputEvent ev;
    ev.kind = InputEvent::TOUCH;
    ev.touch = {x, y, phase};
    injected_.push_back(ev);
}

void Platform::InjectTap(double x, double y) {
    InputEvent ev;
    ev.kind = InputEvent::TAP;
    ev.tap = {x, y};
    injected_.push_back(ev);
}

bool Platform::InjectKey(const std::string& keyName, KeyPhase phase) {
    KeyEvent key{keyName, phase};
    bool handled = false;
    for (auto& fn : keyListeners_) {
        handled = fn(key) || handled;
    }
    return handled;
}

void Platform::InjectSystemEvent(SystemEventType type) {
    InputEvent ev;
    ev.kind = InputEvent::SYSTEM;
    ev.system = {type};
    injected_.push_back(ev);
}

void Platform::DetectTap_(const TouchEvent& ev) {
    const double now = backend_->NowMs();
    switch (ev.phase) {
        case TouchPhase::BEGAN:
            touchDown_ = true;
            touchStartX_ = ev.x;
            touchStartY_ = ev.y;
            touchStartMs_ = now;
            break;
        case TouchPhase::MOVED:
            break;
        case TouchPhase::ENDED:
            if (touchDown_ && std::hypot(ev.x - touchStartX_, ev.y - touchStartY_) <= kTapMaxDistance &&
                now - touchStartMs_ <= kTapMaxMs) {
                TapEvent tap{touchStartX_, touchStartY_};
                for (auto& fn : tapListeners_) {
                    fn(tap);
                }
            }
            touchDown_ = false;
            break;
        case TouchPhase::CANCELLED:
            touchDown_ = false;
            break;
    }
}

void Platform::Dispatch_(const InputEvent& ev) {
    switch (ev.kind) {
        case InputEvent::TOUCH:
            for (auto& fn : touchListeners_) {
                fn(ev.touch);
            }
            DetectTap_(ev.touch);
            break;
        case InputEvent::TAP:
            for (auto& fn : tapListeners_) {
                fn(ev.tap);
            }
            break;
        case InputEvent::KEY:
            InjectKey(ev.key.keyName, ev.key.phase);
            break;
        case InputEvent::SYSTEM:
            for (auto& fn : systemListeners_) {
                fn(ev.system);
            }
            // The game gets one more frame to act on the exit, then the loop stops.
            if (ev.system.type == SystemEventType::APPLICATION_EXIT) {
                exitAfterFrame_ = true;
            }
            break;
    }
}

void Platform::RunFrame() {
    backend_->BeginFrame();

    std::vector<InputEvent> events;
    backend_->PollInput(events);
    events.insert(events.end(), injected_.begin(), injected_.end());
    injected_.clear();
    for (const InputEvent& ev : events) {
        Dispatch_(ev);
    }

    const double now = backend_->NowMs();
    if (animationClockStarted_) {
        std::vector<NodeId> ended;
        display_->AdvanceAnimations(std::max(0.0, now - lastAnimationMs_), ended);
        for (NodeId id : ended) {
            if (sheetEndListener_ && display_->Exists(id)) {
                sheetEndListener_(id);
            }
        }
    }
    animationClockStarted_ = true;
    lastAnimationMs_ = now;

    audio_->Update(now);

    FrameEvent frame{now};
    for (auto& fn : frameListeners_) {
        fn(frame);
    }

    backend_->Present(*display_);
    ++frameCount_;
    if (exitAfterFrame_) {
        quitRequested_ = true;
    }
}

void Platform::Run(long maxFrames) {
    while (!quitRequested_ && (maxFrames < 0 || frameCount_ < maxFrames)) {
        RunFrame();
    }
}

std::optional<std::string> Platform::ResourcePath(const std::string& name) const {
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::path(config_.resourcesDir) / name;
    if (std::filesystem::is_regular_file(path, ec)) {
        return path.string();
    }
    return std::nullopt;
}

std::string Platform::DocumentsPath(const std::string& name) const {
    return (std::filesystem::path(config_.documentsDir) / name).string();
}

FileContents Platform::ReadFile(const std::string& path, size_t maxBytes) {
    FileContents result;
    // Opened without waiting, and only then looked at: a FIFO would block the open until a writer
    // came, and a check of the path before the open could be answered by another file than the one
    // read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.status = (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::MISSING : ReadStatus::UNREADABLE;
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result.status = ReadStatus::UNREADABLE;
        return result;
    }
    if (uintmax_t(info.st_size) > maxBytes) {
        ::close(fd);
        result.status = ReadStatus::TOO_LARGE;
        return result;
    }
    std::string bytes;
    bytes.reserve(size_t(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            result.status = ReadStatus::UNREADABLE;
            return result;
        }
        if (n == 0) {
            break;
        }
        // The file may grow while it is read.
        if (size_t(n) > maxBytes - bytes.size()) {
            ::close(fd);
            result.status = ReadStatus::TOO_LARGE;
            return result;
        }
        bytes.append(buffer, size_t(n));
    }
    ::close(fd);
    result.status = ReadStatus::OK;
    result.bytes = std::move(bytes);
    return result;
}

std::optional<std::vector<std::string>> Platform::ReadLines(const std::string& path) {
    FileContents contents = ReadFile(path);
    if (contents.status != ReadStatus::OK) {
        return std::nullopt;
    }
    std::vector<std::string> lines;
    size_t start = 0;
    const std::string& s = contents.bytes;
    while (start < s.size()) {
        size_t end = s.find('\n', start);
        if (end == std::string::npos) {
            end = s.size();
        }
        std::string line = s.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

bool Platform::WriteFileAtomically(const std::string& path, const std::string& bytes) {
    // Only a regular file, or nothing, is replaced: a rename over a symbolic link, a FIFO or a device
    // node would put a file where something else stood.
    struct stat existing {};
    mode_t mode = 0644;
    if (::lstat(path.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) {
            return false;
        }
        mode = existing.st_mode & 0777;
    } else if (errno != ENOENT) {
        return false;
    }
    // A name of its own for every write, so two writers of one file never write into each other's
    // temporary: the last rename wins, whole.
    std::string temp = path + kTemporaryMark;
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    if (::fchmod(fd, mode) != 0) {
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    size_t written = 0;
    bool ok = true;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ok = false;
            break;
        }
        written += size_t(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const std::string dir = std::filesystem::path(path).parent_path().string();
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool Platform::IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Platform::KeepBackup(const std::string& path, const std::string& backupPath) {
    if (!IsRegularFile(path)) {
        return false;
    }
    // A second name for the same file costs no copy; the rename then replaces the old backup at
    // once, so a crash between the steps leaves either backup whole.
    const std::string temp = backupPath + kBackupTemporaryMark;
    ::unlink(temp.c_str());
    if (::link(path.c_str(), temp.c_str()) == 0) {
        if (std::rename(temp.c_str(), backupPath.c_str()) == 0) {
            return true;
        }
        ::unlink(temp.c_str());
        return false;
    }
    // A file system without hard links gets a copy.
    const FileContents contents = ReadFile(path);
    return contents.status == ReadStatus::OK && WriteFileAtomically(backupPath, contents.bytes);
}

std::optional<std::string> Platform::MoveAside(const std::string& path, const std::string& suffix) {
    struct stat info {};
    for (int n = 0; n < 1000; ++n) {
        std::string target = path;
        target += suffix;
        if (n) {
            target += '.';
            target += std::to_string(n);
        }
        if (::lstat(target.c_str(), &info) == 0 || errno != ENOENT) {
            continue;
        }
        if (std::rename(path.c_str(), target.c_str()) != 0) {
            return std::nullopt;
        }
        return target;
    }
    return std::nullopt;
}

void Platform::RemoveUnfinishedWrites(const std::string& path) {
    const std::filesystem::path target(path);
    const std::string name = target.filename().string();
    // The mark without its X's, and the count of letters that replace them.
    const std::string mark(kTemporaryMark);
    const std::string prefix = name + mark.substr(0, mark.find('X'));
    const size_t randomPart = mark.size() - mark.find('X');
    std::error_code ec;
    std::filesystem::directory_iterator it(target.has_parent_path() ? target.parent_path() : ".", ec);
    std::vector<std::filesystem::path> unfinished;
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        const bool temporary =
            entry.size() == prefix.size() + randomPart && entry.compare(0, prefix.size(), prefix) == 0 &&
            std::all_of(entry.begin() + long(prefix.size()), entry.end(),
                        [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
        if (temporary && IsRegularFile(it->path().string())) {
            unfinished.push_back(it->path());
        }
    }
    for (const std::filesystem::path& file : unfinished) {
        std::filesystem::remove(file, ec);
    }
    ::unlink((path + kBackupTemporaryMark).c_str());
}

}  // namespace plat
