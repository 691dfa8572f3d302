/*
 * Keeps the eight teams: their side, names, tickets, points, class limits, members and relations
 * to each other. Loading creates the table, fills the teams, loads the side names and then runs
 * FinishTeamSetup, which derives display names, colours and final class limits. Host and client
 * view have separate tables, and s_teams selects the one that Team::GetByIndex and the table
 * functions work on. CopyTeamsToClientView carries the finished host data over to the client
 * table. During play SpawnManager adds members, PickClassForAI chooses classes for bots, and
 * changes to tickets or points are announced as game events.
 */
#include "Source/objects/Team.h"

#include <climits>
#include <cstdio>
#include <new>

#include "Source/ai/AIRandomGenerator.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/MissionRules.h"
#include "Source/script/GameEventServices.h"
#include "base/Localize.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"

namespace {

constexpr int kKeySize = 64;
constexpr float kHumanReserveSeconds = 60.0f;
constexpr uint32_t kRollgardClassType = HashName("EntityRollgardClass");
constexpr uint32_t kHeroDisplayKey = 0xA7217A49u;
constexpr uint32_t kFurtherSideDisplayKey = 0x81FD9981u;

Team* s_hostTeams[Team::kTeamCount] = {};
Team* s_clientTeams[Team::kTeamCount] = {};
// The selected table. Code that changes it for one operation has to put the former pointer back,
// because GetByIndex reads it on each call.
Team** s_teams = s_hostTeams;
float s_reinforcementDivisor = 1.0f;

const char* SidePrefix(int32_t side) {
    switch (side) {
        case 1:
            return "common.sides.oru";
        case 2:
            return "common.sides.ulm";
        case 3:
            return "common.sides.arv";
        case 4:
            return "common.sides.tav";
        default:
            return "common.sides.neu";
    }
}

// The key's hash, or 0 when the formatted key does not fit in 64 bytes (it then counts as missing).
template <class... Args>
uint32_t KeyHash(const char* format, Args... args) {
    char key[kKeySize];
    const int n = std::snprintf(key, sizeof key, format, args...);
    // A truncated key would hash to some other text's value, so a length of 64 or more gives 0.
    // The longest key that fits has 63 characters plus the terminator.
    return n >= 0 && n < kKeySize ? HashName(key) : 0u;
}

const char16_t* LocalizeOrNull(uint32_t hash) { return hash != 0 ? Localize(hash, true) : nullptr; }
const char16_t* Placeholder(uint32_t hash) { return Localize(hash, false); }

int32_t SaturatingAdd(int32_t a, int32_t b) {
    // The sum is made in 64 bits and then limited, so INT32_MAX + 1 stays INT32_MAX instead of
    // wrapping to a negative count.
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(sum);
}

GameObjectClass* AsObjectClass(EntityClass* cls) {
    return cls != nullptr && cls->IsKindOf(GameObjectClass::kTypeId) ? static_cast<GameObjectClass*>(cls) : nullptr;
}

// The entry of the global class list of that name hash (oldest first).
EntityClass* FindListedClass(const char* name) { return name != nullptr ? FindEntityClass(HashName(name)) : nullptr; }

// Appends at *at and moves it on, leaving one place for the terminator, which the caller must
// write.
void CopyWide(char16_t* out, int32_t capacity, const char16_t* text, int32_t* at) {
    for (; text != nullptr && *text != 0 && *at < capacity - 1; ++text) out[(*at)++] = *text;
}

// The locals' name of the level: world and custom name, then the world's and the terrain's fallback.
const char16_t* LocalsText(const char* customName, const char* fallbackKind) {
    const char* world = GetWorldName();
    const char* terrain = GetTerrainName();
    if (customName != nullptr && customName[0] != 0) {
        // For world "w", custom name "c" and kind "local" the keys tried are level.w.c, then
        // level.w.local, then the same kind under the terrain's name. If none has a text, the
        // placeholder of the last key is returned.
        if (const char16_t* t = LocalizeOrNull(KeyHash("level.%s.%s", world, customName))) return t;
    }
    if (const char16_t* t = LocalizeOrNull(KeyHash("level.%s.%s", world, fallbackKind))) return t;
    const uint32_t last = KeyHash("level.%s.%s", terrain, fallbackKind);
    if (const char16_t* t = LocalizeOrNull(last)) return t;
    return Placeholder(last);
}

}  // namespace

// ---- Construction ----

