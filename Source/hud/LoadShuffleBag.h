// LoadShuffleBag: draws {key, value} pairs at random without repeating one
// until every pair of the pool was drawn. The loading screen keeps two, one
// of hint keys and one of screen variants; Reset keeps the pairs drawn so
// far, so pairs added again after a Reset come back only once the others
// were shown.
//
//   bag.Reset();                       // at every show of the loading screen
//   bag.Add(0, HashName("tst.hint.1"));
//   uint32_t hint = bag.Draw();        // 0 when the bag holds nothing
//
// Main thread only.
#pragma once

#include <cstdint>

class LoadShuffleBag {
public:
    static constexpr int kCapacity = 200;

    struct Pair {
        uint32_t key = 0;
        uint32_t value = 0;
        bool operator==(const Pair& o) const { return key == o.key && value == o.value; }
    };

    explicit LoadShuffleBag(uint32_t seed);

    // Pool emptied; the pairs drawn in the current round count as drawn before.
    void Reset();
    // A pair drawn before the current round rejoins the current round (it
    // returns at the next refill); any other pair joins the pool while it
    // holds fewer than 200.
    void Add(uint32_t key, uint32_t value);
    // The value of a pair drawn from the pool, refilled from the current
    // round's drawn pairs when empty; 0 when there is nothing to draw.
    uint32_t Draw();
    // Pool and drawn lists emptied.
    void Clear();

    int PoolCount() const { return poolCount_; }

private:
    uint32_t NextRandom();

    Pair pool_[kCapacity];
    int poolCount_ = 0;
    Pair drawn_[kCapacity];
    int drawnStart_ = 0;   // drawn_[0, start): drawn before the last Reset
    int drawnEnd_ = 0;     // drawn_[start, end): drawn in the current round
    uint32_t seed_;
};
