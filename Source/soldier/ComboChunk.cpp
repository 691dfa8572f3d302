// The "comb" chunk reader of Combo: a NAME child, then property records and
// the "SCOP" scopes that belong to the property before them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "Source/soldier/Combo.h"
#include "Source/soldier/ComboPools.h"
#include "Source/soldier/SoldierAnimationNames.h"
#include "Source/soldier/SoldierAnimationParams.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierChunkReaders.h"
#include "base/ChunkCursor.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/NameHash.h"

using namespace combo_pools;

namespace {

// Property keys.
constexpr uint32_t kStateKey = 0x783132F6u;
constexpr uint32_t kSlotAnimation = 0x27D0B9E7u;
constexpr uint32_t kFifthAnimation = 0x5DCBECA7u;
constexpr uint32_t kAnimation = 0xE145EE5Du;
constexpr uint32_t kPosture = 0xF0F686CBu;
constexpr uint32_t kDuration = 0x2FA0FD0Du;
constexpr uint32_t kSound = 0x0E0D9594u;
constexpr uint32_t kStaminaRate = 0x11B79E53u;
constexpr uint32_t kFlag31 = 0xD59694F0u;
// The position in this array is the index into the state's axisScale.
constexpr uint32_t kAxisScales[4] = {0x0EC601DCu, 0xADD895E9u, 0x6307B6ADu, 0x024630CAu};
constexpr uint32_t kInputLock = 0xF94F0054u;
constexpr uint32_t kMovement = 0x2B43D2E9u;
constexpr uint32_t kStickFrame = 0x1BAF6514u;
constexpr uint32_t kForwardSpeed = 0xB4C88558u;
constexpr uint32_t kSideSpeed = 0xB6C8887Eu;
constexpr uint32_t kForwardGain = 0x1AA5CB38u;
constexpr uint32_t kSideGain = 0x8A5C043Du;
constexpr uint32_t kGravity = 0xD209FF45u;
constexpr uint32_t kVerticalSpeed = 0xAE8DC6B3u;
constexpr uint32_t kRestart = 0xA23A54CAu;
constexpr uint32_t kExplode = 0xD45F29EAu;
constexpr uint32_t kBladesOff = 0x66A4C1B6u;
// HashName is evaluated at compile time here, which lets these names serve as case labels beside
// the numeric keys.
constexpr uint32_t kTransition = HashName("Transition");
constexpr uint32_t kAttack = HashName("Attack");
constexpr uint32_t kDeflect = HashName("Deflect");
// Transitions accept the first two of these three; the movement scope accepts all three, for its
// end conditions.
constexpr uint32_t kIf = 0x39386E06u;
constexpr uint32_t kOr = 0x5D342984u;
constexpr uint32_t kUntil = 0xBAB5214Fu;
// Read in two places: in a transition scope and in a deflect scope, each with its own field.
constexpr uint32_t kCost = 0x495B1788u;
// Condition keys.
constexpr uint32_t kBreak = 0xC9648178u;
constexpr uint32_t kWindowStart = 0xC44B98E8u;
constexpr uint32_t kWindowEnd = 0x3E693899u;
constexpr uint32_t kEitherMask = 0xBFD3C98Cu;
constexpr uint32_t kFirstMask = 0x802B3931u;
constexpr uint32_t kStateTime = 0x8F04CB51u;
constexpr uint32_t kEnergy = 0x29CC5095u;
constexpr uint32_t kButtonEvent = 0x43B27471u;
constexpr uint32_t kVerticalSize = 0x2BE29E1Fu;
constexpr uint32_t kVerticalSigned = 0xB7C88A11u;
// The same hash is also a value word, for bit 0 in kMaskSet; there is no clash, as keys and values
// are looked up separately.
constexpr uint32_t kStick = 0xD0624E33u;
constexpr uint32_t kStickRange = 0x70A3CDF2u;
constexpr uint32_t kHorizontal = 0xC1AE1E4Cu;
constexpr uint32_t kVelocityRange = 0x82A306B7u;
// Attack keys.
constexpr uint32_t kAttackWindow = 0x13FB99F9u;
constexpr uint32_t kDamage = 0x59E94C40u;
constexpr uint32_t kAttackName = 0xE9869F48u;
constexpr uint32_t kDamagePoint = 0x56F6D83Cu;
constexpr uint32_t kLength = 0xC3B311DCu;
constexpr uint32_t kLength2 = 0xF081F01Bu;
constexpr uint32_t kSize2 = 0xE4B667ACu;
constexpr uint32_t kValue = 0x876FFFDDu;
// Deflect keys.
constexpr uint32_t kDeflectEntry = 0xD9AE70EEu;
constexpr uint32_t kDeflectRange = 0xE46F6FF3u;
// Value words.
constexpr uint32_t kFrames = 0x7B71324Fu;
constexpr uint32_t kFromAnimationEnd = 0x65DB4EC0u;
constexpr uint32_t kNoNegatives = 0x66B6CDEAu;
constexpr uint32_t kAddedRate = 0xA3D53205u;
constexpr uint32_t kNoGravityAfter = 0xF79D3B9Bu;
constexpr uint32_t kLaunch = 0x4CBB5054u;
constexpr uint32_t kHoldDirection = 0x2B251DE3u;
constexpr uint32_t kMultiple = 0xDDA74CACu;
constexpr uint32_t kFullDamage = 0x933B5BDEu;
constexpr uint32_t kFromStateEnd = 0xFA9122BAu;
constexpr uint32_t kKeepTime = 0x3A7DCD06u;
constexpr uint32_t kAll = HashName("all");
constexpr uint32_t kAll2 = 0x2C29F04Du;

// One table row: a hashed word and what it stands for, which is a bit to set or clear in the mask
// tables and a plain number in kButtons, kEvents and kKinds.
struct WordBits {
    uint32_t hash;
    uint32_t bits;
};
// Bit positions are particular to each table: "crouch" is 32 here, 2 in kPostureSet and the number
// 5 in kButtons. A word must therefore be looked up in the table of the property being read.
constexpr WordBits kMaskSet[] = {{0xD0624E33u, 1},      {0x8EAB16D9u, 2},        {0xA70C98DDu, 4},
                                 {HashName("jump"), 8}, {HashName("sprint"), 16}, {HashName("crouch"), 32},
                                 {HashName("reload"), 64}};
// Clears the same seven bits that kMaskSet sets, listed in the same order; a new row there needs
// its partner here.
constexpr WordBits kMaskClear[] = {{0xA37FA49Eu, 1}, {0x19D9D4A0u, 2},  {0x01850BE2u, 4}, {0x2739DF58u, 8},
                                   {0x6E55A4E0u, 16}, {0x4F92ADD2u, 32}, {0x53A68851u, 64}};
// Bits 2 and 7 have no word of their own, so among these words they can be set only by the "all"
// words, which write 0xFF.
constexpr WordBits kPostureSet[] = {{HashName("stand"), 1 << 0},  {HashName("crouch"), 1 << 1},
                                    {HashName("sprint"), 1 << 3}, {HashName("jump"), 1 << 4},
                                    {HashName("roll"), 1 << 5},   {0xD7E330F4u, 1 << 6}};
constexpr WordBits kPostureClear[] = {{0xB837312Cu, 1 << 0}, {0x4F92ADD2u, 1 << 1}, {0x6E55A4E0u, 1 << 3},
                                      {0x2739DF58u, 1 << 4}, {0xA8BFB92Fu, 1 << 5}, {0x7A24B7D3u, 1 << 6}};
// Numbers rather than bits, to fit a three-bit field. Button n from 1 to 6 matches bit n of
// kMaskSet: "jump" is 3 here and 8, or 1 << 3, there.
constexpr WordBits kButtons[] = {{0x8EAB16D9u, 1},        {0xA70C98DDu, 2},        {HashName("jump"), 3},
                                 {HashName("sprint"), 4}, {HashName("crouch"), 5}, {HashName("reload"), 6},
                                 {0x986B9EB6u, 7}};
// Numbers 1-10, stored in a four-bit field.
constexpr WordBits kEvents[] = {{HashName("tap"), 1}, {0xADC649B8u, 2},         {0x389C8F75u, 3},
                                {0x46D056A1u, 4},     {0x486AEBADu, 5},         {0x0C1F28DBu, 6},
                                {0x25BEF6E8u, 7},     {HashName("up"), 8},      {HashName("Release"), 9},
                                {HashName("down"), 10}};
constexpr WordBits kDirectionSet[] = {{HashName("forward"), 1}, {HashName("Right"), 2}, {0x1C73B020u, 4},
                                      {HashName("Left"), 8},    {0xDF68E22Fu, 16},      {HashName("back"), 32}};
constexpr WordBits kDirectionClear[] = {{0x936E62B1u, 1},  {0xEE304D76u, 2},  {0xF6D88FC3u, 4},
                                        {0x4DAF96FDu, 8},  {0x679544EEu, 16}, {0xD191B387u, 32}};
// Numbers 1-3, which fit in the two bits above a deflect entry's six direction bits.
constexpr WordBits kKinds[] = {{0x18FA636Fu, 1}, {0xAF2A6B67u, 2}, {0xAE2A69D4u, 3}};

template <size_t N>
bool Lookup(const WordBits (&table)[N], uint32_t hash, uint32_t* bits) {
    // The first match wins. On a miss the output is left as it was, and callers count on that to
    // keep an earlier value.
    for (const WordBits& w : table)
        if (w.hash == hash) {
            *bits = w.bits;
            return true;
        }
    return false;
}

// Sets or clears bits of a mask by a word; false for a word of neither list.
template <size_t A, size_t B>
bool MaskWord(const WordBits (&set)[A], const WordBits (&clear)[B], uint32_t all, uint32_t hash, uint32_t* mask) {
    uint32_t bits = 0;
    // An "all" word replaces the mask while other words amend it, so their order matters. For
    // postures, "all" followed by 0x4F92ADD2 gives 0xFF and then 0xFD.
    if (hash == kAll || hash == kAll2) *mask = all;
    else if (Lookup(set, hash, &bits)) *mask |= bits;
    else if (Lookup(clear, hash, &bits)) *mask &= ~bits;
    else return false;
    return true;
}

void SetBit(uint32_t& word, int bit, bool on) { SetField(word, bit, 1, on ? 1u : 0u); }

// The values of one property record: numbers (finite floats) and words (hashed texts).
struct Values {
    // A reference, so the values change when the record is read again. Each Walk has a record of
    // its own, which keeps an outer property's values valid while its inner scope is read.
    const PropertyRecord& r;
    uint32_t Count() const { return r.valueCount; }
    bool Number(uint32_t n, float* out) const {
        // A refused value leaves the output untouched, so callers can preset a default and ignore
        // the result.
        if (n >= r.valueCount || r.IsTextValue(n)) return false;
        const float v = r.GetFloat(n);
        // Infinities and NaN are treated as a missing number, which keeps them out of the packed
        // fields.
        if (!std::isfinite(v)) return false;
        *out = v;
        return true;
    }
    uint32_t Word(uint32_t n) const {
        const char* t = r.GetText(n);
        // Zero stands for a value without text.
        return t != nullptr ? HashName(t) : 0;
    }
    const char* Text(uint32_t n) const { return r.GetText(n); }
    // `from` skips leading values, such as a number already read.
    bool HasWord(uint32_t hash, uint32_t from = 0) const {
        for (uint32_t i = from; i < r.valueCount; ++i)
            if (Word(i) == hash) return true;
        return false;
    }
};

// Truncated toward zero and clamped to [lo, hi].
int32_t Scaled(float value, float scale, int32_t lo, int32_t hi) {
    // Cuts off the fraction where ComboBuilder rounds: 0.256 at scale 100 is 25 here and 26 there.
    // Clamping before the cast keeps the conversion in range. A negative result is cast to
    // unsigned by the callers and stored as two's complement in the field's width.
    const float v = value * scale;
    if (!(v > static_cast<float>(lo))) return lo;
    if (!(v < static_cast<float>(hi))) return hi;
    return static_cast<int32_t>(v);
}

// A time value n in seconds (frames when the frames word follows).
bool Seconds(const Values& v, uint32_t n, float* out) {
    if (!v.Number(n, out)) return false;
    // Counts 30 frames to the second, so 15 frames give 0.5. The frames word must directly follow
    // the number.
    if (v.Word(n + 1) == kFrames) *out /= 30.0f;
    return true;
}

// Whole degrees into -179..180, as 9 bits.
uint32_t Angle(float degrees) {
    // The clamp keeps the conversion to int within range for huge inputs.
    const float t = std::trunc(std::fmin(std::fmax(degrees, -1.0e6f), 1.0e6f));
    // Shifting by 179 maps the wanted range onto 0..359. 270 gives 449 % 360 = 89, then 89 - 179 =
    // -90, stored as 422. For -180 the remainder is -1, which is lifted to 359 and ends as 180.
    int32_t a = (static_cast<int32_t>(t) + 179) % 360;
    if (a < 0) a += 360;
    return static_cast<uint32_t>(a - 179) & 0x1FFu;
}

// A range property (two numbers) into 18 bits at `lo`.
void ReadRange(const Values& v, uint32_t& word, int lo) {
    float a = 0.0f, b = 0.0f;
    // Both numbers must be present; otherwise the range already in the word stays.
    if (!v.Number(0, &a) || !v.Number(1, &b)) return;
    // The first angle takes the lower nine bits and the second the nine above them.
    SetField(word, lo, 9, Angle(a));
    SetField(word, lo + 9, 9, Angle(b));
}

// A threshold: a comparison word, the number (scaled) and an optional unit word.
void ReadThreshold(const Values& v, uint32_t& word, int lo, int bits, int atMostBit, float scale, bool time) {
    uint32_t n = 0;
    bool atMost = false;
    // The comparison is optional. Without it the number is value 0 and the test is "at least"; a
    // text that does not begin with '<' also means "at least".
    if (const char* comparison = v.Text(0)) {
        atMost = comparison[0] == '<';
        n = 1;
    }
    float x = 0.0f;
    // Without a number neither the stored value nor the comparison bit changes.
    if (!(time ? Seconds(v, n, &x) : v.Number(n, &x))) return;
    // The limit follows from the field width. For a state time, '<', 15 and the frames word become
    // 0.5 s, then 50, with the at-most bit set.
    SetField(word, lo, bits, static_cast<uint32_t>(Scaled(x, scale, 0, (1 << bits) - 1)));
    SetBit(word, atMostBit, atMost);
}

// A button mask from words (condition masks keep bits 1-5).
uint32_t ReadMask(const Values& v) {
    // Starts from zero, so the property replaces an earlier mask, and a clearing word can only
    // undo a word before it in the same property.
    uint32_t mask = 0;
    for (uint32_t i = 0; i < v.Count(); ++i) MaskWord(kMaskSet, kMaskClear, 0x7Fu, v.Word(i), &mask);
    return mask;
}

// A posture mask changed by posture words.
uint32_t ReadPostures(const Values& v, uint32_t mask) {
    // Starts from the mask passed in, so words amend what the record already has.
    for (uint32_t i = 0; i < v.Count(); ++i) MaskWord(kPostureSet, kPostureClear, 0xFFu, v.Word(i), &mask);
    return mask;
}

// Appends a record to a run of a pool, moving the run to the pool's end when it is not there; null when the
// run or the pool is full.
template <class T, int32_t N, class First, class Count>
T* Append(Pool<T, N>& pool, First& first, Count& count, int32_t max) {
    // Refuses before touching anything, so the run stays usable at its limit.
    if (count >= max) return nullptr;
    // Runs in one pool can grow in turn, for instance a state's end conditions and its
    // transitions' conditions, and the later run then blocks the earlier one. With a run of 2 at
    // slot 5 and 9 in use, the records are copied to 9 and 10, first becomes 9 and the new record
    // is 11. The old slots stay in use, and pointers into them no longer refer to the run.
    if (count > 0 && first + count != pool.used) {
        // Asks for room for the copy and the new record together, so a full pool leaves the run
        // where it was.
        if (pool.used + count + 1 > N) return nullptr;
        for (int32_t i = 0; i < count; ++i) pool.items[pool.used + i] = pool.items[first + i];
        first = static_cast<First>(pool.used);
        pool.used += count;
    }
    T* p = pool.Take();
    if (p == nullptr) return nullptr;
    // An empty run has no position yet and takes it from its first record.
    if (count == 0) first = static_cast<First>(pool.IndexOf(p));
    ++count;
    return p;
}

// Fills one combo from one chunk. ReadTop handles the outer properties and passes each property's
// scope to the matching Read method, which walks it and may go one level deeper. Records are
// appended to the pools as they are met, and transition targets are settled at the end.
class Reader {
public:
    explicit Reader(Combo& combo) : combo_(combo) {}

