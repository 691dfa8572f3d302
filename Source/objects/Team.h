// Team: one of the eight teams of a mission (0 neutral, 1 and 2 the two
// sides, 3 and up locals, heroes and minor parties). A team keeps its
// members, the unit classes they may play with their limits, its
// reinforcements (tickets), bleed rate and points, its side (display name and
// bot names) and its relation to every other team.
//
//   CreateTeams();                                  // mission start: eight teams, 3 to 7 unlimited
//   Team* t = Team::GetByIndex(1);
//   t->SetSideName("orusene");                      // side 1
//   t->AddClassByName("oru_inf_rifleman", 2, 8);
//   t->SetReinforcementCount(150);                  // "TicketCountChange"
//   LoadTeamSideNames(); ... FinishTeamSetup();     // end of loading
//   DestroyTeams();                                 // mission end
//
// Counts of tickets and points saturate at the 32-bit limits. On a
// multiplayer client no ticket, bleed or point event is raised (the values
// are still stored). A host keeps a second table for the client view
// (SelectClientViewTeams). Main thread only.
#pragma once

#include <cstdint>

#include "base/RandomGenerator.h"

class Character;
class Controllable;
class EntityClass;
class GameObject;

class Team {
public:
    static constexpr int32_t kTeamCount = 8;
    static constexpr int32_t kMemberCapacity = 300;
    static constexpr int32_t kClassCapacity = 12;
    static constexpr int32_t kUnlimited = 0x7FFFFFFF;
    static constexpr int32_t kMaxNames = 64;
    static constexpr int32_t kNameLength = 64;
    static constexpr int kCustomSideSize = 12;
    static constexpr uint32_t kFriendColor = 0xFF0156D5u;
    static constexpr uint32_t kEnemyColor = 0xFFDF2020u;
    static constexpr uint32_t kLocalsColor = 0xFFDFDF20u;
    static constexpr uint32_t kNeutralColor = 0xFFC0C0C0u;

    Team(int32_t index, int32_t capacity, int32_t classCapacity);
    virtual ~Team();
    Team(const Team&) = delete;
    Team& operator=(const Team&) = delete;

    // The team of the current table; null outside 0..7 or before CreateTeams.
    static Team* GetByIndex(int32_t index);

    virtual void LoadSideNames();
    virtual void FinishSetup();
    virtual void Update(float) {}
    virtual Character* FindMemberByUnit(const GameObject* object) const;
    // Takes the next free character record for a member; nothing when full.
    virtual Character* AddMember(const char16_t* name, int32_t playerIndex);

    int32_t GetIndex() const { return index_; }
    const char16_t* GetDisplayName() const { return displayName_; }
    void SetDisplayName(const char16_t* name) { displayName_ = name; }
    int32_t GetSideId() const { return sideId_; }
    const char* GetCustomSideName() const { return customSideName_; }
    void SetSideName(const char* keyword);
    // The side id alone (the network's team-side table entries).
    void SetSideId(int32_t side) { sideId_ = side; }
    void SetIcon(uint32_t first, uint32_t second = 0, uint32_t third = 0);
    uint32_t GetIcon(int i) const { return i >= 0 && i < 3 ? icons_[i] : 0u; }

    // Tickets, bleed and points.
    int32_t GetReinforcements() const { return reinforcements_; }
    int32_t GetStartingReinforcements() const { return startingReinforcements_; }
    void SetStartingReinforcements(int32_t n) { startingReinforcements_ = n; }
    void SetReinforcementCount(int32_t n);
    void AddReinforcements(int32_t n);
    float GetBleedRate() const { return bleedRate_; }
    void SetBleedRate(float rate);
    int32_t GetPoints() const { return points_; }
    void SetPoints(int32_t n);
    void AddPoints(int32_t n);
    // Network replication of teams 1 and 2: the values without events.
    void SetNetState(int32_t reinforcements, int32_t unitsInPlay, int32_t points);
    void GetNetState(int32_t* reinforcements, int32_t* unitsInPlay, int32_t* points) const;

    // Units of the team's characters in play (hero units not counted).
    int32_t GetUnitsInPlay() const { return unitsInPlay_; }
    void AddUnitInPlay() { ++unitsInPlay_; }
    void RemoveUnitInPlay() {
        if (unitsInPlay_ > 0) --unitsInPlay_;
    }

    // Unit classes.
    bool AddClass(EntityClass* cls, int32_t minimum, int32_t maximum);
    bool AddClassByName(const char* name, int32_t minimum, int32_t maximum);
    bool AddHeroClass(EntityClass* cls);
    bool AddHeroClassByName(const char* name);
    EntityClass* FindClassByName(const char* name) const;
    int32_t FindClassIndex(const EntityClass* cls) const;
    bool SetClassLimits(const EntityClass* cls, int32_t minimum, int32_t maximum);
    int32_t GetClassMinimum(int32_t i) const { return ValidClass(i) ? classMinimum_[i] : 0; }
    int32_t GetClassMaximum(int32_t i) const { return ValidClass(i) ? classMaximum_[i] : 0; }
    EntityClass* GetClass(int32_t i) const { return ValidClass(i) ? classes_[i] : nullptr; }
    int32_t GetClassCount() const { return classCount_; }
    int32_t GetHeroClassCount() const { return heroClassCount_; }
    // The first class with the hero flag and a display name; null when none.
    EntityClass* GetHeroClass() const;
    void SetCarrierClass(const char* name);
    EntityClass* GetCarrierClass() const { return carrierClass_; }
    void SetAggressiveness(float value) { aggressiveness_ = value; }
    float GetAggressiveness() const { return aggressiveness_; }

