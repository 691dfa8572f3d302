// Soldier animation parameters: defaults, the "sanm" reader, transition
// overrides and sync groups.
#include "Source/soldier/SoldierAnimationParams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Source/soldier/SoldierAnimationNames.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "base/ChunkCursor.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/NameHash.h"

namespace {

// Property keys and words of "sanm" blocks.
constexpr uint32_t kAnimationRecord = 0xE145EE5Du;   // "Animation"
constexpr uint32_t kBlendInTime = 0x999EC9A6u;
constexpr uint32_t kBlendOutTime = 0x8D1A7A7Du;
constexpr uint32_t kLowResPose = 0x514E7F54u;
constexpr uint32_t kBlendTimeTo = 0x1739D050u;
constexpr uint32_t kAimType = 0x3D31A706u;
constexpr uint32_t kSyncAnimation = 0x8DA5A75Au;
constexpr uint32_t kLoop = 0xDDEF486Bu;
// From here on the hashes are compared with a record's text values, not with its key.
constexpr uint32_t kFramesWord = 0x7B71324Fu;
constexpr uint32_t kByTimeWord = 0x4DCB9735u;
constexpr uint32_t kHeadWord = 0x32694BC3u;
constexpr uint32_t kFullBodyWord = 0x8D3FA718u;
constexpr uint32_t kTorsoWord = 0x8F5B73C4u;
constexpr uint32_t kFinalFrameWord = 0x1C36D31Cu;

// Indexed by slot x 2 + part. The array is static, so a record's address stays the same over a
// rebuild; only its contents are reset.
SoldierAnimationParams s_records[kSoldierParts];
bool s_built = false;
// Each record's overrides are one unbroken run in this pool, and s_poolUse is the first free
// place. A run that has moved leaves its old place unused until the pool is reset.
SoldierAnimationOverride s_pool[kSoldierAnimationOverridePool];
int s_poolUse = 0;

// Sync groups: two halves of 127 keys (1-127 phase, 129-255 time) with their names.
uint32_t s_syncKeys[256];
// Holds up to 31 characters of a name; the key is hashed from the whole name, so a cut name still
// matches its group.
char s_syncNames[256][32];

// Cuts rather than rounds: 0.157 s becomes 15, and 2.55 s or more becomes 255. The limits come
// before the cast because converting a NaN or an out-of-range float to a byte is undefined.
uint8_t Hundredths(float seconds) {
    const float h = seconds * 100.0f;
    if (!(h > 0.0f)) return 0;   // negative and NaN
    return h >= 255.0f ? 255 : static_cast<uint8_t>(h);
}

// The added 0.0001 s is a hundredth of a unit: it keeps a decimal whose float lies just below a
// whole hundredth from being cut to the one before.
void SetBlend(SoldierAnimationParams& r, float in, float out) {
    r.blendIn = Hundredths(in + 0.0001f);
    r.blendOut = Hundredths(out + 0.0001f);
}

// A property record's value n as a time in seconds: a number, with the
// frames word behind it meaning frames at 30 a second. False for a text or
// a value that is not finite.
bool TimeValue(const PropertyRecord& r, uint32_t n, float* seconds) {
    // On false the caller's variable is left as it was, so the cases that read a time change
    // nothing then.
    if (n >= r.valueCount || r.IsTextValue(n)) return false;
    float t = r.GetFloat(n);
    if (!std::isfinite(t)) return false;
    const char* unit = r.IsTextValue(n + 1) ? r.GetText(n + 1) : nullptr;
    // 15 followed by the frames word gives 0.5 s; without the word it stays 15 s.
    if (unit != nullptr && HashName(unit) == kFramesWord) t *= 0.033333335f;
    *seconds = t;
    return true;
}

// A text value as a part's record: the name's "_upper"/"_lower" part, else its upper part.
SoldierAnimationParams* PartOfName(const char* name, bool* hadSuffix) {
    const char* underscore = std::strrchr(name, '_');
    const bool suffix = underscore != nullptr && (strncasecmp(underscore, "_upper", 6) == 0 ||
                                                  strncasecmp(underscore, "_lower", 6) == 0);
    if (hadSuffix != nullptr) *hadSuffix = suffix;
    // Hashing goes on from the name's own hash, so "stand_runforward" is looked up as
    // "stand_runforward_upper" without joining the strings. A name missing from the table gives
    // null.
    return FindSoldierAnimationPart(suffix ? HashName(name) : HashNameContinue("_upper", HashName(name)));
}

// Resets all records, then fills the basic slots, posture moves, transition overrides and posture
// actions. Combo slots keep the zero values here; ComboDefaults sets some of them once their names
// are registered.
void Defaults() {
    for (int i = 0; i < kSoldierParts; ++i) {
        s_records[i] = SoldierAnimationParams();
        s_records[i].slot = static_cast<uint8_t>(i / 2);
        s_records[i].part = static_cast<uint8_t>(i % 2);
    }
    // The pool can start over because the loop above has just cleared every record's override
    // pointer and count.
    s_poolUse = 0;
    // The order matters: the move loop below picks from this array by the move's number. Interning
    // gives 0 without the name table, so that table has to be built first.
    const uint8_t d[4] = {InternSyncGroup("forward", false), InternSyncGroup("backward", false),
                          InternSyncGroup("left", false), InternSyncGroup("right", false)};
    struct Basic {
        int first, last;
        bool loops;
        float in, out;
    };
    // Slot ranges, both ends included, that cover 0-37 without a gap; times are in seconds, and
    // both parts of a slot get the same values.
    static constexpr Basic kBasics[] = {
        {0, 0, true, 0.15f, 0.15f},  {1, 5, false, 0.15f, 0.8f},  {6, 7, false, 0.05f, 0.15f},
        {8, 8, false, 0.8f, 0.8f},   {9, 9, true, 0.5f, 0.5f},    {10, 13, false, 0.15f, 0.15f},
        {14, 15, true, 0.1f, 0.1f},  {16, 17, false, 0.1f, 0.1f}, {18, 19, false, 0.4f, 0.4f},
        {20, 21, false, 0.15f, 0.2f}, {22, 24, false, 0.15f, 0.15f}, {25, 25, true, 0.15f, 0.25f},
        {26, 37, false, 0.15f, 0.15f},
    };
    for (const Basic& b : kBasics)
        for (int slot = b.first; slot <= b.last; ++slot)
            for (int part = 0; part < 2; ++part) {
                SoldierAnimationParams& r = s_records[slot * 2 + part];
                r.loopMode = b.loops ? SoldierAnimationParams::kLoop : SoldierAnimationParams::kStopFinished;
                SetBlend(r, b.in, b.out);
            }
    // Sprint joins the group of walking and running forward, so the phase can carry over between
    // them.
    s_records[kSprint * 2].syncGroup = s_records[kSprint * 2 + 1].syncGroup = d[0];
    s_records[kJetpackHover * 2].aimMode = SoldierAnimationParams::kAim2;

    for (int posture = 0; posture < 6; ++posture)
        for (int move = 0; move < 13; ++move) {
            const int slot = PostureMoveSlot(posture, move);
            SoldierAnimationParams& upper = s_records[slot * 2];
            SoldierAnimationParams& lower = s_records[slot * 2 + 1];
            const bool prone = posture == kProne || posture == kProneAlert;
            // Turns play once; the idles, walks and runs loop.
            const uint8_t loop = move == kTurnLeft || move == kTurnRight ? SoldierAnimationParams::kStopFinished
                                                                          : SoldierAnimationParams::kLoop;
            upper.loopMode = lower.loopMode = loop;
            const float up = prone ? 0.4f : move == kIdleEmote ? 0.5f : 0.25f;
            // The legs change faster than the upper body when moving: stand_runforward blends 0.15
            // s below and 0.25 s above. For the three idles the lower part takes 0.5 s, and prone
            // uses 0.4 s for both.
            const float low = prone ? 0.4f : move > kIdleLookAround ? 0.15f : 0.5f;
            SetBlend(upper, up, up);
            SetBlend(lower, low, low);
            if (move >= kWalkForward) {
                // walkright/runright take the group named "left", walkleft/runleft "right".
                const uint8_t group = d[(move - kWalkForward) / 2];
                upper.syncGroup = lower.syncGroup = group;
            }
            // The lower part keeps kNoAim from the reset.
            upper.aimMode = posture <= kCrouch ? SoldierAnimationParams::kAim1 : SoldierAnimationParams::kAim2;
        }
    // Lower parts only: walking or running switches between a normal posture and its alert twin at
    // once, so the legs do not blend between matching steps. stand_runforward (slot 44) gets 0 s
    // to standalert_runforward (slot 83). Idles get 0.15 s, towards alert only, and turns and
    // prone get nothing. This takes 38 of the pool's 128 pairs.
    for (int posture = 0; posture < 6; ++posture)
        for (int move = 0; move < 13; ++move) {
            SoldierAnimationParams* lower = &s_records[PostureMoveSlot(posture, move) * 2 + 1];
            if (posture <= kCrouch && move >= kWalkForward)
                AddTransitionOverride(lower, 0.0f, PostureMoveSlot(posture + 3, move));
            else if ((posture == kStandAlert || posture == kCrouchAlert) && move >= kWalkForward)
                AddTransitionOverride(lower, 0.0f, PostureMoveSlot(posture - 3, move));
            else if (posture <= kCrouch && move <= kIdleLookAround)
                AddTransitionOverride(lower, 0.15f, PostureMoveSlot(posture + 3, move));
        }
    // Three postures only: the action slots 116-133 have no room for the alert ones.
    for (int posture = 0; posture < 3; ++posture)
        for (int action = 0; action < 6; ++action) {
            const int slot = PostureActionSlot(posture, action);
            SoldierAnimationParams& upper = s_records[slot * 2];
            SoldierAnimationParams& lower = s_records[slot * 2 + 1];
            // Shots start almost at once (0.02 s), secondary shots in 0.15 s, charge and reload in
            // 0.5 s.
            const float up = action <= kShoot2 ? 0.02f : action <= kShootSecondary2 ? 0.15f : 0.5f;
            SetBlend(upper, up, up);
            SetBlend(lower, 0.5f, 0.5f);
            // Only the reload while standing or crouching takes kAim1.
            upper.aimMode = action <= kCharge || posture == kProne ? SoldierAnimationParams::kAim2
                                                                   : SoldierAnimationParams::kAim1;
            upper.loopMode = lower.loopMode = SoldierAnimationParams::kStopFinished;
        }
}

void ComboDefaults() {
    struct Combo {
        uint32_t hash;
        float in, out;
    };
    static constexpr Combo kCombos[] = {{0x1E74E488u, 0.0f, 0.15f}, {0x2309C9E0u, 0.0f, 0.15f},
                                        {0xB97D9099u, 0.0f, 0.15f}, {HashName("stand_attack1a"), 0.15f, 0.0f},
                                        {HashName("stand_attack1b"), 0.0f, 0.0f}};
    // Runs on each call that asks for it, since combo names can be registered after the records
    // were built. Names past the 30 combo slots are left out.
    for (int i = 0, n = GetComboAnimationNameCount(); i < n && ComboSlot(i) < kSoldierSlots; ++i) {
        const uint32_t hash = GetComboAnimationName(i)->hash;
        for (const Combo& c : kCombos) {
            if (c.hash != hash) continue;
            for (int part = 0; part < 2; ++part) {
                SoldierAnimationParams& r = s_records[ComboSlot(i) * 2 + part];
                // Values read from data win over these defaults, whichever came first.
                if (r.setByData) continue;
                SetBlend(r, c.in, c.out);
                if (part == 0) r.aimMode = SoldierAnimationParams::kAim2;
            }
        }
    }
}

// The half's probe for a key: its slot, or 0 when the half is full.
int SyncSlot(uint32_t key, bool timeSynced, bool* found) {
    const int base = timeSynced ? 128 : 0;
    int start = static_cast<int>(key & 127);
    // Place 0 of each half stays unused, so id 0 can mean no group.
    if (start == 0) start = 1;
    int s = start;
    do {
        if (s_syncKeys[base + s] == key) {
            *found = true;
            return base + s;
        }
        // Keys are not removed one by one, so the first free place proves the key is absent.
        if (s_syncKeys[base + s] == 0) {
            *found = false;
            return base + s;
        }
        // Wraps within the half: after 127 comes 1, which in the time half is id 255 followed by
        // 129.
        s = s == 127 ? 1 : s + 1;
    } while (s != start);
    return 0;
}

}  // namespace

