#pragma once
// The retained display list: the stage, groups, still images, image-sheet sprites and text objects.
// It holds no SDL: backends read it to draw, tests read it to check what the player would see.
// Every object is reached through a generation-checked NodeId, so a handle to a removed object
// simply stops answering instead of dangling.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

struct NodeId {
    uint32_t index = 0;  // 0 is never a live node
    uint32_t generation = 0;

    explicit operator bool() const { return index != 0; }
    bool operator==(const NodeId&) const = default;
};

struct NodeIdHash {
    size_t operator()(const NodeId& id) const { return (size_t(id.generation) << 32) ^ id.index; }
};

enum class NodeKind : uint8_t { GROUP, IMAGE, SHEET, TEXT };

struct ImageSize {
    int w = 0;
    int h = 0;
};

// One named frame sequence of an image-sheet sprite. Frames count from 1 across the sheet, left to
// right, then top to bottom.
struct SheetSequence {
    std::string name;
    int firstFrame = 1;
    int frameCount = 1;
    double msPerPass = 100;  // one pass through the frames (a bounce pass goes there and back)
    int loopCount = 0;       // 0 plays without end
    bool bounce = false;
};

struct SheetInfo {
    std::string file;  // resource name, e.g. "Textures/RilmorMainAnim.png"
    double frameW = 0, frameH = 0;
    int frameCount = 0;
    double sheetW = 0, sheetH = 0;  // content units; an "@2" file maps onto the same frames
};

// A mask as the renderer uses it: the window of light pixels in the mask image, relative to its centre.
struct MaskInfo {
    std::string file;
    double w = 0, h = 0;            // the whole mask image
    double clipW = 0, clipH = 0;    // the light window, centred
    double clipDX = 0, clipDY = 0;  // offset of the window's centre from the image's centre
};

// Services a backend lends the model: image sizes and text widths, measured the same way everywhere.
class MediaInfo {
public:
    virtual ~MediaInfo() = default;
    // Natural pixel size of an image resource; nothing when it cannot be loaded.
    virtual std::optional<ImageSize> ProbeImage(const std::string& resourceName) = 0;
    // Width in content units of one line of text in the named font ("" is the system font).
    virtual double MeasureText(const std::string& text, const std::string& fontName, double size) = 0;
    // Line height in content units of the named font at the size.
    virtual double LineHeight(const std::string& fontName, double size) = 0;
    // The light window of a mask image; nothing when it cannot be loaded.
    virtual std::optional<MaskInfo> ProbeMask(const std::string& resourceName) = 0;
};

struct Node {
    NodeKind kind = NodeKind::GROUP;
    uint32_t generation = 0;
    bool alive = false;
    NodeId parent;                 // empty only for the stage and for removed nodes
    std::vector<NodeId> children;  // groups only, back to front

    // Common properties. A group uses x and y as its offset; other objects place their centre there.
    double x = 0, y = 0;
    double rotation = 0;  // degrees, clockwise on screen, about the centre
    double xScale = 1, yScale = 1;
    double alpha = 1;
    double r = 255, g = 255, b = 255, a = 255;  // tint of images and sheets, colour of texts
    bool visible = true;

    // Mask (any object but groups).
    int mask = 0;  // index into the mask table, 0 for none
    double maskX = 0, maskY = 0, maskXScale = 1, maskYScale = 1;

    // Images and sheets.
    std::string file;  // resource name
    double w = 0, h = 0;

    // Sheets.
    int sheet = 0;  // index into the sheet table
    std::vector<SheetSequence> sequences;
    int sequence = -1;  // index of the selected sequence
    bool playing = false;
    bool finished = false;  // a finite sequence played all its passes; only a new SetSequence restarts it
    double timeScale = 1;
    double elapsedMs = 0;  // time into the current sequence, scaled
    int frame = 1;         // frame shown, counted across the sheet

    // Texts.
    std::string text;
    std::string font;  // "" for the system font
    double fontSize = 0;
    double textWidth = 0;
};

class DisplayList {
public:
    explicit DisplayList(MediaInfo* media);

    NodeId Stage() const { return stage_; }

    // New objects are put at the front of the stage until the game inserts them into a group.
    NodeId NewGroup();
    // A still image shown at w by h content units. Missing files still make an object, drawn as nothing.
    NodeId NewImage(const std::string& file, double w, double h);
    std::optional<ImageSize> ProbeImage(const std::string& file);
    // One sheet per file: a later call for the same file answers the first sheet whatever it passes.
    int NewSheet(const SheetInfo& info);
    const SheetInfo* GetSheet(int sheet) const;
    NodeId NewSheetSprite(int sheet, std::vector<SheetSequence> sequences);
    NodeId NewText(const std::string& text, double x, double y, const std::string& font, double size);
    int NewMask(const std::string& file);
    const MaskInfo* GetMask(int mask) const;

