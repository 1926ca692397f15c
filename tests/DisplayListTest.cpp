/*
 * Checks DisplayList, a tree of groups, images, texts and sheet sprites under one stage, addressed
 * by handles made of a slot index and a generation. Tests build a small list, act on it through
 * the handles and read the result back with getters, Get or ForEachChild. FakeMedia supplies fixed
 * sizes, and a list made with a null media source measures nothing. Animation follows a set order:
 * NewSheet, NewSheetSprite, SetSequence, Play, then AdvanceAnimations, which moves the clock and
 * reports the sprites that ended. The last tests compare ChangeCount before and after calls to
 * tell real changes from calls without effect.
 */
#include "Code/Platform/DisplayList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

using plat::DisplayList;
using plat::ImageSize;
using plat::MaskInfo;
using plat::Node;
using plat::NodeId;
using plat::SheetInfo;
using plat::SheetSequence;

namespace {

// Fixed metrics, so widths can be checked by hand: half the size per character, lines 1.25 sizes high.
class FakeMedia : public plat::MediaInfo {
public:
    std::optional<ImageSize> ProbeImage(const std::string& name) override {
        if (name == "Textures/Box.png") {
            return ImageSize{48, 32};
        }
        return std::nullopt;
    }
    double MeasureText(const std::string& text, const std::string&, double size) override {
        return 0.5 * size * static_cast<double>(text.size());
    }
    double LineHeight(const std::string&, double size) override { return 1.25 * size; }
    std::optional<MaskInfo> ProbeMask(const std::string& name) override {
        // Counted before the name is checked, so failed probes are counted as well.
        ++maskProbes[name];
        if (name == "Masks/Window.png") {
            // The file name is left empty here; the mask test expects to read it back from the
            // list, which therefore has to fill it in.
            return MaskInfo{"", 48, 48, 32, 32, 0, 0};
        }
        return std::nullopt;
    }

    std::map<std::string, int> maskProbes;
};

// Returns the children from back to front, the order in which ForEachChild visits them.
std::vector<NodeId> ChildrenOf(const DisplayList& list, NodeId group) {
    std::vector<NodeId> out;
    list.ForEachChild(group, [&](NodeId id, const Node&) { out.push_back(id); });
    return out;
}

}  // namespace

TEST(DisplayListNodes, RemovedHandleStopsAnsweringAndItsReusedSlotDoesNotRevive) {
    DisplayList list(nullptr);
    const NodeId old = list.NewImage("Textures/Box.png", 48, 32);
    list.SetPosition(old, 10, 20);
    list.SetAlpha(old, 0.5);
    ASSERT_EQ(list.LiveCount(), 1);

    list.Remove(old);
    EXPECT_FALSE(list.Exists(old));
    EXPECT_EQ(list.Get(old), nullptr);
    EXPECT_EQ(list.LiveCount(), 0);
    EXPECT_EQ(list.NumChildren(list.Stage()), 0);
    // Every call on the stale handle is harmless, and reads give the blank object's values.
    list.SetX(old, 99);
    list.Remove(old);
    EXPECT_EQ(list.GetX(old), 0);
    EXPECT_EQ(list.GetAlpha(old), 1);
    EXPECT_FALSE(list.GetVisible(old));
    EXPECT_EQ(list.LiveCount(), 0);

    // The new text takes the freed slot, so both handles have the same index and only the
    // generation tells them apart. Without that check, the SetX on the old handle below would move
    // the text.
    const NodeId fresh = list.NewText("hi", 1, 2, "", 12);
    ASSERT_EQ(fresh.index, old.index);  // the slot is reused...
    EXPECT_NE(fresh.generation, old.generation);
    EXPECT_TRUE(list.Exists(fresh));
    EXPECT_FALSE(list.Exists(old));  // ...but the old handle still does not reach it
    list.SetX(old, 99);
    EXPECT_EQ(list.GetX(fresh), 1);
    EXPECT_EQ(list.GetX(old), 0);
    EXPECT_EQ(list.Get(fresh)->kind, plat::NodeKind::TEXT);
    EXPECT_EQ(list.Get(fresh)->file, "");  // nothing of the image survives in the slot

    // A default handle and one whose index lies beyond the slots in use must both be refused.
    EXPECT_FALSE(list.Exists(NodeId{}));
    EXPECT_FALSE(list.Exists(NodeId{12345, 0}));
}

