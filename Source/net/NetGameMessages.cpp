// Game messages (reliable event kind 0): deaths, post announcements, joins, leaves and kick votes.
#include "Source/net/NetEvents.h"

#include <cstring>

#include "Source/control/OvInputManager.h"
#include "Source/hud/MessageDisplay.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerRequests.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetClassSerials.h"
#include "Source/objects/Character.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/Team.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/EntityBuildingArmedClass.h"
#include "Source/weapons/WeaponClass.h"
#include "base/Localize.h"
#include "base/Log.h"

namespace {

// Keys handed to Localize; each text has one or two places for names, which Format fills.
constexpr uint32_t kHeroDiedKey = 0x07aad4c1u;
constexpr uint32_t kSuicideKey = 0x616333eau;
constexpr uint32_t kDiedKey = 0x0a9f4178u;
// The turret line is nested: the inner text is localized first and then stands as the first name
// in the outer text, before the victim's name.
constexpr uint32_t kTurretInnerKey = 0x664ffe37u;
constexpr uint32_t kTurretOuterKey = 0xacc1eef7u;
constexpr uint32_t kJoinedKey = 0xdd433dcfu;
constexpr uint32_t kLeftKey = 0xf2898f4fu;
constexpr uint32_t kVoteStartedKey = 0xd6a2b4a1u;
constexpr uint32_t kVoteEndedKey = 0xd5a2b30eu;
// Indexed by the kick vote reason, 0 to 5; ApplyGameMessageEvent checks the range and puts an
// empty text for any other reason.
constexpr uint32_t kVoteReasonKeys[6] = {0x649f6f47u, 0x79f094d6u, 0x2e3928adu, 0xf10330b9u, 0xd1cbb520u, 0x145b8b50u};
// A death no kill line announces (a bot's in a network game): clients only log it.
constexpr int32_t kDeathLogMessage = 12;
constexpr int kTextLength = 256;
constexpr int kNameLength = 64;

// The latest message sent through SendGameMessageEvent, kept on clients too. Death log events and
// received events leave it alone.
GameMessageRecord s_lastMessage;

// Class words of the death report: serial + 1, 0 for none; on the wire the serial, 255 for none.
uint32_t SerialOfWord(uint32_t word) { return word == 0 || word > 255 ? 255u : word - 1; }

// Copies at most capacity - 1 characters and always terminates, so capacity must be at least 1; a
// null input gives an empty text. The cast to unsigned char stops sign extension: byte 0xE9
// becomes 0x00E9, not 0xFFE9.
void Widen(const char* in, char16_t* out, int capacity) {
    int i = 0;
    for (; in != nullptr && in[i] != 0 && i + 1 < capacity; ++i) out[i] = static_cast<unsigned char>(in[i]);
    out[i] = 0;
}

// Never null, so a missing character or name fills its place in a line with nothing.
const char16_t* NameOf(const Character* c) { return c != nullptr && c->GetName() != nullptr ? c->GetName() : u""; }

// The text buffer must hold kTextLength characters. A null b means the line has one name; a caller
// with an empty second name passes u"" so that two are still counted.
void Format(char16_t* text, uint32_t key, const char16_t* a, const char16_t* b = nullptr) {
    const char16_t* names[2] = {a, b};
    FormatNamedText(text, kTextLength, Localize(key), names, b != nullptr ? 2 : 1);
}

// The line of a death without a kill (kinds 0 and 3); empty for other kinds.
void DeathText(const NetEvent& e, const Character* a, const Character* b, char16_t* text) {
    // Kind 0 names character A when A is a hero, otherwise character B. Kind 3 always names A.
    const bool hero = a != nullptr && a->IsHero();
    if (e.message == 0) {
        if (hero) Format(text, kHeroDiedKey, NameOf(a));
        else Format(text, kSuicideKey, NameOf(b));
        return;
    }
    // 255 stands for no class on the wire, so only serials 0 to 254 are looked up.
    const EntityClass* cls = e.entityClass < 255 ? FindEntityClassBySerial(e.entityClass) : nullptr;
    if (cls != nullptr && cls->IsKindOf(EntityBuildingArmedClass::kTypeId)) {
        Format(text, kTurretOuterKey, Localize(kTurretInnerKey), NameOf(a));
        return;
    }
    Format(text, hero ? kHeroDiedKey : kDiedKey, NameOf(a));
}

// Does nothing outside a multiplayer client or without a victim. Kind 3 reports killer -1 whatever
// character B holds.
void LogClientDeath(const NetEvent& e) {
    if (!IsMultiplayerClient() || e.characterA < 0) return;
    const WeaponClass* w = e.weaponClass < 255 ? FindWeaponClassBySerial(e.weaponClass) : nullptr;
    const int32_t killer = e.message == 3 ? -1 : e.characterB;
    SK_LOG(LOG_INFORM, "character %d died: killer %d, weapon %s", e.characterA, killer,
           w != nullptr && w->className[0] != 0 ? w->className : "none");
}

// Posts the line to every local player who has a character and a display. The colour is asked of
// that viewer's own team, so two local players on different teams can see one line in different
// colours; a viewer without a team gets colour 0.
void PostText(const NetEvent& e, const char16_t* text, int32_t colourTeam) {
    const Character* a = e.characterA >= 0 ? Character::Get(e.characterA) : nullptr;
    // The keyboard display gets only deaths of kinds 0 and 3, and only when the dead character is
    // the first local player's.
    if ((e.message == 0 || e.message == 3) && a != nullptr && GetLocalPlayerCharacter(0) == a &&
        OvInputManager::IsKeyboardLcdPresent())
        OvInputManager::PostLcdMessage(text);
    for (int local = 0; local < GetLocalPlayerCount(); ++local) {
        const Character* own = GetLocalPlayerCharacter(local);
        MessageDisplay* display = MessageDisplay::GetInstance(local, 0);
        if (own == nullptr || display == nullptr) continue;
        const Team* t = Team::GetByIndex(own->GetTeamIndex());
        display->Post(text, t != nullptr ? t->GetTeamColor(colourTeam) : 0u);
    }
}

}  // namespace