    bool Exists(NodeId id) const;
    // Nothing for a removed object. The pointer is good until the next object is made.
    const Node* Get(NodeId id) const;

    // Grows with every change to what would be drawn: new, moved and removed objects, any property
    // set to a new value, a sheet sprite turning to another frame. A window that finds it unchanged
    // since its last picture need not draw again. Reads and writes of the value already held leave it.
    uint64_t ChangeCount() const { return changeCount_; }

    // Whether a frame is cut to the full content area (380 by 570 units about the 320 by 480 screen),
    // as the game's world must be; a screen meant to fill the whole window turns it off. On at first.
    void SetClipToFullContent(bool clip) { Assign_(clipToFullContent_, clip); }
    bool ClipsToFullContent() const { return clipToFullContent_; }

    // Tree.
    void InsertFront(NodeId group, NodeId obj);  // takes obj out of its previous group
    void ToFront(NodeId obj);
    void ToBack(NodeId obj);
    void Remove(NodeId obj);  // destroys it, and a group's children with it
    int NumChildren(NodeId group) const;
    int LiveCount() const { return liveCount_; }  // objects made and not removed; the stage not counted

    // Properties; calls on a removed object do nothing and reads give defaults.
    void SetPosition(NodeId id, double x, double y);
    void SetX(NodeId id, double x);
    void SetY(NodeId id, double y);
    double GetX(NodeId id) const;
    double GetY(NodeId id) const;
    void SetRotation(NodeId id, double degrees);
    double GetRotation(NodeId id) const;
    void SetScale(NodeId id, double sx, double sy);
    double GetXScale(NodeId id) const;
    double GetYScale(NodeId id) const;
    void SetAlpha(NodeId id, double alpha);  // clamped to 0..1
    double GetAlpha(NodeId id) const;
    void SetFillColor(NodeId id, double r, double g, double b, double a = 255);
    void SetVisible(NodeId id, bool visible);
    bool GetVisible(NodeId id) const;
    void SetMask(NodeId id, int mask);
    void SetMaskOffset(NodeId id, double x, double y);
    void SetMaskScale(NodeId id, double sx, double sy);

    // Texts.
    void SetText(NodeId id, const std::string& text);
    std::string GetText(NodeId id) const;
    double GetTextWidth(NodeId id) const;
    double GetTextHeight(NodeId id) const;

    // Sheets.
    void SetSequence(NodeId id, const std::string& name);  // selects and rewinds; does not play
    void Play(NodeId id);                                  // plays, or resumes where it paused
    void Pause(NodeId id);
    void SetTimeScale(NodeId id, double scale);
    bool IsPlaying(NodeId id) const;
    int GetFrame(NodeId id) const;
    // Advances every playing sheet sprite by ms of real time (times its scale) and appends to ended
    // each sprite whose finite sequence has played all its passes. The sprite then rests on its last
    // frame and stops.
    void AdvanceAnimations(double ms, std::vector<NodeId>& ended);

    // Visits the group's direct children back to front, hidden ones too. The callback may remove
    // objects; one removed before its turn is skipped.
    void ForEachChild(NodeId group, const std::function<void(NodeId, const Node&)>& fn) const;

private:
    // Writable access stays inside, so that no change can pass by the change count.
    Node* GetMutable_(NodeId id);
    // Stores value in field, counting a change when it differs.
    template <typename T>
    void Assign_(T& field, const T& value) {
        if (!(field == value)) {
            field = value;
            ++changeCount_;
        }
    }
    NodeId NewNode_(NodeKind kind);
    void Detach_(NodeId id);
    void RemoveRecursive_(NodeId id);
    static int FrameAt_(const SheetSequence& seq, double elapsedMs, bool* finished);

    MediaInfo* media_;
    std::vector<Node> nodes_;  // index 0 unused
    std::vector<uint32_t> freeIndices_;
    NodeId stage_;
    int liveCount_ = 0;
    std::vector<SheetInfo> sheets_;  // index 0 unused
    std::vector<MaskInfo> masks_;    // index 0 unused
    std::vector<NodeId> sheetSprites_;
    uint64_t changeCount_ = 0;
    bool clipToFullContent_ = true;
};

}  // namespace plat
