#pragma once
// Where a room's load takes its random choices from. The game draws them from the platform's seeded
// generator; the room checker scripts them, to force each choice of a room in turn.

#include <vector>

namespace plat {
class Random;
}

class RoomDraws {
public:
    virtual ~RoomDraws() = default;

    // Whether content with that load probability is made. A movement group draws even when it is
    // certain (drawsWhenCertain), a single object does not.
    virtual bool Loads(double probability, bool drawsWhenCertain) = 0;
    // The option a random group takes next: one not yet picked, the weights' share of weightLeft.
    // picksLeft counts this pick and those still to come in the group.
    virtual int PickOption(const std::vector<double>& weights, const std::vector<bool>& picked,
                           double weightLeft, int picksLeft) = 0;
    // A whole number from lo to hi, both included: a random offset or extra length.
    virtual int WholeNumber(int lo, int hi) = 0;

    // The source loads draw from now: the one set by the innermost live Scope, else the platform's.
    static RoomDraws& Current();

    // Makes the draws the current source for as long as it lives.
    class Scope {
    public:
        explicit Scope(RoomDraws& draws);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        RoomDraws* previous_;
    };
};

// The shipped draws: from a generator (the platform's when none is given), in the calls the rooms
// have always made, so that a seed keeps giving its room.
class GeneratorRoomDraws final : public RoomDraws {
public:
    explicit GeneratorRoomDraws(plat::Random* rng = nullptr) : rng_(rng) {}
    bool Loads(double probability, bool drawsWhenCertain) override;
    int PickOption(const std::vector<double>& weights, const std::vector<bool>& picked, double weightLeft,
                   int picksLeft) override;
    int WholeNumber(int lo, int hi) override;

private:
    plat::Random& Rng();
    plat::Random* rng_;
};