    void ReadTop(ChunkCursor& cursor);

private:
    // Reads a scope when one follows; false when none does.
    template <class F>
    bool Scope(ChunkCursor& cursor, F read) {
        // Peeking first leaves the cursor in place when the property has no scope, so the next
        // property is not lost.
        if (cursor.PeekTag() != ChunkTag("SCOP")) return false;
        ChunkCursor scope;
        if (!cursor.EnterScope(scope)) return false;
        read(scope);
        return true;
    }
    // Walks a scope's properties; stray scopes are skipped.
    template <class F>
    void Walk(ChunkCursor& scope, F property) {
        // Local to this walk, because the callback may start a nested Walk while it still uses
        // this record.
        PropertyRecord r;
        while (scope.HasMore()) {
            // A handler consumes its scope inside the callback, so a scope met here belongs to a
            // property that was ignored or refused. This is what lets handlers return early
            // without skipping anything.
            if (scope.PeekTag() == ChunkTag("SCOP")) {
                scope.SkipChild();
                continue;
            }
            if (scope.ReadProperty(r) == nullptr) continue;
            property(r, scope);
        }
    }

    uint8_t Declare(const char* name, ChunkCursor& cursor);
    Combo::State* FindOrAddState(uint32_t hash);
    void ReadState(Combo::State& s, ChunkCursor& scope);
    bool ReadStateProperty(Combo::State& s, const PropertyRecord& r);
    void ReadMovement(Combo::State& s, ChunkCursor& scope);
    void ReadTransition(Combo::Transition& t, ChunkCursor& scope);
    void ReadCondition(Combo::Condition& c, ChunkCursor& scope);
    void ReadAttack(Combo::Attack& a, ChunkCursor& scope);
    void ReadDeflect(Combo::Deflect& d, ChunkCursor& scope);

