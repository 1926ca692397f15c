#include "Code/Platform/DisplayList.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

// Reads of a removed object answer what a fresh object holds, so a stale handle looks like a blank
// object rather than garbage.
const Node kBlankNode{};

}  // namespace

DisplayList::DisplayList(MediaInfo* media) : media_(media) {
    nodes_.emplace_back();  // index 0 stays unused so that an empty NodeId never answers
    sheets_.emplace_back();
    masks_.emplace_back();
    stage_ = NewNode_(NodeKind::GROUP);
    nodes_[stage_.index].parent = NodeId{};
    liveCount_ = 0;  // the stage is not one of the game's objects
}

NodeId DisplayList::NewNode_(NodeKind kind) {
    uint32_t index;
    if (!freeIndices_.empty()) {
        index = freeIndices_.back();
        freeIndices_.pop_back();
    } else {
        index = static_cast<uint32_t>(nodes_.size());
        nodes_.emplace_back();
    }
    Node& node = nodes_[index];
    // The generation was bumped when the slot was freed; everything else starts blank.
    const uint32_t generation = node.generation;
    node = Node{};
    node.kind = kind;
    node.generation = generation;
    node.alive = true;
    ++liveCount_;
    ++changeCount_;

    const NodeId id{index, generation};
    if (stage_) {
        node.parent = stage_;
        nodes_[stage_.index].children.push_back(id);
    }
    return id;
}

NodeId DisplayList::NewGroup() {
    return NewNode_(NodeKind::GROUP);
}

NodeId DisplayList::NewImage(const std::string& file, double w, double h) {
    const NodeId id = NewNode_(NodeKind::IMAGE);
    Node& node = nodes_[id.index];
    node.file = file;
    node.w = w;
    node.h = h;
    return id;
}

std::optional<ImageSize> DisplayList::ProbeImage(const std::string& file) {
    if (media_ == nullptr) {
        return std::nullopt;
    }
    return media_->ProbeImage(file);
}

int DisplayList::NewSheet(const SheetInfo& info) {
    for (size_t i = 1; i < sheets_.size(); ++i) {
        if (sheets_[i].file == info.file) {
            return static_cast<int>(i);
        }
    }
    sheets_.push_back(info);
    ++changeCount_;
    return static_cast<int>(sheets_.size() - 1);
}

const SheetInfo* DisplayList::GetSheet(int sheet) const {
    if (sheet <= 0 || static_cast<size_t>(sheet) >= sheets_.size()) {
        return nullptr;
    }
    return &sheets_[sheet];
}

NodeId DisplayList::NewSheetSprite(int sheet, std::vector<SheetSequence> sequences) {
    const SheetInfo* info = GetSheet(sheet);
    if (info == nullptr) {
        return NodeId{};
    }
    const NodeId id = NewNode_(NodeKind::SHEET);
    Node& node = nodes_[id.index];
    node.file = info->file;
    node.w = info->frameW;
    node.h = info->frameH;
    node.sheet = sheet;
    node.sequences = std::move(sequences);
    sheetSprites_.push_back(id);
    return id;
}

NodeId DisplayList::NewText(const std::string& text, double x, double y, const std::string& font,
                            double size) {
    const NodeId id = NewNode_(NodeKind::TEXT);
    Node& node = nodes_[id.index];
    node.x = x;
    node.y = y;
    node.text = text;
    node.font = font;
    node.fontSize = size;
    node.textWidth = media_ != nullptr ? media_->MeasureText(text, font, size) : 0;
    return id;
}

int DisplayList::NewMask(const std::string& file) {
    // Every icon asks for the same mask image; probing it once keeps the table from growing per icon.
    for (size_t i = 1; i < masks_.size(); ++i) {
        if (masks_[i].file == file) {
            return static_cast<int>(i);
        }
    }
    if (media_ == nullptr) {
        return 0;
    }
    std::optional<MaskInfo> info = media_->ProbeMask(file);
    if (!info) {
        return 0;
    }
    info->file = file;
    masks_.push_back(*info);
    ++changeCount_;
    return static_cast<int>(masks_.size() - 1);
}

const MaskInfo* DisplayList::GetMask(int mask) const {
    if (mask <= 0 || static_cast<size_t>(mask) >= masks_.size()) {
        return nullptr;
    }
    return &masks_[mask];
}

