/*
 * Turns a request for a remark into at most one sound line played at a unit. A request is
 * recorded, thinned by type and chance, then parked in a fixed queue until its mission time or
 * handled at once. Handling packs the situation into a context word of bit fields, checks the
 * speaker's range and steering, and picks a line of the speaker's class whose non-zero fields
 * agree with that word. Lines parsed from text use the same word layout and live in blocks. Queue,
 * hooks, record and open block are file-wide state without locks.
 */
#include "Source/gamesound/UnitChatter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Source/core/MissionSession.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/Team.h"
#include "base/KtlHandleRef.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"
#include "sound/SoundDefinitions.h"

namespace {

using namespace Chatter;

// The position in this table is the event type kept in ChatterLine::type and passed by callers as
// a plain number, so entries must not be reordered. Entry 0 means no event.
constexpr uint32_t kEventHashes[kEventTypes] = {
    0,          0x2588f638, 0xe359b342, 0x0cb276ac, 0xee6df4fd, 0x2af268b3, 0xaaccc29a, 0x9ce7b15e,
    0xc50f4599, 0xdeb06c63, 0xd988d8fd, 0xfdf0ecb5, 0x74bb501c, 0x78bb5668, 0x5ad79083, 0x5ed796cf,
    0x0d430618, 0xce19d989, 0xcfd5c320, 0xdd1db480, 0xc0a42c15, 0xeaf65ff1, 0x49dfeb81, 0xaef2d88a,
    0x421c2029, 0x1b8a0392, 0x37c344c8, 0x2ebba9e7, 0xfe5092df, 0x048b38ec, 0xd8a23783, 0x8bb82ce4,
    0x027d1363, 0x5e739197, 0xde654ab1, 0x729931de, 0x3f4ec8e3, 0x15b693e4, 0xd0e42acc, 0x8435f5fe,
    0x31b64121, 0x006b4d8e, 0x0ff77e53, 0x4460cdc4, 0x1d2f03ea, 0x03a34694, 0x7208dd19, 0x335a8bad,
};

struct Keyword {
    uint32_t hash;
    uint32_t shift;
    uint32_t width;   // bits of the field
    uint32_t value;
};
// No row carries value 0, because a zero field in a line's context means the line does not care
// about it. The one-bit rows at shifts 6 and 7 set kTargetHurt and kSubjectHurt.
constexpr Keyword kKeywords[] = {
    {0xa4213c0a, kVerticalShift, 2, 1},    {0x9253c0f2, kVerticalShift, 2, 2},    {0xbacd0480, kVerticalShift, 2, 3},
    {0x78e32de5, kSideShift, 2, 1},        {0x124aec70, kSideShift, 2, 2},        {0xdced8a09, kSideShift, 2, 3},
    {0xe5dab718, kDistanceShift, 2, 1},    {0x54f3570f, kDistanceShift, 2, 2},    {0x1cdad1eb, kDistanceShift, 2, 3},
    {0xeafd2812, 6, 1, 1},                 {0x1eed85ca, 7, 1, 1},
    {0xeeddae45, kTargetKindShift, 3, 1},  {0x5d847edd, kTargetKindShift, 3, 2},  {0x91668bb7, kTargetKindShift, 3, 3},
    {0x710f3467, kTargetKindShift, 3, 4},  {0xb0c0e926, kTargetKindShift, 3, 5},  {0xb79bd865, kTargetKindShift, 3, 6},
    {0x6b468289, kTargetKindShift, 3, 7},
    {0x76eb7f24, kSubjectKindShift, 3, 1}, {0x5968b570, kSubjectKindShift, 3, 2}, {0x1ee5dffc, kSubjectKindShift, 3, 3},
    {0x1c993cf8, kSubjectKindShift, 3, 4}, {0xe16e9e73, kSubjectKindShift, 3, 5}, {0x3b183215, kSubjectKindShift, 3, 6},
    {0xabc74d1c, kSubjectStateShift, 2, 1}, {0x33c5d9ad, kSubjectStateShift, 2, 2}, {0x8929fef6, kSubjectStateShift, 2, 3},
};

// Clears the field before writing it, so the last keyword for a field wins. Shift 8, width 3 and
// value 5 give mask 0x700 and bits 0x500; value bits beyond the width are cut off.
uint32_t SetField(uint32_t context, uint32_t shift, uint32_t width, uint32_t value) {
    const uint32_t mask = ((1u << width) - 1u) << shift;
    return (context & ~mask) | ((value << shift) & mask);
}
uint32_t Field(uint32_t context, uint32_t shift, uint32_t width) { return (context >> shift) & ((1u << width) - 1u); }

// The blocks of a level's lines; the newest keeps the older ones reachable (never walked, never freed singly).
struct LineBlock {
    ChatterLine lines[kBlockLines];
    LineBlock* older = nullptr;
};
LineBlock* s_openBlock = nullptr;
LineBlock* s_newestBlock = nullptr;
int32_t s_used = 0;

void DropBlocksIn(const void* begin, const void* end) {
    if (LiesInSpan(s_openBlock, begin, end)) s_openBlock = nullptr;
    if (LiesInSpan(s_newestBlock, begin, end)) s_newestBlock = nullptr;
}

ChatterLine* NextLine() {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropBlocksIn);
    (void)s_hooked;
    if (s_openBlock == nullptr) {
        auto* block = new (std::nothrow) LineBlock;
        if (block == nullptr) return nullptr;
        block->older = s_newestBlock;
        s_newestBlock = s_openBlock = block;
        s_used = 0;
    }
    ChatterLine* line = &s_openBlock->lines[s_used++];
    // A full block is closed at once, so s_used stays below kBlockLines whenever a block is open.
    // With 16 lines to a block, the seventeenth call allocates the next one.
    if (s_used == kBlockLines) s_openBlock = nullptr;
    return line;
}