TEST(DisplayListNodes, RemovingAGroupDestroysItsWholeSubtree) {
    DisplayList list(nullptr);
    const NodeId outer = list.NewGroup();
    const NodeId inner = list.NewGroup();
    const NodeId image = list.NewImage("a.png", 4, 4);
    const NodeId text = list.NewText("t", 0, 0, "", 12);
    const NodeId bystander = list.NewImage("b.png", 4, 4);
    list.InsertFront(outer, inner);
    list.InsertFront(inner, image);
    list.InsertFront(outer, text);
    // The stage is not counted: two groups, two images and one text make 5.
    ASSERT_EQ(list.LiveCount(), 5);

    // Inner is a child of outer, and image a child of inner, so the removal has to go down two
    // levels. The bystander on the stage must stay.
    list.Remove(outer);
    for (NodeId gone : {outer, inner, image, text}) {
        EXPECT_FALSE(list.Exists(gone));
    }
    EXPECT_TRUE(list.Exists(bystander));
    EXPECT_EQ(list.LiveCount(), 1);
    EXPECT_EQ(ChildrenOf(list, list.Stage()), std::vector<NodeId>{bystander});

    // All four slots come back, each as a new object the old handles cannot reach.
    for (int i = 0; i < 4; ++i) {
        list.NewGroup();
    }
    for (NodeId gone : {outer, inner, image, text}) {
        EXPECT_FALSE(list.Exists(gone));
    }
    // The bystander and the four new groups make five.
    EXPECT_EQ(list.LiveCount(), 5);
}

TEST(DisplayListTree, InsertFrontMovesBetweenGroupsAndKeepsCounts) {
    DisplayList list(nullptr);
    const NodeId layer1 = list.NewGroup();
    const NodeId layer2 = list.NewGroup();
    const NodeId a = list.NewImage("a.png", 4, 4);
    const NodeId b = list.NewImage("b.png", 4, 4);
    // Hidden so that the counts below show that visibility plays no part in them.
    list.SetVisible(b, false);
    EXPECT_EQ(list.NumChildren(list.Stage()), 4);  // new objects start at the front of the stage
    EXPECT_EQ(ChildrenOf(list, list.Stage()), (std::vector<NodeId>{layer1, layer2, a, b}));

    // An object has one parent at a time, so each insertion also takes it out of its old group:
    // the stage drops from 4 children to 2.
    list.InsertFront(layer1, a);
    list.InsertFront(layer1, b);
    EXPECT_EQ(list.NumChildren(list.Stage()), 2);
    EXPECT_EQ(list.NumChildren(layer1), 2);  // the hidden one counts too

    list.InsertFront(layer2, a);
    EXPECT_EQ(list.NumChildren(layer1), 1);
    EXPECT_EQ(list.NumChildren(layer2), 1);
    EXPECT_EQ(list.Get(a)->parent, layer2);

    // Inserting again into its own group is a move to the front.
    list.InsertFront(layer2, b);
    list.InsertFront(layer2, a);
    EXPECT_EQ(ChildrenOf(list, layer2), (std::vector<NodeId>{b, a}));
    EXPECT_EQ(list.NumChildren(layer1), 0);

    // Removing a child updates its group's count.
    list.Remove(b);
    EXPECT_EQ(list.NumChildren(layer2), 1);
}

// Bug class: a group inserted under itself would leave a loop cut off from the stage.
TEST(DisplayListTree, RejectsInsertionsThatWouldBreakTheTree) {
    DisplayList list(nullptr);
    const NodeId outer = list.NewGroup();
    const NodeId inner = list.NewGroup();
    const NodeId image = list.NewImage("a.png", 4, 4);
    list.InsertFront(outer, inner);

    list.InsertFront(inner, outer);  // into its own child
    list.InsertFront(outer, outer);  // into itself
    list.InsertFront(image, inner);  // into something that is no group
    // The stage can be neither inserted nor removed, and an empty handle names nothing to insert.
    // These calls leave the tree as it was.
    list.InsertFront(outer, list.Stage());
    list.Remove(list.Stage());
    list.InsertFront(outer, NodeId{});

    // The parents must be the ones from before the refused calls. Had outer gone under inner,
    // neither would be reachable from the stage.
    EXPECT_EQ(list.Get(outer)->parent, list.Stage());
    EXPECT_EQ(list.Get(inner)->parent, outer);
    EXPECT_EQ(list.Get(image)->parent, list.Stage());
    EXPECT_TRUE(list.Exists(list.Stage()));
    EXPECT_EQ(list.LiveCount(), 3);
}

