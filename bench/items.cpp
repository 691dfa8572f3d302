// One frame of item updates, 256 resting and 64 falling items that carry
// lights, against the same count of the landed move path alone (GameObject's
// SetPosition, which files the object in the collision grid). Prints items /
// move path (aim at most 4).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "BenchmarkTimes.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/posts/EntityItem.h"
#include "Source/posts/EntityItemClass.h"
#include "Source/posts/EntityLight.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "support/CollisionTestWorld.h"

namespace {

constexpr int kResting = 256;
constexpr int kFalling = 64;
constexpr float kDt = 1.0f / 30.0f;

struct Field {
    Field() {
        // Room for one light per item has to be there before the first item is created: 256 + 64 +
        // 16 = 336 places, 16 of them spare. If no such pool is found, the step is skipped.
        if (MemoryPool* omni = MemoryPool::Find("RedOmniLight")) omni->SetCapacity(kResting + kFalling + 16);
        CreateCollisionManager(Vector3(-512, -64, -512), Vector3(512, 64, 512));
        CollisionPrimitive ball;
        ball.SetSphere(0.25f);
        cls.collisionModel.AddBody(new CollisionBodyPrimitive(HashName("ball"), Matrix4::Identity(), 0, ball));
        cls.SetProperty(EntityItemClass::kPropLightColor, "255 200 0");
        cls.SetProperty(EntityItemClass::kPropLightRadius, "3");
        cls.gravityScale = 0.0f;   // the falling ones keep their speed and turn back each frame
        ground = collision_test::BoxModel(Vector3(400, 1, 400));
        floor = new collision_test::Placed(ground.get(), Vector3(0, -1, 0), 401.0f);
        floor->RegisterAsStatic();
        for (int i = 0; i < kResting + kFalling; ++i) {
            EntityDesc desc;
            const bool falling = i >= kResting;
            // 32 columns 10 apart give x from -160 to 150, and ten rows give z from -50 to 40, so
            // no two items share a place. Item 256 is the first falling one, at z = 30 and y = 20.
            desc.placement.Row(3) = Vector3(static_cast<float>(i % 32) * 10.0f - 160.0f, falling ? 20.0f : 0.24f,
                                            static_cast<float>(i / 32) * 10.0f - 50.0f);
            auto* item = static_cast<EntityItem*>(cls.CreateObject(desc));
            if (item == nullptr) continue;
            item->SetVelocity(Vector3(0, falling ? -1.0f : -0.5f, 0));
            items.push_back(item);
        }
        GetCollisionManager()->Run(kDt);   // the low ones settle on the floor
        // The split follows the outcome of the run above, not the index: a low item that has not
        // come to rest joins the falling list.
        for (EntityItem* item : items)
            if (item->IsAtRest()) ++resting;
            else falling.push_back(item);
    }

    // Items go first, then the floor, then the manager. cls and ground are members, so they are
    // destroyed after this body and outlive the objects made from them.
    ~Field() {
        for (EntityItem* item : items) delete item;
        delete floor;
        DestroyCollisionManager();
    }

    int Update() {
        int lit = 0;
        for (EntityItem* item : items) {
            item->Run(kDt);
            lit += item->GetLight() != nullptr ? 1 : 0;
        }
        // Turning the speed round after each run keeps these items near y = 20: at speed 1 a frame
        // takes one about 0.033 down and the next takes it back up.
        for (EntityItem* item : falling) item->SetVelocity(-item->GetVelocity());
        return lit;
    }
    // The qualified call bypasses any override of SetPosition in EntityItem. Since flip changes
    // sign after each call, items step 0.01 up, then 0.01 down, and do not drift over many rounds.
    int MoveOnly() {
        int n = 0;
        for (EntityItem* item : items) {
            item->GameObject::SetPosition(item->GetPosition() + Vector3(0, flip, 0));
            ++n;
        }
        flip = -flip;
        return n;
    }

    EntityItemClass cls{HashName("bench_item")};
    std::unique_ptr<CollisionModel> ground;
    collision_test::Placed* floor = nullptr;
    std::vector<EntityItem*> items;
    // Borrowed pointers, each also held in items; the destructor deletes through items alone.
    std::vector<EntityItem*> falling;
    int resting = 0;
    float flip = 0.01f;
};

Field& TheField() {
    static Field field;
    return field;
}

void BM_ItemFrame(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(TheField().Update());
}
BENCHMARK(BM_ItemFrame);

void BM_MovePath(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(TheField().MoveOnly());
}
BENCHMARK(BM_MovePath);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Building the field here keeps its set-up out of both timings.
    Field& f = TheField();
    std::printf("%zu items, %d resting, %zu falling, %d with lights\n", f.items.size(), f.resting, f.falling.size(),
                EntityLight::GetLiveCount());
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    times.PrintRatio("item frame / move path", "BM_ItemFrame", "BM_MovePath");
    return 0;
}