struct Slot {
    int32_t type = 0;   // 0: free
    KtlHandleRef<GameObject> speaker, subject, target;
    Vector3 point{0, 0, 0};
    bool usesTarget = false;
    float due = 0.0f;
    int32_t id = 0;
};
Slot s_queue[kQueueSlots];
int32_t s_nextId = 1;
UnitChatterHooks s_hooks;
UnitChatterRecord s_record;

int32_t RandomInt(int32_t low, int32_t high) { return s_hooks.randomInt != nullptr ? s_hooks.randomInt(low, high) : low; }

bool IsType(const GameObject* o, uint32_t typeHash) { return o != nullptr && o->IsKindOf(typeHash); }
bool IsFlyer(const GameObject* o) { return IsType(o, HashName("EntityFlyer")); }

// Kinds 1 flyer, 2 hover, 3 walker, 4 seat, armed building or terminal; 0 otherwise.
uint32_t VehicleKind(const GameObject* o) {
    if (IsType(o, HashName("EntityWalker"))) return 3;
    if (IsFlyer(o)) return 1;
    if (IsType(o, HashName("EntityHover"))) return 2;
    if (IsType(o, HashName("MountedTurret")) || IsType(o, HashName("PassengerSlot")) ||
        IsType(o, HashName("EntityBuildingArmed")) || IsType(o, HashName("EntityRemoteTerminal")))
        return 4;
    return 0;
}

bool IsHurt(const GameObject* o) { return o->GetMaxHealth() > 0.0f && o->GetHealth() / o->GetMaxHealth() < 0.25f; }

Vector3 Horizontal(const Vector3& v) {
    const float len = std::sqrt(v.x * v.x + v.z * v.z);
    // The negated test also catches a NaN length. A vertical vector has no heading and gets +X
    // instead of a division by zero.
    if (!(len > 0.0f)) return Vector3(1.0f, 0.0f, 0.0f);
    return Vector3(v.x / len, 0.0f, v.z / len);
}