void BuildDefaultSoldierAnimationParams(bool applyComboDefaults) {
    if (!s_built) {
        // Must come before Defaults, whose InternSyncGroup calls give 0 while the name table is
        // absent.
        BuildSoldierAnimationNameTable();   // the sync groups live with it
        s_built = true;
        Defaults();
    }
    if (applyComboDefaults) ComboDefaults();
}

// Only marks the records as gone: GetSoldierAnimationParams answers null until the next build
// resets them. Sync groups are left to ClearSyncGroups.
void FreeSoldierAnimationParams() {
    s_built = false;
    s_poolUse = 0;
}

bool HasSoldierAnimationParams() { return s_built; }

SoldierAnimationParams* GetSoldierAnimationParams(int partNumber) {
    return s_built && partNumber >= 0 && partNumber < kSoldierParts ? &s_records[partNumber] : nullptr;
}

int GetSoldierAnimationOverrideUse() { return s_poolUse; }

// The whole record is copied, so the lower part loses its own overrides, the default ones
// included, and points to the upper's run in the pool. A time replaced through one record then
// shows in the other.
void CopyUpperParamsToLower(SoldierAnimationParams* lower, const SoldierAnimationParams& upper) {
    if (lower == nullptr) return;
    *lower = upper;
    lower->part = 1;
    lower->aimMode = SoldierAnimationParams::kNoAim;
}