    Combo& combo_;
};

// Registers an animation name in the combo's set and returns its index there, or kNoAnimation. A
// following scope is consumed in either case: parsed as the animation's parameters when there is
// an index, skipped otherwise.
uint8_t Reader::Declare(const char* name, ChunkCursor& cursor) {
    uint8_t index = Combo::kNoAnimation;
    if (name != nullptr && name[0] != 0) {
        // The suffix is looked for from the last underscore and without regard to case.
        // "x_hit_lower" becomes "x_hit" with the lower part chosen; "x_hit" keeps its full name.
        const char* underscore = std::strrchr(name, '_');
        const bool lower = underscore != nullptr && strcasecmp(underscore, "_lower") == 0;
        const bool upper = underscore != nullptr && strcasecmp(underscore, "_upper") == 0;
        char base[32];
        const size_t length = lower || upper ? static_cast<size_t>(underscore - name) : std::strlen(name);
        // The base name is cut to 31 characters to leave room for the terminator, so longer names
        // that agree up to there become the same name.
        const size_t kept = length < sizeof base - 1 ? length : sizeof base - 1;
        std::memcpy(base, name, kept);
        base[kept] = 0;
        const int32_t n = AddComboAnimationName(combo_.comboSet, base);
        // Indices beyond the slots set aside for combo animations count as no animation.
        if (n >= 0 && n < kSoldierSlots - kFirstComboSlot) index = static_cast<uint8_t>(n);
        if (index != Combo::kNoAnimation && cursor.PeekTag() == ChunkTag("SCOP")) {
            // Both tables are built before the part's record is fetched and written, so the
            // defaults step does not come after the chunk's values.
            BuildSoldierAnimationNameTable();
            BuildDefaultSoldierAnimationParams(false);
            SoldierAnimationParams* record = ComboAnimationPart(n, lower ? 1 : 0);
            ChunkCursor scope;
            // EnterScope comes first in the test so that the scope is consumed even when there is
            // no record for the part.
            if (cursor.EnterScope(scope) && record != nullptr) {
                record->setByData = 1;
                ParseAnimationParams(record, scope);
                // A name without a suffix describes the whole body, so its parameters are copied
                // to the lower part too. The copy is skipped when the lower part already has data,
                // which keeps an earlier "_lower" entry intact; a later "_lower" entry is parsed
                // over the copy.
                if (!lower && !upper)
                    if (SoldierAnimationParams* l = ComboAnimationPart(n, 1); l != nullptr && !l->setByData) {
                        CopyUpperParamsToLower(l, *record);
                        l->setByData = 1;
                    }
            }
        }
    }
    // Reached with a scope still ahead when the name was empty or got no index.
    if (cursor.PeekTag() == ChunkTag("SCOP")) cursor.SkipChild();
    return index;
}

// A state named twice in the chunk is one record, and its second scope adds to the first.
Combo::State* Reader::FindOrAddState(uint32_t hash) {
    if (const int32_t i = combo_.FindState(hash); i >= 0) return &States().items[combo_.firstState + i];
    // The combo's states must stay one unbroken run at the end of the pool, the same rule
    // ComboBuilder checks with IsLast.
    if (combo_.stateCount >= Combo::kMaxStates || States().used != combo_.firstState + combo_.stateCount)
        return nullptr;
    Combo::State* s = States().Take();
    if (s == nullptr) return nullptr;
    s->nameHash = hash;
    const int16_t index = static_cast<int16_t>(combo_.stateCount++);
    if (hash == Combo::kCatchState) combo_.catchState = index;
    if (hash == Combo::kDeadHeroState) combo_.deadHeroState = index;
    return s;
}

// Works in two steps: first it reads the properties in file order, with transitions holding the
// hash of their target's name, then it turns those hashes into state indices.
void Reader::ReadTop(ChunkCursor& cursor) {
    combo_.firstState = static_cast<uint16_t>(States().used);
    // Adding the initial state first makes it state 0, the fallback for unresolved targets,
    // wherever the chunk defines it. The cleared bits 20-30 match what a stamina rate without a
    // number writes.
    if (Combo::State* initial = FindOrAddState(Combo::kInitialState)) SetField(initial->t, 20, 11, 0);
    PropertyRecord r;
    while (cursor.HasMore()) {
        if (cursor.PeekTag() == ChunkTag("SCOP")) {
            // The cases below consume their own scopes, so one found here has no property that
            // wants it.
            cursor.SkipChild();
            continue;
        }
        if (cursor.ReadProperty(r) == nullptr) continue;
        const Values v{r};
        switch (r.nameHash) {
        case kStateKey: {
            const char* name = v.Text(0);
            Combo::State* s = name != nullptr ? FindOrAddState(HashName(name)) : nullptr;
            // When the state has no name or no room, its scope is skipped here and the reading
            // goes on with the next property.
            if (s == nullptr || !Scope(cursor, [&](ChunkCursor& scope) { ReadState(*s, scope); }))
                if (cursor.PeekTag() == ChunkTag("SCOP")) cursor.SkipChild();
            break;
        }
        case kSlotAnimation: {
            const uint8_t index = Declare(v.Text(0), cursor);
            const uint32_t word = v.Word(1);
            // Without a known word the level is 1.
            const int level = word == HashName("reload") ? 4 : word == HashName("charge") ? 3 : word == 0x825513F1u ? 2 : 1;
            // Fills the given level and those above it, so the order of entries matters. An entry
            // without a word sets all four slots; "charge" after it replaces slots 3 and 4, and
            // "reload" after that only slot 4.
            for (int slot = level; slot <= 4; ++slot) combo_.slots[slot - 1] = index;
            break;
        }
        case kFifthAnimation: combo_.fifthAnimation = Declare(v.Text(0), cursor); break;
        // Declared for the name and its parameters; no state or slot takes the index here.
        case kAnimation: Declare(v.Text(0), cursor); break;
        default: break;
        }
    }
    // Targets: the first other state of the name, else state 0.
    for (int32_t i = 0; i < combo_.stateCount; ++i) {
        // Done after the last property because a transition may name a state defined further on.
        Combo::State& s = States().items[combo_.firstState + i];
        for (int32_t k = 0; k < s.transitionCount; ++k) {
            Combo::Transition& t = Transitions().items[s.firstTransition + k];
            // Stays 0 when no other state has the name, which includes a transition that names its
            // own state.
            uint32_t target = 0;
            for (int32_t j = 0; j < combo_.stateCount; ++j)
                if (j != i && States().items[combo_.firstState + j].nameHash == t.target) {
                    target = static_cast<uint32_t>(j);
                    break;
                }
            t.target = target;
        }
    }
}

// Handles properties that open a scope or need a rule of their own, and leaves the rest to
// ReadStateProperty. Properties apply in file order, so a later one overwrites the fields of an
// earlier one while transitions and attacks accumulate.
void Reader::ReadState(Combo::State& s, ChunkCursor& scope) {
    Walk(scope, [&](const PropertyRecord& r, ChunkCursor& cursor) {
        const Values v{r};
        switch (r.nameHash) {
        case kAnimation: s.animation = Declare(v.Text(0), cursor); return;
        case kTransition: {
            const char* target = v.Text(0);
            // A transition without a target name, or beyond the limit, adds no record; Walk then
            // skips its scope.
            Combo::Transition* t = target != nullptr ? Append(Transitions(), s.firstTransition, s.transitionCount,
                                                              Combo::kMaxTransitions)
                                                     : nullptr;
            if (t != nullptr) {
                // A name hash for now; ReadTop replaces it with a state index.
                t->target = HashName(target);
                // The pointer stays good during the inner read, since that appends conditions and
                // not transitions.
                Scope(cursor, [&](ChunkCursor& inner) { ReadTransition(*t, inner); });
            }
            return;
        }
        case kAttack: {
            Combo::Attack* a = Append(Attacks(), s.firstAttack, s.attackCount, Combo::kMaxAttacks);
            if (a != nullptr) Scope(cursor, [&](ChunkCursor& inner) { ReadAttack(*a, inner); });
            return;
        }
        case kDeflect: {
            // One record serves the state, so further deflect scopes add entries to it.
            if (s.deflect < 0)
                if (Combo::Deflect* d = Deflects().Take()) s.deflect = static_cast<int16_t>(Deflects().IndexOf(d));
            if (s.deflect >= 0)
                Scope(cursor, [&](ChunkCursor& inner) { ReadDeflect(Deflects().items[s.deflect], inner); });
            return;
        }
        case kMovement: {
            // Movement without a number counts as on.
            float on = 1.0f;
            v.Number(0, &on);
            SetBit(s.f, 19, on != 0.0f);
            // Zero clears the flag and leaves the other movement fields alone; Walk skips the
            // scope.
            if (on == 0.0f) return;
            // Defaults written before the scope so that its properties can override them. Speeds
            // are stored in fiftieths, so 50 is 1.0 both forward and sideways; both gains start at
            // 0. A second movement property resets these fields, but the end conditions gathered
            // so far remain.
            SetField(s.d, 8, 12, 50);
            SetField(s.d, 20, 12, 50);
            SetBit(s.f, 22, true);
            SetBit(s.f, 23, true);
            SetField(s.f, 24, 8, 0);
            SetField(s.d, 0, 8, 0);
            Scope(cursor, [&](ChunkCursor& inner) { ReadMovement(s, inner); });
            return;
        }
        case kSound: {
            if (const char* name = v.Text(0)) s.sound.SetFromName(name);
            float t = 0.0f;
            // The second value is a time in hundredths, up to 10.23 s; when it is missing the
            // stored time stays.
            if (Seconds(v, 1, &t)) SetField(s.t, 10, 10, static_cast<uint32_t>(Scaled(t, 100.0f, 0, 1023)));
            return;
        }
        case kDuration: {
            float t = 0.0f;
            const bool number = Seconds(v, 0, &t);
            uint32_t h = Combo::kUntilAnimationEnds;
            // The word wins over any number. A plain -1 also gives the marker, -1 with
            // kNoNegatives gives 0, and 0.5 gives 50. With neither the word nor a number the
            // duration is left as it was.
            if (v.HasWord(kFromAnimationEnd)) h = Combo::kUntilAnimationEnds;
            else if (number && t < 0.0f) h = v.HasWord(kNoNegatives) ? 0 : Combo::kUntilAnimationEnds;
            else if (number) h = static_cast<uint32_t>(Scaled(t, 100.0f, 0, 1023));
            else return;
            SetField(s.t, 0, 10, h);
            return;
        }
        default: ReadStateProperty(s, r); return;
        }
    });
}

// The state's own fields, also allowed in the movement scope (speeds and gains).
bool Reader::ReadStateProperty(Combo::State& s, const PropertyRecord& r) {
    const Values v{r};
    float x = 0.0f;
    for (int axis = 0; axis < 4; ++axis)
        if (r.nameHash == kAxisScales[axis]) {
            // Stored in twentieths: 1.0 is 20, and the top value of 255 is 12.75.
            if (v.Number(0, &x)) s.axisScale[axis] = static_cast<uint8_t>(Scaled(x, 20.0f, 0, 255));
            return true;
        }
    switch (r.nameHash) {
    // Amends the state's present mask, so several posture properties add up.
    case kPosture: s.postureMask = static_cast<uint8_t>(ReadPostures(v, s.postureMask)); return true;
    case kStaminaRate:
        if (!v.Number(0, &x)) {
            // Width 11 clears the rate and the mode bit 30 together.
            SetField(s.t, 20, 11, 0);
            return true;
        }
        // Signed fifths in ten bits: -2.5 gives -12.5, cut to -12 and stored as 1012.
        SetField(s.t, 20, 10, static_cast<uint32_t>(Scaled(x, 5.0f, -512, 511)));
        // Bit 30 is set unless the added-rate word follows the number.
        SetBit(s.t, 30, !v.HasWord(kAddedRate, 1));
        return true;
    // A flag property without a number means on, and a number of 0 means off. The stick frame,
    // restart and explode flags follow the same rule.
    case kFlag31: SetBit(s.t, 31, !v.Number(0, &x) || x != 0.0f); return true;
    case kInputLock: {
        uint32_t n = 0;
        if (float t = 0.0f; Seconds(v, 0, &t)) {
            SetField(s.f, 8, 10, static_cast<uint32_t>(Scaled(t, 100.0f, 0, 1023)));
            // First value to read as a mask word: 0 without a time, 1 after a time in seconds, 2
            // after a time in frames.
            n = v.Word(1) == kFrames ? 2 : 1;
        }
        // Unlike ReadMask this starts from the mask already stored, so a second property amends
        // it.
        uint32_t mask = s.f & 0x7Fu;
        for (uint32_t i = n; i < v.Count(); ++i) MaskWord(kMaskSet, kMaskClear, 0x7Fu, v.Word(i), &mask);
        SetField(s.f, 0, 8, mask);
        return true;
    }
    case kStickFrame:
        SetBit(s.f, 20, !v.Number(0, &x) || x != 0.0f);
        // This bit is set when the word is present and not cleared when it is absent.
        if (v.HasWord(kHoldDirection)) SetBit(s.f, 21, true);
        return true;
    case kForwardSpeed:
    case kSideSpeed: {
        if (!v.Number(0, &x)) return true;
        const bool forward = r.nameHash == kForwardSpeed;
        // Signed fiftieths in twelve bits: -1.5 becomes -75, stored as 4021. Forward uses bits
        // 8-19 and sideways bits 20-31.
        SetField(s.d, forward ? 8 : 20, 12, static_cast<uint32_t>(Scaled(x, 50.0f, -2048, 2047)));
        // The movement defaults set this bit, so a speed given without the word switches it off.
        SetBit(s.f, forward ? 22 : 23, v.HasWord(kFromAnimationEnd, 1));
        return true;
    }
    case kForwardGain:
        // Both gains are in tenths up to 25.5, but they live in different words: forward in the
        // top byte of f, sideways in the low byte of d.
        if (v.Number(0, &x)) SetField(s.f, 24, 8, static_cast<uint32_t>(Scaled(x, 10.0f, 0, 255)));
        return true;
    case kSideGain:
        if (v.Number(0, &x)) SetField(s.d, 0, 8, static_cast<uint32_t>(Scaled(x, 10.0f, 0, 255)));
        return true;
    case kGravity:
        // Clamped at -127 rather than -128 because the byte 0x80 is the launch mark written below
        // for the vertical speed.
        if (v.Number(0, &x)) SetField(s.m, 0, 8, static_cast<uint32_t>(Scaled(x, 10.0f, -127, 127)));
        return true;
    case kVerticalSpeed:
        if (v.Number(0, &x)) SetField(s.m, 8, 12, static_cast<uint32_t>(Scaled(x, 10.0f, -2047, 2047)));
        if (v.HasWord(kNoGravityAfter)) SetBit(s.m, 20, true);
        // Overwrites the gravity byte with its mark, so of a gravity property and a launch word
        // the later one holds.
        if (v.HasWord(kLaunch)) SetField(s.m, 0, 8, 0x80u);
        return true;
    case kRestart: SetBit(s.m, 26, !v.Number(0, &x) || x != 0.0f); return true;
    case kExplode: SetBit(s.m, 27, !v.Number(0, &x) || x != 0.0f); return true;
    case kBladesOff: {
        uint32_t off = 0;
        // Collects the numbers from 0 up to but not including 4 as bits: 0 and 2 give 5. When none
        // qualifies, all four bits are set.
        for (uint32_t i = 0; i < v.Count(); ++i)
            if (v.Number(i, &x) && x >= 0.0f && x < 4.0f) off |= 1u << static_cast<int>(x);
        SetField(s.m, 28, 4, off != 0 ? off : 0xFu);
        return true;
    }
    default: return false;
    }
}

// Accepts the speeds and gains plus the conditions that end the movement; other keys are ignored
// here even though the state scope knows them.
void Reader::ReadMovement(Combo::State& s, ChunkCursor& scope) {
    Walk(scope, [&](const PropertyRecord& r, ChunkCursor& cursor) {
        switch (r.nameHash) {
        case kForwardSpeed:
        case kSideSpeed:
        case kForwardGain:
        case kSideGain: ReadStateProperty(s, r); return;
        case kIf:
        case kOr:
        case kUntil: {
            // These go to the state's own run in the condition pool, apart from the runs of its
            // transitions.
            Combo::Condition* c =
                Append(Conditions(), s.firstEndCondition, s.endConditionCount, Combo::kMaxConditions);
            if (c == nullptr) return;
            // Bit 9 is the flag a break time sets, so an end condition carries it even when its
            // scope gives no such time.
            c->a |= 1u << 9;
            Scope(cursor, [&](ChunkCursor& inner) { ReadCondition(*c, inner); });
            if ((c->a >> 9 & 1u) == 0) SetField(c->a, 0, 9, 0);
            return;
        }
        default: return;
        }
    });
}

void Reader::ReadTransition(Combo::Transition& t, ChunkCursor& scope) {
    Walk(scope, [&](const PropertyRecord& r, ChunkCursor& cursor) {
        if (r.nameHash == kCost) {
            float x = 0.0f;
            // Tenths, up to 102.3.
            if (Values{r}.Number(0, &x)) t.cost = static_cast<uint16_t>(Scaled(x, 10.0f, 0, 1023));
            return;
        }
        // Both words append to the same list, and the record does not keep which one was used.
        if (r.nameHash != kIf && r.nameHash != kOr) return;
        Combo::Condition* c = Append(Conditions(), t.firstCondition, t.conditionCount, Combo::kMaxConditions);
        if (c != nullptr) Scope(cursor, [&](ChunkCursor& inner) { ReadCondition(*c, inner); });
    });
}

// Packs one condition into the words a to e. Several fields share each word, so every write goes
// through a bit range and leaves its neighbours alone.
void Reader::ReadCondition(Combo::Condition& c, ChunkCursor& scope) {
    Walk(scope, [&](const PropertyRecord& r, ChunkCursor&) {
        const Values v{r};
        float x = 0.0f;
        switch (r.nameHash) {
        case kBreak:
            if (Seconds(v, 0, &x)) {
                // Nine bits, so the time ends at 5.11 s; bit 9 tells a given time of 0 from none
                // at all.
                SetField(c.a, 0, 9, static_cast<uint32_t>(Scaled(x, 100.0f, 0, 511)));
                SetBit(c.a, 9, true);
            }
            return;
        case kWindowStart:
            // Signed, so a time before the reference point fits: -0.5 s is stored as -50, down to
            // -5.12 s.
            if (Seconds(v, 0, &x)) SetField(c.a, 10, 10, static_cast<uint32_t>(Scaled(x, 100.0f, -512, 511)));
            // Rewritten even when no number was read, so the property also works with the word
            // alone.
            SetBit(c.a, 20, v.HasWord(kFromStateEnd));
            return;
        case kWindowEnd:
            if (Seconds(v, 0, &x)) SetField(c.a, 21, 10, static_cast<uint32_t>(Scaled(x, 100.0f, -512, 511)));
            SetBit(c.a, 31, v.HasWord(kFromStateEnd));
            if (v.HasWord(kKeepTime)) SetBit(c.b, 31, true);
            return;
        // Drops bits 0 and 6. "jump" and "sprint" give 8 | 16 = 24.
        case kEitherMask: SetField(c.c, 12, 6, ReadMask(v) & 0x3Eu); return;
        case kFirstMask: SetField(c.c, 18, 6, ReadMask(v) & 0x3Eu); return;
        case kPosture: SetField(c.b, 0, 8, ReadPostures(v, c.b & 0xFFu)); return;
        // Eleven bits of hundredths, up to 20.47 s.
        case kStateTime: ReadThreshold(v, c.b, 8, 11, 19, 100.0f, true); return;
        case kEnergy: ReadThreshold(v, c.b, 20, 10, 30, 10.0f, false); return;
        // Seven bits would allow 127, so the value is capped once more at 100, which is 1.0.
        case kStick: ReadThreshold(v, c.d, 0, 7, 7, 100.0f, false); SetField(c.d, 0, 7, std::min<uint32_t>(c.d & 0x7Fu, 100)); return;
        case kHorizontal: ReadThreshold(v, c.e, 0, 11, 11, 100.0f, false); return;
        case kVerticalSize:
        case kVerticalSigned: {
            const bool signedTest = r.nameHash == kVerticalSigned;
            uint32_t n = 0;
            bool atMost = false;
            if (const char* comparison = v.Text(0)) {
                atMost = comparison[0] == '<';
                n = 1;
            }
            if (!v.Number(n, &x)) return;
            // The signed form shifts by 16 to avoid negatives and stores half units from -16 to
            // 15.5; the size form stores quarter units of the magnitude up to 15.75. For -3 these
            // are 26 and 12, so bit 31 is needed to read the field.
            const int32_t stored = signedTest ? Scaled(x + 16.0f, 2.0f, 0, 63) : Scaled(std::fabs(x), 4.0f, 0, 63);
            SetField(c.c, 24, 6, static_cast<uint32_t>(stored));
            SetBit(c.c, 30, atMost);
            SetBit(c.c, 31, signedTest);
            return;
        }
        case kButtonEvent: {
            uint32_t bits = 0;
            // Event and button words may come in either order. A part that is not named keeps its
            // stored value, and the last word of a kind wins.
            for (uint32_t i = 0; i < v.Count(); ++i) {
                const uint32_t w = v.Word(i);
                if (Lookup(kEvents, w, &bits)) SetField(c.c, 0, 4, bits);
                else if (Lookup(kButtons, w, &bits)) SetField(c.c, 4, 3, bits);
            }
            return;
        }
        // Two nine-bit angles fill bits 14-31, above the stick threshold.
        case kStickRange: ReadRange(v, c.d, 14); return;
        case kVelocityRange: ReadRange(v, c.e, 14); return;
        default: return;
        }
    });
}

void Reader::ReadAttack(Combo::Attack& a, ChunkCursor& scope) {
    Walk(scope, [&](const PropertyRecord& r, ChunkCursor&) {
        const Values v{r};
        float x = 0.0f;
        switch (r.nameHash) {
        case kAttackWindow: {
            float s = 0.0f, e = 0.0f;
            // The start is required; without it the old window stays.
            if (!v.Number(0, &s)) return;
            // A missing end falls back to the end already in the record.
            if (!v.Number(1, &e)) e = a.WindowEndHundredths() * 0.01f;
            // The words are tested in this order and one branch applies, so frames have no effect
            // beside kFromAnimationEnd. That word turns both times into negative ones of at most
            // one second; kNoNegatives lifts negatives to 0; without any word the lower limit is
            // -1.
            if (v.HasWord(kFromAnimationEnd)) {
                s = -std::fmin(std::fabs(s), 1.0f);
                e = -std::fmin(std::fabs(e), 1.0f);
            } else if (v.HasWord(kNoNegatives)) {
                s = std::fmax(s, 0.0f);
                e = std::fmax(e, 0.0f);
            } else if (v.HasWord(kFrames)) {
                s /= 30.0f;
                e /= 30.0f;
            } else {
                s = std::fmax(s, -1.0f);
                e = std::fmax(e, -1.0f);
            }
            const bool fromEnd = s < 0.0f || e < 0.0f;
            // Magnitudes are stored and the direction goes into bits 8 and 9. The window 0.5 to
            // 0.25 with kFromAnimationEnd becomes 50 and 25 with both bits set.
            SetField(a.a, 10, 10, static_cast<uint32_t>(Scaled(std::fabs(s), 100.0f, 0, 1023)));
            SetField(a.a, 20, 10, static_cast<uint32_t>(Scaled(std::fabs(e), 100.0f, 0, 1023)));
            SetBit(a.a, 8, fromEnd);
            SetBit(a.a, 9, fromEnd);
            return;
        }
        case kDamage:
            // 4095 is the full-damage value, written for the word or for a missing number; larger
            // numbers are clamped to it as well.
            SetField(a.b, 0, 12, v.Number(0, &x) && !v.HasWord(kFullDamage)
                                     ? static_cast<uint32_t>(Scaled(x, 1.0f, 0, 4095))
                                     : 4095u);
            return;
        case kAttackName:
            // Keeps the low 20 bits of the hash, so a comparison has to cut the other hash the
            // same way.
            if (const char* name = v.Text(0)) SetField(a.b, 12, 20, HashName(name) & 0xFFFFFu);
            return;
        case kDamagePoint:
            if (v.Number(0, &x)) SetField(a.c, 0, 4, static_cast<uint32_t>(Scaled(x, 1.0f, 0, 15)));
            return;
        case kLength:
        case kLength2:
        case kSize2: {
            // Two keys share the length field and the later one holds; the third key has a field
            // of its own.
            const bool length = r.nameHash != kSize2;
            if (!v.Number(0, &x)) return;
            // A negative number is another way to give the kMultiple word: -1.5 sets bit 4 and
            // stores the length 150.
            SetBit(a.c, length ? 4 : 5, x < 0.0f || v.HasWord(kMultiple));
            if (length) SetField(a.c, 6, 10, static_cast<uint32_t>(Scaled(std::fabs(x), 100.0f, 0, 1023)));
            else SetField(a.c, 16, 8, static_cast<uint32_t>(Scaled(std::fabs(x), 100.0f, 0, 255)));
            return;
        }
        case kValue:
            // The top two bits of a are cleared even when no number follows.
            SetField(a.a, 30, 2, 0);
            if (v.Number(0, &x)) SetField(a.c, 24, 8, static_cast<uint32_t>(Scaled(x, 10.0f, 0, 255)));
            return;
        default: return;
        }
    });
}

void Reader::ReadDeflect(Combo::Deflect& d, ChunkCursor& scope) {
    Walk(scope, [&](const PropertyRecord& r, ChunkCursor& cursor) {
        const Values v{r};
        float x = 0.0f;
        switch (r.nameHash) {
        case kDeflectEntry: {
            // Declared before the limit is checked, so the name is registered and its scope
            // consumed even when the entry is then refused.
            const uint8_t animation = Declare(v.Text(0), cursor);
            const int32_t n = d.EntryCount();
            if (n >= Combo::kMaxDeflectEntries) return;
            // Value 0 is the animation name, so the words start at 1.
            uint32_t directions = 0, kind = 0;
            bool named = false;
            for (uint32_t i = 1; i < v.Count(); ++i) {
                const uint32_t w = v.Word(i);
                if (MaskWord(kDirectionSet, kDirectionClear, 0x3Fu, w, &directions)) named = true;
                else Lookup(kKinds, w, &kind);
            }
            d.animation[n] = animation;
            // Without a direction word the entry covers all six directions. Clearing words count
            // as named and start from none. "forward" with kind 2 gives 1 | 128 = 129.
            d.bits[n] = static_cast<uint8_t>((named ? directions : 0x3Fu) | kind << 6);
            // The count shares this word with the range in bits 4-21 and the cost in bits 22-31.
            SetField(d.word, 0, 4, static_cast<uint32_t>(n + 1));
            return;
        }
        case kDeflectRange: ReadRange(v, d.word, 4); return;
        case kCost:
            if (v.Number(0, &x)) SetField(d.word, 22, 10, static_cast<uint32_t>(Scaled(x, 10.0f, 0, 1023)));
            return;
        default: return;
        }
    });
}

}  // namespace