// Picks the closest other member of the subject's team, each judged by its own chatterRange rather
// than the subject's. The strict comparison keeps the earlier member on a tie. Null when the team
// is missing or nobody is in range.
GameObject* NearestTeamSpeaker(GameObject* subject) {
    Team* team = Team::GetByIndex(subject->GetTeam());
    if (team == nullptr) return nullptr;
    const Vector3& at = subject->GetPosition();
    GameObject* best = nullptr;
    float bestSq = 0.0f;
    for (int32_t i = 0; i < team->GetMemberCount(); ++i) {
        Character* c = team->GetMember(i);
        Controllable* unit = c != nullptr ? c->GetUnit() : nullptr;
        GameObject* o = unit != nullptr ? unit->GetEntity() : nullptr;
        if (o == nullptr || o == subject) continue;
        const GameObjectClass* cls = o->GetObjectClass();
        const float radius = cls != nullptr ? cls->chatterRange : 50.0f;
        const Vector3 d = o->GetPosition() - at;
        const float sq = d.x * d.x + d.y * d.y + d.z * d.z;
        if (sq > radius * radius) continue;
        if (best == nullptr || sq < bestSq) best = o, bestSq = sq;
    }
    return best;
}

void Record(int32_t type, GameObject* speaker, GameObject* target, float time) {
    if (s_record.count < UnitChatterRecord::kKeptLines)
        s_record.lines[s_record.count] = UnitChatterLine{type, speaker, target, time};
    ++s_record.count;
    s_record.lastType = type;
}

void SelectAndPlay(int32_t type, GameObject* speaker, GameObject* subject, uint32_t context) {
    if (speaker == nullptr) speaker = NearestTeamSpeaker(subject);
    if (speaker == nullptr) return;
    const GameObjectClass* cls = speaker->GetObjectClass();
    const float radius = cls != nullptr ? cls->chatterRange : 50.0f;
    const Vector3 d = speaker->GetPosition() - subject->GetPosition();
    if (d.x * d.x + d.y * d.y + d.z * d.z > radius * radius) return;
    // An enemy of the subject speaks only on draws 0 to 30 of 0 to 100, except for type 11, which
    // passes on any draw. The draw comes first, so type 11 uses one up too.
    if (speaker->IsEnemyOf(subject) && !(RandomInt(0, 100) <= 30 || type == 11)) return;
    if (s_hooks.isSteered == nullptr || !s_hooks.isSteered(speaker)) return;
    // Compared before and after the swap to the driven object, so a unit talking about itself and
    // a unit talking about the vehicle it drives both count as self talk.
    bool selfTalk = subject == speaker;
    if (s_hooks.drivenObject != nullptr)
        if (GameObject* driven = s_hooks.drivenObject(speaker)) speaker = driven;
    selfTalk = selfTalk || subject == speaker;
    cls = speaker->GetObjectClass();
    const ChatterLine* line = SelectChatterLine(cls != nullptr ? cls->chatterLines : nullptr, type, context);
    if (line == nullptr) return;
    if (selfTalk && line->sound.GetKind() == SoundRef::kStream)
        if (Snd::StreamDefinition* def = line->sound.GetStreamDefinition()) def->flags3d &= static_cast<uint8_t>(~0x40u);
    ++s_record.played;
    s_record.lastPlayedSound = line->sound.GetNameHash();
    s_record.lastSpeaker = speaker;
    s_record.lastContext = context;
    s_record.lastSelfTalk = selfTalk;
    line->sound.Play(&speaker->GetPosition(), nullptr, !selfTalk);
}

