// No window and no sound device: a clock that steps a fixed time per frame, input only from
// injection, and pixels only when a screenshot asks for them.

#include <memory>

#include "Code/Platform/Platform.h"
#include "Code/Platform/Renderer.h"
#include "Code/Platform/SdlMedia.h"

namespace plat {

namespace {

class HeadlessBackend final : public Backend {
public:
    HeadlessBackend(const PlatformConfig& config, const HeadlessOptions& options)
        : options_(options), media_(config.resourcesDir), nowMs_(options.startMs) {}

    bool IsHeadless() const override { return true; }
    int ScreenWidth() const override { return options_.screenWidth; }
    int ScreenHeight() const override { return options_.screenHeight; }
    double NowMs() override { return nowMs_; }
    void BeginFrame() override { nowMs_ += options_.frameMs; }
    void PollInput(std::vector<InputEvent>&) override {}
    void Present(DisplayList&) override {}
    bool SaveScreenshot(DisplayList& display, const std::string& pngPath) override {
        return SaveDisplayPng(display, media_, options_.screenWidth, options_.screenHeight, pngPath);
    }
    MediaInfo& Media() override { return media_; }

private:
    HeadlessOptions options_;
    SdlMedia media_;
    double nowMs_;
};

}  // namespace

std::unique_ptr<Platform> CreateHeadlessPlatform(PlatformConfig config, HeadlessOptions options) {
    auto backend = std::make_unique<HeadlessBackend>(config, options);
    auto audio = CreateRecordingAudio(config.resourcesDir);
    return std::make_unique<Platform>(std::move(config), std::move(backend), std::move(audio));
}

}  // namespace plat
