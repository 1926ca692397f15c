// The draggability glow: how many sparks and beams a stretch of edge gets, where they sit, the shared
// spark pool (order of IDs, reuse, growth, reset between games), the sparks' life cycle with time
// carried over from one state to the next, and how moves, colours and opacities reach the drawables;
// then the glow of a level object through its draggability, fades, destruction, moves and reset.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Code/LevelObjects/LevelObject.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Renderables/AnimatedSprite.h"
#include "Code/Renderables/DraggabilityLine.h"
#include "Code/Renderables/RectSprite.h"
#include "DrawingFixture.h"

// The fixture takes the class's name for the suite; inside this namespace `Line` is the class.
namespace draggability_glow {

using Particle = DraggabilityParticle;
using Line = ::DraggabilityLine;

constexpr int kBeamLayer = SpriteManager::LEVEL_OBJECT_DRAGGABILITY_BEAM;
constexpr int kParticleLayer = SpriteManager::LEVEL_OBJECT_DRAGGABILITY_PARTICLES;
constexpr double kEps = 1e-9;

class DraggabilityLine : public DrawingFixture {
protected:
    void SetUp() override {
        DrawingFixture::SetUp();
        Line::ResetClassState();
        std::filesystem::create_directories(root_ / "res" / "Textures" / "Animations");
        WritePng(Line::kHorizontalBeamFile, 16, 4);
        WritePng(Line::kVerticalBeamFile, 4, 16);
        WritePng(Particle::kSparkSheetFile, 32, 32);
        for (const char* arrow : {"LeftRightArrow", "UpDownArrow", "4WayArrow"}) {
            WritePng(std::string("Textures/") + arrow + ".png", 16, 16);
            WritePng(std::string("Textures/") + arrow + "_Disabled.png", 16, 16);
        }
        platform_->Rng().Seed(7);
        SetEmitter({100, 200}, {32, 64});
    }

    void TearDown() override {
        Line::ResetClassState();
        DrawingFixture::TearDown();
    }

    void SetEmitter(const Vec2D& pos, const Vec2D& size) {
        emitter_._m_v2dPos = pos;
        emitter_._m_VisualBoundingRect = Rect::New2Points(pos, pos + size);
    }
    void MoveEmitter(const Vec2D& by) {
        emitter_._m_v2dPos += by;
        emitter_._m_VisualBoundingRect.OffsetThis(by);
    }

    static IndexRecyclingArray<Particle>& Pool() { return *Line::GetParticleAlloc(); }
    static Particle& P(int id) { return *Pool().GetObject(id); }
    static Vec2D Centre(const Particle& p) { return p.GetSprite().GetPos() + p.GetSprite().GetSize() * 0.5; }
    const plat::Node& NodeOf(const Renderable& r) { return *Display().Get(r._m_DisplayObject); }

    // The particle begins a cycle now, born on its edge before any drift.
    static void BeginCycleNow(Particle& p) {
        p._m_nLifeCycleState = Particle::INVISIBLE;
        p._m_dCurrentStateTimer = 0;
        p._m_dCurrentStateDuration = 0;
        p.Update(0);
        ASSERT_EQ(p._m_nLifeCycleState, Particle::FADE_IN);
    }
    static void PutInState(Particle& p, Particle::ParticleLifeCycleState state, double duration,
                           double timer) {
        p._m_nLifeCycleState = state;
        p._m_dCurrentStateDuration = duration;
        p._m_dCurrentStateTimer = timer;
    }