// Takes the first free slot, or returns -1 and drops the remark when none is free. The point is
// copied, since the caller's vector need not outlive the call. usesTarget is kept apart from the
// target because a null target alone would not show that a point was given.
int32_t Enqueue(int32_t type, GameObject* speaker, GameObject* subject, GameObject* target, const Vector3* point,
                float time) {
    for (Slot& s : s_queue) {
        if (s.type != 0) continue;
        s.type = type;
        s.speaker.Set(speaker);
        s.subject.Set(subject);
        s.target.Set(target);
        s.usesTarget = point == nullptr;
        s.point = point != nullptr ? *point : Vector3(0, 0, 0);
        s.due = time;
        s.id = s_nextId++;
        if (s_nextId <= 0) s_nextId = 1;
        return s.id;
    }
    return -1;
}

int32_t Play(int32_t type, GameObject* speaker, GameObject* subject, GameObject* target, const Vector3* point,
             float time) {
    Record(type, speaker, target, time);
    if (type <= 0 || type >= kEventTypes) return -1;
    if ((type == 1 || type == 6) && RandomInt(0, 100) > 70) return -1;
    // A time that is past, exactly now or not finite speaks at once. UpdateChatterQueue passes 0,
    // so a remark that falls due goes straight on instead of being queued again.
    if (std::isfinite(time) && time > GetMissionTime()) return Enqueue(type, speaker, subject, target, point, time);
    // A null subject stands for the local player's unit. It is looked up when the remark is
    // spoken, so a queued one uses the unit controlled at that moment.
    if (subject == nullptr && s_hooks.localPlayerUnit != nullptr) subject = s_hooks.localPlayerUnit();
    if (subject == nullptr) return -1;
    uint32_t context = 0;
    if (point != nullptr)
        context = ChatterGeometry(subject->GetMatrix(), *point);
    else
        context = ChatterContext(subject, target);
    SelectAndPlay(type, speaker, subject, context);
    return -1;
}

}  // namespace

int32_t ChatterEventIndex(uint32_t nameHash) {
    if (nameHash == 0) return 0;
    for (int32_t i = 1; i < kEventTypes; ++i)
        if (kEventHashes[i] == nameHash) return i;
    return 0;
}

uint32_t ParseChatterKeyword(uint32_t context, const char* word) {
    if (word == nullptr) return context;
    // Handled before the table because the number is part of the word and would change its hash.
    // VOUnitNum12 puts 12 in the unit field, 0xC0000 in the word; VOUnitNum300 is held at 255, and
    // a missing number gives 0, which matches any unit.
    if (strncasecmp(word, "VOUnitNum", 9) == 0) {
        const long n = std::strtol(word + 9, nullptr, 10);
        return SetField(context, kUnitShift, 8, static_cast<uint32_t>(n < 0 ? 0 : n > 255 ? 255 : n));
    }
    const uint32_t h = HashName(word);
    for (const Keyword& k : kKeywords)
        if (k.hash == h) return SetField(context, k.shift, k.width, k.value);
    return context;
}

ChatterLine* AddChatterLine(const char* soundName, const char* eventName, uint32_t context) {
    ChatterLine* line = NextLine();
    if (line == nullptr) return nullptr;
    *line = ChatterLine{};
    if (soundName != nullptr) line->sound.SetFromName(soundName);
    // An unknown or absent event name leaves type 0, which Play rejects, so such a line is stored
    // but never spoken.
    line->type = eventName != nullptr ? ChatterEventIndex(HashName(eventName)) : 0;
    line->context = context;
    return line;
}

ChatterLine* CopyChatterLine(const ChatterLine& from) {
    ChatterLine* line = NextLine();
    if (line == nullptr) return nullptr;
    *line = ChatterLine{};
    line->sound = from.sound;
    line->type = from.type;
    line->context = from.context;
    return line;
}