void AddTransitionOverride(SoldierAnimationParams* record, float seconds, int targetSlot) {
    if (record == nullptr || targetSlot < 0 || targetSlot >= kSoldierSlots) return;
    const uint8_t time = Hundredths(seconds);
    // A known target only gets a new time, which takes no pool space and works even when the pool
    // is full.
    for (int i = 0; i < record->overrideCount; ++i)
        if (record->overrides[i].target == targetSlot) {
            record->overrides[i].time = time;
            return;
        }
    if (record->overrideCount == 255) return;
    SoldierAnimationOverride* run = record->overrides;
    // A run can grow in place only if it ends where the used pool ends; otherwise the next pair
    // belongs to another record.
    const bool atEnd = run == nullptr || run + record->overrideCount == s_pool + s_poolUse;
    if (!atEnd) {   // the run moves to the pool's end, so no other record's pairs move
        // The moved run and the new pair must both fit, else the record stays unchanged. Two pairs
        // at 10-11 with 20 in use move to 20-21, the new one goes to 22, and 23 are in use.
        if (s_poolUse + record->overrideCount + 1 > kSoldierAnimationOverridePool) return;
        std::copy(run, run + record->overrideCount, s_pool + s_poolUse);
        run = s_pool + s_poolUse;
        s_poolUse += record->overrideCount;
    } else if (s_poolUse >= kSoldierAnimationOverridePool) {
        return;
    }
    if (record->overrideCount == 0) run = s_pool + s_poolUse;
    run[record->overrideCount] = {static_cast<uint8_t>(targetSlot), time};
    ++s_poolUse;
    record->overrides = run;
    ++record->overrideCount;
}

