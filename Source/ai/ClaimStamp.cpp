/*
 * Stores a claimer with a mission time that IsClaimed compares against now.
 */
#include "Source/ai/ClaimStamp.h"

#include "Source/core/MissionSession.h"
#include "Source/objects/GameObject.h"

void ClaimStamp::Init() {
    claimer_.Clear();
    time_ = kNever;
}

void ClaimStamp::Claim(GameObject* claimer) {
    claimer_.Set(claimer);
    time_ = GetMissionTime();
}

bool ClaimStamp::IsClaimed(float timeout) const {
    return GetMissionTime() < time_ + (timeout < 0.0f ? kDefaultTimeout : timeout);
}

// The timeout still comes on top: ExtendTo(5) with the default reads claimed for 7 s.
void ClaimStamp::ExtendTo(float seconds) { time_ = GetMissionTime() + seconds; }
