// Fixture of the flyer tests, on the soldier frame tests' world (flat terrain
// at y 0, the "trooper" class, frames through the scheduler at 1/30 s: the
// flyer's run, the collision pass, its after-collision step): a root flyer
// class and "tst_flyer" derived from it (landing height 1, a hull body, may
// fly empty), flyers made through the class (deleted by the fixture unless a
// frame ended them), riders, a landing-region stub (what the landing-region
// manager does each frame for a flyer inside one), and a feeder of the
// flyer's button words and axes.
//
//   EntityFlyer* f = MakeFlyer(Vector3(0, 0, 0));    // landed, its origin 1 above the ground
//   f->TakeOff();
//   for (int i = 0; i < 300; ++i) FlyerFrame(f, 1.0f);   // full throttle
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/Character.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/EntityFlyerClass.h"
#include "Source/vehicles/FlyHeightLimits.h"
#include "Source/weapons/ExplosionClass.h"
#include "base/KtlHandleRef.h"
#include "base/MemoryPool.h"
#include "base/ThreadScheduler.h"
#include "tests/Source/soldier/SoldierFrameWorld.h"

namespace flyer_test {

constexpr float kDt = soldier_frame::kDt;

// The inputs of one frame.
struct Stick {
    float throttle = 0.0f, roll = 0.0f, yaw = 0.0f, pitch = 0.0f;
};

class FlyerWorld : public soldier_frame::SoldierFrameWorld {
protected:
    void SetUp() override {
        SoldierFrameWorld::SetUp();
        FlatGround();
        SetupObstacles();
        ResetFlyHeightLimits();
        for (const char* name : {"EntityFlyer", "Aimer"})
            if (MemoryPool* p = MemoryPool::Find(name); p != nullptr && p->GetInUse() == 0) p->ResetBlocks();
        root = std::make_unique<EntityFlyerClass>(HashName("flyer"));
        flyerClass.reset(static_cast<EntityFlyerClass*>(root->CreateDerivedClass(HashName("tst_flyer"))));
        flyerClass->SetProperty(GameObjectClass::kPropMaxHealth, "1000");
        flyerClass->SetProperty(EntityFlyerClass::kPropMayFlyEmpty, "1");
        CollisionPrimitive sphere;
        sphere.SetSphere(1.0f);
        flyerClass->collisionModel.AddBody(new CollisionBodyPrimitive(HashName("main_body"), At(Vector3(0, 0, 0)), 0, sphere));
        flyerClass->boundRadius = 1.5f;
        flyerClass->landingHeight = 1.0f;
    }
    void TearDown() override {
        for (KtlHandleRef<GameObject>& ref : flyers) {
            auto* f = static_cast<EntityFlyer*>(ref.Get());
            if (f == nullptr) continue;
            if (Controllable* d = f->GetPilot()) d->LeaveVehicle(false, false);
            delete f;
        }
        flyers.clear();
        CleanupObstacles();
        ResetFlyHeightLimits();
        SoldierFrameWorld::TearDown();
        flyerClass.reset();
        root.reset();
        blast_.reset();
    }

    // Landed with its ground point at `at` (facing +z).
    EntityFlyer* MakeFlyer(const Vector3& at, EntityFlyerClass* cls = nullptr) {
        EntityDesc desc;
        desc.placement = Matrix4::Identity();
        desc.placement.Row(3) = at;
        auto* f = static_cast<EntityFlyer*>((cls != nullptr ? cls : flyerClass.get())->CreateObject(desc));
        if (f == nullptr) return nullptr;
        f->Initialize();
        flyers.emplace_back(f);
        return f;
    }
    // Flying at `at` at its cruise speed.
    EntityFlyer* MakeFlying(const Vector3& at, EntityFlyerClass* cls = nullptr) {
        EntityFlyer* f = MakeFlyer(at, cls);
        if (f == nullptr) return nullptr;
        Matrix4 m = f->GetMatrix();
        m.Row(3) = at;
        f->SetMatrix(m);
        f->InitAsFlying();
        return f;
    }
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
    ExplosionClass* GiveBlast(const char* name) {
        blast_ = std::make_unique<ExplosionClass>(HashName(name));
        blast_->damage.amount = 10.0f;
        blast_->damageInnerRadius = 4.0f;
        blast_->damageRadius = 4.0f;
        return blast_.get();
    }

    // One frame: the flyer's words and axes fed, the landing-region stub's weight given, then the scheduler's pass.
    void FlyerFrame(EntityFlyer* f, const Stick& s) {
        if (f != nullptr) {
            for (int n = 0; n < Controllable::kInputCount; ++n)
                if (uint32_t* w = f->GetInputWord(n)) UpdateButtonState(w, kDt, down_[n]);
            f->SetInputValueIfHeld(0, cycle_);
            f->SetMoveAxes(s.roll, s.throttle);
            f->SetLookInput(s.yaw, s.pitch);
            if (landingWeight_ > 0.0f) f->SetLandingRegionWeight(landingWeight_);
        }
        RunThreadSchedules(false, false, kDt);
    }
    void FlyerFrame(EntityFlyer* f, float throttle = 0.0f) {
        Stick s;
        s.throttle = throttle;
        FlyerFrame(f, s);
    }
    void Frames(EntityFlyer* f, int n, const Stick& s = Stick()) {
        for (int i = 0; i < n; ++i) FlyerFrame(f, s);
    }
    void Hold(int32_t input, bool down = true) { down_[input] = down; }
    // The weapon-cycle axis of channel 0 while its word is held.
    void Cycle(float value) { cycle_ = value; }
    // A press of one frame, then released.
    void Press(EntityFlyer* f, int32_t input, const Stick& s = Stick()) {
        Hold(input);
        FlyerFrame(f, s);
        Hold(input, false);
    }
    // The landing-region stub: a weight the flyer is given every frame (0: outside every landing region).
    void InLandingRegion(float weight) { landingWeight_ = weight; }
    static bool Exists(KtlHandleRef<GameObject>& ref) { return ref.Get() != nullptr; }

    std::unique_ptr<EntityFlyerClass> root, flyerClass;
    std::vector<KtlHandleRef<GameObject>> flyers;

private:
    bool down_[Controllable::kInputCount] = {};
    float landingWeight_ = 0.0f;
    float cycle_ = 0.0f;
    std::unique_ptr<ExplosionClass> blast_;
};

}  // namespace flyer_test
