// Fixture of the soldier frame tests: object and collision worlds with flat
// terrain, a finished "trooper" class (health 300), fake weapons whose
// answers the test sets, a feeder that steps button words as the player
// controller does, and frames run through the scheduler at 1/30 s (the
// soldier's update, the collision pass, the post-collision step). Soldiers
// that run in the scheduler are deleted by it when their frame ends them.
//
//   EntitySoldier* s = Spawn(Vector3(1, 0, 1), 0);   // player 0
//   Hold(Controllable::kInputSprint); Frame(); Release(...);
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../objects/ObjectTestFixture.h"
#include "../world/TerrainFixture.h"
#include "Source/ai/ButtonState.h"
#include "Source/collision/CollisionManager.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/soldier/SoldierUpdateServices.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClasses.h"
#include "Source/world/EntityTerrain.h"
#include "base/KtlHandleRef.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"

namespace soldier_frame {

constexpr float kDt = 1.0f / 30.0f;

// A weapon whose answers the test sets.
class FrameFakeWeapon : public Weapon {
public:
    bool IsMeleeWeapon() const override { return melee; }
    bool IsThrownMelee() const override { return thrownMelee; }
    bool IsMidSalvo() const override { return midSalvo; }
    bool IsReadyOrFiring() const override { return readyOrFiring; }
    int32_t GetWeaponState() const override { return state; }
    float GetZoomFactor() const override { return zoomFactor; }
    int32_t ToggleZoom(int32_t step) override { return step == 0 ? 1 : 0; }
    int32_t GetRequiredAward() const override { return award; }
    void Select(int32_t channel) override {
        Weapon::Select(channel);
        ++selects;
    }
    void Deselect(int32_t channel, int32_t how) override {
        Weapon::Deselect(channel, how);
        ++deselects;
    }

    bool melee = false, thrownMelee = false, midSalvo = false, readyOrFiring = false;
    int32_t state = 0;
    float zoomFactor = 1.0f;
    int32_t award = -1;
    int selects = 0, deselects = 0;
};

class FrameFakeWeaponClass : public WeaponCannonClass {
public:
    using WeaponCannonClass::WeaponCannonClass;
    Weapon* CreateWeapon(const WeaponDesc& desc) override {
        auto* w = new FrameFakeWeapon;
        w->SetDesc(desc);
        return w;
    }
};

class SoldierFrameWorld : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        ForgetPools(false);
        UnloadTerrainData();
        ASSERT_TRUE(CreateCollisionManager(Vector3(-1024, 0, -1024), Vector3(1024, 0, 1024)));
        const Vector3 view(0, 0, 0);
        SetCollisionViewPositions(&view, 1);
        ResetSoldierServiceCalls();
        root = std::make_unique<EntitySoldierClass>(HashName("soldier"));
        trooper.reset(static_cast<EntitySoldierClass*>(root->CreateDerivedClass(HashName("trooper"))));
        trooper->SetProperty(GameObjectClass::kPropMaxHealth, "300");
        weaponClass = std::make_unique<FrameFakeWeaponClass>(HashName("fake_weapon"));
    }
    void TearDown() override {
        for (KtlHandleRef<GameObject>& ref : running)
            if (GameObject* o = ref.Get()) delete static_cast<EntitySoldier*>(o);
        running.clear();
        ClearAllThreadSchedules();
        terrain.reset();
        trooper.reset();
        root.reset();
        weaponClass.reset();
        DestroyCollisionManager();
        SetCollisionViewPositions(nullptr, 0);
        UnloadTerrainData();
        ForgetPools(true);
        ObjectTest::TearDown();
    }
    static void ForgetPools(bool release) {
        for (const char* name : {"EntitySoldier", "SkarrowData", "EnergyBar", "TreeGridStack"})
            if (MemoryPool* p = MemoryPool::Find(name); p != nullptr && p->GetInUse() == 0) {
                if (release) p->Release();
                else p->ResetBlocks();
            }
    }
    void FlatGround() {
        ASSERT_TRUE(LoadFlatTerrain(0.0f));
        terrain = std::make_unique<EntityTerrain>();
    }
    // Fake weapons in the class slots with their channels (before the first Spawn).
    void Arm(std::initializer_list<int8_t> channels) {
        int slot = 0;
        for (int8_t c : channels) {
            trooper->WeaponClasses[slot] = weaponClass.get();
            trooper->WeaponChannel[slot] = c;
            ++slot;
        }
        trooper->WeaponCount = static_cast<int8_t>(slot);
    }
    static FrameFakeWeapon* WeaponOf(EntitySoldier* s, int slot) { return static_cast<FrameFakeWeapon*>(s->GetWeapon(slot)); }

    // A soldier running in the scheduler (its frame and post-collision step).
    EntitySoldier* Spawn(const Vector3& at, int32_t player = -1) {
        if (!finished_) {
            trooper->Finish();
            finished_ = true;
        }
        EntityDesc desc;
        desc.placement = Matrix4::Identity();
        desc.placement.Row(3) = at;
        desc.characterIndex = player;
        auto* s = static_cast<EntitySoldier*>(trooper->CreateObject(desc));
        if (s == nullptr) return nullptr;   // it runs from its creation on
        running.emplace_back(s);
        return s;
    }
    static bool Exists(KtlHandleRef<GameObject>& ref) { return ref.Get() != nullptr; }

    // Button feeder: the words of the inputs held down step as the controller steps them.
    void Hold(int32_t input) { down_[input] = true; }
    // A weapon-cycle button held with its direction (the value reads 0 once it is released).
    void HoldCycle(int32_t channel, float direction) {
        cycle_[channel] = direction;
        Hold(Controllable::kInputWeaponCycle0 + channel);
    }
    void Release(int32_t input) { down_[input] = false; }
    void Feed(EntitySoldier* s) {
        for (int n = 0; n < Controllable::kInputCount; ++n)
            if (uint32_t* w = s->GetInputWord(n)) UpdateButtonState(w, kDt, down_[n]);
        for (int c = 0; c < 2; ++c) s->SetInputValueIfHeld(c, cycle_[c]);
    }
    // One frame: the feeder, then the primary pass.
    void Frame(EntitySoldier* s = nullptr, float forward = 0.0f, float strafe = 0.0f) {
        if (s != nullptr) {
            Feed(s);
            s->SetMoveAxes(strafe, forward);
        }
        RunThreadSchedules(false, false, kDt);
    }

    std::unique_ptr<EntitySoldierClass> root, trooper;
    std::unique_ptr<FrameFakeWeaponClass> weaponClass;
    std::unique_ptr<EntityTerrain> terrain;
    std::vector<KtlHandleRef<GameObject>> running;

private:
    bool finished_ = false;
    bool down_[Controllable::kInputCount] = {};
    float cycle_[2] = {};
};

}  // namespace soldier_frame
