// The soldier animation registries (SoldierAnimationServices.h): skeletons,
// low-resolution skeletons, weapon banks, skeleton and weapon bank pairs,
// extra animation names and melee combo names and sets; fixed arrays whose
// indices hold until the reset at mission start.
#include <cstdio>
#include <strings.h>

#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierAnimatorLowRes.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "base/NameHash.h"

namespace {

// Keeps its registries as append-only arrays with a count each, where an entry's index is the
// handle that callers hold. Skeletons, low-resolution skeletons and weapon banks form trees
// through parent indices, and an entry that is its own parent is a root. Names are reduced to
// hashes, and registering a known one returns the entry already there. Combo sets are runs of name
// indices in one shared array, and only the run at its end can grow, so a set has to be filled
// before the next one is begun.
constexpr uint32_t kRootHash = HashName("root");
constexpr int32_t kMaxSkeletons = 16;
constexpr int32_t kMaxLowRes = 12;
constexpr int32_t kMaxWeaponBanks = 20;
// Indices 0 to 4 belong to the banks that the reset writes, and 4 is melee. GetBaseAnimationBank
// and the combo bank registration depend on that order.
constexpr int32_t kBaseWeaponBanks = 5;
constexpr int32_t kMaxSoldierBanks = 30;
constexpr int32_t kMaxExtraNames = 10;
constexpr int32_t kMaxComboNames = 30;
constexpr int32_t kMaxComboSets = 16;
constexpr int32_t kComboArray = 256;

struct ExtraName {
    char name[32];
    uint32_t hash;
};

SkeletonBank s_skeletons[kMaxSkeletons];
int32_t s_skeletonCount = 0;
LowResSkeletonBank s_lowRes[kMaxLowRes];
int32_t s_lowResCount = 0;
WeaponBank s_weaponBanks[kMaxWeaponBanks];
int32_t s_weaponBankCount = 0;
SoldierAnimationBank s_pairs[kMaxSoldierBanks];
int32_t s_pairCount = 0;
ExtraName s_extraNames[kMaxExtraNames];
int32_t s_extraNameCount = 0;
ComboAnimationName s_comboNames[kMaxComboNames];
int32_t s_comboNameCount = 0;
ComboAnimationSet s_comboSets[kMaxComboSets];
int32_t s_comboSetCount = 0;
// A set owns the entries from start up to start + count. The values are indices into s_comboNames,
// so several sets can share one name.
int32_t s_comboArray[kComboArray];
int32_t s_comboArrayUse = 0;

// A registry name: 31 characters and a terminator, longer names cut.
void CopyName(char (&out)[32], const char* name) { std::snprintf(out, sizeof out, "%s", name); }

// Everything up to and including the first underscore dropped.
const char* AfterFirstUnderscore(const char* name) {
    for (const char* c = name; *c != 0; ++c)
        if (*c == '_') return c + 1;
    return name;
}

bool Empty(const char* text) { return text == nullptr || text[0] == 0; }

// The hash alone is the identity; the text is never compared. The first match wins, which matters
// for weapon banks, where a plain bank and combo banks may carry the same hash.
template <class T>
int32_t FindByHash(const T* entries, int32_t count, uint32_t hash) {
    for (int32_t i = 0; i < count; ++i)
        if (entries[i].hash == hash) return i;
    return -1;
}

// The parent rules of the skeleton registries: the name itself or "root"
// makes a root (kOwnRoot), no parent name the default, any other must be there.
constexpr int32_t kOwnRoot = -2;
template <class T>
int32_t ResolveParent(const T* entries, int32_t count, uint32_t hash, const char* parentName, int32_t defaultParent) {
    // The skeleton registries pass 0 as the default, so a nameless parent means the first entry,
    // while the weapon registry passes -1 and so refuses it. An unknown parent also gives -1,
    // which is why the own-root answer needs a different value, -2.
    if (Empty(parentName)) return defaultParent;
    const uint32_t parent = HashName(parentName);
    if (parent == hash || parent == kRootHash) return kOwnRoot;
    return FindByHash(entries, count, parent);
}

// The next entry of a depth-first walk over parent links (children registered after their parents).
template <class T>
int32_t NextInTree(const T* entries, int32_t count, int32_t index) {
    // Example: 0 and 1 are roots, 2 is a child of 0 and 3 a child of 2. From 0 the walk goes down
    // to 2, then to 3; 3 has no child or later sibling, nor has 2, so it climbs to root 0 and
    // moves to the next root, 1. The order is 0, 2, 3, 1, then -1.
    if (index < 0 || index >= count) return -1;
    for (int32_t j = index + 1; j < count; ++j)
        if (entries[j].parent == index) return j;
    // The step limit ends the climb even if the parent links formed a loop.
    for (int32_t at = index, steps = 0; steps <= count; ++steps) {
        const int32_t parent = entries[at].parent;
        if (parent == at || parent < 0 || parent >= count) {   // a root: the next later root
            for (int32_t j = at + 1; j < count; ++j)
                if (entries[j].parent == j) return j;
            return -1;
        }
        for (int32_t j = at + 1; j < count; ++j)
            if (entries[j].parent == parent) return j;
        at = parent;
    }
    return -1;
}

int32_t ComboPosition(const ComboAnimationSet& set, int32_t nameIndex) {
    for (int32_t i = 0; i < set.count; ++i)
        if (s_comboArray[set.start + i] == nameIndex) return i;
    // A missing name is reported as the count, not as -1, so callers compare the result with
    // set.count.
    return set.count;
}

// Appends a name index to a set whose run ends the array; false when it cannot grow.
bool AppendToSet(ComboAnimationSet& set, int32_t nameIndex) {
    // An empty set is moved to the present end of the array, since other sets may have grown after
    // it was made. Example: set A holds entries 0 and 1, then set B takes entry 2; A now ends at 2
    // while the use is 3, so A can no longer grow, but B can.
    if (set.count == 0) set.start = s_comboArrayUse;
    if (set.start + set.count != s_comboArrayUse || s_comboArrayUse >= kComboArray) return false;
    s_comboArray[s_comboArrayUse++] = nameIndex;
    ++set.count;
    return true;
}

bool ValidSet(int32_t set) { return set >= 0 && set < s_comboSetCount; }

// The registries as a mission starts them.
struct InitialBanks {
    InitialBanks() { ResetSoldierAnimationBanks(); }
};
// Runs the reset during static initialisation. It has to stay below the arrays: objects in one
// file are initialised in order of definition, and an array set up later could wipe what the reset
// wrote.
const InitialBanks s_initial;

}  // namespace