// Records the message, fills one event and, where this machine also plays, applies that same event
// at once. A client queues nothing, and when no queue entry is to be had the local event takes its
// place, so the code below has an event to fill in each case.
void SendGameMessageEvent(int32_t kind, Character* victim, Character* killer, uint32_t entityClass,
                          uint32_t weaponClass, int32_t team, int32_t post) {
    // The record is replaced whole, so the running count has to be carried over; a reader can tell
    // two equal messages apart by it.
    const uint32_t count = s_lastMessage.count + 1;
    s_lastMessage = {kind,        victim != nullptr ? victim->GetIndex() : -1,
                     killer != nullptr ? killer->GetIndex() : -1,
                     entityClass, weaponClass,
                     team,        count};
    NetEvent local;
    NetEvent* e = IsMultiplayerClient() ? nullptr : QueueNetEvent();
    if (e == nullptr) e = &local;
    e->kind = kNetEventGameMessage;
    e->message = kind;
    e->characterA = s_lastMessage.victim;
    e->characterB = s_lastMessage.killer;
    // The word is serial + 1: word 0 gives 255 (none), word 1 gives serial 0, word 255 gives 254,
    // and 256 or more gives 255 again.
    e->entityClass = SerialOfWord(entityClass);
    e->weaponClass = SerialOfWord(weaponClass);
    // Only kinds 4 to 7 concern a command post; the others carry -1.
    e->post = kind >= 4 && kind <= 7 ? post : -1;
    e->team = team;
    // Without a network game nobody else would deliver the event. In one, a participant with a
    // single world shows it here, but a dedicated server does not.
    if (!IsNetworkGame() || (IsNetParticipant() && IsSingleWorldNet() && !IsDedicatedServer()))
        ApplyGameMessageEvent(*e);
}

