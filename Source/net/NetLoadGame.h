// The load step after a network mission has loaded: every machine holding a
// slot reports "loaded" to the host every 0.1 s; the host repeats the load
// info (who plays, who has loaded, its tick) to each player every 0.2 s, at
// most eight an update, until everybody has loaded (then 0.3 s more), or
// drops those still loading after 60 s of network time. A client is done
// when a load info shows everybody loaded (its tick clock starts 4 ticks
// after the host's) or after 60 s, when it gives up on the host.
//
//   CreateNetLoadGame(IsNetParticipant());   // at the end of the level load
//   each networked frame: if (!NetLoadGameComplete()) ...   // steps it; deleted once done
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/net/NetSessionSteps.h"

class CNetLoadGame : public NetLoadGame {
public:
    explicit CNetLoadGame(bool host);
    void Update() override;
    bool IsDone() override { return done_; }
    bool WasLoadInfoSeen() override { return seen_; }

    uint64_t GetLoadedMask() const { return loaded_; }
    bool IsAllLoaded() const { return allLoaded_; }

private:
    void SendLoadInfos(float now);
    uint64_t InUseMask() const;

    bool host_ = false;
    bool done_ = false;
    bool seen_ = false;
    float nextLoaded_ = 0.0f;
    uint64_t loaded_ = 0;
    bool allLoaded_ = false;
    float finish_ = 0.0f;
    float lastSent_[64] = {};
};