// Only the first records are rewritten and the counts lowered; older records stay in memory beyond
// the counts, where no lookup reaches them. An index kept from before a reset may therefore name a
// different entry afterwards.
void ResetSoldierAnimationBanks() {
    s_skeletons[0] = {"human", HashName("human"), 0, 0};
    s_skeletonCount = 1;
    s_lowRes[0] = {"humanlz", HashName("humanlz"), 0};
    s_lowResCount = 1;
    static constexpr WeaponBank kBase[kBaseWeaponBanks] = {
        {"rifle", HashName("rifle"), -1, 0, 1}, {"bazooka", HashName("bazooka"), -1, 0, 1},
        {"tool", HashName("tool"), -1, 0, 0},   {"pistol", HashName("pistol"), -1, 2, 1},
        {"melee", HashName("melee"), -1, 2, 0},
    };
    // Pair i joins skeleton 0 with weapon bank i, so for the base banks the pair index equals the
    // bank index. In the table above rifle is its own root, bazooka and tool hang from rifle, and
    // pistol and melee hang from tool.
    for (int32_t i = 0; i < kBaseWeaponBanks; ++i) {
        s_weaponBanks[i] = kBase[i];
        s_pairs[i] = {0, i};
    }
    s_weaponBankCount = kBaseWeaponBanks;
    s_pairCount = kBaseWeaponBanks;
    s_extraNameCount = 0;
    s_comboSetCount = 0;
    s_comboNameCount = 0;
    s_comboArrayUse = 0;
}

void ClearAnimationBankNames() {
    ResetSoldierAnimationBanks();
    ClearLowResSets();
}