Team::Team(int32_t index, int32_t capacity, int32_t classCapacity)
    : index_(index), capacity_(capacity), classCapacity_(classCapacity), allegiance_(index) {
    nameGenerator_.Seed(RandomNext());
    if (capacity_ > 0) members_ = new (std::nothrow) Character*[capacity_]();
    // A failed allocation leaves the team usable but empty: with capacity 0, AddMember and
    // AppendMember refuse before they touch the array.
    if (members_ == nullptr) capacity_ = 0;
    if (classCapacity_ > 0) {
        classes_ = new (std::nothrow) EntityClass*[classCapacity_]();
        classMinimum_ = new (std::nothrow) int32_t[classCapacity_]();
        classMaximum_ = new (std::nothrow) int32_t[classCapacity_]();
    }
    // The three class arrays are used with one index, so losing one of them disables classes
    // altogether.
    if (classes_ == nullptr || classMinimum_ == nullptr || classMaximum_ == nullptr) classCapacity_ = 0;
    if (index_ != 0) {
        // A new team is friendly to itself and hostile to the other teams from 1 to 7. Its
        // relation to team 0 is not set here, and team 0 sets none.
        for (int32_t t = 1; t < kTeamCount; ++t) relations_[t] = t == index_ ? 1 : -1;
    }
}

// Frees the arrays alone. The characters and classes they point to are not deleted with the team.
Team::~Team() {
    delete[] members_;
    delete[] classes_;
    delete[] classMinimum_;
    delete[] classMaximum_;
}

Team* Team::GetByIndex(int32_t index) { return ValidTeam(index) ? s_teams[index] : nullptr; }

// ---- Side ----

int32_t ParseSideName(const char* keyword) {
    switch (HashName(keyword)) {
        case HashName("neu"):
        case HashName("neutral"):
            return 0;
        case HashName("oru"):
        case HashName("orusene"):
            return 1;
        case HashName("ulm"):
        case 0x2C5F5065u:
            return 2;
        case HashName("arv"):
        case HashName("arvenic"):
            return 3;
        case HashName("tav"):
            return 4;
        case HashName("hero"):
        case HashName("heroes"):
        case 0xF4B48D8Cu:
            return 6;
        case 0x74123D64u:
        case 0x500090A8u:
        case 0xCBE408C1u:
            return 7;
        default:
            // An unknown keyword is side 5, the locals. SetSideName then keeps the keyword itself
            // as a custom name.
            return 5;
    }
}

void Team::SetSideName(const char* keyword) {
    sideId_ = ParseSideName(keyword);
    customSideName_[0] = 0;
    // The custom name is kept for side 5 alone, where LocalsText puts it into the text key. For
    // the known sides it stays empty.
    if (sideId_ != 5 || keyword == nullptr) return;
    int i = 0;
    for (; i < kCustomSideSize - 2 && keyword[i] != 0; ++i) customSideName_[i] = keyword[i];   // at most 10
    customSideName_[i] = 0;
}

void Team::SetIcon(uint32_t first, uint32_t second, uint32_t third) {
    icons_[0] = first;
    // A zero keeps the icon already set, or takes the first one if there is none. From icons 0, 0,
    // 0, SetIcon(7) gives 7, 7, 7; a following SetIcon(9) gives 9, 7, 7.
    icons_[1] = second != 0 ? second : (icons_[1] != 0 ? icons_[1] : first);
    icons_[2] = third != 0 ? third : (icons_[2] != 0 ? icons_[2] : first);
}

// ---- Tickets, bleed, points ----

void Team::FireTickets() {
    int32_t n = reinforcements_;
    FireTicketCountChange(this, n);
}

void Team::FirePoints() {
    int32_t n = points_;
    FireTeamPointsChange(this, n);
}

void Team::SetReinforcementCount(int32_t n) {
    reinforcements_ = n;
    FireTickets();
}

void Team::AddReinforcements(int32_t n) {
    // Gains and losses during the countdown are dropped, while SetReinforcementCount still works
    // then, so setup code can assign a count.
    if (IsPreGameCountdownActive()) return;
    reinforcements_ = SaturatingAdd(reinforcements_, n);
    FireTickets();
}

void Team::SetBleedRate(float rate) {
    bleedRate_ = rate;
    FireTicketBleedChange(this, rate);
}

void Team::SetPoints(int32_t n) {
    points_ = n;
    FirePoints();
}

