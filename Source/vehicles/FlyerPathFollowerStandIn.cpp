// Stand-in for the flyers' path followers until vehicles are built: followers are listed with their path and flags; none moves a flyer.
#include "Source/vehicles/FlyerPathFollower.h"

#include "base/Log.h"

namespace {
FlyerPathFollower* s_followers[FlyerPathFollower::kMaxFollowers] = {};
int s_count = 0;
bool s_said = false;
}  // namespace

FlyerPathFollower::FlyerPathFollower(uint32_t pathHash) : path_(pathHash) {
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
    if (!s_said) {
        SK_LOG(LOG_INFORM, "flyer paths: followers are switched, no flyer flies a path yet");
        s_said = true;
    }
    for (int i = 0; i < s_count; ++i) {
        FlyerPathFollower* f = s_followers[i];
        if (f->GetPathHash() != pathHash) continue;
        f->SetFlags(on ? (f->GetFlags() | FlyerPathFollower::kEnabled) : (f->GetFlags() & ~FlyerPathFollower::kEnabled));
    }
}