// With only one record given, its own blend-in or blend-out decides; with neither, 0. Overrides
// match by slot, whatever the part. Without one, kJump (out 0.8 s) to kLandSoft (in 0.05 s) takes
// 0.05 s.
float TransitionBlendTime(const SoldierAnimationParams* previous, const SoldierAnimationParams* next) {
    if (next == nullptr) return previous != nullptr ? previous->BlendOutSeconds() : 0.0f;
    if (previous == nullptr) return next->BlendInSeconds();
    for (int i = 0; i < previous->overrideCount; ++i)
        if (previous->overrides[i].target == next->slot) return previous->overrides[i].time * 0.01f;
    return std::min(next->BlendInSeconds(), previous->BlendOutSeconds());
}

float BlendOutLimit(const SoldierAnimationParams* previous, float seconds) {
    return previous != nullptr ? std::min(seconds, previous->BlendOutSeconds()) : seconds;
}

uint8_t InternSyncGroup(const char* name, bool timeSynced) {
    if (name == nullptr || name[0] == 0 || !HasSoldierAnimationNameTable()) return 0;
    uint32_t key = HashName(name);
    // Key 0 marks a free place, so a name that hashes to 0 is stored under another key.
    if (key == 0) key = 0x80000000u;
    bool found = false;
    const int slot = SyncSlot(key, timeSynced, &found);
    if (slot == 0) return 0;
    if (!found) {
        s_syncKeys[slot] = key;
        // Only the first use stores the name; later calls with the same hash get the same id.
        std::snprintf(s_syncNames[slot], sizeof s_syncNames[slot], "%s", name);
    }
    return static_cast<uint8_t>(slot);
}