int32_t RegisterSkeletonBank(const char* name, const char* parentName) {
    if (Empty(name)) return -1;
    const uint32_t hash = HashName(name);
    // A known name returns its entry unchanged; the parent given with the repeat is not looked at.
    if (const int32_t found = FindByHash(s_skeletons, s_skeletonCount, hash); found >= 0) return found;
    const int32_t parent = ResolveParent(s_skeletons, s_skeletonCount, hash, parentName, 0);
    if (parent == -1 || s_skeletonCount >= kMaxSkeletons) return -1;
    SkeletonBank& s = s_skeletons[s_skeletonCount];
    CopyName(s.name, name);
    s.hash = hash;
    // A root stores its own index, which NextInTree recognises as the end of a climb. The count
    // still has its old value here, so it is the new entry's index.
    s.parent = parent == kOwnRoot ? s_skeletonCount : parent;
    s.lowRes = 0;
    return s_skeletonCount++;
}

int32_t SetLowResSkeletonBank(int32_t skeletonIndex, const char* name, const char* parentName) {
    if (skeletonIndex < 0 || skeletonIndex >= s_skeletonCount || Empty(name)) return -1;
    const uint32_t hash = HashName(name);
    int32_t index = FindByHash(s_lowRes, s_lowResCount, hash);
    if (index < 0) {
        const int32_t parent = ResolveParent(s_lowRes, s_lowResCount, hash, parentName, 0);
        if (parent == -1 || s_lowResCount >= kMaxLowRes) return -1;
        LowResSkeletonBank& l = s_lowRes[s_lowResCount];
        CopyName(l.name, name);
        l.hash = hash;
        l.parent = parent == kOwnRoot ? s_lowResCount : parent;
        index = s_lowResCount++;
    }
    // Reached for a new or an already known low-resolution name, so several skeletons can share
    // one record. A refused registration returns earlier and leaves the skeleton's link as it was.
    s_skeletons[skeletonIndex].lowRes = index;
    return index;
}

int32_t GetLowResSkeletonBank(int32_t skeletonIndex) {
    return skeletonIndex >= 0 && skeletonIndex < s_skeletonCount ? s_skeletons[skeletonIndex].lowRes : -1;
}

const SkeletonBank* GetSkeletonBank(int32_t index) {
    return index >= 0 && index < s_skeletonCount ? &s_skeletons[index] : nullptr;
}
int32_t GetSkeletonBankCount() { return s_skeletonCount; }
const LowResSkeletonBank* GetLowResSkeletonRecord(int32_t index) {
    return index >= 0 && index < s_lowResCount ? &s_lowRes[index] : nullptr;
}
int32_t GetLowResSkeletonCount() { return s_lowResCount; }

int32_t FirstSkeletonBank() { return 0; }
int32_t NextSkeletonBank(int32_t index) { return NextInTree(s_skeletons, s_skeletonCount, index); }
int32_t FirstWeaponBank() { return 0; }
int32_t NextWeaponBank(int32_t index) { return NextInTree(s_weaponBanks, s_weaponBankCount, index); }

int32_t FindWeaponBankByHash(uint32_t hash) {
    // Only plain banks match, those with comboSet -1; FindWeaponBankAnyByHash also accepts combo
    // banks. A zero hash finds nothing.
    for (int32_t i = 0; hash != 0 && i < s_weaponBankCount; ++i)
        if (s_weaponBanks[i].hash == hash && s_weaponBanks[i].comboSet == -1) return i;
    return -1;
}

int32_t FindWeaponBankAnyByHash(uint32_t hash) {
    return hash != 0 ? FindByHash(s_weaponBanks, s_weaponBankCount, hash) : -1;
}

int32_t FindWeaponBank(const char* name) { return Empty(name) ? -1 : FindWeaponBankByHash(HashName(name)); }

const WeaponBank* GetWeaponBank(int32_t index) {
    return index >= 0 && index < s_weaponBankCount ? &s_weaponBanks[index] : nullptr;
}
int32_t GetWeaponBankCount() { return s_weaponBankCount; }

