/*
 * Keeps a dense, unordered list of the existing followers, so that a path's flyers can be switched
 * by its name hash. Followers enter on construction and leave on destruction or when their level
 * heap is discarded.
 */
#include "Source/vehicles/FlyerPathFollower.h"

#include "base/MemHeap.h"

namespace {
FlyerPathFollower* s_followers[FlyerPathFollower::kMaxFollowers] = {};
int s_count = 0;

// Followers made in a discarded level heap leave the list with it.
void ForgetFollowersIn(const void* begin, const void* end) {
    int kept = 0;
    for (int i = 0; i < s_count; ++i)
        if (!LiesInSpan(s_followers[i], begin, end)) s_followers[kept++] = s_followers[i];
    for (int i = kept; i < s_count; ++i) s_followers[i] = nullptr;
    s_count = kept;
}
}  // namespace

FlyerPathFollower::FlyerPathFollower(uint32_t pathHash) : path_(pathHash) {
    // The static makes the first follower register the hook, once for the whole run.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&ForgetFollowersIn);
    (void)s_hooked;
    // A follower beyond the limit still works but is unlisted, so EnableFlyerPathFollowers does
    // not reach it.
    if (s_count < kMaxFollowers) s_followers[s_count++] = this;
}

FlyerPathFollower::~FlyerPathFollower() {
    for (int i = 0; i < s_count; ++i)
        if (s_followers[i] == this) {
            s_followers[i] = s_followers[--s_count];
            s_followers[s_count] = nullptr;
            return;
        }
}

void EnableFlyerPathFollowers(uint32_t pathHash, bool on) {
    for (int i = 0; i < s_count; ++i) {
        FlyerPathFollower* f = s_followers[i];
        if (f->GetPathHash() != pathHash) continue;
        f->SetFlags(on ? (f->GetFlags() | FlyerPathFollower::kEnabled) : (f->GetFlags() & ~FlyerPathFollower::kEnabled));
    }
}