TEST(DisplayListTree, ToFrontAndToBackReorderWithinTheParent) {
    struct Case {
        bool toFront;
        int target;  // index into the objects a..d
        std::vector<int> expected;
    };
    // Expected orders run from back to front. Moving object 1 to the front of 0, 1, 2, 3 gives 0,
    // 2, 3, 1. Bringing the front object to the front, or sending the back one to the back,
    // changes nothing.
    const Case cases[] = {
        {true, 0, {1, 2, 3, 0}},  {true, 1, {0, 2, 3, 1}},  {true, 3, {0, 1, 2, 3}},
        {false, 3, {3, 0, 1, 2}}, {false, 2, {2, 0, 1, 3}}, {false, 0, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        DisplayList list(nullptr);
        const NodeId group = list.NewGroup();
        // Shows that a reorder inside the group leaves the order on the stage alone.
        const NodeId other = list.NewImage("other.png", 1, 1);  // a sibling of the group on the stage
        std::vector<NodeId> objects;
        for (int i = 0; i < 4; ++i) {
            objects.push_back(list.NewImage("x.png", 1, 1));
            list.InsertFront(group, objects.back());
        }
        if (c.toFront) {
            list.ToFront(objects[c.target]);
        } else {
            list.ToBack(objects[c.target]);
        }
        std::vector<NodeId> expected;
        for (int i : c.expected) {
            expected.push_back(objects[i]);
        }
        EXPECT_EQ(ChildrenOf(list, group), expected) << (c.toFront ? "front " : "back ") << c.target;
        EXPECT_EQ(ChildrenOf(list, list.Stage()), (std::vector<NodeId>{group, other}));
    }
}

TEST(DisplayListTree, ForEachChildSurvivesRemovalsFromTheCallback) {
    DisplayList list(nullptr);
    const NodeId group = list.NewGroup();
    std::vector<NodeId> objects;
    for (int i = 0; i < 3; ++i) {
        objects.push_back(list.NewImage("x.png", 1, 1));
        list.InsertFront(group, objects.back());
    }
    std::vector<NodeId> seen;
    // The first visit removes the second child. The walk must skip that child and still reach the
    // third, so it can't rely on the child list staying the same between callbacks.
    list.ForEachChild(group, [&](NodeId id, const Node&) {
        seen.push_back(id);
        if (id == objects[0]) {
            list.Remove(objects[1]);
        }
    });
    EXPECT_EQ(seen, (std::vector<NodeId>{objects[0], objects[2]}));
    EXPECT_EQ(list.NumChildren(group), 2);
}

TEST(DisplayListProperties, StoresTransformsAsSetAndClampsAlpha) {
    DisplayList list(nullptr);
    const NodeId id = list.NewImage("a.png", 4, 4);
    // Transforms are stored as given: 360 is not reduced to 0, and a negative scale keeps its
    // sign.
    list.SetRotation(id, 360);
    list.SetScale(id, -1, 2.5);
    list.SetPosition(id, 0.5, -3.25);
    EXPECT_EQ(list.GetRotation(id), 360);
    EXPECT_EQ(list.GetXScale(id), -1);
    EXPECT_EQ(list.GetYScale(id), 2.5);
    EXPECT_EQ(list.GetX(id), 0.5);
    EXPECT_EQ(list.GetY(id), -3.25);

    // Alpha is limited to the range 0 to 1. NaN needs a case of its own because it compares false
    // with both limits; it is stored as 0.
    const struct {
        double in, out;
    } alphas[] = {{-0.5, 0}, {0, 0},   {0.3, 0.3},
                  {1, 1},    {1.7, 1}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& a : alphas) {
        list.SetAlpha(id, a.in);
        EXPECT_EQ(list.GetAlpha(id), a.out) << a.in;
    }
}

TEST(DisplayListMedia, TextsAreMeasuredAndRemeasured) {
    FakeMedia media;
    DisplayList list(&media);
    const NodeId text = list.NewText("abcd", 5, 6, "OldSansBlack", 20);
    // Four characters at size 20 are 0.5 * 20 * 4 = 40 wide, and a line is 1.25 * 20 = 25 high.
    EXPECT_EQ(list.GetTextWidth(text), 40);
    EXPECT_EQ(list.GetTextHeight(text), 25);
    // A new text must be measured again at once: two characters give 20, not the old 40.
    list.SetText(text, "ab");
    EXPECT_EQ(list.GetText(text), "ab");
    EXPECT_EQ(list.GetTextWidth(text), 20);

    const NodeId image = list.NewImage("Textures/Box.png", 48, 32);
    // Only a text takes a string. The image keeps its size and still reads back as empty.
    list.SetText(image, "not a text");
    EXPECT_EQ(list.GetText(image), "");
    EXPECT_EQ(list.Get(image)->w, 48);
    ASSERT_TRUE(list.ProbeImage("Textures/Box.png").has_value());
    EXPECT_EQ(list.ProbeImage("Textures/Box.png")->w, 48);
    EXPECT_FALSE(list.ProbeImage("Textures/Missing.png").has_value());

    // Without a media source, texts have size 0, image probes find nothing and mask requests give
    // 0, the value for no mask.
    DisplayList bare(nullptr);
    const NodeId unmeasured = bare.NewText("abcd", 0, 0, "", 20);
    EXPECT_EQ(bare.GetTextWidth(unmeasured), 0);
    EXPECT_EQ(bare.GetTextHeight(unmeasured), 0);
    EXPECT_FALSE(bare.ProbeImage("Textures/Box.png").has_value());
    EXPECT_EQ(bare.NewMask("Masks/Window.png"), 0);
}

TEST(DisplayListMedia, MasksComeFromATableProbedOncePerFile) {
    FakeMedia media;
    DisplayList list(&media);
    const int mask = list.NewMask("Masks/Window.png");
    ASSERT_GT(mask, 0);
    // The second request is answered from the table with the same number, and the probe count
    // stays at 1.
    EXPECT_EQ(list.NewMask("Masks/Window.png"), mask);
    EXPECT_EQ(media.maskProbes["Masks/Window.png"], 1);
    ASSERT_NE(list.GetMask(mask), nullptr);
    EXPECT_EQ(list.GetMask(mask)->clipW, 32);
    EXPECT_EQ(list.GetMask(mask)->file, "Masks/Window.png");

    EXPECT_EQ(list.NewMask("Masks/Missing.png"), 0);
    EXPECT_EQ(list.GetMask(0), nullptr);
    // One past the only entry: numbers outside the table give null, just as 0 does.
    EXPECT_EQ(list.GetMask(mask + 1), nullptr);

    const NodeId icon = list.NewImage("Textures/Box.png", 48, 32);
    const NodeId group = list.NewGroup();
    list.SetMask(icon, mask);
    list.SetMask(icon, mask + 7);  // no such mask: the old one stays
    list.SetMask(group, mask);     // groups take no mask
    EXPECT_EQ(list.Get(icon)->mask, mask);
    EXPECT_EQ(list.Get(group)->mask, 0);
}

namespace {

// Starts at frame 2 and has 7 frames, so it shows 2 to 8, and 350 / 7 gives 50 ms each when it
// runs forward. A loopCount of 0 repeats without end.
SheetSequence Frames2To8(int loopCount, bool bounce) {
    return SheetSequence{"run", 2, 7, 350, loopCount, bounce};  // 50 ms per frame
}

// The list has to be declared before sheet, because members are initialised in that order and
// sheet's initialiser calls into the list.
struct SheetFixture {
    DisplayList list{nullptr};
    int sheet = list.NewSheet(SheetInfo{"Textures/Hero.png", 32, 48, 16, 128, 192});

    // A one-frame idle sequence goes in first, so the wanted one is second and must be found by
    // its name. SetSequence only selects it; the clock runs from Play on.
    NodeId Playing(const SheetSequence& seq) {
        const NodeId id = list.NewSheetSprite(sheet, {SheetSequence{"idle", 1, 1, 100, 0, false}, seq});
        list.SetSequence(id, seq.name);
        list.Play(id);
        return id;
    }
};

}  // namespace

TEST(DisplayListSheets, OneSheetPerFileAndSpritesTakeTheFrameSize) {
    SheetFixture f;
    // A file already in the table keeps its first description: the same number comes back, and the
    // 64 by 64 frame size given here is ignored.
    const int again = f.list.NewSheet(SheetInfo{"Textures/Hero.png", 64, 64, 4, 128, 128});
    EXPECT_EQ(again, f.sheet);
    EXPECT_EQ(f.list.GetSheet(f.sheet)->frameW, 32);
    EXPECT_EQ(f.list.GetSheet(f.sheet)->frameCount, 16);
    EXPECT_NE(f.list.NewSheet(SheetInfo{"Textures/Spark.png", 8, 8, 4, 32, 8}), f.sheet);
    EXPECT_EQ(f.list.GetSheet(0), nullptr);

    const NodeId sprite = f.list.NewSheetSprite(again, {Frames2To8(0, false)});
    const Node* node = f.list.Get(sprite);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->kind, plat::NodeKind::SHEET);
    EXPECT_EQ(node->w, 32);
    EXPECT_EQ(node->h, 48);
    EXPECT_EQ(node->file, "Textures/Hero.png");
    // -1 means that no sequence is selected, the state a new sprite starts in.
    EXPECT_EQ(node->sequence, -1);
    EXPECT_FALSE(f.list.IsPlaying(sprite));

    // Nothing selected: Play and time change nothing. An unknown name selects nothing.
    f.list.Play(sprite);
    f.list.SetSequence(sprite, "nope");
    std::vector<NodeId> ended;
    f.list.AdvanceAnimations(1000, ended);
    EXPECT_FALSE(f.list.IsPlaying(sprite));
    EXPECT_EQ(f.list.Get(sprite)->sequence, -1);

    // An unknown sheet number makes no sprite, and the returned handle tests as false.
    EXPECT_FALSE(f.list.NewSheetSprite(42, {Frames2To8(0, false)}));
}

