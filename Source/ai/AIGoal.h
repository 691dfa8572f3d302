// AI::AIGoal: one weighted objective of a team (conquer posts, destroy or
// defend something, deathmatch, take or guard a flag, follow somebody). The
// goal manager spreads the team's bots over its goals by weight; each goal
// orders its idle members (one UnitCommand that replaces the queue) and
// chooses the post a member respawns at. Goals come from the pool "AIGoal".
//
//   AI::AIGoal* g = manager->AddGoal(3.0f, 1, AI::AIGoal::kConquest, nullptr);
//   g->SetEnabled(false);     // members are told to wait and let go
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "base/KtlList.h"
#include "base/NameHash.h"

class Character;
class CommandPost;
class MemoryPool;
class UnitController;
struct UnitCommand;

namespace AI {

class AIGoal {
public:
    static constexpr uint32_t kTypeId = HashName("AIGoal");
    enum Kind : int32_t {
        kConquest = 1,
        kDestroy = 2,
        kDefend = 3,
        kDeathmatch = 4,
        kFlagOffence = 5,
        kFlagDefence = 6,
        kFollow = 7,
    };

    AIGoal(float weight, int32_t team) : weight_(weight), team_(static_cast<uint8_t>(team)) {}
    AIGoal(const AIGoal&) = delete;
    AIGoal& operator=(const AIGoal&) = delete;

    virtual bool IsKindOf(uint32_t typeId) const { return typeId == kTypeId; }
    virtual uint32_t GetTypeId() const { return kTypeId; }
    virtual const char* GetTypeName() const { return "AIGoal"; }
    // Lets every member go (without orders).
    virtual ~AIGoal();
    // Takes the character from its previous goal and links it at the end.
    virtual void AddMember(Character* character);
    // Orders every member whose unit is idle or whose agent finished.
    virtual void Update();
    // A post of the team weighted by the posts' spawn weights; null on a network client or without one.
    virtual CommandPost* PickSpawnPost(Character* character);
    virtual void AssignOrders(Character*) {}

    void RemoveMember(Character* character);
    // Switching an enabled goal off disbands it.
    void SetEnabled(bool on);
    // Every member with a unit controller is told to wait; the list empties.
    void Disband();
    bool IsEnabled() const { return enabled_ != 0; }
    int32_t GetTeam() const { return team_; }
    float GetWeight() const { return weight_; }
    int32_t GetMemberCount() const { return memberCount_; }
    KtlList<Character>& GetMembers() { return members_; }
    bool HasMember(const Character* character) const;

    // The unit controller of the character's current controllable (null: none).
    static UnitController* ControllerOf(const Character* character);
    // The command replaces the member's queue (a member without a unit controller gets nothing).
    static void Order(Character* character, const UnitCommand& command);

    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static MemoryPool& GetPool();

private:
    KtlList<Character> members_;
    int32_t memberCount_ = 0;
    float weight_;
    uint8_t enabled_ = 1;
    uint8_t team_;
};

}  // namespace AI