bool DisplayList::Exists(NodeId id) const {
    if (id.index == 0 || id.index >= nodes_.size()) {
        return false;
    }
    const Node& node = nodes_[id.index];
    return node.alive && node.generation == id.generation;
}

const Node* DisplayList::Get(NodeId id) const {
    return Exists(id) ? &nodes_[id.index] : nullptr;
}

Node* DisplayList::GetMutable_(NodeId id) {
    return Exists(id) ? &nodes_[id.index] : nullptr;
}

void DisplayList::Detach_(NodeId id) {
    Node& node = nodes_[id.index];
    if (Node* parent = GetMutable_(node.parent)) {
        std::erase(parent->children, id);
    }
    node.parent = NodeId{};
}

void DisplayList::InsertFront(NodeId group, NodeId obj) {
    const Node* target = Get(group);
    if (target == nullptr || target->kind != NodeKind::GROUP || !Exists(obj) || obj == stage_) {
        return;
    }
    // A group put into itself or into one of its own descendants would cut the subtree off the stage
    // and loop forever when walked.
    for (NodeId up = group; up; up = nodes_[up.index].parent) {
        if (up == obj) {
            return;
        }
    }
    Detach_(obj);
    nodes_[obj.index].parent = group;
    nodes_[group.index].children.push_back(obj);
    ++changeCount_;
}

void DisplayList::ToFront(NodeId obj) {
    const Node* node = Get(obj);
    if (node == nullptr) {
        return;
    }
    Node* parent = GetMutable_(node->parent);
    if (parent == nullptr) {
        return;
    }
    std::vector<NodeId>& siblings = parent->children;
    const auto it = std::find(siblings.begin(), siblings.end(), obj);
    if (it + 1 != siblings.end()) {
        std::rotate(it, it + 1, siblings.end());
        ++changeCount_;
    }
}

void DisplayList::ToBack(NodeId obj) {
    const Node* node = Get(obj);
    if (node == nullptr) {
        return;
    }
    Node* parent = GetMutable_(node->parent);
    if (parent == nullptr) {
        return;
    }
    std::vector<NodeId>& siblings = parent->children;
    const auto it = std::find(siblings.begin(), siblings.end(), obj);
    if (it != siblings.begin()) {
        std::rotate(siblings.begin(), it, it + 1);
        ++changeCount_;
    }
}

void DisplayList::Remove(NodeId obj) {
    // The stage outlives everything; removing it would leave new objects nowhere to go.
    if (!Exists(obj) || obj == stage_) {
        return;
    }
    Detach_(obj);
    RemoveRecursive_(obj);
    ++changeCount_;
}

void DisplayList::RemoveRecursive_(NodeId id) {
    // An explicit stack: a deep chain of groups must not exhaust the call stack.
    std::vector<NodeId> pending{id};
    while (!pending.empty()) {
        const NodeId current = pending.back();
        pending.pop_back();
        Node& node = nodes_[current.index];
        pending.insert(pending.end(), node.children.begin(), node.children.end());
        // Bumping now makes every outstanding handle to the slot stale before the slot is reused.
        const uint32_t nextGeneration = node.generation + 1;
        node = Node{};
        node.generation = nextGeneration;
        freeIndices_.push_back(current.index);
        --liveCount_;
    }
}

int DisplayList::NumChildren(NodeId group) const {
    const Node* node = Get(group);
    if (node == nullptr || node->kind != NodeKind::GROUP) {
        return 0;
    }
    return static_cast<int>(node->children.size());
}

void DisplayList::SetPosition(NodeId id, double x, double y) {
    if (Node* node = GetMutable_(id)) {
        Assign_(node->x, x);
        Assign_(node->y, y);
    }
}

void DisplayList::SetX(NodeId id, double x) {
    if (Node* node = GetMutable_(id)) {
        Assign_(node->x, x);
    }
}

void DisplayList::SetY(NodeId id, double y) {
    if (Node* node = GetMutable_(id)) {
        Assign_(node->y, y);
    }
}

double DisplayList::GetX(NodeId id) const {
    const Node* node = Get(id);
    return (node != nullptr ? *node : kBlankNode).x;
}

double DisplayList::GetY(NodeId id) const {
    const Node* node = Get(id);
    return (node != nullptr ? *node : kBlankNode).y;
}