TEST(DisplayListSheets, FrameShownAtEachTime) {
    // Each case makes one jump of ms from the start. Forward, 400 ms in an endless run is 50 ms
    // into the second pass, so frame 3. In a bounce, 205 / 29.17 is just over 7; steps 0 to 6 show
    // frames 2 to 8, so step 7 is back at frame 7. When the last pass is over, a forward run rests
    // on 8 and a bounce on 2.
    struct Case {
        bool bounce;
        int loopCount;
        double ms;
        int frame;
        bool ended;
    };
    // Forward: 7 frames of 50 ms. Bounce: 2..8..3 in 12 steps of 350/12 = 29.17 ms, then 2 again.
    const Case cases[] = {
        {false, 0, 0, 2, false},   {false, 0, 49.9, 2, false},  {false, 0, 50, 3, false},
        {false, 0, 175, 5, false}, {false, 0, 349.9, 8, false}, {false, 0, 350, 2, false},
        {false, 0, 400, 3, false}, {false, 0, 1050, 2, false},  {false, 1, 349.9, 8, false},
        {false, 1, 350, 8, true},  {false, 1, 5000, 8, true},   {false, 2, 400, 3, false},
        {false, 2, 700, 8, true},  {true, 0, 29, 2, false},     {true, 0, 30, 3, false},
        {true, 0, 176, 8, false},  {true, 0, 205, 7, false},    {true, 0, 320, 4, false},
        {true, 0, 321, 3, false},  {true, 0, 350, 2, false},    {true, 0, 526, 8, false},
        {true, 1, 349, 3, false},  {true, 1, 350, 2, true},     {true, 2, 600, 6, false},
    };
    for (const Case& c : cases) {
        SheetFixture f;
        const NodeId id = f.Playing(Frames2To8(c.loopCount, c.bounce));
        std::vector<NodeId> ended;
        f.list.AdvanceAnimations(c.ms, ended);
        const std::string where = (c.bounce ? "bounce" : "forward") + std::string(" loops ") +
                                  std::to_string(c.loopCount) + " at " + std::to_string(c.ms);
        // GetFrame gives the frame's number on the sheet, not its position in the sequence, so the
        // first frame reads as 2.
        EXPECT_EQ(f.list.GetFrame(id), c.frame) << where;
        EXPECT_EQ(ended.size(), c.ended ? 1u : 0u) << where;
        EXPECT_EQ(f.list.IsPlaying(id), !c.ended) << where;
    }

    // One frame of its own: a bounce has nowhere to go.
    SheetFixture f;
    // A bounce has 2 * (count - 1) steps, 12 for seven frames but 0 for a single one, so this
    // length can't be divided into steps. Five advances of 17 ms also carry the clock past the 50
    // ms end of a pass.
    const NodeId single = f.Playing(SheetSequence{"blink", 4, 1, 50, 0, true});
    std::vector<NodeId> ended;
    for (int i = 0; i < 5; ++i) {
        f.list.AdvanceAnimations(17, ended);
        EXPECT_EQ(f.list.GetFrame(single), 4);
    }
}

