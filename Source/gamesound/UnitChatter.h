// Unit chatter: remarks units make about what happens around them. A class
// holds a list of chatter lines (sound, event type 0-47, the context word it
// was recorded for); a remark builds the context word of its situation (the
// target's place seen from the subject, kinds, hurt flags, unit number) and
// the best-matching line of the speaker's class plays at the speaker. Remarks
// for a later mission time wait in a queue of 20.
//
//   PlayUnitChatter(1, unit, nullptr, enemy);                         // about the local player's unit
//   int32_t id = PlayUnitChatter(29, unit, nullptr, vehicle, GetMissionTime() + 1.0f);   // queued: its id
//   CancelChatter(id);
//   UpdateChatterQueue();                                             // every frame
//
// Callers pass event indices (0-47). The world questions that belong to the
// AI and the controllers go through the hooks it installs (SetUnitChatterHooks);
// without them no remark plays. Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/SoundRef.h"

struct Vector3;
struct Matrix4;
class GameObject;

struct ChatterLine {
    SoundRef sound;
    int32_t type = 0;
    uint32_t context = 0;
    ChatterLine* next = nullptr;
    uint8_t score = 0;
};

// Context word fields.
namespace Chatter {
constexpr uint32_t kVerticalShift = 0, kSideShift = 2, kDistanceShift = 4;
constexpr uint32_t kTargetHurt = 1u << 6, kSubjectHurt = 1u << 7;
constexpr uint32_t kTargetKindShift = 8, kSubjectKindShift = 11, kSubjectStateShift = 14, kUnitShift = 16;
constexpr int32_t kEventTypes = 48;
constexpr int32_t kQueueSlots = 20;
constexpr int32_t kBlockLines = 16;
constexpr int32_t kMaxCandidates = 64;
}  // namespace Chatter

// The index of an event name's hash in the table (0 when absent).
int32_t ChatterEventIndex(uint32_t nameHash);
// One keyword into the context; other words leave it unchanged.
uint32_t ParseChatterKeyword(uint32_t context, const char* word);
// A new line from the open block (null only when allocation fails); the caller links it.
ChatterLine* AddChatterLine(const char* soundName, const char* eventName, uint32_t context);
// A copy of a line (sound, type and context) from the open block, unlinked.
ChatterLine* CopyChatterLine(const ChatterLine& line);
// A class property value "sound event keyword...": the new line, or null for an empty value.
ChatterLine* ParseChatterLine(const char* value);

// Vertical, side and distance fields of a point seen from an object matrix.
uint32_t ChatterGeometry(const Matrix4& subject, const Vector3& point);
// The whole context of a remark about a target entity (target may be null: no target fields).
uint32_t ChatterContext(const GameObject* subject, const GameObject* target);
// The line that would play among a list for the type and context (null: none); scores are left on the lines.
const ChatterLine* SelectChatterLine(const ChatterLine* head, int32_t type, uint32_t context);

// time: the mission time to speak at; not later than now speaks at once. A queued remark's id, else -1.
int32_t PlayUnitChatter(int32_t type, GameObject* speaker, GameObject* subject, GameObject* target,
                        float time = 0.0f);
int32_t PlayUnitChatterAtPoint(int32_t type, GameObject* speaker, GameObject* subject, const Vector3& point,
                               float time = 0.0f);
void UpdateChatterQueue();
// Frees every queued slot with the id (-1 and spoken remarks: nothing).
void CancelChatter(int32_t id);
void CancelUnitChatter(int32_t id);
// AI set-up: no open line block, queue emptied, next id 1.
void ResetChatter();
// Queued remarks (tests and the debug display).
int32_t CountQueuedChatter();

// What the AI and the controllers answer. A null hook answers "no".
struct UnitChatterHooks {
    int32_t (*randomInt)(int32_t low, int32_t high) = nullptr;   // low..high inclusive
    GameObject* (*localPlayerUnit)() = nullptr;                  // the object local player 0's character controls
    // Steered by a player controller, or by a unit controller while a flyer or in state value 3 or more.
    bool (*isSteered)(GameObject* speaker) = nullptr;
    // The object the speaker's controllable drives (null: the speaker itself speaks).
    GameObject* (*drivenObject)(GameObject* speaker) = nullptr;
    // The AI value of the subject's controller (negative: none).
    float (*aiValue)(const GameObject* subject) = nullptr;
    // Subject kind 5 (a soldier aiming through its zoom) or 6 (a prone one), else 0.
    int32_t (*soldierKind)(const GameObject* subject) = nullptr;
};
void SetUnitChatterHooks(const UnitChatterHooks& hooks);

// What was asked and played (tests): the count, the last type and the first requests since the reset.
struct UnitChatterLine {
    int32_t type = -1;
    const GameObject* speaker = nullptr;
    const GameObject* about = nullptr;   // the target
    float startTime = 0.0f;
};
struct UnitChatterRecord {
    static constexpr int kKeptLines = 8;
    uint32_t count = 0;
    int32_t lastType = -1;
    uint32_t voiceOverSteps = 0;   // queue updates
    uint32_t cancels = 0;
    int32_t lastCancelledTag = -1;
    uint32_t played = 0;           // lines that reached SoundRef::Play
    uint32_t lastPlayedSound = 0;  // its name hash
    const GameObject* lastSpeaker = nullptr;
    uint32_t lastContext = 0;
    bool lastSelfTalk = false;
    UnitChatterLine lines[kKeptLines];
};
const UnitChatterRecord& GetUnitChatterRecord();
// Clears the record and the queue.
void ResetUnitChatter();
