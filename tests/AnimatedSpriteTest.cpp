// Image-sheet animations on the headless clock: sequences, pause and speed, template copies, and the
// end callbacks, which must run once with their argument and never for a released sprite.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Code/Managers/SpriteManager.h"
#include "Code/Renderables/AnimatedSprite.h"
#include "DrawingFixture.h"

namespace {

// Plays sheet animations on a headless platform whose clock moves only when a test runs a frame,
// so an end can be pinned to an exact 10 ms frame. A sprite gets its sequences first, then
// FinalizeAnimations, then PlayAnimation with an optional callback and argument. The tests advance
// the clock and read back the platform's node, the frame shown and a count of callbacks. The
// callback's argument is a raw pointer to the sprite's owner, so the release tests matter most: a
// record that outlived its sprite would call into an owner that had moved on.
constexpr const char* kSheet = "Textures/Spark.png";

// What owners pass as the callback argument: themselves.
struct Owner {
    // Raised once per callback, so a callback that runs twice shows as 2 rather than passing
    // unnoticed.
    int ends = 0;
    std::unique_ptr<AnimatedSprite> sprite;
};
// Takes the owner by its real type; PlayAnimation is given the function and the matching pointer
// side by side.
void CountEnd(Owner* owner) {
    ++owner->ends;
}

class AnimatedSpriteFixture : public DrawingFixture {
protected:
    // 10 ms frames keep every time in the tests a whole number of frames.
    plat::HeadlessOptions Options() const override { return {10}; }

    // The base set-up comes first because the frame is run on platform_. Without that frame the
    // first Advance of a test would be spent partly on starting the clock, and the exact end times
    // would shift.
    void SetUp() override {
        DrawingFixture::SetUp();
        platform_->RunFrame();  // the animation clock starts with the first frame
    }

    // Rounds up to whole frames: Advance(70) runs 7 frames, while Advance(45) would run 5. Keep
    // the times multiples of 10.
    void Advance(int ms) {
        for (int t = 0; t < ms; t += 10) {
            platform_->RunFrame();
        }
    }

    // A 4 by 4 sheet of 16 frames of 8 by 8 with a finite, an endless and a slow sequence.
    std::unique_ptr<AnimatedSprite> MakeSprite(const Vec2D& pos = {0, 0}) {
        auto sprite = AnimatedSprite::New(kSheet, {8, 8}, 16, {32, 32}, pos);
        sprite->AddAnimation("twice", 1, 4, 10, 2);  // 40 ms a pass, ends after 80 ms
        // A pass count of 0 means endless, so this sequence has no end to report.
        sprite->AddAnimation("forever", 5, 8, 10, 0);
        // One pass of 8 frames at 100 ms lasts 800 ms, long enough to pause or speed up partway.
        sprite->AddAnimation("slow", 1, 8, 100, 1);
        // The display sprite exists only from here on, so the sequences have to be added before
        // and playing has to come after.
        sprite->FinalizeAnimations();
        return sprite;
    }

    int Frame(const AnimatedSprite& sprite) { return Display().GetFrame(sprite._m_DisplayObject); }
};

}  // namespace

// First and last frame are both included: "walk" from 2 to 8 is 7 frames, at 50 ms each 350 ms a
// pass, and "bob" from 9 to 12 is 4 frames at 25 ms, so 100 ms. The platform's node holds the
// centre: corner (10, 20) plus half of 8 gives (14, 24).
TEST_F(AnimatedSpriteFixture, SequencesReachThePlatformWithTheirFramesAndPassTimes) {
    auto sprite = AnimatedSprite::New(kSheet, {8, 8}, 16, {32, 32}, {10, 20});
    EXPECT_FALSE(sprite->_m_DisplayObject) << "no display sprite before FinalizeAnimations";
    sprite->AddAnimation("walk", 2, 8, 50, 3);
    sprite->AddAnimation("bob", 9, 12, 25, 0, true);
    sprite->FinalizeAnimations();

    const plat::Node* node = Display().Get(sprite->_m_DisplayObject);
    ASSERT_NE(node, nullptr);
    // An assertion that stops the test, since the two sequences are indexed below.
    ASSERT_EQ(node->sequences.size(), 2u);
    const plat::SheetSequence& walk = node->sequences[0];
    EXPECT_EQ(walk.name, "walk");
    EXPECT_EQ(walk.firstFrame, 2);
    EXPECT_EQ(walk.frameCount, 7);
    EXPECT_EQ(walk.msPerPass, 350);
    EXPECT_EQ(walk.loopCount, 3);
    EXPECT_FALSE(walk.bounce);
    EXPECT_EQ(node->sequences[1].msPerPass, 100);
    EXPECT_TRUE(node->sequences[1].bounce);
    // Placed by its corner like every drawable.
    EXPECT_EQ(node->x, 14);
    EXPECT_EQ(node->y, 24);
    EXPECT_EQ(sprite->GetSize(), Vec2D(8, 8));
}