const char* GetSyncGroupName(uint8_t id) { return id != 0 && s_syncKeys[id] != 0 ? s_syncNames[id] : nullptr; }

// Ids already held by records are not reset here; they name nothing until their places are filled
// again.
void ClearSyncGroups() {
    std::memset(s_syncKeys, 0, sizeof s_syncKeys);
    std::memset(s_syncNames, 0, sizeof s_syncNames);
}

// Later properties overwrite earlier ones, and a value that cannot be used leaves the field as it
// was. Nested scopes are skipped.
void ParseAnimationParams(SoldierAnimationParams* record, ChunkCursor& scope) {
    PropertyRecord r;
    while (scope.HasMore()) {
        if (scope.PeekTag() == ChunkTag("SCOP")) {
            scope.SkipChild();
            continue;
        }
        // The property is read before the null test, so a null record still moves the cursor
        // through the whole scope.
        if (scope.ReadProperty(r) == nullptr || record == nullptr) continue;
        float t = 0.0f;
        switch (r.nameHash) {
        case kBlendInTime:
            if (TimeValue(r, 0, &t)) record->blendIn = Hundredths(t);
            break;
        case kBlendOutTime:
            if (TimeValue(r, 0, &t)) record->blendOut = Hundredths(t);
            break;
        case kLowResPose:
            if (TimeValue(r, 0, &t)) {
                const float frames = std::round(t * 30.0f);
                // Stored plus 1 so that 0 can mean none: 0.5 s is frame 15, stored as 16. Negative
                // times give the first frame, and 254 or more is held at 255 to fit the byte.
                record->lowResFrame = frames < 0.0f ? 1 : frames >= 254.0f ? 255 : static_cast<uint8_t>(frames + 1);
            }
            break;
        case kBlendTimeTo: {
            const char* target = r.GetText(0);
            // Needs a target name and then a time. Only the target's slot is kept, so either
            // part's name gives the same override.
            if (target == nullptr || !TimeValue(r, 1, &t)) break;
            if (const SoldierAnimationParams* to = PartOfName(target, nullptr))
                AddTransitionOverride(record, t, to->slot);
            break;
        }
        case kAimType: {
            const char* word = r.GetText(0);
            const uint32_t h = word != nullptr ? HashName(word) : 0;
            if (h == kHeadWord) record->aimMode = SoldierAnimationParams::kAim1;
            else if (h == kFullBodyWord) record->aimMode = SoldierAnimationParams::kFullBody;
            else if (h == kTorsoWord) record->aimMode = SoldierAnimationParams::kAim2;
            else if (h == HashName("none")) record->aimMode = SoldierAnimationParams::kNoAim;
            break;
        }
        case kSyncAnimation: {
            const char* name = r.GetText(0);
            if (name == nullptr) break;
            const char* word = r.GetText(1);
            // An empty name or a full half gives 0, which takes the record out of its default
            // group.
            record->syncGroup = InternSyncGroup(name, word != nullptr && HashName(word) == kByTimeWord);
            break;
        }
        case kLoop: {
            // The bare property, without a value, means looping.
            if (r.valueCount == 0) {
                record->loopMode = SoldierAnimationParams::kLoop;
            } else if (const char* word = r.GetText(0)) {
                const uint32_t h = HashName(word);
                if (h == HashName("restart")) record->loopMode = SoldierAnimationParams::kLoop;
                else if (h == HashName("end")) record->loopMode = SoldierAnimationParams::kStopFinished;
                else if (h == kFinalFrameWord) record->loopMode = SoldierAnimationParams::kHold;
            } else if (!r.IsTextValue(0)) {
                const float v = r.GetFloat(0);
                // A number is cut to a LoopMode value, 0 to 2; NaN fails both comparisons and
                // changes nothing.
                if (v >= 0.0f && v < 3.0f) record->loopMode = static_cast<uint8_t>(v);
            }
            break;
        }
        default: break;
        }
    }
}