    LevelObject emitter_{{0, 0}, LevelObject::NOT_DRAGGABLE};
};

// A plain object of the given size, built as every kind is, with its visuals.
class Block : public LevelObject {
public:
    Block(const Vec2D& pos, Draggability draggability, const Vec2D& size = v2dBlockSize)
        : LevelObject(pos, draggability) {
        SetRectsFromSize_(size);
        FinishConstruction_(draggability, true);
    }
};

Color NodeColor(const plat::Node& n) {
    return {n.r, n.g, n.b, n.a};
}

TEST_F(DraggabilityLine, ParticlesAndBeamsFollowTheLengthOfTheStretch) {
    // One particle per 12 units or part of them, one beam per 16 rounded halves up, at least one.
    // A stretch of no length (or a reversed one) gets nothing and divides by nothing.
    SetEmitter({0, 0}, {200, 32});
    const struct {
        double start, end;
        int particles;
        double cell;
        int beams;
    } cases[] = {
        {0, 32, 3, 32.0 / 3, 2}, {0, 40, 4, 10, 3},  {10, 18, 1, 8, 1}, {0, 4, 1, 4, 1},   {0, 24, 2, 12, 2},
        {0, 20, 2, 10, 1},       {0, 13, 2, 6.5, 1}, {5, 5, 0, 0, 0},   {20, 10, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << " to " << c.end);
        auto line = Line::New(emitter_, Line::TOP, Color::red, c.start, c.end);
        ASSERT_EQ(line->_m_vParticleIDs.size(), size_t(c.particles));
        EXPECT_EQ(line->_m_vBeamSprites.size(), size_t(c.beams));
        EXPECT_EQ(Sprites().GetNumRenderablesInLayer(kBeamLayer), c.beams);
        EXPECT_EQ(Pool().Size(), c.particles);
        for (int i = 0; i < c.particles; ++i) {
            const Particle& p = P(line->_m_vParticleIDs[size_t(i)]);
            EXPECT_NEAR(p._m_dRange, c.cell, kEps);
            EXPECT_NEAR(p._m_v2dBasePositionOffset.x, c.start + i * c.cell, kEps);
            EXPECT_EQ(p._m_v2dBasePositionOffset.y, 0);
            EXPECT_EQ(p._m_nLifeCycleState, Particle::INVISIBLE);
        }
        // Dealt in turn: 1, 2, 3, 1, ...
        for (int g = 0; g < Line::_m_nNumUpdateGroups; ++g) {
            std::vector<int> expected;
            for (size_t i = size_t(g); i < line->_m_vParticleIDs.size(); i += 3) {
                expected.push_back(line->_m_vParticleIDs[i]);
            }
            EXPECT_EQ(line->_m_vParticleUpdateGroups[size_t(g)], expected) << "group " << g + 1;
        }
        line->Update(0.1);  // an empty line updates without harm
    }
    EXPECT_EQ(Sprites().GetNumRenderablesInLayer(kParticleLayer), Line::_m_nNumInitialParticles);
}

TEST_F(DraggabilityLine, EachSidePlacesItsBeamsAndSparksAndDriftsAwayFromTheObject) {
    // Emitter at (100, 200), 32 wide and 64 high.
    const struct {
        Line::DraggabilityLineSide side;
        Vec2D origin;
        Vec2D firstBeam, secondBeam;  // upper-left corners
        Particle::ParticleOrientation orientation;
        Particle::ParticleDirection direction;
        Vec2D drift;
        int particles;
    } cases[] = {
        {Line::LEFT, {0, 0}, {99, 200}, {99, 216}, Particle::VERTICAL, Particle::NEGATIVE, {-1, 0}, 6},
        {Line::RIGHT, {32, 0}, {129, 200}, {129, 216}, Particle::VERTICAL, Particle::POSITIVE, {1, 0}, 6},
        {Line::TOP, {0, 0}, {100, 199}, {116, 199}, Particle::HORIZONTAL, Particle::NEGATIVE, {0, -1}, 3},
        {Line::BOTTOM, {0, 64}, {100, 261}, {116, 261}, Particle::HORIZONTAL, Particle::POSITIVE, {0, 1}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side);
        auto line = Line::New(emitter_, c.side, Color::green);
        ASSERT_EQ(line->_m_vParticleIDs.size(), size_t(c.particles));
        ASSERT_GE(line->_m_vBeamSprites.size(), 2u);
        EXPECT_EQ(line->_m_vBeamSprites[0]->GetPos(), c.firstBeam);
        EXPECT_EQ(line->_m_vBeamSprites[1]->GetPos(), c.secondBeam);

        Particle& last = P(line->_m_vParticleIDs.back());
        EXPECT_EQ(last._m_nOrientation, c.orientation);
        EXPECT_EQ(last._m_nMovementDirection, c.direction);
        const Vec2D along = c.orientation == Particle::VERTICAL ? Vec2D(0, 1) : Vec2D(1, 0);
        const Vec2D cellStart = c.origin + along * (last._m_dRange * (c.particles - 1));
        EXPECT_TRUE(last._m_v2dBasePositionOffset.ApproxEqual(cellStart)) << last._m_v2dBasePositionOffset;

        // Born on the edge within its own cell, then drifting outward at its speed.
        BeginCycleNow(last);
        const Vec2D born = Centre(last) - emitter_.GetPos() - cellStart;
        const double alongOffset = c.orientation == Particle::VERTICAL ? born.y : born.x;
        const double acrossOffset = c.orientation == Particle::VERTICAL ? born.x : born.y;
        EXPECT_GE(alongOffset, 0);
        EXPECT_LT(alongOffset, last._m_dRange);
        EXPECT_NEAR(acrossOffset, 0, kEps);
        EXPECT_TRUE(last.GetSprite().GetVisible());
        const double scale = last.GetSprite().GetScale().x;
        EXPECT_GE(scale, Particle::_m_dMinScale);
        EXPECT_LT(scale, Particle::_m_dMaxScale);
        EXPECT_EQ(last.GetSprite().GetScale().y, scale);

        const Vec2D before = Centre(last);
        last.Update(0.05);
        EXPECT_TRUE((Centre(last) - before).ApproxEqual(c.drift * (last._m_dCurrentSpeed * 0.05)));
    }
}

TEST_F(DraggabilityLine, PoolHandsOutTheLastFreedIdFirstAndGrowsOnlyWhenEmpty) {
    SetEmitter({0, 0}, {32, 32});
    EXPECT_EQ(Line::GetParticleAlloc(), nullptr) << "no pool before the first line";

    auto first = Line::New(emitter_, Line::LEFT, Color::red);
    EXPECT_EQ(first->_m_vParticleIDs, (std::vector<int>{400, 399, 398}));
    auto second = Line::New(emitter_, Line::RIGHT, Color::red);
    EXPECT_EQ(second->_m_vParticleIDs, (std::vector<int>{397, 396, 395}));

    // Given back in line order, so they come out again the other way round.
    first->Free();
    EXPECT_EQ(Pool().Size(), 3);
    auto third = Line::New(emitter_, Line::TOP, Color::red);
    EXPECT_EQ(third->_m_vParticleIDs, (std::vector<int>{398, 399, 400}));

    // Only when every pooled particle serves a line are new ones made, and they go into the layer.
    SetEmitter({0, 0}, {12 * 394, 32});
    auto huge = Line::New(emitter_, Line::TOP, Color::red);
    EXPECT_EQ(huge->_m_vParticleIDs.back(), 1);
    EXPECT_EQ(Pool().Size(), 400);
    EXPECT_EQ(Sprites().GetNumRenderablesInLayer(kParticleLayer), 400);
    SetEmitter({0, 0}, {32, 32});
    auto overflow = Line::New(emitter_, Line::BOTTOM, Color::red);
    EXPECT_EQ(overflow->_m_vParticleIDs, (std::vector<int>{401, 402, 403}));
    EXPECT_EQ(Sprites().GetNumRenderablesInLayer(kParticleLayer), 403);
    EXPECT_EQ(P(401)._m_nLifeCycleState, Particle::INVISIBLE);

    // Freeing never destroys: the sprites all stay in their layer.
    huge->Free();
    overflow->Free();
    EXPECT_EQ(Pool().Size(), 6);
    EXPECT_EQ(Sprites().GetNumRenderablesInLayer(kParticleLayer), 403);
}

TEST_F(DraggabilityLine, FreeGivesEverySparkBackAndRemovesTheBeams) {
    auto line = Line::New(emitter_, Line::RIGHT, Color::red);
    for (int frame = 0; frame < 120; ++frame) {
        line->Update(1.0 / 60);  // some sparks are shown and spinning when the line goes
    }
    const std::vector<int> ids = line->_m_vParticleIDs;
    EXPECT_EQ(Sprites().GetNumRenderablesInLayer(kBeamLayer), 4);

    line->Free();
    EXPECT_EQ(Sprites().GetNumRenderablesInLayer(kBeamLayer), 0);
    EXPECT_TRUE(line->_m_vBeamSprites.empty());
    EXPECT_EQ(Pool().Size(), 0);
    for (const int id : ids) {
        const Particle& p = P(id);
        EXPECT_FALSE(Pool().IsIDActive(id));
        EXPECT_EQ(p._m_nLifeCycleState, Particle::INACTIVE);
        EXPECT_EQ(p._m_pEmittingLevelObject, nullptr);
        EXPECT_FALSE(p.GetSprite().GetVisible());
        EXPECT_EQ(p.GetSprite().GetAlpha(), 0);
        EXPECT_FALSE(Display().IsPlaying(p.GetSprite()._m_DisplayObject));
    }
    line->Free();  // a second time finds nothing to give back
    EXPECT_EQ(Pool().Size(), 0);

    // A line dropped without Free gives its sparks back as well.
    { auto dropped = Line::New(emitter_, Line::LEFT, Color::red); }
    EXPECT_EQ(Pool().Size(), 0);
    EXPECT_EQ(Sprites().GetNumRenderablesInLayer(kBeamLayer), 0);
}

TEST_F(DraggabilityLine, ALineOutlivingAResetPoolLeavesTheNewPoolAlone) {
    // Bug class: a game torn down while its objects still hold lines must not free IDs of the next
    // game's pool.
    auto old = Line::New(emitter_, Line::TOP, Color::red);
    Line::ResetClassState();
    auto fresh = Line::New(emitter_, Line::TOP, Color::red);
    EXPECT_EQ(fresh->_m_vParticleIDs, (std::vector<int>{400, 399, 398}));
    old->SetAlpha(0.25);
    old->Update(1);
    old->Reset();
    old->Free();
    EXPECT_EQ(Pool().Size(), 3);
    for (const int id : fresh->_m_vParticleIDs) {
        EXPECT_EQ(P(id)._m_nLifeCycleState, Particle::INVISIBLE);
        EXPECT_EQ(P(id)._m_dCurrentStateTimer, 0);
        EXPECT_EQ(P(id).GetSprite().GetAlpha(), 0);
    }
}

TEST_F(DraggabilityLine, UpdateServesOneGroupInTurnWithThreeTimesTheStep) {
    SetEmitter({0, 0}, {40, 32});
    auto line = Line::New(emitter_, Line::TOP, Color::red);  // 4 particles: groups {1, 4}, {2}, {3}
    ASSERT_EQ(line->_m_vParticleIDs.size(), 4u);
    for (const int id : line->_m_vParticleIDs) {
        PutInState(P(id), Particle::INVISIBLE, 100, 0);
    }
    auto timers = [&] {
        std::vector<double> out;
        for (const int id : line->_m_vParticleIDs) {
            out.push_back(P(id)._m_dCurrentStateTimer);
        }
        return out;
    };
    const std::vector<std::vector<double>> expected = {
        {0.3, 0, 0, 0.3}, {0.3, 0.3, 0, 0.3}, {0.3, 0.3, 0.3, 0.3}, {0.6, 0.3, 0.3, 0.6}};
    for (size_t call = 0; call < expected.size(); ++call) {
        line->Update(0.1);
        const std::vector<double> got = timers();
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i], expected[call][i], kEps) << "call " << call + 1 << ", particle " << i + 1;
        }
    }
}

