#pragma once
// Draws the display list into an SDL renderer. The same code serves the window and the offscreen
// canvas of screenshots, so what a test saves is what a player sees.

#include <map>
#include <string>
#include <tuple>
#include <utility>

struct SDL_Renderer;
struct SDL_Texture;

namespace plat {

class DisplayList;
class SdlMedia;
struct Node;

// Where the 320 by 480 content area lands on an output of w by h pixels: as large as fits, centred,
// with bands on the long side.
struct ContentMapping {
    double pixelsPerUnit = 1;
    double originX = 0, originY = 0;  // pixel position of content point (0, 0)

    double ToContentX(double px) const { return (px - originX) / pixelsPerUnit; }
    double ToContentY(double py) const { return (py - originY) / pixelsPerUnit; }
    double ToPixelX(double x) const { return originX + x * pixelsPerUnit; }
    double ToPixelY(double y) const { return originY + y * pixelsPerUnit; }
};
ContentMapping LetterboxMapping(int w, int h);

class Renderer {
public:
    static constexpr double kContentWidth = 320, kContentHeight = 480;
    // Art is made for screens up to 380 by 570 units, so bands show it rather than black up to here;
    // a display list that does not clip to the full content area is drawn over the whole output.
    static constexpr double kDrawLeft = -30, kDrawTop = -45, kDrawRight = 350, kDrawBottom = 525;
    // Device pixels per unit from which the "@2" art is used.
    static constexpr double kDoubleArtFrom = 2.0;
    // A text texture not drawn for this many frames is dropped, so changing numbers do not pile up.
    static constexpr long kTextKeepFrames = 120;

    Renderer(SDL_Renderer* renderer, SdlMedia& media);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void Draw(const DisplayList& display, const ContentMapping& mapping);

private:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        long lastFrame = 0;
    };
    struct ClipRect {
        int x = 0, y = 0, w = 0, h = 0;
    };

    void DrawChildren_(const DisplayList& display, const Node& group, double offsetX, double offsetY);
    void DrawImage_(const DisplayList& display, const Node& node, double x, double y);
    void DrawSheet_(const DisplayList& display, const Node& node, double x, double y);
    void DrawText_(const DisplayList& display, const Node& node, double x, double y);
    // Copies texture (or its source part) centred at x, y in content units, w by h before scaling.
    // quarterTurns: tex is already turned by that many quarter turns from the node's own image.
    void Blit_(const DisplayList& display, const Node& node, const Texture& tex, const int* source, double x,
               double y, double w, double h, double r, double g, double b, int quarterTurns = 0);
    const Texture& ImageTexture_(const std::string& file);
    // The image turned clockwise by quarter turns (1 to 3), pixel for pixel: a renderer turning a
    // texture itself may land it a pixel off the pieces beside it.
    const Texture& TurnedImageTexture_(const std::string& file, int quarterTurns);

    SDL_Renderer* renderer_;
    SdlMedia& media_;
    ContentMapping mapping_;
    ClipRect contentClip_;
    long frame_ = 0;
    std::map<std::pair<std::string, bool>, Texture> images_;                         // (file, "@2" wanted)
    std::map<std::tuple<std::string, bool, int>, Texture> turnedImages_;             // and quarter turns
    std::map<std::tuple<std::string, std::string, double, double>, Texture> texts_;  // text, font, size, p
};

// Draws the display list on a w by h software canvas, as a window of that size shows it, and saves it
// as a PNG, written atomically. False when the canvas cannot be made (with a message on stderr) or the
// file cannot be written whole.
bool SaveDisplayPng(const DisplayList& display, SdlMedia& media, int w, int h, const std::string& pngPath);

}  // namespace plat