TEST(DisplayListSheets, PauseHoldsTheFrameAndResumeKeepsTheTimeIntoIt) {
    SheetFixture f;
    const NodeId id = f.Playing(Frames2To8(0, false));
    std::vector<NodeId> ended;
    f.list.AdvanceAnimations(160, ended);  // 10 ms into frame 5
    ASSERT_EQ(f.list.GetFrame(id), 5);

    f.list.Pause(id);
    EXPECT_FALSE(f.list.IsPlaying(id));
    // Time that passes during a pause is dropped. The clock stays at 160 ms, so 39 ms more reach
    // 199, still frame 5, and the last one turns the frame at 200.
    f.list.AdvanceAnimations(1000, ended);
    EXPECT_EQ(f.list.GetFrame(id), 5);

    f.list.Play(id);
    f.list.AdvanceAnimations(39, ended);
    EXPECT_EQ(f.list.GetFrame(id), 5);
    f.list.AdvanceAnimations(1, ended);
    EXPECT_EQ(f.list.GetFrame(id), 6);

    // SetSequence rewinds and waits for Play.
    f.list.SetSequence(id, "run");
    EXPECT_EQ(f.list.GetFrame(id), 2);
    EXPECT_FALSE(f.list.IsPlaying(id));
    f.list.AdvanceAnimations(100, ended);
    EXPECT_EQ(f.list.GetFrame(id), 2);
    f.list.Play(id);
    // Had the old 200 ms been kept, the clock would now be at 240 and show frame 6.
    f.list.AdvanceAnimations(40, ended);  // the clock starts over too, not only the frame
    EXPECT_EQ(f.list.GetFrame(id), 2);
    EXPECT_TRUE(ended.empty());
}