TEST_F(DraggabilityLine, LifeCycleCarriesTheOverrunIntoTheNextStates) {
    auto line = Line::New(emitter_, Line::TOP, Color::red);
    Particle& p = P(line->_m_vParticleIDs[0]);

    // 0.1 s left of the wait, 0.3 s given: the cycle begins and 0.2 s of the fade-in are past; the spark
    // drifts for the nested 0.2 s and again for the outer 0.3 s.
    PutInState(p, Particle::INVISIBLE, 0.5, 0.4);
    p.Update(0.3);
    const double fade = p._m_dCurrentCycleFadeInFadeOutDuration;
    ASSERT_GT(fade, 0.2) << "seed gives a fade time above the overrun";
    EXPECT_EQ(p._m_nLifeCycleState, Particle::FADE_IN);
    EXPECT_NEAR(p._m_dCurrentStateTimer, 0.2, kEps);
    EXPECT_NEAR(p.GetSprite().GetAlpha(), 0.2 / fade, kEps);
    EXPECT_NEAR(Centre(p).y, emitter_.GetPos().y - p._m_dCurrentSpeed * 0.5, kEps);
    EXPECT_TRUE(Display().IsPlaying(p.GetSprite()._m_DisplayObject));

    // The rest of the fade-in and into the hold: fully opaque.
    PutInState(p, Particle::FADE_IN, 0.3, 0.25);
    p.Update(0.05);
    EXPECT_EQ(p._m_nLifeCycleState, Particle::SOLID);
    EXPECT_EQ(p.GetSprite().GetAlpha(), 1);
    EXPECT_NEAR(p._m_dCurrentStateTimer, 0, kEps);
    EXPECT_GE(p._m_dCurrentStateDuration, Particle::_m_dMinSolidTime);
    EXPECT_LT(p._m_dCurrentStateDuration, Particle::_m_dMaxSolidTime);

    // Fading out runs from opaque to clear.
    PutInState(p, Particle::FADE_OUT, 0.4, 0);
    p.Update(0.1);
    EXPECT_NEAR(p.GetSprite().GetAlpha(), 0.75, kEps);

    // From the hold through the whole fade-out in one step: the cycle ends, the spark is invisible and
    // does not drift in any of the passes.
    p._m_dCurrentCycleFadeInFadeOutDuration = 0.3;
    PutInState(p, Particle::SOLID, 0.5, 0.45);
    const Vec2D before = Centre(p);
    p.Update(0.4);
    ASSERT_EQ(p._m_nLifeCycleState, Particle::INVISIBLE) << "seed gives a wait above 0.05 s";
    EXPECT_NEAR(p._m_dCurrentStateTimer, 0.05, kEps);
    EXPECT_EQ(p.GetSprite().GetAlpha(), 0);
    EXPECT_FALSE(p.GetSprite().GetVisible());
    EXPECT_FALSE(Display().IsPlaying(p.GetSprite()._m_DisplayObject));
    EXPECT_EQ(Centre(p), before);
}

