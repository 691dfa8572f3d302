// UnitThreats: a unit controller's list of up to six threatening objects,
// each with the kind of report that put it there (0 heard far, 1 lost from
// sight, 2 met or heard close, 3 seen, 4 an order's target), and the main
// threat chosen from them.
//
//   threats.Report(enemy, 3);           // a sighting
//   threats.ReportFromAgent(attacker);  // an agent's report: 3 for a human, else 0
//   threats.SetMainThreat(attacker);    // an agent's report; a human attacker is the main threat at once
//   threats.Update(owner);              // each think: rescored, the main threat chosen
//   if (GameObject* t = threats.GetCurrent()) ...
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlHandleRef.h"
#include "platform/d3d9/D3DXMath.h"

class GameObject;
class UnitController;

class UnitThreats {
public:
    static constexpr int32_t kRecords = 6;

    struct Record {
        KtlHandleRef<GameObject> object;
        int32_t type = 0;
        float time = 0.0f;
        float eventTime = 0.0f;
        Vector3 eventPosition = {0.0f, 0.0f, 0.0f};
    };

    explicit UnitThreats(UnitController* owner) : owner_(owner) {}
    void Init();
    void Report(GameObject* object, int32_t type);
    // An agent's report: type 3 when the object's first seat is held by a human (the owner then thinks at
    // once while its main threat is held by the AI), else type 0.
    void ReportFromAgent(GameObject* object);
    // An agent's report (ReportFromAgent). A human-held object (its type-3 report) becomes the main threat
    // at once, listed in the lowest-scoring other record when it won none; the decision time is now, so
    // Update keeps it for the switch delay and then while no threat outscores it by the margin. Any other
    // object keeps its type-0 report: the main threat stays one of the records of type 2 or more.
    void SetMainThreat(GameObject* object);
    void Update();
    GameObject* GetCurrent();
    // The main threat's event position (zero without one).
    Vector3 GetCurrentPosition();
    // Seconds since the object was last reported (the largest float when it is not listed).
    float TimeSinceReported(GameObject* object);
    // Whether the unit reacts to the object yet (its AI level's delay).
    bool ShouldReact(GameObject* object);
    // 0 to 255; a gone object scores 0 and its record is cleared.
    int32_t Score(Record& record, float now);
    Record* Find(GameObject* object);
    const Record& GetRecord(int32_t i) const { return records_[i]; }
    int32_t GetCurrentIndex() const { return current_; }

private:
    UnitController* owner_ = nullptr;
    Record records_[kRecords];
    int32_t current_ = -1;
    float lastDecision_ = -1000.0f;
};
