// The fixture base of the AI tests that move units over plain objects: an
// object world with the AI set up and the mission clock at 100 s, objects
// that answer one extra kind, and a step that moves a unit's object towards
// its move goal as a stub body would.
//
//   class Follow : public AIObjectWorldTest { ... };
//   GameObject* o = AddKindObject("EntitySoldier", Vector3(0, 0, 0));
//   StepTowardsMoveGoal(unit, 0.1f, 4.0f);   // one update, then up to 0.4 m
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/TestControllable.h"
#include "base/NameHash.h"
#include "support/ObjectWorldTest.h"

// A plain object that is also of kind `kind` (a soldier, a flyer ...).
class KindObject : public PlainObject {
public:
    KindObject(GameObjectClass* cls, uint32_t kind) : PlainObject(cls, EntityDesc{}), kind_(kind) {}
    bool IsKindOf(uint32_t typeId) const override { return typeId == kind_ || PlainObject::IsKindOf(typeId); }

private:
    uint32_t kind_;
};

// A unit that takes the planner's answers (kind 9) itself, keeps the kinds and
// words of the other messages and replies `Reply` to them.
template <int Reply>
struct RecordingUnit : UnitController {
    using UnitController::UnitController;
    int HandleMessage(UnitMessage& m) override {
        if (m.kind == 9) {
            GetControl().SetPath(m.path);
            return 1;
        }
        kinds.push_back(m.kind);
        answers.push_back(m.answer);
        return Reply;
    }
    // Messages of `kind` kept (with word `answer` unless it is negative).
    int Count(int kind, int answer = -1) const {
        int n = 0;
        for (size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i] == kind && (answer < 0 || answers[i] == answer)) ++n;
        return n;
    }
    std::vector<int> kinds, answers;
};

inline Vector3 Position(const GameObject* o) { return o->GetMatrix().Row(3); }

inline void Place(GameObject* o, const Vector3& p) {
    Matrix4 m = Matrix4::Identity();
    m.Row(3) = p;
    o->SetMatrix(m);
}

class AIObjectWorldTest : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        SetupAI();
        SetMissionTimeForTests(100.0f);
    }
    void ReleaseTestObjects() override {
        for (auto& c : units_) c->ClearController();
        units_.clear();
        objects_.clear();
        CleanupAI();
    }
    KindObject* AddKindObject(const char* kind, const Vector3& at) {
        objects_.push_back(std::make_unique<KindObject>(cls.get(), HashName(kind)));
        Place(objects_.back().get(), at);
        return objects_.back().get();
    }
    // One full update of `dt`; the unit's object then steps up to `speed` x dt
    // towards its move goal over the ground plane (0: it stands still).
    static void StepTowardsMoveGoal(UnitController* unit, float dt, float speed) {
        SetMissionTimeForTests(GetMissionTime() + dt);
        AIUnitControl& c = unit->GetControl();
        c.Update(dt);
        GameObject* o = unit->GetControlledObject();
        if (!c.HasMoveGoal() || speed <= 0.0f) return;
        Vector3 d = c.GetMoveGoal() - Position(o);
        d.y = 0.0f;
        const float l = std::sqrt(d.x * d.x + d.z * d.z);
        if (l > 0.0f) Place(o, Position(o) + d * (std::min(l, speed * dt) / l));
    }
    std::vector<std::unique_ptr<KindObject>> objects_;
    std::vector<std::unique_ptr<TestControllable>> units_;
};