TEST_F(DraggabilityLine, ServingSparksIgnoreActivateAndResetStartsEveryWaitAfresh) {
    auto line = Line::New(emitter_, Line::LEFT, Color::red);
    LevelObject other({0, 0}, LevelObject::NOT_DRAGGABLE);
    Particle& first = P(line->_m_vParticleIDs[0]);
    first.Activate(&other, {50, 50}, Particle::HORIZONTAL, Particle::POSITIVE, 99, 0, 0, 255);
    EXPECT_EQ(first._m_pEmittingLevelObject, &emitter_);
    EXPECT_EQ(first._m_v2dBasePositionOffset, Vec2D(0, 0));
    EXPECT_EQ(first._m_nOrientation, Particle::VERTICAL);
    EXPECT_EQ(first._m_dRange, 64.0 / 6);
    EXPECT_EQ(NodeOf(first.GetSprite()).b, 0);

    for (int frame = 0; frame < 90; ++frame) {
        line->Update(1.0 / 60);
    }
    line->Reset();
    for (const int id : line->_m_vParticleIDs) {
        const Particle& p = P(id);
        EXPECT_EQ(p._m_nLifeCycleState, Particle::INVISIBLE);
        EXPECT_EQ(p._m_dCurrentStateTimer, 0);
        EXPECT_GE(p._m_dCurrentStateDuration, Particle::_m_dMinInvisibleTime);
        EXPECT_LT(p._m_dCurrentStateDuration, Particle::_m_dMaxInvisibleTime);
        EXPECT_FALSE(p.GetSprite().GetVisible());
        EXPECT_EQ(p.GetSprite().GetAlpha(), 0);
    }

    // A pooled spark has no cycle to end and stays in the pool.
    line->Free();
    first.Reset();
    EXPECT_EQ(first._m_nLifeCycleState, Particle::INACTIVE);
}