    // Members.
    int32_t GetMemberCount() const { return memberCount_; }
    int32_t GetCapacity() const { return capacity_; }
    Character* GetMember(int32_t i) const { return i >= 0 && i < memberCount_ ? members_[i] : nullptr; }
    // Appends an existing record (a character joining); false when full.
    bool AppendMember(Character* character);
    // Removes the record; later members move down one place.
    bool RemoveMember(Character* character);
    bool IsMemberAlive(int32_t i) const;
    int32_t CountAliveMembers() const;
    Character* PickRandomMember() const;
    int32_t CountClassMembers(int32_t classIndex) const;
    bool HasHumanMember() const;
    // A name for a new bot (at most 64 characters with the terminator).
    void MakeMemberName(char16_t* buffer) const;
    // The class index an AI member should play; -1 when none.
    int32_t PickClassForAI(const Character* character) const;

    // Relations and colours.
    int8_t GetRelation(int32_t other) const { return ValidTeam(other) ? relations_[other] : 0; }
    // Also what the friend-or-foe tests of game objects read.
    void SetRelation(int32_t other, int8_t relation);
    uint32_t GetTeamColor(int32_t other) const { return ValidTeam(other) ? colors_[other] : 0u; }
    int32_t GetAllegiance() const { return allegiance_; }

    bool GetForceOutOfVehicles() const { return forceOutOfVehicles_; }
    void SetForceOutOfVehicles(bool on) { forceOutOfVehicles_ = on; }
    bool IsAISpawnAllowed() const { return aiSpawnAllowed_; }
    void SetAISpawnAllowed(bool on) { aiSpawnAllowed_ = on; }
    bool IsSetupFinished() const { return setupFinished_; }

    int32_t GetFirstNameCount() const { return firstNameCount_; }
    int32_t GetLastNameCount() const { return lastNameCount_; }
    uint32_t GetNameGeneratorState() const { return nameGenerator_.GetState(); }

    // Copies classes, names, side, tickets, colours, relations and points of
    // `host` (the client view's set-up).
    void CopyFrom(const Team& host);

private:
    static bool ValidTeam(int32_t i) { return i >= 0 && i < kTeamCount; }
    bool ValidClass(int32_t i) const { return i >= 0 && i < classCount_; }
    void ClampClassLimits(int32_t i);
    void FireTickets();
    void FirePoints();

    mutable RandomGenerator nameGenerator_;
    int32_t index_;
    const char16_t* displayName_ = nullptr;
    char customSideName_[kCustomSideSize] = {};
    uint32_t icons_[3] = {};
    int32_t reinforcements_ = 0;
    int32_t startingReinforcements_ = 0;
    float bleedRate_ = 0.0f;
    int32_t capacity_;
    int32_t memberCount_ = 0;
    int32_t unitsInPlay_ = 0;
    Character** members_ = nullptr;
    int32_t classCapacity_;
    int32_t classCount_ = 0;
    int32_t heroClassCount_ = 0;
    EntityClass** classes_ = nullptr;
    int32_t* classMinimum_ = nullptr;
    int32_t* classMaximum_ = nullptr;
    EntityClass* carrierClass_ = nullptr;
    int32_t points_ = 0;
    int32_t sideId_ = 0;
    uint32_t colors_[kTeamCount] = {};
    int8_t relations_[kTeamCount] = {};
    int32_t allegiance_;
    float aggressiveness_ = 1.0f;
    const char16_t* firstNames_[kMaxNames] = {};
    int32_t firstNameCount_ = 0;
    const char16_t* lastNames_[kMaxNames] = {};
    int32_t lastNameCount_ = 0;
    bool forceOutOfVehicles_ = false;
    bool aiSpawnAllowed_ = true;
    bool setupFinished_ = false;
};

// Side keyword to side id: 0 neutral, 1 to 4 the main sides, 5 locals with a
// custom name (any unknown keyword), 6 heroes, 7 a further side.
int32_t ParseSideName(const char* keyword);
// The colour of a relation: friend blue, enemy red, neutral yellow.
uint32_t TeamRelationColor(int32_t relation);

// Lifetime of the team table.
void CreateTeams();
void CreateClientViewTeams();
void DestroyTeams();
void DestroyClientViewTeams();
void SelectClientViewTeams();
void SelectHostTeams();
// End of loading: side names, then (after the characters) the finished set-up.
void LoadTeamSideNames();
void FinishTeamSetup();
void CopyTeamsToClientView();
// Team 1 or 2 for a player who joins without a choice.
int32_t ChooseTeamForNewPlayer();
// The command line's reinforcement divisor (1.0; 0 or less: none).
float GetReinforcementDivisor();
void SetReinforcementDivisor(float divisor);
