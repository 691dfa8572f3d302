/*
 * Keeps one local player's mission objectives and lays their texts out in a box. AddObjective and
 * SetObjectiveState change the list, run Layout and then, on the sending side of a network game,
 * pass the change on. Update runs Layout again when the player's team or the box size changes.
 * Each Objective holds its own text element and list link, so it must leave both the list and the
 * group before it is deleted.
 */
#include "Source/hud/HudObjectiveList.h"

#include <new>

#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/objects/Character.h"
#include "base/Localize.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace HUD {

namespace {

constexpr int kPlayers = 4;
// Holds the first list made for each player. The entries don't own their lists; the destructor and
// ForgetIn clear them.
ObjectiveList* s_byPlayer[kPlayers] = {};

// The host or a single-machine game tells the players of a network game.
bool SendsObjectiveMessages() { return IsNetworkGame() && !IsMultiplayerClient(); }

}  // namespace

ObjectiveList::Factory::Factory() { SetKindWord("ObjectiveList"); }

Item* ObjectiveList::Factory::Create(const char* name, InitCallback callback, void* context) {
    return Made(new (std::nothrow) ObjectiveList(name, callback, context));
}

int ObjectiveList::PlayerFromName(uint32_t nameHash) {
    switch (nameHash) {
    case HashName("player2objectives"): return 1;
    case HashName("player3objectives"): return 2;
    case HashName("player4objectives"): return 3;
    default: return 0;
    }
}

ObjectiveList::ObjectiveList(const char* name, InitCallback callback, void* context)
    : ElementGroup(Deferred{}, name), player_(PlayerFromName(HashName(name))) {
    // Acceptance is read from the registry's count, which must therefore be taken on both sides of
    // the registration.
    const int before = GetObjectiveListCount();
    RegisterObjectiveList(this);
    // A list the registry took is the registry's to delete.
    if (GetObjectiveListCount() > before) SetElementFlag(kFlagOwnedByHud, false);
    // A later list for the same player doesn't replace the first, so FindForPlayer keeps returning
    // the earlier one.
    if (s_byPlayer[player_] == nullptr) s_byPlayer[player_] = this;
    Show(false);
    // Runs last, so the callback gets a list that is registered and hidden, and can change either.
    if (callback != nullptr) callback(this, context);
}

ObjectiveList::~ObjectiveList() {
    RemoveAllObjectives();
    if (s_byPlayer[player_] == this) s_byPlayer[player_] = nullptr;
    ReleaseGroup();
}

ObjectiveList* ObjectiveList::FindForPlayer(int player) {
    return player >= 0 && player < kPlayers ? s_byPlayer[player] : nullptr;
}

void ObjectiveList::ForgetIn(const void* begin, const void* end) {
    // Clears just the table entries; the lists themselves are neither read nor destroyed.
    for (ObjectiveList*& list : s_byPlayer)
        if (LiesInSpan(list, begin, end)) list = nullptr;
}

void ObjectiveList::RemoveAllObjectives() {
    while (Objective* o = objectives_.FirstObject()) {
        objectives_.Remove(&o->link);
        RedGroupElement::RemoveChild(&o->text);
        delete o;
    }
    count_ = 0;
    // The cursor points at a link inside an Objective, so it can't outlive them.
    cursor_ = nullptr;
}

ObjectiveList::Objective* ObjectiveList::FindObjective(uint32_t key) const {
    for (KtlList<Objective>::Iterator it(objectives_); it.Get() != nullptr; it.Next())
        if (it.Get()->key == key) return it.Get();
    return nullptr;
}

void ObjectiveList::AddObjective(uint32_t key, uint32_t target, int32_t team) {
    // A repeated key is ignored entirely: the first target and team stay and no second message
    // goes out.
    if (FindObjective(key) != nullptr) return;
    auto* o = new (std::nothrow) Objective;
    if (o == nullptr) return;
    o->team = team;
    o->key = key;
    o->target = target;
    o->text.SetFontByHash(kFontHash);
    o->text.SetVisible(false);
    o->text.SetText(Localize(key), true);
    objectives_.InsertTail(&o->link, o);
    ++count_;
    RedGroupElement::AddChild(&o->text);
    // A new objective is in state kAdded, which Layout hides; its text first appears once
    // SetObjectiveState makes it active or complete.
    Layout();
    if (SendsObjectiveMessages()) SendObjectiveAddedMessage(key, target, team);
}