TEST_F(DraggabilityLine, BeamsFollowTheEmitterOnceAndSparksStayWhereTheyWereBorn) {
    auto line = Line::New(emitter_, Line::BOTTOM, Color::red);
    Particle& p = P(line->_m_vParticleIDs[0]);
    BeginCycleNow(p);
    const Vec2D sparkBefore = Centre(p);
    std::vector<Vec2D> beamsBefore;
    for (const auto& beam : line->_m_vBeamSprites) {
        beamsBefore.push_back(beam->GetPos());
    }

    MoveEmitter({5, 0});
    line->OnEmitterPosChange();
    line->OnEmitterPosChange();  // no move since: nothing changes
    for (size_t i = 0; i < beamsBefore.size(); ++i) {
        EXPECT_EQ(line->_m_vBeamSprites[i]->GetPos(), beamsBefore[i] + Vec2D(5, 0)) << "beam " << i;
        const plat::Node& node = NodeOf(*line->_m_vBeamSprites[i]);
        EXPECT_EQ(node.x, beamsBefore[i].x + 5 + 8) << "the display follows too";
    }
    EXPECT_EQ(Centre(p), sparkBefore);

    // The next cycle begins at the emitter's new place.
    BeginCycleNow(p);
    EXPECT_GE(Centre(p).x, 105);
    EXPECT_LT(Centre(p).x, 105 + p._m_dRange);
    EXPECT_NEAR(Centre(p).y, 264, kEps);
}