// Reads one combo and registers it. False means the name is missing, the combo pool is full or
// Register refused; true is also returned for a name that already exists, whose chunk is left
// unread.
bool ReadComboChunk(FileChunk& chunk) {
    FileChunk child;
    char name[64] = {};
    // The tag is checked before NextChild, and the name is read from the child that call fills, so
    // the order of these tests matters.
    if (chunk.PeekChildTag() != ChunkTag("NAME") || !chunk.NextChild(child) ||
        child.ReadString(name, sizeof name) == nullptr || name[0] == 0) {
        SK_LOG(LOG_WARNING, "%s: combo chunk without a NAME: skipped", chunk.Context() != nullptr ? chunk.Context() : "level");
        return false;
    }
    const uint32_t hash = HashName(name);
    if (FindCombo(hash) != nullptr) return true;   // the first combo of a name holds
    // Kept for two uses: rewinding the combo pool on failure and logging how much this chunk
    // added.
    const ComboPoolUse before = GetComboPoolUse();
    Combo* combo = Combos().Take();
    if (combo == nullptr) return false;
    combo->nameHash = hash;
    // Needed before the reading starts, because Declare adds animation names to this set.
    combo->comboSet = FindOrAddComboSet(hash);
    // Begins after the NAME child consumed above.
    ChunkCursor cursor(hash, chunk);
    Reader(*combo).ReadTop(cursor);
    // Registered last, so a lookup cannot find the combo while its transitions still hold name
    // hashes.
    if (!Register(hash, combo)) {
        Combos().used = before.combos;
        return false;
    }
    const ComboPoolUse after = GetComboPoolUse();
    SK_LOG(LOG_INFORM, "combo %s: %d states, %d transitions, %d attacks, %d deflect records", name,
           combo->StateCount(), after.transitions - before.transitions, after.attacks - before.attacks,
           after.deflects - before.deflects);
    return true;
}