TEST(DisplayListSheets, TimeScaleChangesTheSpeedAtOnce) {
    SheetFixture f;
    const NodeId fast = f.Playing(Frames2To8(0, false));
    const NodeId normal = f.Playing(Frames2To8(0, false));
    // The scale applies to the time still to come, not to time already counted. Fast gains 50 * 3
    // = 150 ms, then 50 at scale 1, which makes 200 and frame 6. Applying the new scale to the
    // whole run would give 100 ms and frame 4.
    f.list.SetTimeScale(fast, 3);
    std::vector<NodeId> ended;
    f.list.AdvanceAnimations(50, ended);
    EXPECT_EQ(f.list.GetFrame(fast), 5);  // 150 ms of sequence time
    EXPECT_EQ(f.list.GetFrame(normal), 3);

    f.list.SetTimeScale(fast, 1);
    f.list.AdvanceAnimations(50, ended);
    EXPECT_EQ(f.list.GetFrame(fast), 6);
    EXPECT_EQ(f.list.GetFrame(normal), 4);

    f.list.SetTimeScale(fast, 0.66);
    f.list.AdvanceAnimations(100, ended);  // 200 + 66 ms
    EXPECT_EQ(f.list.GetFrame(fast), 7);
}

TEST(DisplayListSheets, EndIsReportedOnceAfterTheLastPass) {
    struct Case {
        int loopCount;
        bool bounce;
        double endsAtMs;  // -1: never
        int restFrame;
    };
    // One forward pass ends at 350 ms and two at 700. The last case has no end, so its restFrame
    // is not read.
    const Case cases[] = {{1, false, 350, 8}, {2, false, 700, 8}, {1, true, 350, 2}, {0, false, -1, 0}};
    for (const Case& c : cases) {
        SheetFixture f;
        const NodeId id = f.Playing(Frames2To8(c.loopCount, c.bounce));
        f.Playing(SheetSequence{"spin", 9, 4, 200, 0, false});  // an endless neighbour
        // AdvanceAnimations adds to this list and does not empty it. After 300 steps it therefore
        // holds every end reported, and a repeated one would show as a second entry.
        std::vector<NodeId> ended;
        double firstEndMs = -1;
        for (int step = 1; step <= 300; ++step) {  // 3 s in 10 ms frames
            f.list.AdvanceAnimations(10, ended);
            if (firstEndMs < 0 && !ended.empty()) {
                firstEndMs = step * 10;
            }
            // A sprite that has ended ignores Play until a sequence is selected again.
            f.list.Play(id);  // resuming after the end must not end it again
        }
        EXPECT_EQ(firstEndMs, c.endsAtMs) << "loops " << c.loopCount;
        if (c.endsAtMs < 0) {
            EXPECT_TRUE(ended.empty());
            EXPECT_TRUE(f.list.IsPlaying(id));
            continue;
        }
        EXPECT_EQ(ended, std::vector<NodeId>{id}) << "loops " << c.loopCount;
        EXPECT_EQ(f.list.GetFrame(id), c.restFrame);
        EXPECT_FALSE(f.list.IsPlaying(id));

        // Selecting the sequence again gives it a new life with one new end.
        ended.clear();
        f.list.SetSequence(id, "run");
        f.list.Play(id);
        // One step far beyond the 350 ms still reports a single end.
        f.list.AdvanceAnimations(5000, ended);
        EXPECT_EQ(ended, std::vector<NodeId>{id});
    }
}

TEST(DisplayListSheets, RemovedSpritesNeverEnd) {
    SheetFixture f;
    const NodeId doomed = f.Playing(Frames2To8(1, false));
    std::vector<NodeId> ended;
    f.list.AdvanceAnimations(100, ended);
    f.list.Remove(doomed);

    // A new sprite in the same slot, not playing yet, must not inherit the old one's clock.
    const NodeId heir = f.list.NewSheetSprite(f.sheet, {Frames2To8(1, false)});
    ASSERT_EQ(heir.index, doomed.index);
    // The heir has no sequence selected and is not playing, so even a full second must report no
    // end for it.
    f.list.AdvanceAnimations(1000, ended);
    EXPECT_TRUE(ended.empty());

    f.list.SetSequence(heir, "run");
    f.list.Play(heir);
    // 349 ms and then 1 more show that the heir's clock began at 0. With the 100 ms left by the
    // old sprite, it would have ended after 250.
    f.list.AdvanceAnimations(349, ended);
    EXPECT_TRUE(ended.empty());
    f.list.AdvanceAnimations(1, ended);
    EXPECT_EQ(ended, std::vector<NodeId>{heir});

    // Removed inside a group, with its group.
    ended.clear();
    const NodeId group = f.list.NewGroup();
    const NodeId child = f.Playing(Frames2To8(1, false));
    f.list.InsertFront(group, child);
    // The child is playing when its group goes, so removal through a parent must stop its
    // animation as a direct removal does.
    f.list.Remove(group);
    f.list.AdvanceAnimations(1000, ended);
    EXPECT_TRUE(ended.empty());
}

