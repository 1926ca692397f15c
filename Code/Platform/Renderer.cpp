/*
 * Draws the display list through an SDL renderer, for a live window or for a PNG screenshot. Draw
 * sets the clip, then walks the visible tree from the stage, adding up positions; images, sheets
 * and text each find or make a cached texture and hand it to Blit_, which does the scaling,
 * mirroring, masking and tinting. The mapping given to Draw decides the pixel scale, and with it
 * which art is loaded and how large text is rendered. Cached textures belong to the SDL renderer,
 * so a Renderer must be destroyed before it.
 */
#include "Code/Platform/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "Code/Platform/DisplayList.h"
#include "Code/Platform/Platform.h"
#include "Code/Platform/SdlMedia.h"

namespace plat {

namespace {

// Rounds halves up before clamping, so 127.5 gives 128, 300 gives 255 and -4 gives 0.
Uint8 ToByte(double v) {
    return Uint8(std::clamp(std::floor(v + 0.5), 0.0, 255.0));
}

// "Textures/Hero.png" -> "Textures/Hero@2.png"
std::string DoubleArtName(const std::string& file) {
    const std::filesystem::path path(file);
    // Without a folder in the name, parent_path is empty and the result is just the file name with
    // @2 before its extension.
    std::filesystem::path twin =
        path.parent_path() / (path.stem().string() + "@2" + path.extension().string());
    return twin.string();
}

// An SDL stream that appends what is written to a string, so an image can be encoded whole before
// any of it reaches a file.
struct MemoryStream {
    // Bytes are only ever appended, so the length so far is also the current position; Seek relies
    // on that.
    static Sint64 Size(SDL_RWops* rw) { return Sint64(Bytes(rw).size()); }
    static Sint64 Seek(SDL_RWops* rw, Sint64 offset, int whence) {
        // Only asking where the stream stands is answered: encoders write straight through.
        if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) {
            return Size(rw);
        }
        // SDL_SetError returns -1, which is how an SDL stream reports a failed seek.
        return SDL_SetError("memory stream cannot seek");
    }
    static size_t Read(SDL_RWops*, void*, size_t, size_t) { return 0; }
    // SDL expects the number of objects written, not bytes, hence count and not size * count.
    static size_t Write(SDL_RWops* rw, const void* data, size_t size, size_t count) {
        Bytes(rw).append(static_cast<const char*>(data), size * count);
        return count;
    }
    // Frees the stream object alone; the string belongs to whoever called Open and keeps its
    // bytes.
    static int Close(SDL_RWops* rw) {
        SDL_FreeRW(rw);
        return 0;
    }
    static std::string& Bytes(SDL_RWops* rw) { return *static_cast<std::string*>(rw->hidden.unknown.data1); }

    // The stream holds a pointer to bytes, so the string must outlive it. Null when SDL cannot
    // allocate the stream.
    static SDL_RWops* Open(std::string& bytes) {
        SDL_RWops* rw = SDL_AllocRW();
        if (rw) {
            rw->size = Size;
            rw->seek = Seek;
            rw->read = Read;
            rw->write = Write;
            rw->close = Close;
            rw->type = SDL_RWOPS_UNKNOWN;
            rw->hidden.unknown.data1 = &bytes;
        }
        return rw;
    }
};

// Halves go up for negative values too: -1.5 becomes -1, where std::round would give -2.
int RoundPixel(double v) {
    return int(std::floor(v + 0.5));
}

}  // namespace

// The smaller of the two ratios keeps the whole content on screen, and the space left over is
// split evenly. For 320 by 480 content on 640 by 1136 pixels the scale is 2, originX is 0 and
// originY is (1136 - 960) / 2 = 88.
ContentMapping LetterboxMapping(int w, int h) {
    ContentMapping m;
    m.pixelsPerUnit = std::min(w / Renderer::kContentWidth, h / Renderer::kContentHeight);
    m.originX = (w - Renderer::kContentWidth * m.pixelsPerUnit) / 2.0;
    m.originY = (h - Renderer::kContentHeight * m.pixelsPerUnit) / 2.0;
    return m;
}

Renderer::Renderer(SDL_Renderer* renderer, SdlMedia& media) : renderer_(renderer), media_(media) {}

// Destroys the cached textures but not renderer_, which is borrowed and must still exist here.
// Entries whose load failed hold a null texture.
Renderer::~Renderer() {
    for (auto& [key, tex] : images_) {
        if (tex.texture) {
            SDL_DestroyTexture(tex.texture);
        }
    }
    for (auto& [key, tex] : turnedImages_) {
        if (tex.texture) {
            SDL_DestroyTexture(tex.texture);
        }
    }
    for (auto& [key, tex] : texts_) {
        if (tex.texture) {
            SDL_DestroyTexture(tex.texture);
        }
    }
}