// 0 means an unknown key and differs from every named state, which start at 1.
int32_t ObjectiveList::GetObjectiveState(uint32_t key) const {
    const Objective* o = FindObjective(key);
    return o != nullptr ? o->state : 0;
}

void ObjectiveList::SetObjectiveState(uint32_t key, int32_t state) {
    Objective* o = FindObjective(key);
    if (o == nullptr) return;
    o->state = state;
    Layout();
    if (SendsObjectiveMessages()) SendObjectiveStateMessage(key, state);
}

// The oldest active objective with a target wins; one whose target is 0 is passed over.
uint32_t ObjectiveList::GetActiveTarget() const {
    for (KtlList<Objective>::Iterator it(objectives_); it.Get() != nullptr; it.Next())
        if (it.Get()->state == kActive && it.Get()->target != 0) return it.Get()->target;
    return 0;
}

Character* ObjectiveList::GetPlayer() const {
    return Character::GetCount() > 0 ? GetLocalPlayerCharacter(player_) : nullptr;
}

void ObjectiveList::Update(float dt) {
    const Character* player = GetPlayer();
    // Without a character the remembered team and box size stay as they were, so a change is
    // picked up once a character is back.
    if (player == nullptr) return;
    bool changed = false;
    // lastTeam_ starts at -1, so the first update with a player on team 0 or above runs Layout.
    if (player->GetTeamIndex() != lastTeam_) {
        lastTeam_ = player->GetTeamIndex();
        changed = true;
    }
    if (GetRectWidth() != boxWidth_ || GetRectHeight() != boxHeight_) {
        boxWidth_ = GetRectWidth();
        boxHeight_ = GetRectHeight();
        changed = true;
    }
    if (changed) Layout();
    Element::Update(dt);
}

void ObjectiveList::Layout() {
    float w, h;
    GetScreenSize(&w, &h);
    // Takes the 8-pixel margin off both sides and stops at 0 for a box smaller than that.
    const float textWidth = w - 16.0f > 0.0f ? w - 16.0f : 0.0f;
    const float room = h - 16.0f > 0.0f ? h - 16.0f : 0.0f;
    const Character* player = GetPlayer();
    float used = 0.0f;
    bool full = false;
    int shown = 0;
    // Goes from newest to oldest until the list head, whose object is null. In a box 100 high,
    // room is 84; three texts of 30 need 32 each, so the newest two use 64 and the third, reaching
    // 96, is hidden.
    for (KtlList<Objective>::Node* n = objectives_.Last(); n->object != nullptr; n = n->previous) {
        Objective& o = *n->object;
        if (player == nullptr || o.team != player->GetTeamIndex() || (o.state != kActive && o.state != kComplete)) {
            o.text.SetVisible(false);
            continue;
        }
        o.text.SetColor(o.state == kActive ? kActiveColour : kCompleteColour);
        o.text.SetJustify(0, 0);
        o.text.SetTextBox(static_cast<int>(textWidth), 1000);
        float l, t, r, b;
        o.text.GetDisplayRect(&l, &t, &r, &b);
        const float height = b - t;
        if (!full && used + height + 2.0f <= room) {
            o.text.SetVisible(true);
            used += height + 2.0f;
            ++shown;
            continue;
        }
        // Once one text fails to fit, all older ones stay hidden, even short ones, so no gap
        // appears in the sequence. If the newest alone is too tall it is shown anyway, and setting
        // shown to 1 hides the rest.
        full = true;
        o.text.SetVisible(shown == 0);
        if (shown == 0) shown = 1;
    }
    // The second pass goes oldest first over the texts left visible, so two texts of height 30
    // land at y 8 and 40.
    float y = 8.0f;
    for (KtlList<Objective>::Iterator it(objectives_); it.Get() != nullptr; it.Next()) {
        Objective& o = *it.Get();
        if (!o.text.IsVisible()) continue;
        o.text.SetPositionXY(8.0f, y);
        float l, t, r, b;
        o.text.GetDisplayRect(&l, &t, &r, &b);
        y += b - t + 2.0f;
    }
}

}  // namespace HUD