TEST_F(DraggabilityLine, ColourAndOpacityReachBeamsAndSparks) {
    auto line = Line::New(emitter_, Line::LEFT, Color(255, 255, 0));
    auto rgb = [&](const Renderable& r) {
        const plat::Node& n = NodeOf(r);
        return Color(n.r, n.g, n.b, n.a);
    };
    std::vector<const Renderable*> beams, sparks;
    for (const auto& beam : line->_m_vBeamSprites) {
        beams.push_back(beam.get());
    }
    for (const int id : line->_m_vParticleIDs) {
        sparks.push_back(&P(id).GetSprite());
    }
    for (const Renderable* r : beams) {
        EXPECT_EQ(rgb(*r), Color(255, 255, 0));
        EXPECT_NEAR(r->GetAlpha(), Line::kBeamAlpha, kEps);
    }
    for (const Renderable* r : sparks) {
        EXPECT_EQ(rgb(*r), Color(255, 255, 0));
    }

    line->SetColor(Color(77, 77, 0));
    line->SetPartciclesAlpha(0.3);
    for (const Renderable* r : beams) {
        EXPECT_EQ(rgb(*r), Color(77, 77, 0));
        EXPECT_NEAR(r->GetAlpha(), Line::kBeamAlpha, kEps) << "particle opacity leaves the beams alone";
    }
    for (const Renderable* r : sparks) {
        EXPECT_EQ(rgb(*r), Color(77, 77, 0));
        EXPECT_NEAR(r->GetAlpha(), 0.3, kEps);
    }

    line->SetAlpha(0.5);
    for (const Renderable* r : beams) {
        EXPECT_NEAR(r->GetAlpha(), 0.5, kEps);
    }
    for (const Renderable* r : sparks) {
        EXPECT_NEAR(r->GetAlpha(), 0.5, kEps);
    }
}

TEST_F(DraggabilityLine, ADraggableObjectGlowsAlongTheSidesItSlidesAcross) {
    using Side = std::pair<Particle::ParticleOrientation, Particle::ParticleDirection>;
    const Side left{Particle::VERTICAL, Particle::NEGATIVE}, right{Particle::VERTICAL, Particle::POSITIVE};
    const Side top{Particle::HORIZONTAL, Particle::NEGATIVE},
        bottom{Particle::HORIZONTAL, Particle::POSITIVE};
    const struct {
        LevelObject::Draggability draggability;
        std::vector<Side> sides;  // in the order made
        Color color, disabledColor;
    } cases[] = {
        {LevelObject::HORIZONTAL, {left, right}, {255, 0, 0}, {77, 0, 0}},
        {LevelObject::VERTICAL, {top, bottom}, {0, 255, 0}, {0, 77, 0}},
        {LevelObject::FREE_MOVEMENT, {left, right, top, bottom}, {255, 255, 0}, {77, 77, 0}},
        {LevelObject::NOT_DRAGGABLE, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "draggability " << c.draggability);
        Block block({40, 80}, c.draggability);
        ASSERT_EQ(block._m_vDraggabilityLines.size(), c.sides.size());
        EXPECT_EQ(Pool().Size(), int(3 * c.sides.size()));
        EXPECT_EQ(Sprites().GetNumRenderablesInLayer(kBeamLayer), int(2 * c.sides.size()));
        for (size_t i = 0; i < c.sides.size(); ++i) {
            const auto& line = block._m_vDraggabilityLines[i];
            const Particle& first = P(line->_m_vParticleIDs[0]);
            EXPECT_EQ(Side(first._m_nOrientation, first._m_nMovementDirection), c.sides[i]) << "line " << i;
            // New objects start disabled: the dim colour and no sparks.
            for (const auto& beam : line->_m_vBeamSprites) {
                EXPECT_EQ(NodeColor(NodeOf(*beam)), c.disabledColor);
            }
            for (const int id : line->_m_vParticleIDs) {
                EXPECT_EQ(NodeColor(NodeOf(P(id).GetSprite())), c.disabledColor);
                EXPECT_EQ(P(id).GetSprite().GetAlpha(), 0);
            }
        }
        block.SetEnabled(true, 0, true);
        for (const auto& line : block._m_vDraggabilityLines) {
            EXPECT_EQ(NodeColor(NodeOf(*line->_m_vBeamSprites[0])), c.color);
            EXPECT_EQ(P(line->_m_vParticleIDs[0]).GetSprite().GetAlpha(), 1);
        }
        block.Free();
        EXPECT_EQ(Pool().Size(), 0);
        EXPECT_EQ(Sprites().GetNumRenderablesInLayer(kBeamLayer), 0);
    }
}