void Team::AddPoints(int32_t n) {
    if (IsPreGameCountdownActive()) return;
    points_ = SaturatingAdd(points_, n);
    FirePoints();
}

// Stores the three values without firing the ticket or points events, unlike the single setters.
void Team::SetNetState(int32_t reinforcements, int32_t unitsInPlay, int32_t points) {
    reinforcements_ = reinforcements;
    unitsInPlay_ = unitsInPlay;
    points_ = points;
}

void Team::GetNetState(int32_t* reinforcements, int32_t* unitsInPlay, int32_t* points) const {
    if (reinforcements != nullptr) *reinforcements = reinforcements_;
    if (unitsInPlay != nullptr) *unitsInPlay = unitsInPlay_;
    if (points != nullptr) *points = points_;
}

// ---- Classes ----

void Team::ClampClassLimits(int32_t i) {
    if (!setupFinished_ || !ValidClass(i) || classes_[i] == nullptr) return;
    if (!classes_[i]->IsKindOf(kRollgardClassType)) return;
    const MemoryPool* pool = MemoryPool::Find("EntityRollgard");
    const int32_t limit = pool != nullptr ? static_cast<int32_t>(pool->GetCapacity()) : 0;
    auto clamp = [limit](int32_t v) { return v < 0 ? 0 : (v > limit ? limit : v); };
    classMinimum_[i] = clamp(classMinimum_[i]);
    classMaximum_[i] = clamp(classMaximum_[i]);
}

bool Team::AddClass(EntityClass* cls, int32_t minimum, int32_t maximum) {
    if (cls == nullptr || classCount_ >= classCapacity_) return false;
    classes_[classCount_] = cls;
    classMinimum_[classCount_] = minimum;
    classMaximum_[classCount_] = maximum;
    ClampClassLimits(classCount_);
    ++classCount_;
    return true;
}

bool Team::AddClassByName(const char* name, int32_t minimum, int32_t maximum) {
    EntityClass* cls = FindListedClass(name);
    return cls != nullptr && AddClass(cls, minimum, maximum);
}

bool Team::AddHeroClass(EntityClass* cls) {
    if (cls == nullptr || classCount_ >= classCapacity_) return false;
    // The flag is set on the class object itself, so other teams that use the same class see it as
    // a hero class too.
    if (GameObjectClass* c = AsObjectClass(cls)) c->classFlags |= GameObjectClass::kClassFlagHero;
    classes_[classCount_] = cls;
    // A hero class has no minimum and allows one member.
    classMinimum_[classCount_] = 0;
    classMaximum_[classCount_] = 1;
    ClampClassLimits(classCount_);
    ++classCount_;
    ++heroClassCount_;
    return true;
}

bool Team::AddHeroClassByName(const char* name) {
    EntityClass* cls = FindListedClass(name);
    return cls != nullptr && AddHeroClass(cls);
}

EntityClass* Team::FindClassByName(const char* name) const {
    const uint32_t hash = HashName(name);
    for (int32_t i = 0; i < classCount_; ++i)
        if (classes_[i] != nullptr && classes_[i]->GetTypeNameHash() == hash) return classes_[i];
    return nullptr;
}

int32_t Team::FindClassIndex(const EntityClass* cls) const {
    for (int32_t i = 0; i < classCount_; ++i)
        if (classes_[i] == cls) return i;
    return -1;
}

bool Team::SetClassLimits(const EntityClass* cls, int32_t minimum, int32_t maximum) {
    const int32_t i = FindClassIndex(cls);
    if (i < 0) return false;
    classMinimum_[i] = minimum;
    classMaximum_[i] = maximum;
    ClampClassLimits(i);
    return true;
}

EntityClass* Team::GetHeroClass() const {
    // A hero class without a display name is passed over, so null does not prove that the team has
    // no hero class.
    for (int32_t i = 0; i < classCount_; ++i)
        if (IsHeroClass(classes_[i]) && classes_[i]->displayName != nullptr) return classes_[i];
    return nullptr;
}

// An unknown or null name clears the carrier class.
void Team::SetCarrierClass(const char* name) { carrierClass_ = FindListedClass(name); }

// ---- Members ----

Character* Team::AddMember(const char16_t* name, int32_t playerIndex) {
    // The capacity is tested before a record is taken, because a record taken for a full team
    // would belong to no one.
    if (memberCount_ >= capacity_) return nullptr;
    Character* c = Character::TakeFreeRecord();
    if (c == nullptr) return nullptr;
    c->Setup(index_, name, playerIndex);
    members_[memberCount_++] = c;
    return c;
}