int32_t GetBaseAnimationBank(int32_t bank) {
    if (bank < 0 || bank >= s_weaponBankCount) return -1;
    // Climbs until the index falls below 5: a bank 6 under 5, itself under 3, gives 3, pistol. A
    // base bank returns itself and does not climb on to its own parent. A registered root ends the
    // climb and is returned, so the result can be 5 or more.
    for (int32_t steps = 0; bank >= kBaseWeaponBanks && steps < kMaxWeaponBanks; ++steps) {
        const int32_t parent = s_weaponBanks[bank].parent;
        if (parent == bank || parent < 0 || parent >= s_weaponBankCount) return bank;
        bank = parent;
    }
    return bank;
}

int32_t RegisterWeaponBank(const char* name, const char* parentName, const char* alertWord) {
    if (Empty(name)) return -1;
    const char* reduced = AfterFirstUnderscore(name);
    if (Empty(reduced)) return -1;
    const uint32_t hash = HashName(reduced);
    // Looked up before the parent is checked, so a bank that exists can be found again without
    // naming a parent. Only a new bank needs one.
    if (const int32_t found = FindWeaponBankByHash(hash); found >= 0) return found;
    if (Empty(parentName)) return -1;
    const char* parentReduced = AfterFirstUnderscore(parentName);
    const int32_t parent = ResolveParent(s_weaponBanks, s_weaponBankCount, hash, parentReduced, -1);
    if (parent == -1 || s_weaponBankCount >= kMaxWeaponBanks) return -1;
    WeaponBank& b = s_weaponBanks[s_weaponBankCount];
    CopyName(b.name, reduced);
    b.hash = hash;
    b.comboSet = -1;
    b.parent = parent == kOwnRoot ? s_weaponBankCount : parent;
    // The word is compared without regard to case. Without either word the parent's value is
    // inherited, 1 under pistol and 0 under tool; a root has no parent record to read and gets 0.
    if (alertWord != nullptr && strcasecmp(alertWord, "noalert") == 0) b.alert = 0;
    else if (alertWord != nullptr && strcasecmp(alertWord, "alert") == 0) b.alert = 1;
    else b.alert = parent == kOwnRoot ? 0 : s_weaponBanks[parent].alert;
    return s_weaponBankCount++;
}

int32_t RegisterComboWeaponBank(const char* name, const char* parentName, const char* comboSetName) {
    if (Empty(name) || Empty(parentName) || Empty(comboSetName)) return -1;
    const uint32_t hash = HashName(AfterFirstUnderscore(name));
    if (hash == 0) return -1;
    const int32_t set = FindOrAddComboSet(HashName(comboSetName));
    if (set < 0) return -1;
    // A combo bank is identified by hash and set together, so the same name under another set
    // becomes a bank of its own.
    for (int32_t i = 0; i < s_weaponBankCount; ++i)
        if (s_weaponBanks[i].hash == hash && s_weaponBanks[i].comboSet == set)
            return GetBaseAnimationBank(i) == 4 ? i : -1;
    const int32_t parent = FindWeaponBankAnyByHash(HashName(AfterFirstUnderscore(parentName)));
    // The parent may be a combo bank itself, as long as its chain leads to bank 4, melee.
    if (parent < 0 || GetBaseAnimationBank(parent) != 4 || s_weaponBankCount >= kMaxWeaponBanks) return -1;
    WeaponBank& b = s_weaponBanks[s_weaponBankCount];
    CopyName(b.name, AfterFirstUnderscore(name));
    b.hash = hash;
    b.comboSet = set;
    b.parent = parent;
    b.alert = 0;
    return s_weaponBankCount++;
}

int32_t FindSoldierAnimationBank(int32_t skeletonIndex, int32_t weaponBankIndex) {
    for (int32_t i = 0; i < s_pairCount; ++i)
        if (s_pairs[i].skeleton == skeletonIndex && s_pairs[i].weaponBank == weaponBankIndex) return i;
    return -1;
}

int32_t AddSoldierAnimationBank(int32_t skeletonIndex, int32_t weaponBankIndex) {
    const int32_t found = FindSoldierAnimationBank(skeletonIndex, weaponBankIndex);
    // When the pair is new but the array is full, found is still -1, so one return serves both
    // cases.
    if (found >= 0 || s_pairCount >= kMaxSoldierBanks) return found;
    s_pairs[s_pairCount] = {skeletonIndex, weaponBankIndex};
    return s_pairCount++;
}