TEST_F(DraggabilityLine, EnableAndDisableFadesCarryTheGlowBetweenItsColours) {
    Block block({40, 80}, LevelObject::HORIZONTAL);
    auto lineColor = [&](size_t line) {
        return NodeColor(NodeOf(*block._m_vDraggabilityLines[line]->_m_vBeamSprites[0]));
    };
    // Spark i of a line waits for update call i + 1, so until then only the fade sets its opacity.
    auto untouchedSparkAlpha = [&](size_t line, size_t spark) {
        return P(block._m_vDraggabilityLines[line]->_m_vParticleIDs[spark]).GetSprite().GetAlpha();
    };

    Particle& firstSpark = P(block._m_vDraggabilityLines[0]->_m_vParticleIDs[0]);
    PutInState(firstSpark, Particle::INVISIBLE, 100, 0);

    block.SetEnabled(true, 0.5, true);
    EXPECT_EQ(lineColor(0), Color(77, 0, 0));
    EXPECT_EQ(untouchedSparkAlpha(0, 1), 0);
    // A quarter in, the colour is three quarters of the way back to the dim one.
    block.UpdateVisuals(0.125);
    EXPECT_EQ(lineColor(0), Color(121.5, 0, 0));
    EXPECT_NEAR(untouchedSparkAlpha(0, 1), 0.25, kEps);
    // Enabled at once, so the glow runs during the fade: the first spark took the triple step.
    EXPECT_NEAR(firstSpark._m_dCurrentStateTimer, 0.375, kEps);
    block.UpdateVisuals(0.125);
    for (size_t line = 0; line < 2; ++line) {
        EXPECT_EQ(lineColor(line), Color(166, 0, 0)) << "halfway between dim and full red";
        EXPECT_EQ(NodeColor(NodeOf(P(block._m_vDraggabilityLines[line]->_m_vParticleIDs[2]).GetSprite())),
                  Color(166, 0, 0));
        EXPECT_NEAR(untouchedSparkAlpha(line, 2), 0.5, kEps);
        EXPECT_NEAR(block._m_vDraggabilityLines[line]->_m_vBeamSprites[0]->GetAlpha(), Line::kBeamAlpha,
                    kEps);
    }
    EXPECT_NEAR(firstSpark._m_dCurrentStateTimer, 0.375, kEps) << "not its group's turn";
    block.UpdateVisuals(0.25);
    EXPECT_EQ(block._m_nEnableTransitionState, LevelObject::ENABLED);
    EXPECT_EQ(lineColor(1), Color(255, 0, 0));

    // Disabling at the end of the fade: the glow keeps running until then, and then stands still.
    block.SetEnabled(false, 0.5, false);
    EXPECT_EQ(lineColor(0), Color(255, 0, 0));
    EXPECT_EQ(untouchedSparkAlpha(0, 1), 1);
    block.UpdateVisuals(0.5);
    EXPECT_FALSE(block._m_bEnabled);
    EXPECT_EQ(lineColor(0), Color(77, 0, 0));
    std::vector<double> timers;
    for (const auto& line : block._m_vDraggabilityLines) {
        for (const int id : line->_m_vParticleIDs) {
            EXPECT_EQ(P(id).GetSprite().GetAlpha(), 0);
            timers.push_back(P(id)._m_dCurrentStateTimer);
        }
    }
    for (int i = 0; i < 3; ++i) {
        block.UpdateVisuals(0.1);
    }
    std::vector<double> after;
    for (const auto& line : block._m_vDraggabilityLines) {
        for (const int id : line->_m_vParticleIDs) {
            after.push_back(P(id)._m_dCurrentStateTimer);
        }
    }
    EXPECT_EQ(after, timers);
}