void Renderer::Draw(const DisplayList& display, const ContentMapping& mapping) {
    // Counts draws; the text cache measures the age of its entries with it.
    ++frame_;
    mapping_ = mapping;
    int outW = 0;
    int outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    int left = 0;
    int top = 0;
    int right = outW;
    int bottom = outH;
    // The rounded drawing bounds are cut to the output, so the clip never reaches outside the real
    // surface.
    if (display.ClipsToFullContent()) {
        left = std::max(0, RoundPixel(mapping_.ToPixelX(kDrawLeft)));
        top = std::max(0, RoundPixel(mapping_.ToPixelY(kDrawTop)));
        right = std::min(outW, RoundPixel(mapping_.ToPixelX(kDrawRight)));
        bottom = std::min(outH, RoundPixel(mapping_.ToPixelY(kDrawBottom)));
    }
    // With no area left to draw in, the text cache is not aged either, though the frame has been
    // counted.
    if (right <= left || bottom <= top) {
        return;
    }
    contentClip_ = {left, top, right - left, bottom - top};
    const SDL_Rect clip{contentClip_.x, contentClip_.y, contentClip_.w, contentClip_.h};
    SDL_RenderSetClipRect(renderer_, &clip);

    const Node* stage = display.Get(display.Stage());
    if (stage && stage->visible) {
        DrawChildren_(display, *stage, stage->x, stage->y);
    }
    // The clip is state of the SDL renderer and would otherwise limit whatever is drawn with it
    // next.
    SDL_RenderSetClipRect(renderer_, nullptr);

    // Text that changes makes a new texture for each new string, so those not drawn for more than
    // kTextKeepFrames draws are dropped. This runs after drawing, when text used in this frame has
    // age 0. Image textures stay until the destructor.
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastFrame > kTextKeepFrames) {
            if (it->second.texture) {
                SDL_DestroyTexture(it->second.texture);
            }
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

// Goes depth first in child order, so later children cover earlier ones. Only positions add up: a
// child at x 20 in a group at x 100 is drawn at 120. A hidden group hides everything below it.
void Renderer::DrawChildren_(const DisplayList& display, const Node& group, double offsetX, double offsetY) {
    for (NodeId id : group.children) {
        const Node* node = display.Get(id);
        if (!node || !node->visible) {
            continue;
        }
        const double x = offsetX + node->x;
        const double y = offsetY + node->y;
        switch (node->kind) {
            case NodeKind::GROUP:
                DrawChildren_(display, *node, x, y);
                break;
            case NodeKind::IMAGE:
                DrawImage_(display, *node, x, y);
                break;
            case NodeKind::SHEET:
                DrawSheet_(display, *node, x, y);
                break;
            case NodeKind::TEXT:
                DrawText_(display, *node, x, y);
                break;
        }
    }
}

const Renderer::Texture& Renderer::ImageTexture_(const std::string& file) {
    const bool wantDouble = mapping_.pixelsPerUnit >= kDoubleArtFrom;
    // The art size is part of the key, so when the scale crosses kDoubleArtFrom the other file is
    // loaded and both stay cached.
    const auto key = std::make_pair(file, wantDouble);
    auto it = images_.find(key);
    if (it != images_.end()) {
        return it->second;
    }
    SDL_Texture* texture = nullptr;
    if (wantDouble) {
        const std::string twin = media_.ResourceFile(DoubleArtName(file));
        std::error_code ec;
        if (std::filesystem::is_regular_file(twin, ec)) {
            texture = IMG_LoadTexture(renderer_, twin.c_str());
        }
    }
    // Reached when no double art is wanted, when there is none, or when it failed to load.
    if (!texture) {
        texture = IMG_LoadTexture(renderer_, media_.ResourceFile(file).c_str());
    }
    Texture tex;
    if (texture) {
        tex.texture = texture;
        // The size is that of the file actually loaded, so it may be the double one; DrawSheet_
        // works out its cell scale from this.
        SDL_QueryTexture(texture, nullptr, nullptr, &tex.w, &tex.h);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    } else {
        media_.WarnMissingImage(file);
    }
    // A failed load is cached as well, so a missing image is tried and warned about once per key,
    // not on every frame.
    return images_.emplace(key, tex).first->second;
}

// Chooses between double and plain art as ImageTexture_ does, but loads a surface, since the
// pixels must be rearranged before they become a texture. It gives no warning on failure:
// DrawImage_ then falls back to ImageTexture_, which does.
const Renderer::Texture& Renderer::TurnedImageTexture_(const std::string& file, int quarterTurns) {
    const bool wantDouble = mapping_.pixelsPerUnit >= kDoubleArtFrom;
    const auto key = std::make_tuple(file, wantDouble, quarterTurns);
    auto it = turnedImages_.find(key);
    if (it != turnedImages_.end()) {
        return it->second;
    }
    SDL_Surface* loaded = nullptr;
    if (wantDouble) {
        const std::string twin = media_.ResourceFile(DoubleArtName(file));
        std::error_code ec;
        if (std::filesystem::is_regular_file(twin, ec)) {
            loaded = IMG_Load(twin.c_str());
        }
    }
    if (!loaded) {
        loaded = IMG_Load(media_.ResourceFile(file).c_str());
    }
    Texture tex;
    // Four bytes per pixel in both surfaces lets the loop below copy any source format the same
    // way.
    SDL_Surface* image = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(loaded);
    if (image) {
        const bool sideways = quarterTurns % 2 == 1;
        const int w = image->w;
        const int h = image->h;
        SDL_Surface* turned =
            SDL_CreateRGBSurfaceWithFormat(0, sideways ? h : w, sideways ? w : h, 32, SDL_PIXELFORMAT_RGBA32);
        if (turned) {
            SDL_LockSurface(image);
            SDL_LockSurface(turned);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // Clockwise on screen, y down: a quarter turn takes (x, y) to (h - 1 - y, x).
                    int tx = x;
                    int ty = y;
                    // Each turn swaps the sides, so the height to turn by alternates between h and
                    // w. In a 3 by 2 image, (0, 0) goes to (1, 0) after one turn and to (2, 1),
                    // the opposite corner, after two.
                    for (int k = 0; k < quarterTurns; ++k) {
                        const int height = k % 2 == 0 ? h : w;
                        const int nx = height - 1 - ty;
                        ty = tx;
                        tx = nx;
                    }
                    // Rows are stepped by pitch because SDL may pad them beyond w * 4 bytes.
                    const auto* from = static_cast<const Uint8*>(image->pixels) +
                                       size_t(y) * size_t(image->pitch) + size_t(x) * 4;
                    auto* to = static_cast<Uint8*>(turned->pixels) + size_t(ty) * size_t(turned->pitch) +
                               size_t(tx) * 4;
                    std::copy(from, from + 4, to);
                }
            }
            SDL_UnlockSurface(turned);
            SDL_UnlockSurface(image);
            tex.texture = SDL_CreateTextureFromSurface(renderer_, turned);
            tex.w = turned->w;
            tex.h = turned->h;
            SDL_FreeSurface(turned);
            if (tex.texture) {
                SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(tex.texture, SDL_ScaleModeLinear);
            }
        }
        SDL_FreeSurface(image);
    }
    return turnedImages_.emplace(key, tex).first->second;
}