const SoldierAnimationBank* GetSoldierAnimationBank(int32_t index) {
    return index >= 0 && index < s_pairCount ? &s_pairs[index] : nullptr;
}
int32_t GetSoldierAnimationBankCount() { return s_pairCount; }

int32_t RegisterAnimationBankName(const char* name) {
    if (Empty(name)) return -1;
    const uint32_t hash = HashName(name);
    if (const int32_t found = FindByHash(s_extraNames, s_extraNameCount, hash); found >= 0) return found;
    if (s_extraNameCount >= kMaxExtraNames) return -1;
    CopyName(s_extraNames[s_extraNameCount].name, name);
    s_extraNames[s_extraNameCount].hash = hash;
    return s_extraNameCount++;
}
int32_t GetAnimationBankNameCount() { return s_extraNameCount; }
const char* GetAnimationBankName(int32_t index) {
    return index >= 0 && index < s_extraNameCount ? s_extraNames[index].name : nullptr;
}
uint32_t GetAnimationBankNameHash(int32_t index) {
    return index >= 0 && index < s_extraNameCount ? s_extraNames[index].hash : 0;
}

int32_t FindOrAddComboSet(uint32_t hash) {
    for (int32_t i = 0; i < s_comboSetCount; ++i)
        if (s_comboSets[i].hash == hash) return i;
    if (s_comboSetCount >= kMaxComboSets) return -1;
    // The start is provisional; AppendToSet sets it again when the first name goes in.
    s_comboSets[s_comboSetCount] = {hash, 0, s_comboArrayUse};
    return s_comboSetCount++;
}

int32_t AddComboAnimationName(int32_t set, const char* name) {
    if (!ValidSet(set) || Empty(name)) return -1;
    ComboAnimationSet& s = s_comboSets[set];
    const uint32_t hash = HashName(name);
    for (int32_t i = 0; i < s.count; ++i)
        if (s_comboNames[s_comboArray[s.start + i]].hash == hash) return s_comboArray[s.start + i];
    int32_t index = FindByHash(s_comboNames, s_comboNameCount, hash);
    // Tested before a new name is created, so that a set which cannot grow does not use up one of
    // the 30 name entries.
    const bool canAppend = (s.count == 0 || s.start + s.count == s_comboArrayUse) && s_comboArrayUse < kComboArray;
    if (!canAppend) return -1;
    if (index < 0) {
        if (s_comboNameCount >= kMaxComboNames) return -1;
        index = s_comboNameCount++;
        CopyName(s_comboNames[index].name, name);
        s_comboNames[index].hash = hash;
    }
    return AppendToSet(s, index) ? index : -1;
}

// Returns a position in the set, whereas AddComboAnimationName returns a name index. Adding a new
// name to a set of 2 returns 2 and the count becomes 3; a refused one also returns 2 but the count
// stays 2, so success shows only by comparing the result with the count afterwards.
int32_t AddComboAnimationIndex(int32_t set, int32_t nameIndex) {
    if (!ValidSet(set)) return -1;
    ComboAnimationSet& s = s_comboSets[set];
    const int32_t at = ComboPosition(s, nameIndex);
    if (at < s.count || nameIndex < 0 || nameIndex >= s_comboNameCount) return at;
    return AppendToSet(s, nameIndex) ? at : s.count;
}

int32_t ComboIndexPosition(int32_t set, int32_t nameIndex) {
    return ValidSet(set) ? ComboPosition(s_comboSets[set], nameIndex) : -1;
}

const ComboAnimationName* GetComboAnimationName(int32_t index) {
    return index >= 0 && index < s_comboNameCount ? &s_comboNames[index] : nullptr;
}
int32_t GetComboAnimationNameCount() { return s_comboNameCount; }
const ComboAnimationSet* GetComboAnimationSet(int32_t index) {
    return ValidSet(index) ? &s_comboSets[index] : nullptr;
}
int32_t GetComboSetEntry(int32_t set, int32_t position) {
    if (!ValidSet(set) || position < 0 || position >= s_comboSets[set].count) return -1;
    return s_comboArray[s_comboSets[set].start + position];
}
