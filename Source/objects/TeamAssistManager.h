// Team assist requests: a canned radio message (kinds 0..7) shown on this
// machine marks its sender on the map of the sender's team for five seconds,
// with the kind's icon, and the sender's unit speaks the matching chatter.
// One manager per mission, a task that ages the requests.
//
//   CreateTeamAssistManager();                       // end of mission loading
//   if (CanReceiveRequest(local, kind)) GetTeamAssistManager()->AddRequest(kind, sender);
//   DestroyTeamAssistManager();                      // mission end
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/Thread.h"

class Character;
class GameObject;
class MemoryPool;

class TeamAssistManager : public Thread {
public:
    static constexpr int kKinds = 8;
    static constexpr float kLifetime = 5.0f;

    TeamAssistManager();
    ~TeamAssistManager() override;

    // A request of the kind (0..7; others are refused with a debug line) from the sender.
    void AddRequest(int32_t kind, Character* sender);
    bool Run(float dt) override;

    int CountRequests() const;
    // The icon of a kind's marker; 0 outside 0..7.
    static uint32_t IconOf(int32_t kind);

private:
    struct Request;
    static MemoryPool& Pool();
    void FreeFrom(Request** link);
    Request* first_ = nullptr;
};

// False when the character is a hero and the kind is 1 or 3 (a local hero
// neither sees nor marks those); true otherwise, also for kind -1 (free text).
bool CanReceiveRequest(const Character* character, int32_t kind);
// The mission's manager; null outside a mission.
TeamAssistManager* GetTeamAssistManager();