ChatterLine* ParseChatterLine(const char* value) {
    char text[512];
    std::snprintf(text, sizeof text, "%s", value != nullptr ? value : "");
    const char* sound = nullptr;
    const char* event = nullptr;
    uint32_t context = 0;
    char* save = nullptr;
    // Position decides the meaning: first the sound, then the event, then keywords. Hyphen and
    // plus are separators, so neither can be part of a name.
    for (char* t = strtok_r(text, " ,+-;", &save); t != nullptr; t = strtok_r(nullptr, " ,+-;", &save)) {
        if (sound == nullptr)
            sound = t;
        else if (event == nullptr)
            event = t;
        else
            context = ParseChatterKeyword(context, t);
    }
    if (sound == nullptr) return nullptr;
    return AddChatterLine(sound, event, context);
}

// Take a subject at the origin with forward row +Z and side row +X, and a point at (20, 6, 0). The
// slope 6 / 20 is 0.3, so vertical is 1; ahead is 0 and the side product is 1, so side is 2; 20
// lies between 10 and 30, so distance is 2. The word is 1 + 8 + 32 = 41.
uint32_t ChatterGeometry(const Matrix4& subject, const Vector3& point) {
    const Vector3& at = subject.Row(3);
    const Vector3 to = point - at;
    const float h = std::max(std::sqrt(to.x * to.x + to.z * to.z), 0.1f);
    const float dy = point.y - at.y;
    uint32_t c = 0;
    if (dy > 3.0f && dy / h > 0.25f) c |= 1u << kVerticalShift;
    if (dy < -3.0f && dy / h < -0.25f) c |= 2u << kVerticalShift;
    const Vector3 dir = Horizontal(to);
    const Vector3 forward = Horizontal(subject.Row(2));
    const Vector3 side = Horizontal(subject.Row(0));
    const float ahead = dir.x * forward.x + dir.z * forward.z;
    // 0.7071 is the cosine of 45 degrees. The quarter behind gives 3, the quarter ahead leaves the
    // field 0, and the sign along the side row tells the other two apart.
    if (ahead < -0.7071f)
        c |= 3u << kSideShift;
    else if (ahead < 0.7071f)
        c |= (dir.x * side.x + dir.z * side.z < 0.0f ? 1u : 2u) << kSideShift;
    // Distances from 30 to 100 inclusive set no bits, so a line that asks for a distance cannot
    // match there.
    if (h < 10.0f)
        c |= 1u << kDistanceShift;
    else if (h < 30.0f)
        c |= 2u << kDistanceShift;
    else if (h > 100.0f)
        c |= 3u << kDistanceShift;
    return c;
}

uint32_t ChatterContext(const GameObject* subject, const GameObject* target) {
    uint32_t c = 0;
    if (target != nullptr) {
        c = ChatterGeometry(subject->GetMatrix(), target->GetPosition());
        if (IsHurt(target)) c |= kTargetHurt;
        uint32_t kind = VehicleKind(target);
        const GameObjectClass* cls = target->GetObjectClass();
        if (kind == 0 && cls != nullptr) kind = cls->targetCategory == 0 ? 5 : cls->targetCategory == 1 ? 6 : 0;
        c |= kind << kTargetKindShift;
        if (cls != nullptr) c |= static_cast<uint32_t>(cls->chatterCode & 0xFF) << kUnitShift;
    }
    if (IsHurt(subject)) c |= kSubjectHurt;
    uint32_t kind = VehicleKind(subject);
    if (kind == 0 && s_hooks.soldierKind != nullptr) kind = static_cast<uint32_t>(s_hooks.soldierKind(subject)) & 7u;
    c |= kind << kSubjectKindShift;
    const float v = s_hooks.aiValue != nullptr ? s_hooks.aiValue(subject) : -1.0f;
    // Negative and NaN values leave the field 0. The comparisons are strict, so 0.4 already falls
    // in band 2 and 0.8 in band 3.
    if (v >= 0.0f && std::isfinite(v)) c |= (v < 0.4f ? 1u : v < 0.8f ? 2u : 3u) << kSubjectStateShift;
    return c;
}

