// HUD::ObjectiveList ("ObjectiveList"): the on-screen list of the mission's
// objectives for one local player's team, a group (HudElementGroup.h) whose
// "Rect" is the list's box. Active objectives show yellow, completed ones
// grey; the newest objectives that fit the box are shown, drawn top-down in
// the order they were added, with an 8-pixel margin and 2 pixels between.
//
//   ObjectiveList("player1objectives")      // the name picks the local player: player1..4objectives
//   {
//       Rect(0.400000, 0.300000, "Left", "Top", "Viewport")
//       Position(0.020000, 0.300000, 0.000000, "Viewport")
//   }
//
// Every list registers itself with the objective registry
// (NetObjectiveServices.h), which forwards the mission's objective calls and
// owns the lists it registered (clearing it deletes them); a list it refused
// belongs to the HUD. Readers iterate with BeginIteration/GetCurrent/Advance.
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/interface/RedTextElement.h"
#include "Source/hud/HudElementGroup.h"
#include "Source/net/NetObjectiveServices.h"
#include "base/KtlList.h"
#include "base/NameHash.h"

class Character;

namespace HUD {

class ObjectiveList : public ElementGroup, public NetObjectiveList {
public:
    class Factory;

    static constexpr int kAdded = 1;
    static constexpr int kActive = 2;
    static constexpr int kComplete = 3;
    static constexpr uint32_t kActiveColour = 0xFFDFDF20u;
    static constexpr uint32_t kCompleteColour = 0xFF808080u;
    static constexpr uint32_t kFontHash = HashName("gamefont_small");

    struct Objective {
        int32_t team = 0;
        int32_t state = kAdded;
        RedTextElement text;
        uint32_t key = 0;
        uint32_t target = 0;
        KtlList<Objective>::Node link{this};
    };

    ObjectiveList(const char* name, InitCallback callback, void* context);
    ~ObjectiveList() override;

    // NetObjectiveList: what the registry forwards.
    int32_t GetListId() const override { return player_; }
    void AddObjective(uint32_t key, uint32_t target, int32_t team) override;
    int32_t GetObjectiveState(uint32_t key) const override;
    void SetObjectiveState(uint32_t key, int32_t state) override;
    uint32_t GetActiveTarget() const override;

    Objective* FindObjective(uint32_t key) const;
    int GetObjectiveCount() const { return count_; }
    int GetPlayerIndex() const { return player_; }
    // The list's local player's character while a mission has characters, else null.
    Character* GetPlayer() const;
    void Update(float dt) override;
    // Shows, colours and places the objectives of the player's team.
    void Layout();
    // Every objective deleted (mission start).
    void RemoveAllObjectives();

    void BeginIteration() { cursor_ = objectives_.First(); }
    Objective* GetCurrent() const { return cursor_ != nullptr ? cursor_->object : nullptr; }
    void Advance() {
        if (cursor_ != nullptr && cursor_->object != nullptr) cursor_ = cursor_->next;
    }

    // The list of a local player (0 to 3), null when none exists.
    static ObjectiveList* FindForPlayer(int player);
    // The list's player from its name hash: player1objectives to player4objectives, else 0.
    static int PlayerFromName(uint32_t nameHash);
    // Forgets the lists lying in [begin, end) (level discard).
    static void ForgetIn(const void* begin, const void* end);

private:
    KtlList<Objective> objectives_;
    int32_t count_ = 0;
    KtlList<Objective>::Node* cursor_ = nullptr;
    int32_t player_ = 0;
    int32_t lastTeam_ = -1;
    float boxWidth_ = 0.0f;
    float boxHeight_ = 0.0f;
};

class ObjectiveList::Factory : public ElementGroupBase::Factory {
public:
    Factory();
    Item* Create(const char* name, InitCallback callback, void* context) override;
};

}  // namespace HUD
