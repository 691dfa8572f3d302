/*
 * Moves entries between a pool and a drawn list so that a drawn entry stays out until the pool
 * runs empty. Draw takes from the pool and notes the pair behind drawnStart_. Reset moves that
 * mark to the end, and the Add calls that follow search in front of it to tell seen pairs from new
 * ones.
 */
#include "Source/hud/LoadShuffleBag.h"

#include <utility>

LoadShuffleBag::LoadShuffleBag(uint32_t seed) : seed_(seed) {}

void LoadShuffleBag::Reset() {
    poolCount_ = 0;
    drawnStart_ = drawnEnd_;
}

void LoadShuffleBag::Add(uint32_t key, uint32_t value) {
    const Pair pair{key, value};
    for (int i = 0; i < drawnStart_; ++i) {
        if (!(drawn_[i] == pair)) continue;
        // With drawnStart_ at 3, a match at index 0 trades places with index 2 and the mark drops
        // to 2, which puts the pair in the current round.
        std::swap(drawn_[i], drawn_[drawnStart_ - 1]);
        --drawnStart_;
        return;
    }
    if (poolCount_ < kCapacity) pool_[poolCount_++] = pair;
}

uint32_t LoadShuffleBag::NextRandom() {
    seed_ = seed_ * 1664525u + 1013904223u;
    const uint32_t first = seed_;
    seed_ = seed_ * 1664525u + 1013904223u;
    // The low bits of such a generator repeat with short periods, so the upper halves of two steps
    // are joined.
    return (seed_ >> 16) * 65536u + (first >> 16);
}

uint32_t LoadShuffleBag::Draw() {
    if (poolCount_ == 0) {
        for (int i = drawnStart_; i < drawnEnd_; ++i) pool_[poolCount_++] = drawn_[i];
        drawnEnd_ = drawnStart_;
        if (poolCount_ == 0) return 0;
    }
    const int index = static_cast<int>(NextRandom() % static_cast<uint32_t>(poolCount_));
    const Pair pair = pool_[index];
    if (drawnEnd_ == kCapacity && drawnStart_ > 0) {
        // Full: the oldest pair drawn before the current round makes room.
        for (int i = 1; i < drawnEnd_; ++i) drawn_[i - 1] = drawn_[i];
        --drawnStart_;
        --drawnEnd_;
    }
    if (drawnEnd_ < kCapacity) drawn_[drawnEnd_++] = pair;
    pool_[index] = pool_[--poolCount_];
    return pair.value;
}

void LoadShuffleBag::Clear() { poolCount_ = drawnStart_ = drawnEnd_ = 0; }