// A line matches when each non-zero field it has among those compared equals the context's, and
// its score is the number of such fields. A line asking for side 2 and distance 2 scores 2 and
// beats one asking only for side 2.
const ChatterLine* SelectChatterLine(const ChatterLine* head, int32_t type, uint32_t context) {
    struct Span {
        uint32_t shift, width;
    };
    // The hurt flags and the subject state are not compared, so they neither exclude a line nor
    // raise its score.
    static constexpr Span kMatched[] = {{kVerticalShift, 2}, {kSideShift, 2}, {kDistanceShift, 2},
                                         {kTargetKindShift, 3}, {kSubjectKindShift, 3}, {kUnitShift, 8}};
    ChatterLine* found[kMaxCandidates];
    int32_t n = 0;
    // The walk ends after kMaxCandidates matches; matching lines further down the list are not
    // considered.
    for (const ChatterLine* l = head; l != nullptr && n < kMaxCandidates; l = l->next) {
        if (l->type != type) continue;
        uint8_t score = 0;
        bool match = true;
        for (const Span& f : kMatched) {
            const uint32_t want = Field(l->context, f.shift, f.width);
            if (want == 0) continue;
            if (want != Field(context, f.shift, f.width)) {
                match = false;
                break;
            }
            ++score;
        }
        if (!match) continue;
        // The score is scratch space written into the shared line despite the const list, so two
        // selections must not overlap.
        auto* line = const_cast<ChatterLine*>(l);
        line->score = score;
        found[n++] = line;
    }
    // Highest score first; among equal scores the later line in the list.
    const ChatterLine* best = nullptr;
    for (int32_t i = 0; i < n; ++i)
        if (best == nullptr || found[i]->score >= best->score) best = found[i];
    return best;
}

int32_t PlayUnitChatter(int32_t type, GameObject* speaker, GameObject* subject, GameObject* target, float time) {
    return Play(type, speaker, subject, target, nullptr, time);
}

int32_t PlayUnitChatterAtPoint(int32_t type, GameObject* speaker, GameObject* subject, const Vector3& point,
                               float time) {
    return Play(type, speaker, subject, nullptr, &point, time);
}

void UpdateChatterQueue() {
    ++s_record.voiceOverSteps;
    const float now = GetMissionTime();
    for (Slot& s : s_queue) {
        // A remark due exactly now waits for a later update, because the due time must be strictly
        // past.
        if (s.type == 0 || !(s.due < now)) continue;
        const int32_t type = s.type;
        s.type = 0;   // freed first: the remark may queue again
        GameObject* speaker = s.speaker.Get();
        GameObject* subject = s.subject.Get();
        GameObject* target = s.target.Get();
        if (s.usesTarget)
            Play(type, speaker, subject, target, nullptr, 0.0f);
        else
            Play(type, speaker, subject, nullptr, &s.point, 0.0f);
        s.speaker.Clear();
        s.subject.Clear();
        s.target.Clear();
    }
}

void CancelChatter(int32_t id) {
    if (id < 0) return;
    ++s_record.cancels;
    s_record.lastCancelledTag = id;
    for (Slot& s : s_queue)
        if (s.type != 0 && s.id == id) s = Slot{};
}
void CancelUnitChatter(int32_t id) { CancelChatter(id); }

// The blocks are not freed and s_newestBlock is kept, so lines already handed out stay usable and
// the next line starts a new block linked to the old ones.
void ResetChatter() {
    s_openBlock = nullptr;
    s_used = 0;
    for (Slot& s : s_queue) s = Slot{};
    s_nextId = 1;
}

int32_t CountQueuedChatter() {
    int32_t n = 0;
    for (const Slot& s : s_queue) n += s.type != 0 ? 1 : 0;
    return n;
}

void SetUnitChatterHooks(const UnitChatterHooks& hooks) { s_hooks = hooks; }

const UnitChatterRecord& GetUnitChatterRecord() { return s_record; }
void ResetUnitChatter() {
    s_record = UnitChatterRecord{};
    for (Slot& s : s_queue) s = Slot{};
    s_nextId = 1;
}