// Adds a character that is already set up: no record is taken, Setup is not run, and duplicates
// are not looked for.
bool Team::AppendMember(Character* character) {
    if (character == nullptr || memberCount_ >= capacity_) return false;
    members_[memberCount_++] = character;
    return true;
}

bool Team::RemoveMember(Character* character) {
    for (int32_t i = 0; i < memberCount_; ++i) {
        if (members_[i] != character) continue;
        // The later members move down one place, so the order is kept and the used part has no
        // gaps: A, B, C without A becomes B, C, null.
        for (int32_t j = i + 1; j < memberCount_; ++j) members_[j - 1] = members_[j];
        members_[--memberCount_] = nullptr;
        return true;
    }
    return false;
}

Character* Team::FindMemberByUnit(const GameObject* object) const {
    if (object == nullptr) return nullptr;
    for (int32_t i = 0; i < memberCount_; ++i) {
        const Controllable* unit = members_[i]->GetUnit();
        if (unit != nullptr && unit->GetEntity() == object) return members_[i];
    }
    return nullptr;
}

bool Team::IsMemberAlive(int32_t i) const {
    const Character* c = GetMember(i);
    const Controllable* unit = c != nullptr ? c->GetUnit() : nullptr;
    // A member without a unit, or with a unit that has no entity, counts as not alive.
    const GameObject* entity = unit != nullptr ? unit->GetEntity() : nullptr;
    return entity != nullptr && entity->IsAlive();
}

int32_t Team::CountAliveMembers() const {
    int32_t n = 0;
    for (int32_t i = 0; i < memberCount_; ++i) n += IsMemberAlive(i) ? 1 : 0;
    return n;
}

// Works in two passes: the first counts the members with a unit, the second walks to the drawn
// one. With units at places 1, 3 and 4, a draw of 1 returns place 3. Without units it returns null
// before the remainder by zero.
Character* Team::PickRandomMember() const {
    int32_t withUnit = 0;
    for (int32_t i = 0; i < memberCount_; ++i) withUnit += members_[i]->GetUnit() != nullptr ? 1 : 0;
    if (withUnit == 0) return nullptr;
    int32_t pick = static_cast<int32_t>(RandomNext() % static_cast<uint32_t>(withUnit));
    for (int32_t i = 0; i < memberCount_; ++i) {
        if (members_[i]->GetUnit() == nullptr) continue;
        if (pick-- == 0) return members_[i];
    }
    return nullptr;
}

// Counts by the class of the entity in the world, so a member waiting to respawn is left out.
// PickClassForAI counts by the character's chosen class instead.
int32_t Team::CountClassMembers(int32_t classIndex) const {
    const EntityClass* cls = GetClass(classIndex);
    if (cls == nullptr) return 0;
    int32_t n = 0;
    for (int32_t i = 0; i < memberCount_; ++i) {
        const Controllable* unit = members_[i]->GetUnit();
        const GameObject* entity = unit != nullptr ? unit->GetEntity() : nullptr;
        if (entity != nullptr && entity->GetClass() == cls) ++n;
    }
    return n;
}

bool Team::HasHumanMember() const {
    for (int32_t i = 0; i < memberCount_; ++i)
        if (members_[i]->IsHuman()) return true;
    return false;
}

// Writes up to kNameLength characters including the terminator, so the buffer must be that large.
// The method is const but advances the name generator, so an extra call changes the names that
// follow. Side 5 takes the locals' text and draws nothing.
void Team::MakeMemberName(char16_t* buffer) const {
    if (buffer == nullptr) return;
    int32_t at = 0;
    if (sideId_ == 5) {
        CopyWide(buffer, kNameLength, LocalsText(customSideName_, "local"), &at);
        buffer[at] = 0;
        return;
    }
    if (firstNameCount_ > 0) {
        CopyWide(buffer, kNameLength, firstNames_[nameGenerator_.NextInt() % firstNameCount_], &at);
    } else {
        // Without name lists the result is two letters, a space and three digits, such as "QX
        // 407".
        for (int i = 0; i < 2; ++i) buffer[at++] = static_cast<char16_t>(u'A' + nameGenerator_.NextInt() % 26);
    }
    if (at < kNameLength - 1) buffer[at++] = u' ';
    if (lastNameCount_ > 0) {
        CopyWide(buffer, kNameLength, lastNames_[nameGenerator_.NextInt() % lastNameCount_], &at);
    } else {
        for (int i = 0; i < 3 && at < kNameLength - 1; ++i)
            buffer[at++] = static_cast<char16_t>(u'0' + nameGenerator_.NextInt() % 10);
    }
    buffer[at] = 0;
}