void DisplayList::SetRotation(NodeId id, double degrees) {
    if (Node* node = GetMutable_(id)) {
        Assign_(node->rotation, degrees);
    }
}

double DisplayList::GetRotation(NodeId id) const {
    const Node* node = Get(id);
    return (node != nullptr ? *node : kBlankNode).rotation;
}

void DisplayList::SetScale(NodeId id, double sx, double sy) {
    if (Node* node = GetMutable_(id)) {
        Assign_(node->xScale, sx);
        Assign_(node->yScale, sy);
    }
}

double DisplayList::GetXScale(NodeId id) const {
    const Node* node = Get(id);
    return (node != nullptr ? *node : kBlankNode).xScale;
}

double DisplayList::GetYScale(NodeId id) const {
    const Node* node = Get(id);
    return (node != nullptr ? *node : kBlankNode).yScale;
}

void DisplayList::SetAlpha(NodeId id, double alpha) {
    if (Node* node = GetMutable_(id)) {
        // Written so that NaN lands on 0 too: a renderer must never see it.
        Assign_(node->alpha, alpha >= 0 ? std::min(alpha, 1.0) : 0.0);
    }
}

double DisplayList::GetAlpha(NodeId id) const {
    const Node* node = Get(id);
    return (node != nullptr ? *node : kBlankNode).alpha;
}

void DisplayList::SetFillColor(NodeId id, double r, double g, double b, double a) {
    if (Node* node = GetMutable_(id)) {
        Assign_(node->r, r);
        Assign_(node->g, g);
        Assign_(node->b, b);
        Assign_(node->a, a);
    }
}

void DisplayList::SetVisible(NodeId id, bool visible) {
    if (Node* node = GetMutable_(id)) {
        Assign_(node->visible, visible);
    }
}

bool DisplayList::GetVisible(NodeId id) const {
    // A removed object shows nothing, so it does not claim to be visible.
    const Node* node = Get(id);
    return node != nullptr && node->visible;
}

void DisplayList::SetMask(NodeId id, int mask) {
    Node* node = GetMutable_(id);
    if (node == nullptr || node->kind == NodeKind::GROUP) {
        return;
    }
    if (mask != 0 && GetMask(mask) == nullptr) {
        return;
    }
    Assign_(node->mask, mask);
}

void DisplayList::SetMaskOffset(NodeId id, double x, double y) {
    Node* node = GetMutable_(id);
    if (node == nullptr || node->kind == NodeKind::GROUP) {
        return;
    }
    Assign_(node->maskX, x);
    Assign_(node->maskY, y);
}

void DisplayList::SetMaskScale(NodeId id, double sx, double sy) {
    Node* node = GetMutable_(id);
    if (node == nullptr || node->kind == NodeKind::GROUP) {
        return;
    }
    Assign_(node->maskXScale, sx);
    Assign_(node->maskYScale, sy);
}

void DisplayList::SetText(NodeId id, const std::string& text) {
    Node* node = GetMutable_(id);
    if (node == nullptr || node->kind != NodeKind::TEXT) {
        return;
    }
    if (node->text == text) {
        return;
    }
    node->text = text;
    ++changeCount_;
    node->textWidth = media_ != nullptr ? media_->MeasureText(text, node->font, node->fontSize) : 0;
}

std::string DisplayList::GetText(NodeId id) const {
    const Node* node = Get(id);
    return node != nullptr && node->kind == NodeKind::TEXT ? node->text : std::string();
}

double DisplayList::GetTextWidth(NodeId id) const {
    const Node* node = Get(id);
    return node != nullptr && node->kind == NodeKind::TEXT ? node->textWidth : 0;
}

double DisplayList::GetTextHeight(NodeId id) const {
    const Node* node = Get(id);
    if (node == nullptr || node->kind != NodeKind::TEXT || media_ == nullptr) {
        return 0;
    }
    return media_->LineHeight(node->font, node->fontSize);
}