TEST_F(AnimatedSpriteFixture, ALaterSpriteOfTheFileSharesTheFirstSheet) {
    auto first = MakeSprite();
    // Asks for 16 by 16 frames of the same file while the first sprite is alive; the sheet it gets
    // still has frames 8 wide, so the first request for a file decides how it is cut.
    auto second = AnimatedSprite::New(kSheet, {16, 16}, 4, {32, 32}, {0, 0});
    second->AddAnimation("all", 1, 4, 10, 0);
    second->FinalizeAnimations();
    const int sheet = Display().Get(first->_m_DisplayObject)->sheet;
    EXPECT_EQ(Display().Get(second->_m_DisplayObject)->sheet, sheet);
    EXPECT_EQ(Display().GetSheet(sheet)->frameW, 8);
}

TEST_F(AnimatedSpriteFixture, EndCallbackRunsOnceWithItsArgumentWhenAllPassesPlayed) {
    Owner owner;
    owner.sprite = MakeSprite();
    owner.sprite->PlayAnimation("twice", &CountEnd, &owner);
    // Two passes of 40 ms end at 80 ms: 70 ms is the last frame before the end, and the next 10 ms
    // reach it.
    Advance(70);
    EXPECT_EQ(owner.ends, 0);
    Advance(10);
    EXPECT_EQ(owner.ends, 1);
    EXPECT_EQ(Frame(*owner.sprite), 4) << "rests on the last frame";
    Advance(200);
    EXPECT_EQ(owner.ends, 1);
}

TEST_F(AnimatedSpriteFixture, PendingCallbackIsDroppedByAnotherSequenceAndNeverRunsForAnEndlessOne) {
    const struct {
        const char* name;
        const char* next;  // nullptr: nothing else is played
    } cases[] = {{"twice then forever", "forever"},
                 {"twice then twice without callback", "twice"},
                 {"forever", nullptr}};
    for (const auto& c : cases) {
        // A fresh owner for each case keeps the counts apart.
        Owner owner;
        owner.sprite = MakeSprite();
        owner.sprite->PlayAnimation(c.next ? "twice" : "forever", &CountEnd, &owner);
        // 30 ms lies inside the first pass, so the callback is still pending when the next
        // sequence replaces it. Replaying "twice" without a callback then ends at 110 ms, and that
        // end must not run the old one.
        Advance(30);
        if (c.next) {
            owner.sprite->PlayAnimation(c.next);
        }
        Advance(500);
        EXPECT_EQ(owner.ends, 0) << c.name;
    }
}

TEST_F(AnimatedSpriteFixture, NoCallbackForASpriteReleasedWhileItWasPending) {
    const struct {
        const char* how;
        void (*release)(Owner&);
    } cases[] = {
        {"Free", [](Owner& o) { o.sprite->Free(); }},
        {"Free twice",
         [](Owner& o) {
             o.sprite->Free();
             o.sprite->Free();
         }},
        {"RemoveRenderable", [](Owner& o) { SpriteManager::Instance->RemoveRenderable(o.sprite.get()); }},
        {"RemoveAll", [](Owner&) { SpriteManager::Instance->RemoveAll(); }},
        {"destroyed", [](Owner& o) { o.sprite.reset(); }},
    };
    for (const auto& c : cases) {
        Owner owner;
        owner.sprite = MakeSprite();
        // Puts the sprite in a layer so that the manager's removal calls have something to remove,
        // and so the layer count below can show that each way of release also takes the sprite
        // out.
        Sprites().AddRenderableToLayer(owner.sprite.get(), SpriteManager::CHARACTERS);
        owner.sprite->PlayAnimation("twice", &CountEnd, &owner);
        // Half of the 80 ms, so the release falls while the callback is pending.
        Advance(40);
        c.release(owner);
        // A new sprite may take the freed slot; it must not inherit the record.
        auto other = MakeSprite();
        // Plays the same sequence without a callback and runs past its end; a record left on a
        // reused slot would raise the old owner's count here.
        other->PlayAnimation("twice");
        Advance(200);
        EXPECT_EQ(owner.ends, 0) << c.how;
        EXPECT_EQ(Sprites().GetNumRenderablesInLayer(SpriteManager::CHARACTERS), 0) << c.how;
    }
}

// A callback may play the next sequence with its own callback, or free its owner outright.
TEST_F(AnimatedSpriteFixture, CallbackMayChainAnotherSequenceOrReleaseItsSprite) {
    struct Chain {
        int ends = 0;
        std::unique_ptr<AnimatedSprite> sprite;
        static void OnEnd(Chain* self) {
            // The count is raised before the test, so the first end replays the sequence and the
            // second destroys the sprite from inside its own callback. The platform's end report
            // must therefore not touch the sprite after calling back.
            if (++self->ends == 1) {
                self->sprite->PlayAnimation("twice", &Chain::OnEnd, self);
            } else {
                self->sprite.reset();
            }
        }
    } chain;
    chain.sprite = MakeSprite();
    chain.sprite->PlayAnimation("twice", &Chain::OnEnd, &chain);
    Advance(80);
    EXPECT_EQ(chain.ends, 1);
    ASSERT_NE(chain.sprite, nullptr);
    Advance(80);
    EXPECT_EQ(chain.ends, 2);
    EXPECT_EQ(chain.sprite, nullptr);
    Advance(100);
    EXPECT_EQ(chain.ends, 2);
}