// Returns a class index for a bot, or -1 when no class has room. The first pass looks for classes
// below their minimum, the second for classes below their maximum, both in one shuffled order so
// that equal candidates share the choice.
int32_t Team::PickClassForAI(const Character* character) const {
    if (classCount_ == 0) return -1;
    // Sized for the largest class list CreateTeams allows, so the class indices below classCount_
    // fit.
    int32_t counts[kClassCapacity] = {};
    for (int32_t i = 0; i < memberCount_; ++i) {
        const Character* m = members_[i];
        const int32_t k = m->GetClassIndex();
        if (m->GetClass() != nullptr && k >= 0 && k < classCount_) ++counts[k];
    }
    // One place in each class is held back from bots while the team has a human member, and during
    // the first 60 seconds even without one.
    const bool reserve = HasHumanMember() || GetMissionTime() < kHumanReserveSeconds;
    int32_t order[kClassCapacity];
    for (int32_t i = 0; i < classCount_; ++i) order[i] = i;
    // Shuffles from the end: the entry at a random place among the first k is swapped with entry k
    // - 1. A list of 0 or 1 classes needs no swap.
    for (int32_t k = classCount_; k >= 2; --k) {
        const int32_t r = static_cast<int32_t>(GetAIRandomGenerator().NextInt() % static_cast<uint32_t>(k));
        const int32_t t = order[r];
        order[r] = order[k - 1];
        order[k - 1] = t;
    }
    const bool designatedHero =
        character != nullptr && character->GetIndex() == GetDesignatedHeroCharacter(index_);
    auto reserved = [&](int32_t c) {
        // With a maximum of 4, a class that has 3 members is closed to bots while places are held
        // back; a maximum of 1 closes it from the start. The 64-bit subtraction cannot overflow
        // whatever limit was set.
        return reserve && static_cast<int64_t>(counts[c]) >= static_cast<int64_t>(classMaximum_[c]) - 1;
    };
    for (int32_t n = 0; n < classCount_; ++n) {
        const int32_t c = order[n];
        if (IsHeroClass(classes_[c])) {
            // The designated bot gets a hero class once the shuffled order reaches it, but a class
            // below its minimum that comes earlier is returned first. Other bots skip hero classes
            // in both passes.
            if (designatedHero) return c;
            continue;
        }
        if (reserved(c)) continue;
        if (counts[c] < classMinimum_[c]) return c;
    }
    for (int32_t n = 0; n < classCount_; ++n) {
        const int32_t c = order[n];
        if (IsHeroClass(classes_[c]) || reserved(c)) continue;
        if (counts[c] < classMaximum_[c]) return c;
    }
    return -1;
}

// ---- Relations ----

void Team::SetRelation(int32_t other, int8_t relation) {
    if (!ValidTeam(other)) return;
    // The relation goes into the team and into GameObject's own table, which must agree. It is
    // one-way: the other team's view of this one needs its own call.
    relations_[other] = relation;
    GameObject::SetTeamRelation(index_, other, relation);
}

uint32_t TeamRelationColor(int32_t relation) {
    if (relation > 0) return Team::kFriendColor;
    if (relation < 0) return Team::kEnemyColor;
    return Team::kLocalsColor;
}

// ---- End of loading ----

void Team::LoadSideNames() {
    // Seeding with the side makes the name sequence repeatable. Host and client teams of the same
    // side draw the same names as long as they make the same calls in the same order.
    nameGenerator_.SetState(static_cast<uint32_t>(sideId_));
    const char* prefix = SidePrefix(sideId_);
    firstNameCount_ = lastNameCount_ = 0;
    for (int32_t n = 1; n <= kMaxNames; ++n) {
        const char16_t* t = LocalizeOrNull(KeyHash("%s.firstnames.%02d", prefix, n));
        // Numbering starts at 01 and must have no gaps: if 03 has no text, the list ends with two
        // names even when 04 exists.
        if (t == nullptr) break;
        firstNames_[firstNameCount_++] = t;
    }
    for (int32_t n = 1; n <= kMaxNames; ++n) {
        const char16_t* t = LocalizeOrNull(KeyHash("%s.lastnames.%02d", prefix, n));
        if (t == nullptr) break;
        lastNames_[lastNameCount_++] = t;
    }
}

