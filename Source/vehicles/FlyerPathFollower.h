// FlyerPathFollower: the switch of a flyer's path following. Its flag bit 3
// (kEnabled) lets it fly; "EnableFlyerPath" switches it for every follower
// of a path by the path's name hash (EntityPathFollower keeps the hash of
// the path it holds).
//
//   FlyerPathFollower f(HashName("tst1_flight"));
//   EnableFlyerPathFollowers(HashName("tst1_flight"), true);   // f.GetFlags() & kEnabled
//
// Followers are listed while they exist (at most 256). Main thread only.
#pragma once

#include <cstdint>

class FlyerPathFollower {
public:
    static constexpr uint32_t kEnabled = 1u << 3;
    static constexpr int kMaxFollowers = 256;

    explicit FlyerPathFollower(uint32_t pathHash);
    ~FlyerPathFollower();
    FlyerPathFollower(const FlyerPathFollower&) = delete;
    FlyerPathFollower& operator=(const FlyerPathFollower&) = delete;

    uint32_t GetPathHash() const { return path_; }
    uint32_t GetFlags() const { return flags_; }
    void SetFlags(uint32_t flags) { flags_ = flags; }

protected:
    void SetPathHash(uint32_t pathHash) { path_ = pathHash; }

private:
    uint32_t path_;
    uint32_t flags_ = 0;
};

// Sets (on) or clears flag bit 3 of every follower of the path.
void EnableFlyerPathFollowers(uint32_t pathHash, bool on);
