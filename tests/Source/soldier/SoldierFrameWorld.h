// Fixture of the soldier frame tests, on the movement tests' world (object
// and collision worlds, the "trooper" class with health 300): flat terrain,
// fake weapons that also answer the channel, zoom, award and noise questions, a
// feeder that steps button words as the player controller does, and frames
// run through the scheduler at 1/30 s (the soldier's update, the collision
// pass, the post-collision step). These soldiers run in the scheduler from
// their creation and are deleted by it when their frame ends them.
//
//   EntitySoldier* s = Spawn(Vector3(1, 0, 1), 0);   // player 0
//   Hold(Controllable::kInputSprint); Frame(s, 1.0f); Release(...);
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SoldierWorld.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/objects/ButtonState.h"
#include "Source/soldier/SoldierUpdateServices.h"
#include "Source/world/EntityTerrain.h"
#include "base/KtlHandleRef.h"
#include "base/ThreadScheduler.h"

namespace soldier_frame {

constexpr float kDt = soldier_test::kDt;

// A fake weapon that also answers the channel, zoom, award and noise questions.
class FrameFakeWeapon : public soldier_test::FakeWeapon {
public:
    bool IsThrownMelee() const override { return thrownMelee; }
    bool IsMidSalvo() const override { return midSalvo; }
    bool IsReadyToFire() const override { return readyOrFiring; }
    float GetZoomFactor() const override { return zoomFactor; }
    bool ToggleZoom(bool scoped) override { return !scoped; }
    int32_t GetRequiredAward() const override { return award; }
    float GetSoundRange() const override { return noise; }
    bool IsPrimaryCapable() const override { return primary; }
    void Deselect(int32_t channel, int32_t how) override {
        Weapon::Deselect(channel, how);
        ++deselects;
    }

    bool thrownMelee = false, midSalvo = false, readyOrFiring = false, primary = true;
    float zoomFactor = 1.0f, noise = 0.0f;
    int32_t award = -1;
    int deselects = 0;
};

using FrameFakeWeaponClass = soldier_test::WeaponMaker<FrameFakeWeapon>;

class SoldierFrameWorld : public soldier_test::SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        ResetPlayerHudServices();
        frameWeapons = std::make_unique<FrameFakeWeaponClass>(HashName("frame_fake_weapon"));
    }
    void TearDown() override {
        for (KtlHandleRef<GameObject>& ref : running)
            if (GameObject* o = ref.Get()) delete static_cast<EntitySoldier*>(o);
        running.clear();
        ClearAllThreadSchedules();
        terrain.reset();
        frameWeapons.reset();
        SoldierWorld::TearDown();
    }
    void FlatGround() {
        ASSERT_TRUE(LoadFlatTerrain(0.0f));
        terrain = std::make_unique<EntityTerrain>();
    }
    // Fake weapons in the class slots with their channels (before the first Spawn).
    void Arm(std::initializer_list<int8_t> channels) {
        int slot = 0;
        for (int8_t c : channels) {
            trooper->WeaponClasses[slot] = frameWeapons.get();
            trooper->WeaponChannel[slot] = c;
            ++slot;
        }
        trooper->WeaponCount = static_cast<int8_t>(slot);
    }
    static FrameFakeWeapon* WeaponOf(EntitySoldier* s, int slot) { return static_cast<FrameFakeWeapon*>(s->GetWeapon(slot)); }

    // A soldier running in the scheduler; the scheduler, not the fixture, owns it.
    EntitySoldier* Spawn(const Vector3& at, int32_t player = -1) {
        EntitySoldier* s = SoldierWorld::Spawn(at, player);
        if (s == nullptr) return nullptr;
        soldiers.back().release();
        soldiers.pop_back();
        running.emplace_back(s);
        return s;
    }
    static bool Exists(KtlHandleRef<GameObject>& ref) { return ref.Get() != nullptr; }

    // Button feeder: the words of the inputs held down step as the controller steps them.
    void Hold(int32_t input) { down_[input] = true; }
    void Release(int32_t input) { down_[input] = false; }
    // A weapon-cycle button held with its direction (the value reads 0 once it is released).
    void HoldCycle(int32_t channel, float direction) {
        cycle_[channel] = direction;
        Hold(Controllable::kInputWeaponCycle0 + channel);
    }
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

    std::unique_ptr<FrameFakeWeaponClass> frameWeapons;
    std::unique_ptr<EntityTerrain> terrain;
    std::vector<KtlHandleRef<GameObject>> running;

private:
    bool down_[Controllable::kInputCount] = {};
    float cycle_[2] = {};
};

}  // namespace soldier_frame
