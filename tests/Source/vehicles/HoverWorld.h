// Fixture of the hover tests, on the soldier frame tests' world (flat terrain
// at y 0, the "trooper" class, frames through the scheduler at 1/30 s: the
// hover's run, the collision pass, its after-collision step): a root hover
// class and the class "tst_hover" derived from it, hovers made through the
// class (deleted by the fixture unless their frame ended them), riders, a
// hull body, and a feeder of the hover's button words.
//
//   EntityHover* h = MakeHover(Vector3(0, 4, 0));   // settles at its hover height
//   for (int i = 0; i < 60; ++i) HoverFrame(h, 1.0f);  // full throttle
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Source/ai/ObstacleGrid.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/objects/Character.h"
#include "Source/objects/ButtonState.h"
#include "Source/vehicles/EntityHover.h"
#include "Source/vehicles/EntityHoverClass.h"
#include "Source/weapons/ExplosionClass.h"
#include "base/KtlHandleRef.h"
#include "base/MemoryPool.h"
#include "base/ThreadScheduler.h"
#include "tests/Source/soldier/SoldierFrameWorld.h"

namespace hover_test {

constexpr float kDt = soldier_frame::kDt;

class HoverWorld : public soldier_frame::SoldierFrameWorld {
protected:
    void SetUp() override {
        SoldierFrameWorld::SetUp();
        FlatGround();
        SetupObstacles();   // the hovers' planner obstacles
        for (const char* name : {"EntityHover", "Aimer"})
            if (MemoryPool* p = MemoryPool::Find(name); p != nullptr && p->GetInUse() == 0) p->ResetBlocks();
        root = std::make_unique<EntityHoverClass>(HashName("hover"));
        hoverClass.reset(static_cast<EntityHoverClass*>(root->CreateDerivedClass(HashName("tst_hover"))));
        hoverClass->SetProperty(GameObjectClass::kPropMaxHealth, "500");
    }
    void TearDown() override {
        for (KtlHandleRef<GameObject>& ref : hovers) {
            auto* h = static_cast<EntityHover*>(ref.Get());
            if (h == nullptr) continue;
            if (Controllable* d = h->GetDriver()) d->LeaveVehicle(false, false);
            delete h;
        }
        hovers.clear();
        CleanupObstacles();
        SoldierFrameWorld::TearDown();
        hoverClass.reset();
        root.reset();
        deathBlast_.reset();
    }

    EntityHover* MakeHover(const Vector3& at, EntityHoverClass* cls = nullptr) {
        EntityDesc desc;
        desc.placement = Matrix4::Identity();
        desc.placement.Row(3) = at;
        auto* h = static_cast<EntityHover*>((cls != nullptr ? cls : hoverClass.get())->CreateObject(desc));
        if (h == nullptr) return nullptr;
        h->Initialize();
        // Placed where asked (the class raises a placement by its hover height).
        Matrix4 m = h->GetMatrix();
        m.Row(3) = at;
        h->SetMatrix(m);
        hovers.emplace_back(h);
        return h;
    }
    static bool Exists(KtlHandleRef<GameObject>& ref) { return ref.Get() != nullptr; }
    // A soldier of team 1 with character `character` (player 0's or a bot's), standing at `at`.
    EntitySoldier* Rider(const Vector3& at, bool player, int32_t character) {
        Character* c = Character::Get(character);
        c->playerIndex = player ? 0 : -1;
        EntitySoldier* s = Spawn(at, player ? 0 : -1);
        s->SetCharacter(c);
        c->SetUnit(s);
        s->SetTeam(1);
        return s;
    }
    // A death explosion of 40 damage within 10 m for the class.
    ExplosionClass* GiveDeathBlast() {
        deathBlast_ = std::make_unique<ExplosionClass>(HashName("tst_hover_blast"));
        deathBlast_->damage.amount = 40.0f;
        deathBlast_->damageInnerRadius = 10.0f;
        deathBlast_->damageRadius = 10.0f;
        hoverClass->deathExplosion = deathBlast_.get();
        return deathBlast_.get();
    }
    // A hull body (body 0) so that hovers meet (the class has no model).
    void GiveHull() {
        CollisionPrimitive sphere;
        sphere.SetSphere(1.2f);
        hoverClass->collisionModel.AddBody(new CollisionBodyPrimitive(HashName("main_body"), At(Vector3(0, 0.5f, 0)), 0, sphere));
        hoverClass->boundRadius = 1.8f;
    }

    // One frame: the hover's words fed, its axes set, then the scheduler's pass.
    void HoverFrame(EntityHover* h, float throttle = 0.0f, float strafe = 0.0f, float turn = 0.0f) {
        if (h != nullptr) {
            for (int n = 0; n < Controllable::kInputCount; ++n)
                if (uint32_t* w = h->GetInputWord(n)) UpdateButtonState(w, kDt, hoverDown_[n]);
            h->SetMoveAxes(strafe, throttle);
            h->SetLookInput(turn, 0.0f);
        }
        RunThreadSchedules(false, false, kDt);
    }
    void HoldHover(int32_t input, bool down = true) { hoverDown_[input] = down; }

    std::unique_ptr<EntityHoverClass> root, hoverClass;
    std::unique_ptr<ExplosionClass> deathBlast_;
    std::vector<KtlHandleRef<GameObject>> hovers;

private:
    bool hoverDown_[Controllable::kInputCount] = {};
};

}  // namespace hover_test