namespace {

// A list with one of each kind, so that every operation has something to act on.
struct ChangeFixture {
    // The order of these members matters: the list takes the address of media, and the numbers and
    // handles below come from calls on the list.
    FakeMedia media;
    DisplayList list{&media};
    int sheet = list.NewSheet(SheetInfo{"Textures/Hero.png", 32, 48, 16, 128, 192});
    int mask = list.NewMask("Masks/Window.png");
    NodeId group = list.NewGroup();
    NodeId image = list.NewImage("Textures/Box.png", 48, 32);
    NodeId other = list.NewImage("Textures/Box.png", 48, 32);
    NodeId text = list.NewText("Level 1", 10, 20, "", 12);
    NodeId sprite = list.NewSheetSprite(sheet, {Frames2To8(0, false)});
};

}  // namespace

// A window draws only when the count moved, so a change that misses it is a picture left stale.
TEST(DisplayListChanges, EveryOperationThatChangesThePictureCountsAChange) {
    ChangeFixture f;
    DisplayList& l = f.list;
    const SheetInfo spark{"Textures/Spark.png", 8, 8, 4, 32, 8};
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // The cases share one fixture and run in this order, each relying on the state left before it.
    // The second InsertFront gives the group two children, so that ToBack and ToFront have
    // something to swap. Play needs the sequence selected just before it, Pause needs a playing
    // sprite, and the group goes last because earlier cases use it. The values differ from those
    // held at the time, since rewriting a value would not count.
    const std::vector<Case> cases = {
        {"NewGroup", [&] { l.NewGroup(); }},
        {"NewImage", [&] { l.NewImage("Textures/Box.png", 1, 1); }},
        {"NewText", [&] { l.NewText("x", 0, 0, "", 10); }},
        {"NewSheet", [&] { l.NewSheet(spark); }},
        {"NewSheetSprite", [&] { l.NewSheetSprite(f.sheet, {Frames2To8(0, false)}); }},
        {"InsertFront", [&] { l.InsertFront(f.group, f.image); }},
        {"InsertFront again", [&] { l.InsertFront(f.group, f.other); }},
        {"ToBack", [&] { l.ToBack(f.other); }},
        {"ToFront", [&] { l.ToFront(f.other); }},
        {"SetPosition", [&] { l.SetPosition(f.image, 5, 6); }},
        {"SetPosition y only", [&] { l.SetPosition(f.image, 5, 7); }},
        {"SetX", [&] { l.SetX(f.image, 8); }},
        {"SetY", [&] { l.SetY(f.image, 9); }},
        {"SetX of a group", [&] { l.SetX(f.group, 3); }},
        {"SetRotation", [&] { l.SetRotation(f.image, 90); }},
        {"SetScale", [&] { l.SetScale(f.image, 1, -1); }},
        {"SetAlpha", [&] { l.SetAlpha(f.image, 0.5); }},
        {"SetFillColor", [&] { l.SetFillColor(f.image, 255, 255, 255, 128); }},
        {"SetVisible", [&] { l.SetVisible(f.image, false); }},
        {"SetMask", [&] { l.SetMask(f.image, f.mask); }},
        {"SetMaskOffset", [&] { l.SetMaskOffset(f.image, 0, 4); }},
        {"SetMaskScale", [&] { l.SetMaskScale(f.image, 2, 1); }},
        {"SetText", [&] { l.SetText(f.text, "Level 2"); }},
        {"SetSequence", [&] { l.SetSequence(f.sprite, "run"); }},
        {"Play", [&] { l.Play(f.sprite); }},
        {"SetTimeScale", [&] { l.SetTimeScale(f.sprite, 2); }},
        {"Pause", [&] { l.Pause(f.sprite); }},
        {"Remove", [&] { l.Remove(f.other); }},
        {"Remove a group", [&] { l.Remove(f.group); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t before = l.ChangeCount();
        c.change();
        // Only a rise is required. One call may add more than 1 to the count.
        EXPECT_GT(l.ChangeCount(), before);
    }
    // A new mask goes into the table; the fixture's mask file is already there.
    FakeMedia media;
    // A fresh list is needed, because in the fixture's list this mask would be found in the table
    // and count nothing.
    DisplayList fresh(&media);
    const uint64_t before = fresh.ChangeCount();
    ASSERT_NE(fresh.NewMask("Masks/Window.png"), 0);
    EXPECT_GT(fresh.ChangeCount(), before);
}

TEST(DisplayListChanges, ReadsRewritesAndRefusedCallsCountNothing) {
    ChangeFixture f;
    DisplayList& l = f.list;
    l.InsertFront(f.group, f.image);
    l.SetPosition(f.image, 5, 6);
    // Alpha 2 is limited to 1 when stored, so setting 1 further down is a rewrite: the comparison
    // is with the stored value, not with the argument given earlier.
    l.SetAlpha(f.image, 2);  // stored as 1
    l.SetMask(f.image, f.mask);
    l.SetSequence(f.sprite, "run");
    l.Play(f.sprite);
    // Leaves a stale handle for the refused calls near the end.
    const NodeId removed = l.NewImage("Textures/Box.png", 1, 1);
    l.Remove(removed);
    // Taken after the setup, whose calls do change the list. The calls from here on are covered by
    // the single comparison at the end, so when that fails, check the count between the groups to
    // find the call that moved it.
    const uint64_t before = l.ChangeCount();

    // Reads.
    l.Get(f.image);
    l.Exists(f.image);
    l.GetX(f.image);
    l.GetY(f.image);
    l.GetRotation(f.image);
    l.GetXScale(f.image);
    l.GetYScale(f.image);
    l.GetAlpha(f.image);
    l.GetVisible(f.image);
    l.GetText(f.text);
    l.GetTextWidth(f.text);
    l.GetTextHeight(f.text);
    l.IsPlaying(f.sprite);
    l.GetFrame(f.sprite);
    l.GetSheet(f.sheet);
    l.GetMask(f.mask);
    l.NumChildren(f.group);
    l.ProbeImage("Textures/Box.png");
    l.ForEachChild(l.Stage(), [](NodeId, const Node&) {});
    // The values already held.
    l.SetPosition(f.image, 5, 6);
    l.SetX(f.image, 5);
    l.SetAlpha(f.image, 1);
    // Scale, rotation, fill colour, visibility, mask offset and mask scale were not set above, so
    // these lines also fix what a new object starts with: scale 1, rotation 0, opaque white,
    // visible, mask offset 0 and mask scale 1.
    l.SetScale(f.image, 1, 1);
    l.SetRotation(f.image, 0);
    l.SetFillColor(f.image, 255, 255, 255, 255);
    l.SetVisible(f.image, true);
    l.SetMask(f.image, f.mask);
    l.SetMaskOffset(f.image, 0, 0);
    l.SetMaskScale(f.image, 1, 1);
    l.SetText(f.text, "Level 1");
    // The sprite is already playing, and its time scale is already 1.
    l.Play(f.sprite);
    l.SetTimeScale(f.sprite, 1);
    l.ToFront(f.image);  // already the group's only child
    l.ToBack(f.image);
    // Tables that already hold the file.
    EXPECT_EQ(l.NewSheet(SheetInfo{"Textures/Hero.png", 1, 1, 1, 1, 1}), f.sheet);
    EXPECT_EQ(l.NewMask("Masks/Window.png"), f.mask);
    // Refused or aimed at nothing.
    l.SetX(removed, 99);
    l.Remove(removed);
    l.Remove(l.Stage());
    l.InsertFront(f.image, f.text);  // an image holds no children
    l.InsertFront(f.group, f.group);
    l.SetMask(f.group, f.mask);
    l.SetMask(f.image, 42);
    l.SetText(f.image, "not a text");
    // An unknown name must leave the sprite on its current sequence and playing; a selection, even
    // of the same sequence, would rewind it.
    l.SetSequence(f.sprite, "nope");
    l.SetSequence(f.image, "run");
    l.NewSheetSprite(42, {Frames2To8(0, false)});
    l.NewMask("Masks/Missing.png");

    EXPECT_EQ(l.ChangeCount(), before);
}

TEST(DisplayListChanges, AnimationCountsOnlyWhenAFrameTurnsOrASequenceEnds) {
    SheetFixture f;
    const NodeId sprite = f.Playing(Frames2To8(1, false));  // 50 ms per frame, one pass
    // Stays paused for the whole test, so it must add nothing to the count while time passes for
    // the other sprite.
    const NodeId paused = f.Playing(Frames2To8(0, false));
    f.list.Pause(paused);
    std::vector<NodeId> ended;

    uint64_t before = f.list.ChangeCount();
    // The clock moves to 30 ms, but the picture is the same until 50 ms, so the count stays. The
    // next 30 ms reach 60 and turn the frame.
    f.list.AdvanceAnimations(30, ended);  // still frame 2
    EXPECT_EQ(f.list.ChangeCount(), before);
    f.list.AdvanceAnimations(30, ended);  // frame 3
    EXPECT_GT(f.list.ChangeCount(), before);

    f.list.AdvanceAnimations(280, ended);  // 340 ms: on the last frame, not yet ended
    ASSERT_TRUE(ended.empty());
    before = f.list.ChangeCount();
    // At 360 ms the single pass of 350 is over. Frame 8 was already showing from 300 ms on, so it
    // is the end itself that counts as the change here.
    f.list.AdvanceAnimations(20, ended);  // ends resting on the frame it already shows
    EXPECT_EQ(ended, std::vector<NodeId>{sprite});
    EXPECT_GT(f.list.ChangeCount(), before);

    before = f.list.ChangeCount();
    f.list.AdvanceAnimations(1000, ended);  // one ended, one paused: nothing moves
    EXPECT_EQ(f.list.ChangeCount(), before);
}