TEST_F(DraggabilityLine, TheGlowFollowsMovesFadesOutWithTheObjectAndComesBackOnReset) {
    Block block({40, 80}, LevelObject::VERTICAL);  // disabled: its sparks stand still
    const Vec2D beamAt = block._m_vDraggabilityLines[1]->_m_vBeamSprites[0]->GetPos();
    EXPECT_EQ(beamAt, Vec2D(40, 80 + 32 - 3));

    // Two moves in a frame move the beams once, at the frame's visual step.
    block.Translate({5, 0});
    block.Translate({5, 0});
    EXPECT_EQ(block._m_vDraggabilityLines[1]->_m_vBeamSprites[0]->GetPos(), beamAt);
    block.SetVisualsToPosition();
    EXPECT_EQ(block._m_vDraggabilityLines[1]->_m_vBeamSprites[0]->GetPos(), beamAt + Vec2D(10, 0));

    block.FadeOutAndDestroy(1);
    block.UpdateVisuals(0.5);
    for (const auto& line : block._m_vDraggabilityLines) {
        EXPECT_NEAR(line->_m_vBeamSprites[0]->GetAlpha(), 0.5, kEps);
        EXPECT_NEAR(P(line->_m_vParticleIDs[0]).GetSprite().GetAlpha(), 0.5, kEps);
    }
    block.UpdateVisuals(0.5);
    EXPECT_TRUE(block._m_bDestroyed);
    EXPECT_TRUE(block._m_vDraggabilityLines.empty());
    EXPECT_EQ(Pool().Size(), 0);
    EXPECT_EQ(Sprites().GetNumRenderablesInLayer(kBeamLayer), 0);

    // Back at the reset position with fresh lines in the look of its state.
    block.Reset();
    ASSERT_EQ(block._m_vDraggabilityLines.size(), 2u);
    EXPECT_EQ(Pool().Size(), 6);
    EXPECT_EQ(block._m_vDraggabilityLines[1]->_m_vBeamSprites[0]->GetPos(), beamAt);
    EXPECT_EQ(NodeColor(NodeOf(*block._m_vDraggabilityLines[1]->_m_vBeamSprites[0])), Color(0, 77, 0));

    // A reset of a standing object starts every spark's wait afresh.
    block.SetEnabled(true, 0, true);
    for (int i = 0; i < 30; ++i) {
        block.UpdateVisuals(1.0 / 30);
    }
    block.Reset();
    for (const auto& line : block._m_vDraggabilityLines) {
        for (const int id : line->_m_vParticleIDs) {
            EXPECT_EQ(P(id)._m_nLifeCycleState, Particle::INVISIBLE);
            EXPECT_EQ(P(id)._m_dCurrentStateTimer, 0);
        }
    }

    // A new draggability replaces the lines; without a rebuild the object has none.
    block.SetDraggability(LevelObject::HORIZONTAL);
    EXPECT_EQ(block._m_vDraggabilityLines.size(), 2u);
    EXPECT_EQ(P(block._m_vDraggabilityLines[0]->_m_vParticleIDs[0])._m_nOrientation, Particle::VERTICAL);
    EXPECT_EQ(Pool().Size(), 6);
    block.SetDraggability(LevelObject::FREE_MOVEMENT, false);
    EXPECT_TRUE(block._m_vDraggabilityLines.empty());
    EXPECT_EQ(Pool().Size(), 0);
}

}  // namespace draggability_glow