void Renderer::DrawImage_(const DisplayList& display, const Node& node, double x, double y) {
    // An unmirrored image on a quarter turn is drawn from a turned copy.
    const double turns = node.rotation / 90.0;
    // Adding 4 before the second remainder brings negative angles into 0 to 3: -90 degrees gives
    // -1, then 3, and 450 gives 5, then 1.
    const int quarterTurns = ((int(std::lround(turns)) % 4) + 4) % 4;
    // The tolerance accepts angles that are a quarter turn but for floating-point error. Mirrored
    // nodes are left out because SDL flips before it rotates, and flipping a copy already turned
    // can give a different picture.
    if (quarterTurns != 0 && std::abs(turns - std::round(turns)) < 1e-9 && node.xScale > 0 &&
        node.yScale > 0) {
        const Texture& turned = TurnedImageTexture_(node.file, quarterTurns);
        if (turned.texture) {
            Blit_(display, node, turned, nullptr, x, y, node.w, node.h, node.r, node.g, node.b, quarterTurns);
            return;
        }
    }
    // Also the way out when the turned copy could not be made; SDL then does the rotation itself.
    const Texture& tex = ImageTexture_(node.file);
    if (tex.texture) {
        Blit_(display, node, tex, nullptr, x, y, node.w, node.h, node.r, node.g, node.b);
    }
}