void DisplayList::SetSequence(NodeId id, const std::string& name) {
    Node* node = GetMutable_(id);
    if (node == nullptr || node->kind != NodeKind::SHEET) {
        return;
    }
    for (size_t i = 0; i < node->sequences.size(); ++i) {
        if (node->sequences[i].name == name) {
            // The sprite waits on the first frame until Play, whatever it was doing before.
            node->sequence = static_cast<int>(i);
            node->playing = false;
            node->finished = false;
            node->elapsedMs = 0;
            node->frame = node->sequences[i].firstFrame;
            ++changeCount_;
            return;
        }
    }
}

void DisplayList::Play(NodeId id) {
    Node* node = GetMutable_(id);
    // With no sequence there is nothing to play; a finished one stays on its resting frame, so a
    // resume after the end cannot report the end a second time.
    if (node == nullptr || node->kind != NodeKind::SHEET || node->sequence < 0 || node->finished) {
        return;
    }
    Assign_(node->playing, true);
}

void DisplayList::Pause(NodeId id) {
    Node* node = GetMutable_(id);
    if (node == nullptr || node->kind != NodeKind::SHEET) {
        return;
    }
    Assign_(node->playing, false);
}

void DisplayList::SetTimeScale(NodeId id, double scale) {
    Node* node = GetMutable_(id);
    if (node == nullptr || node->kind != NodeKind::SHEET) {
        return;
    }
    Assign_(node->timeScale, scale);
}

bool DisplayList::IsPlaying(NodeId id) const {
    const Node* node = Get(id);
    return node != nullptr && node->playing;
}

int DisplayList::GetFrame(NodeId id) const {
    const Node* node = Get(id);
    return node != nullptr && node->kind == NodeKind::SHEET ? node->frame : 0;
}

// A forward pass shows first..last, each frame for msPerPass / count. A bounce pass goes
// first..last and back down to first + 1 in 2 * count - 2 equal steps, so that the next pass (or the
// rest after the final one) starts on first again. A pass of no length or a broken length shows the
// first frame, and a finite one counts as played at once.
int DisplayList::FrameAt_(const SheetSequence& seq, double elapsedMs, bool* finished) {
    const int count = std::max(1, seq.frameCount);
    const int first = seq.firstFrame;
    const int last = first + count - 1;
    const int rest = seq.bounce ? first : last;
    const int steps = seq.bounce && count > 1 ? 2 * count - 2 : count;

    if (!(seq.msPerPass > 0) || !std::isfinite(seq.msPerPass)) {
        *finished = seq.loopCount > 0;
        return *finished ? rest : first;
    }
    if (seq.loopCount > 0 && elapsedMs >= seq.loopCount * seq.msPerPass) {
        *finished = true;
        return rest;
    }
    *finished = false;
    const double intoPass = std::fmod(elapsedMs, seq.msPerPass);
    const int step = std::clamp(static_cast<int>(intoPass * steps / seq.msPerPass), 0, steps - 1);
    return step < count ? first + step : first + (steps - step);
}

void DisplayList::AdvanceAnimations(double ms, std::vector<NodeId>& ended) {
    std::erase_if(sheetSprites_, [this](NodeId id) { return !Exists(id); });
    const double realMs = ms > 0 ? ms : 0;
    for (const NodeId id : sheetSprites_) {
        Node& node = nodes_[id.index];
        if (!node.playing || node.sequence < 0) {
            continue;
        }
        const SheetSequence& seq = node.sequences[node.sequence];
        // Time only runs forward: a negative scale holds the sprite like a scale of 0.
        node.elapsedMs += realMs * std::max(0.0, node.timeScale);
        bool finished = false;
        Assign_(node.frame, FrameAt_(seq, node.elapsedMs, &finished));
        if (finished) {
            ++changeCount_;
            node.playing = false;
            node.finished = true;
            ended.push_back(id);
        } else if (seq.loopCount == 0 && seq.msPerPass > 0) {
            // An endless sequence keeps only its time into the pass, so hours of play lose no precision.
            node.elapsedMs = std::fmod(node.elapsedMs, seq.msPerPass);
        }
    }
}

void DisplayList::ForEachChild(NodeId group, const std::function<void(NodeId, const Node&)>& fn) const {
    const Node* node = Get(group);
    if (node == nullptr) {
        return;
    }
    // A copy, because the callback may remove objects and so change the list being walked.
    const std::vector<NodeId> children = node->children;
    for (const NodeId child : children) {
        if (const Node* c = Get(child)) {
            fn(child, *c);
        }
    }
}

}  // namespace plat