void Team::FinishSetup() {
    if (index_ > 2) {
        // A minor team friendly to just one of the two main teams takes that team's allegiance,
        // and one friendly to both takes 0. With no such friend it keeps its own index from the
        // constructor.
        const bool friend1 = relations_[1] > 0, friend2 = relations_[2] > 0;
        if (friend1 && friend2) {
            allegiance_ = 0;
        } else if (friend1) {
            allegiance_ = 1;
        } else if (friend2) {
            allegiance_ = 2;
        }
    }
    for (int32_t i = 0; i < kTeamCount; ++i) {
        const Team* other = GetByIndex(i);
        // A neutral team of side 5 gets the locals' colour, other neutral teams the neutral one.
        // The relations and sides of all teams must be set before this runs.
        if (other != nullptr && other->sideId_ == 5 && relations_[i] == 0) {
            colors_[i] = kLocalsColor;
        } else {
            colors_[i] = relations_[i] > 0 ? kFriendColor : (relations_[i] < 0 ? kEnemyColor : kNeutralColor);
        }
    }
    uint32_t key = 0;
    switch (sideId_) {
        case 1:
        case 2:
        case 3:
        case 4:
            key = KeyHash("%s.name", SidePrefix(sideId_));
            break;
        case 6:
            key = kHeroDisplayKey;
            break;
        case 7:
            key = kFurtherSideDisplayKey;
            break;
        case 5:
            // Locals get their text straight from LocalsText, so key stays 0 and the lookup below
            // is skipped.
            displayName_ = LocalsText(customSideName_, "locals");
            break;
        default:
            displayName_ = nullptr;
            break;
    }
    if (key != 0) {
        displayName_ = LocalizeOrNull(key);
        if (displayName_ == nullptr) displayName_ = Placeholder(key);
    }
    for (int32_t i = 0; i < memberCount_; ++i) members_[i]->Begin();
    // Set before the loop, because ClampClassLimits returns at once while the flag is false.
    // Classes added earlier get their limits checked here.
    setupFinished_ = true;
    for (int32_t i = 0; i < classCount_; ++i) ClampClassLimits(i);
}

// Meant for a newly made team: classes are appended to those present, so a second copy would add
// them again. Members are not copied.
void Team::CopyFrom(const Team& host) {
    for (int32_t i = 0; i < host.classCount_; ++i) {
        if (IsHeroClass(host.classes_[i])) {
            AddHeroClass(host.classes_[i]);
        } else {
            AddClass(host.classes_[i], host.classMinimum_[i], host.classMaximum_[i]);
        }
    }
    displayName_ = host.displayName_;
    // Passes the first icon alone; the other two follow the fallback rules of SetIcon.
    SetIcon(host.icons_[0]);
    sideId_ = host.sideId_;
    // The custom name can stay empty because the finished display name has already been taken from
    // the host.
    customSideName_[0] = 0;
    startingReinforcements_ = host.startingReinforcements_;
    // The setter is used rather than a plain assignment, so the ticket event fires for this team
    // as well; SetPoints below does the same.
    SetReinforcementCount(host.reinforcements_);
    for (int32_t i = 0; i < kTeamCount; ++i) {
        colors_[i] = host.colors_[i];
        relations_[i] = host.relations_[i];
    }
    SetPoints(host.points_);
}

// ---- The table ----

void CreateTeams() {
    for (int32_t i = 0; i < Team::kTeamCount; ++i) {
        delete s_teams[i];
        // Team 0 gets no room for members or classes, so adding to it fails.
        s_teams[i] = i == 0 ? new (std::nothrow) Team(0, 0, 0)
                            : new (std::nothrow) Team(i, Team::kMemberCapacity, Team::kClassCapacity);
    }
    GameObject::ResetTeamRelations();
    // Teams 3 to 7 do not run out of tickets unless setup code gives them a count later.
    for (int32_t i = 3; i < Team::kTeamCount; ++i) {
        if (Team* t = s_teams[i]) {
            t->SetStartingReinforcements(Team::kUnlimited);
            t->SetReinforcementCount(Team::kUnlimited);
        }
    }
}