void Renderer::DrawSheet_(const DisplayList& display, const Node& node, double x, double y) {
    const SheetInfo* sheet = display.GetSheet(node.sheet);
    if (!sheet || sheet->frameW <= 0 || sheet->frameH <= 0 || sheet->sheetW <= 0) {
        return;
    }
    const Texture& tex = ImageTexture_(sheet->file);
    if (!tex.texture) {
        return;
    }
    const int columns = std::max(1, int(std::floor(sheet->sheetW / sheet->frameW)));
    // Frames count from 1; zero or a negative number shows the first cell.
    const int index = std::max(0, node.frame - 1);
    // The file may hold the sheet at twice the size; its frames are the same cells scaled.
    const double scale = tex.w / sheet->sheetW;
    // Cells run left to right, then down. Frame 6 of a 128 wide sheet with 32 by 32 cells has
    // index 5 of 4 columns, so column 1, row 1; from a file 256 wide the scale is 2 and the source
    // is 64, 64, 64, 64.
    const double column = index % columns;
    const double row = index / columns;
    const int source[4] = {RoundPixel(column * sheet->frameW * scale),
                           RoundPixel(row * sheet->frameH * scale), RoundPixel(sheet->frameW * scale),
                           RoundPixel(sheet->frameH * scale)};
    // A node without a size of its own takes the cell size in content units, whichever art was
    // loaded.
    const double w = node.w > 0 ? node.w : sheet->frameW;
    const double h = node.h > 0 ? node.h : sheet->frameH;
    Blit_(display, node, tex, source, x, y, w, h, node.r, node.g, node.b);
}

void Renderer::DrawText_(const DisplayList& display, const Node& node, double x, double y) {
    if (node.text.empty() || node.fontSize <= 0) {
        return;
    }
    const double p = mapping_.pixelsPerUnit;
    // Text is rendered for the current pixel scale, so a new scale needs a new texture; those of
    // the old scale age out in Draw.
    const auto key = std::make_tuple(node.text, node.font, node.fontSize, p);
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        Texture tex;
        if (SDL_Surface* surface = media_.RenderText(node.text, node.font, FontPointSize(node.fontSize, p))) {
            tex.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            tex.w = surface->w;
            tex.h = surface->h;
            SDL_FreeSurface(surface);
            if (tex.texture) {
                SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(tex.texture, SDL_ScaleModeLinear);
            }
        }
        // A failed rendering is kept as a null texture, so it is not tried again while the text
        // goes on being drawn.
        it = texts_.emplace(key, tex).first;
    }
    Texture& tex = it->second;
    tex.lastFrame = frame_;
    if (!tex.texture) {
        return;
    }
    // The box the game laid out by, so the text sits where its measured width says.
    const double w = node.textWidth > 0 ? node.textWidth : tex.w / p;
    const double h = media_.LineHeight(node.font, node.fontSize);
    Blit_(display, node, tex, nullptr, x, y, w, h, node.r, node.g, node.b);
}