TEST_F(AnimatedSpriteFixture, PauseHoldsTheFrameAndTheSpeedMultiplierScalesTime) {
    auto sprite = MakeSprite();
    sprite->PlayAnimation("slow");  // frames 1 to 8, 100 ms each
    Advance(400);
    EXPECT_EQ(Frame(*sprite), 5);
    sprite->PauseAnimation();
    // Had the pause not held the clock, the 300 ms would have moved the sprite on to frame 8;
    // after resuming, 100 ms take it just one frame further.
    Advance(300);
    EXPECT_EQ(Frame(*sprite), 5);
    sprite->ResumeAnimation();
    Advance(100);
    EXPECT_EQ(Frame(*sprite), 6);

    Owner fast;
    fast.sprite = MakeSprite();
    fast.sprite->SetAnimationSpeedMultiplier(3);
    fast.sprite->PlayAnimation("slow", &CountEnd, &fast);
    // At triple speed 260 ms play 780 ms of the 800 ms sequence, and 270 ms play 810 ms, which
    // passes the end.
    Advance(260);
    EXPECT_EQ(fast.ends, 0);
    Advance(10);  // 800 ms of sequence in 270 ms of real time
    EXPECT_EQ(fast.ends, 1);
}

TEST_F(AnimatedSpriteFixture, TemplateCopiesPlayAndEndIndependently) {
    auto spark = MakeSprite({40, 60});
    // The template is hidden, yet its copies must come out visible; position and sequences are
    // copied, visibility is not.
    spark->SetVisible(false);
    Owner a, b;
    a.sprite = AnimatedSprite::New(*spark);
    b.sprite = AnimatedSprite::New(*spark);
    ASSERT_TRUE(a.sprite->_m_DisplayObject);
    EXPECT_NE(a.sprite->_m_DisplayObject, b.sprite->_m_DisplayObject);
    EXPECT_EQ(a.sprite->GetPos(), Vec2D(40, 60));
    EXPECT_EQ(Display().GetX(b.sprite->_m_DisplayObject), 44);
    EXPECT_TRUE(b.sprite->GetVisible());
    EXPECT_EQ(Display().Get(b.sprite->_m_DisplayObject)->sequences.size(), 3u);

    a.sprite->PlayAnimation("twice", &CountEnd, &a);
    b.sprite->PlayAnimation("slow", &CountEnd, &b);
    Advance(20);
    // Paused at 20 ms, inside its first 100 ms frame, so it must still show frame 1 when the other
    // copy has ended at 80 ms.
    b.sprite->PauseAnimation();
    a.sprite->Translate({5, 0});
    Advance(60);
    EXPECT_EQ(a.ends, 1);
    EXPECT_EQ(b.ends, 0);
    EXPECT_EQ(Frame(*b.sprite), 1);
    EXPECT_EQ(b.sprite->GetPos(), Vec2D(40, 60));
    EXPECT_FALSE(Display().IsPlaying(spark->_m_DisplayObject));
}

TEST_F(AnimatedSpriteFixture, ANewGameOnANewPlatformMakesItsOwnSheets) {
    auto old = MakeSprite();
    // The order matters: the sprite goes first, then the manager, and only then is the platform
    // they used replaced. The new manager is created after the new platform is in place.
    old.reset();
    SpriteManager::DestroyInstance();
    platform_ = plat::CreateHeadlessPlatform(plat::PlatformConfig{(root_ / "res").string(), ""}, {10});
    SpriteManager::CreateInstance();

    auto sprite = AnimatedSprite::New(kSheet, {16, 16}, 4, {32, 32}, {0, 0});
    sprite->AddAnimation("all", 1, 4, 10, 1);
    sprite->FinalizeAnimations();
    const plat::Node* node = Display().Get(sprite->_m_DisplayObject);
    ASSERT_NE(node, nullptr);
    // The old platform had cut this file into frames 8 wide; 16 here shows that no sheet was
    // carried over.
    EXPECT_EQ(Display().GetSheet(node->sheet)->frameW, 16);

    // The new platform reports ends to this game's sprites.
    Owner owner;
    owner.sprite = std::move(sprite);
    owner.sprite->PlayAnimation("all", &CountEnd, &owner);
    // Starts the new platform's animation clock, as SetUp did for the old one; the 4 frames of 10
    // ms then end after the 40 ms below.
    platform_->RunFrame();
    Advance(40);
    EXPECT_EQ(owner.ends, 1);
}