// Queues the log-only death, which ApplyGameMessageEvent hands to LogClientDeath without showing
// any text. A full queue just loses the log line.
void SendDeathLogEvent(Character* victim, Character* killer, uint32_t weaponClass) {
    if (!IsNetworkGame() || IsMultiplayerClient() || victim == nullptr) return;
    NetEvent* e = QueueNetEvent();
    if (e == nullptr) return;
    e->kind = kNetEventGameMessage;
    e->message = kDeathLogMessage;
    e->characterA = victim->GetIndex();
    e->characterB = killer != nullptr ? killer->GetIndex() : -1;
    e->entityClass = 255;
    e->weaponClass = SerialOfWord(weaponClass);
    e->post = -1;
    e->team = -1;
}

const GameMessageRecord& GetLastGameMessage() { return s_lastMessage; }
void ResetGameMessageRecord() { s_lastMessage = GameMessageRecord(); }

// Runs for local and received events alike. Kinds 1, 2 and 4 to 7 do their work and return; the
// rest build a text that PostText shows at the end. Characters are looked up by index and may be
// missing here, so each kind copes with null.
void ApplyGameMessageEvent(const NetEvent& e) {
    if (e.message < 0 || e.message > kDeathLogMessage) return;
    if (e.message == kDeathLogMessage) {
        LogClientDeath(e);
        return;
    }
    Character* a = e.characterA >= 0 ? Character::Get(e.characterA) : nullptr;
    const Character* b = e.characterB >= 0 ? Character::Get(e.characterB) : nullptr;
    char16_t text[kTextLength] = {};
    int32_t colourTeam = e.team;
    switch (e.message) {
        case 0:
        case 3:
            LogClientDeath(e);
            DeathText(e, a, b, text);
            break;
        case 1:
        case 2:
            LogClientDeath(e);
            for (int local = 0; local < GetLocalPlayerCount(); ++local) {
                const Character* own = GetLocalPlayerCharacter(local);
                MessageDisplay* display = MessageDisplay::GetInstance(local, 0);
                // The display builds the kill line itself from killer and victim, as seen from the
                // viewer's team.
                if (own != nullptr && display != nullptr)
                    display->PostKillMessage(b, a, Team::GetByIndex(own->GetTeamIndex()));
            }
            return;
        case 4:
        case 5:
        case 6:
        case 7: {
            CommandPost* post = e.post >= 0 ? CommandPost::Get(e.post) : nullptr;
            // Kinds 4 to 7 become cues 0 to 3. The last argument can be true only for kinds 4 and
            // 5, and only with a known character.
            if (post != nullptr && e.team >= 0)
                post->PlayEventCue(e.team, e.message - 4, e.message <= 5 && a != nullptr);
            return;
        }
        case 8: {
            if (a == nullptr) return;
            const int slot = a->GetIndex();
            char16_t name[kNameLength];
            Widen(GetNetPlayerName(slot), name, kNameLength);
            Format(text, kJoinedKey, name);
            // The team in the event wins over the one the character has here. The colour is read
            // after this call so that it follows the correction.
            if (e.team >= 0 && a->GetTeamIndex() != e.team) SetNetPlayerTeam(slot, e.team);
            colourTeam = a->GetTeamIndex();
            break;
        }
        case 9: {
            if (a == nullptr) return;
            char16_t name[kNameLength];
            // A host clears the record before it sends: the name is then the record's previous one.
            const char* stored = GetNetPlayerName(a->GetIndex());
            Widen(stored[0] != 0 ? stored : GetNetPlayer(a->GetIndex()).previousName_, name, kNameLength);
            Format(text, kLeftKey, name);
            colourTeam = a->GetTeamIndex();
            break;
        }
        // Only kinds 10 and 11 come here: the range check and the cases above take all others.
        default: {
            if (a == nullptr) return;
            if (e.message == 10) {
                const int reason = GetKickVoteReason();
                Format(text, kVoteStartedKey, NameOf(a), reason >= 0 && reason < 6 ? Localize(kVoteReasonKeys[reason]) : u"");
            } else {
                Format(text, kVoteEndedKey, NameOf(a));
            }
            colourTeam = a->GetTeamIndex();
            break;
        }
    }
    // An empty text means there is nothing to show.
    if (text[0] != 0) PostText(e, text, colourTeam);
}