// Draws one texture centred on (x, y). The width and height are in content units before the node's
// scale and any turn; source is a pixel rectangle in the texture, or null for all of it.
void Renderer::Blit_(const DisplayList& display, const Node& node, const Texture& tex, const int* source,
                     double x, double y, double w, double h, double r, double g, double b, int quarterTurns) {
    // Node alpha 0.5 with colour alpha 128 gives about 0.251, which reaches SDL as 64.
    const double alpha = node.alpha * node.a / 255.0;
    if (alpha <= 0) {
        return;
    }
    const double p = mapping_.pixelsPerUnit;
    const double pw = w * std::abs(node.xScale) * p;
    const double ph = h * std::abs(node.yScale) * p;
    // A texture turned already covers its turned footprint, drawn unturned.
    const bool sideways = quarterTurns % 2 == 1;
    // A 40 by 10 image at 2 pixels per unit, turned once, has pw 80 and ph 20 but fills 20 by 80
    // on screen.
    const double dw = sideways ? ph : pw;
    const double dh = sideways ? pw : ph;
    // Edges on whole pixels, each rounded on its own, so that pieces meeting in content units meet on
    // the screen too: a renderer cutting the position and the size apart leaves a pixel's seam.
    const double left = std::round(mapping_.ToPixelX(x) - dw / 2);
    const double top = std::round(mapping_.ToPixelY(y) - dh / 2);
    const double right = std::round(mapping_.ToPixelX(x) + dw / 2);
    const double bottom = std::round(mapping_.ToPixelY(y) + dh / 2);
    const SDL_FRect dest{float(left), float(top), float(right - left), float(bottom - top)};
    int flip = SDL_FLIP_NONE;
    // The sizes above use the absolute scale, so a negative one shows up only as a flip.
    if (node.xScale < 0) {
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (node.yScale < 0) {
        flip |= SDL_FLIP_VERTICAL;
    }

    // A mask cuts to its light window, placed by the mask offset and scale but not by the object's
    // own scale, so a scaled icon keeps its frame.
    const MaskInfo* mask = node.mask ? display.GetMask(node.mask) : nullptr;
    if (mask) {
        const double cx = x + node.maskX + mask->clipDX * node.maskXScale;
        const double cy = y + node.maskY + mask->clipDY * node.maskYScale;
        // A light window 60 wide at mask scale 0.5 gives a halfW of 15, so 30 units stay visible.
        const double halfW = mask->clipW * std::abs(node.maskXScale) / 2;
        const double halfH = mask->clipH * std::abs(node.maskYScale) / 2;
        const int left = RoundPixel(mapping_.ToPixelX(cx - halfW));
        const int top = RoundPixel(mapping_.ToPixelY(cy - halfH));
        const SDL_Rect window{left, top, RoundPixel(mapping_.ToPixelX(cx + halfW)) - left,
                              RoundPixel(mapping_.ToPixelY(cy + halfH)) - top};
        const SDL_Rect content{contentClip_.x, contentClip_.y, contentClip_.w, contentClip_.h};
        SDL_Rect clip;
        // A window wholly outside the content clip shows nothing; returning here leaves the
        // content clip in force.
        if (!SDL_IntersectRect(&window, &content, &clip)) {
            return;
        }
        SDL_RenderSetClipRect(renderer_, &clip);
    }

    // Colour and alpha stay set on the texture, which other nodes may share through the cache, so
    // they are set before every copy.
    SDL_SetTextureColorMod(tex.texture, ToByte(r), ToByte(g), ToByte(b));
    SDL_SetTextureAlphaMod(tex.texture, ToByte(alpha * 255));
    SDL_Rect src;
    if (source) {
        src = {source[0], source[1], source[2], source[3]};
    }
    // Turns already in the texture are taken off the angle: 90 degrees with one quarter turn
    // leaves 0. The null centre makes SDL rotate about the middle of dest.
    SDL_RenderCopyExF(renderer_, tex.texture, source ? &src : nullptr, &dest,
                      node.rotation - 90.0 * quarterTurns, nullptr, SDL_RendererFlip(flip));

    // Puts the content clip back, or the nodes drawn next would be cut to this mask's window.
    if (mask) {
        const SDL_Rect content{contentClip_.x, contentClip_.y, contentClip_.w, contentClip_.h};
        SDL_RenderSetClipRect(renderer_, &content);
    }
}

// Draws into a memory surface with a software renderer, so no window is needed. False, with a
// message on stderr, when the canvas, the renderer or the encoding fails.
bool SaveDisplayPng(const DisplayList& display, SdlMedia& media, int w, int h, const std::string& pngPath) {
    // RGB888 keeps the canvas opaque: an alpha canvas would blend its own alpha down under sprites.
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    if (!canvas) {
        std::fprintf(stderr, "screenshot %dx%d: %s\n", w, h, SDL_GetError());
        return false;
    }
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(canvas);
    if (!software) {
        std::fprintf(stderr, "screenshot renderer: %s\n", SDL_GetError());
        SDL_FreeSurface(canvas);
        return false;
    }
    {
        // Black fills the letterbox bands and whatever the display list leaves uncovered.
        SDL_SetRenderDrawColor(software, 0, 0, 0, 255);
        SDL_RenderClear(software);
        Renderer renderer(software, media);
        renderer.Draw(display, LetterboxMapping(w, h));
        // SDL may queue draw commands; flushing puts them on the canvas before it is encoded. The
        // block then ends, so the Renderer frees its textures while software still exists.
        SDL_RenderFlush(software);
    }
    SDL_DestroyRenderer(software);
    // Encoded whole first, then written atomically: a full disk leaves no cut-off picture behind.
    std::string png;
    SDL_RWops* stream = MemoryStream::Open(png);
    // The 1 has SDL_image close the stream when it is done; png keeps the encoded bytes.
    const bool encoded = stream && IMG_SavePNG_RW(canvas, stream, 1) == 0;
    SDL_FreeSurface(canvas);
    if (!encoded) {
        std::fprintf(stderr, "screenshot %s: %s\n", pngPath.c_str(), IMG_GetError());
        return false;
    }
    return Platform::WriteFileAtomically(pngPath, png);
}

}  // namespace plat
