// Fixture of the robot-unit tests, on the soldier frame tests' world (flat
// terrain at y 0, frames through the scheduler at 1/30 s: the unit's update,
// the collision pass, its after-collision step): a root robot-unit class and
// "tst_automek" derived from it, units made through the class (deleted by the
// fixture unless their frame ended them), a death blast, and a feeder of the
// unit's axes.
//
//   EntityAutomek* u = MakeUnit(Vector3(0, 3, 0));   // an AI unit
//   for (int i = 0; i < 60; ++i) UnitFrame(u, 1.0f);  // full forward
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/vehicles/EntityAutomek.h"
#include "Source/vehicles/EntityAutomekClass.h"
#include "Source/weapons/ExplosionClass.h"
#include "base/KtlHandleRef.h"
#include "base/MemoryPool.h"
#include "base/ThreadScheduler.h"
#include "tests/Source/soldier/SoldierFrameWorld.h"

namespace automek_test {

constexpr float kDt = soldier_frame::kDt;

class AutomekWorld : public soldier_frame::SoldierFrameWorld {
protected:
    void SetUp() override {
        SoldierFrameWorld::SetUp();
        FlatGround();
        for (const char* name : {"EntityAutomek", "Aimer"})
            if (MemoryPool* p = MemoryPool::Find(name); p != nullptr && p->GetInUse() == 0) p->ResetBlocks();
        root = std::make_unique<EntityAutomekClass>(HashName("automek"));
        unitClass.reset(static_cast<EntityAutomekClass*>(root->CreateDerivedClass(HashName("tst_automek"))));
        unitClass->SetProperty(GameObjectClass::kPropMaxHealth, "200");
    }
    void TearDown() override {
        for (KtlHandleRef<GameObject>& ref : units)
            if (GameObject* u = ref.Get()) delete static_cast<EntityAutomek*>(u);
        units.clear();
        SoldierFrameWorld::TearDown();
        unitClass.reset();
        root.reset();
        blast_.reset();
    }

    // A unit of the class (or `cls`) at `at`, for player `player` (-1: AI; its controller is dropped unless
    // `keepController`, so that the test's axes steer it).
    EntityAutomek* MakeUnit(const Vector3& at, int32_t player = -1, EntityAutomekClass* cls = nullptr,
                            bool keepController = false) {
        EntityDesc desc;
        desc.placement = Matrix4::Identity();
        desc.placement.Row(3) = at;
        desc.characterIndex = player;
        auto* u = static_cast<EntityAutomek*>((cls != nullptr ? cls : unitClass.get())->CreateObject(desc));
        if (u == nullptr) return nullptr;
        u->Initialize();
        if (player < 0 && !keepController) u->ClearController();
        units.emplace_back(u);
        return u;
    }
    // A death explosion of 40 damage within 10 m for the class.
    ExplosionClass* GiveDeathBlast() {
        blast_ = std::make_unique<ExplosionClass>(HashName("tst_automek_blast"));
        blast_->damage.amount = 40.0f;
        blast_->damageInnerRadius = 10.0f;
        blast_->damageRadius = 10.0f;
        unitClass->deathExplosion = blast_.get();
        return blast_.get();
    }
    // A sphere body (body 0) of radius 0.5 round (0, 0.5, 0), so that the unit meets the ground and others.
    void GiveBody() {
        CollisionPrimitive sphere;
        sphere.SetSphere(0.5f);
        unitClass->collisionModel.AddBody(new CollisionBodyPrimitive(HashName("main_body"), At(Vector3(0, 0.5f, 0)), 0, sphere));
        unitClass->boundRadius = 1.0f;
    }
    // One frame: the unit's axes set, then the scheduler's pass.
    void UnitFrame(EntityAutomek* u, float forward = 0.0f, float strafe = 0.0f, float turn = 0.0f) {
        if (u != nullptr) {
            u->SetMoveAxes(strafe, forward);
            u->SetLookInput(turn, 0.0f);
        }
        RunThreadSchedules(false, false, kDt);
    }

    std::unique_ptr<EntityAutomekClass> root, unitClass;
    std::vector<KtlHandleRef<GameObject>> units;

private:
    std::unique_ptr<ExplosionClass> blast_;
};

}  // namespace automek_test
