// Fixture of the walker object tests, on the walker class world (the bank
// "tst_walker" and classes read from "entc" chunks): flat terrain at y 0,
// walkers made by their class (deleted by the fixture unless their frame
// ended them) and frames through the scheduler at 1/30 s: the pilot seat's
// run, the collision pass, the post-collision physics step.
//
//   LoadBank({});
//   EntityWalker* w = MakeWalker(Walker("tst_walker", OneLegPair()), Vector3(0, 2, 0));   // feet on the ground
//   for (int i = 0; i < 30; ++i) WalkerFrame(w, 1.0f);                                     // full stick ahead
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Source/collision/CollisionManager.h"
#include "Source/objects/ButtonState.h"
#include "Source/vehicles/EntityWalker.h"
#include "Source/world/EntityTerrain.h"
#include "base/KtlHandleRef.h"
#include "base/MemoryPool.h"
#include "base/ThreadScheduler.h"
#include "tests/Source/vehicles/WalkerClassWorld.h"
#include "tests/Source/world/TerrainFixture.h"

namespace walker_test {

constexpr float kDt = 1.0f / 30.0f;

class WalkerWorld : public WalkerClassWorld {
protected:
    void SetUp() override {
        WalkerClassWorld::SetUp();
        for (const char* name : {"EntityWalker", "WalkerLegPair", "WalkerBlend", "WalkerBlendUnit", "Aimer"})
            if (MemoryPool* p = MemoryPool::Find(name); p != nullptr && p->GetInUse() == 0) p->ResetBlocks();
        ASSERT_TRUE(CreateCollisionManager(Vector3(-1024, 0, -1024), Vector3(1024, 0, 1024)));
        const Vector3 view(0, 0, 0);
        SetCollisionViewPositions(&view, 1);
        ASSERT_TRUE(LoadFlatTerrain(0.0f));
        terrain = std::make_unique<EntityTerrain>();
    }
    void TearDown() override {
        for (KtlHandleRef<GameObject>& ref : walkers)
            if (GameObject* o = ref.Get()) delete static_cast<EntityWalker*>(o);
        walkers.clear();
        ClearAllThreadSchedules();
        terrain.reset();
        UnloadTerrainData();
        DestroyCollisionManager();
        SetCollisionViewPositions(nullptr, 0);
        WalkerClassWorld::TearDown();
    }

    // The class's walker placed at `at` facing +z, initialised.
    EntityWalker* MakeWalker(EntityWalkerClass* cls, const Vector3& at) {
        if (cls == nullptr) return nullptr;
        EntityDesc desc;
        desc.placement = Matrix4::Identity();
        desc.placement.Row(3) = at;
        auto* w = static_cast<EntityWalker*>(cls->CreateObject(desc));
        if (w == nullptr) return nullptr;
        w->Initialize();
        walkers.emplace_back(w);
        return w;
    }
    // One leg pair on the test skeleton's legs, the feet bodies at the foot bones (2 m below the origin).
    static Props OneLegPair(Props more = {}) {
        Props p = {{0x7CDCCF2Au, "foot_l sphere tst_l_foot 0 0 0 0.3"},
                   {0x7CDCCF2Au, "foot_r sphere tst_r_foot 0 0 0 0.3"},
                   {EntityWalkerClass::kPropAnimationBank, "tst_walker"},
                   {EntityWalkerClass::kPropLegPairCount, "1"},
                   {EntityWalkerClass::kPropLegPair, ""},
                   {0xD382EDB2u, "tst_l_thigh"},
                   {0xA2F4825Fu, "tst_r_thigh"},
                   {0x21322ADBu, "foot_l"},
                   {0xB62DEB24u, "foot_r"},
                   {0x03FD0638u, "tst_l_thigh"},
                   {0xC42BE48Du, "tst_r_thigh"}};
        p.insert(p.end(), more.begin(), more.end());
        return p;
    }

    // One frame: the walker's button words fed, its axes set (forward, turn, aim), then the scheduler's pass.
    void WalkerFrame(EntityWalker* w, float forward = 0.0f, float turn = 0.0f, float yawAim = 0.0f,
                     float pitchAim = 0.0f) {
        if (w != nullptr) {
            for (int n = 0; n < Controllable::kInputCount; ++n)
                if (uint32_t* word = w->GetInputWord(n)) UpdateButtonState(word, kDt, down_[n]);
            w->SetMoveAxes(turn, forward);
            w->SetLookInput(yawAim, pitchAim);
        }
        RunThreadSchedules(false, false, kDt);
    }
    void Hold(int32_t input, bool down = true) { down_[input] = down; }

    std::unique_ptr<EntityTerrain> terrain;
    std::vector<KtlHandleRef<GameObject>> walkers;

private:
    bool down_[Controllable::kInputCount] = {};
};

}  // namespace walker_test