void CreateClientViewTeams() {
    if (IsSingleWorldNet()) return;
    Team** current = s_teams;
    // Points s_teams at the client table for the call, then restores it, so the caller's selection
    // does not change. With a single world there is no client table to fill.
    s_teams = s_clientTeams;
    CreateTeams();
    s_teams = current;
}

void DestroyTeams() {
    for (int32_t i = 0; i < Team::kTeamCount; ++i) {
        delete s_teams[i];
        // The entry is cleared so that GetByIndex returns null and a second call deletes nothing.
        s_teams[i] = nullptr;
    }
}

void DestroyClientViewTeams() {
    if (IsSingleWorldNet()) return;
    Team** current = s_teams;
    s_teams = s_clientTeams;
    DestroyTeams();
    s_teams = current;
}

void SelectClientViewTeams() {
    if (!IsSingleWorldNet()) s_teams = s_clientTeams;
}

void SelectHostTeams() {
    if (!IsSingleWorldNet()) s_teams = s_hostTeams;
}

void LoadTeamSideNames() {
    SetWinnerMask(0);
    for (int32_t i = 1; i < Team::kTeamCount; ++i)
        if (s_teams[i] != nullptr) s_teams[i]->LoadSideNames();
}

// Finishes the teams first, then settles the tickets of teams 1 and 2 for network games. An
// override replaces the starting count as well as the current one, before the divisor is applied.
void FinishTeamSetup() {
    for (int32_t i = 1; i < Team::kTeamCount; ++i)
        if (s_teams[i] != nullptr) s_teams[i]->FinishSetup();
    if (!IsNetworkGame()) return;
    for (int32_t i = 1; i <= 2; ++i) {
        Team* t = s_teams[i];
        if (t == nullptr) continue;
        const int32_t override = NetReinforcementOverride(i);
        if (override >= 0) {
            t->SetStartingReinforcements(override);
            t->SetReinforcementCount(override);
        }
        // "Unlimited" stays so; the rest is divided in double and kept in range.
        const int32_t count = t->GetReinforcements();
        if (s_reinforcementDivisor > 0.0f && count != Team::kUnlimited) {
            // A count of 200 with a divisor of 1.5 gives 133.33 and is stored as 133; the starting
            // count is not divided. A divisor below 1 raises the count, hence the upper limit, and
            // a negative result leaves the count as it was.
            const double divided = static_cast<double>(count) / static_cast<double>(s_reinforcementDivisor);
            if (divided >= 0.0)
                t->SetReinforcementCount(divided >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(divided));
        }
    }
}

void CopyTeamsToClientView() {
    // The client table must be selected first; with the host table selected a team would be copied
    // onto itself.
    if (s_teams == s_hostTeams) return;
    for (int32_t i = 0; i < Team::kTeamCount; ++i)
        if (s_teams[i] != nullptr && s_hostTeams[i] != nullptr) s_teams[i]->CopyFrom(*s_hostTeams[i]);
}

int32_t ChooseTeamForNewPlayer() {
    if (IsNetworkGame()) {
        if (IsForceHumansOntoTeam1()) return 1;
        int32_t on1 = 0, on2 = 0;
        for (int32_t slot = 0; slot < kNetPlayerSlots; ++slot) {
            if (!IsPlayerSlotInUse(slot)) continue;
            const Character* c = Character::Get(slot);
            // Players without a unit are not counted, so the balance reflects those in play.
            if (c == nullptr || c->GetUnit() == nullptr) continue;
            on1 += c->GetTeamIndex() == 1 ? 1 : 0;
            on2 += c->GetTeamIndex() == 2 ? 1 : 0;
        }
        // A tie sends the player to team 2: 3 against 3 gives 2, 2 against 3 gives 1.
        return on1 >= on2 ? 2 : 1;
    }
    const uint32_t first = RandomGenerator::Step(g_GameRandom.GetState());
    RandomNext();
    // Bit 16 of the stepped value decides: 0x00010000 gives team 2, 0x0000FFFF gives team 1.
    return 1 + static_cast<int32_t>((first >> 16) & 1u);
}

float GetReinforcementDivisor() { return s_reinforcementDivisor; }
// Takes effect at the next FinishTeamSetup of a network game. A divisor of 0 or less turns the
// division off.
void SetReinforcementDivisor(float divisor) { s_reinforcementDivisor = divisor; }