// The first block for a part wins. One without a suffix fills the upper part and then copies it to
// the lower, unless the lower already had its own block.
bool ReadSoldierAnimationParams(FileChunk& chunk) {
    BuildSoldierAnimationNameTable();
    // Combo defaults are not asked for here; a later call adds them to the combo records no block
    // has set.
    BuildDefaultSoldierAnimationParams(false);
    ChunkCursor cursor(0, chunk);
    PropertyRecord r;
    while (cursor.HasMore()) {
        if (cursor.PeekTag() == ChunkTag("SCOP")) {   // a scope no block takes
            cursor.SkipChild();
            continue;
        }
        if (cursor.ReadProperty(r) == nullptr || r.nameHash != kAnimationRecord) continue;
        if (cursor.PeekTag() != ChunkTag("SCOP")) continue;   // a block without its scope: skipped
        const char* name = r.GetText(0);
        SoldierAnimationParams* upper = nullptr;
        bool suffix = false;
        if (name != nullptr) upper = PartOfName(name, &suffix);
        // The scope of an unknown or already set name must be skipped as a whole to reach the next
        // block.
        if (upper == nullptr || upper->setByData) {
            cursor.SkipChild();
            continue;
        }
        ChunkCursor scope;
        if (!cursor.EnterScope(scope)) continue;
        // Set only once the scope is open, so a block that cannot be entered does not shut out a
        // later one.
        upper->setByData = 1;
        ParseAnimationParams(upper, scope);
        if (suffix) continue;
        SoldierAnimationParams* lower = FindSoldierAnimationPart(HashNameContinue("_lower", HashName(name)));
        // Order decides: "stand_runforward_lower" before "stand_runforward" keeps its own values,
        // while after it the lower part is already marked and the block is skipped.
        if (lower != nullptr && !lower->setByData) {
            CopyUpperParamsToLower(lower, *upper);
            lower->setByData = 1;
        }
    }
    return true;
}
