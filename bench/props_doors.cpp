// One frame of the door and animated-prop tasks in a field of 512 props: 32
// doors and 32 animated props (the other 448 plain props, which have no
// task) with 64 units near their trigger bones, against the same 64 trigger
// gathers alone (one CollisionGatherInRadius at each trigger bone). Prints
// tasks / gathers (aim at most 2).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "BenchmarkTimes.h"
#include "Graphics/PC/RenderLevelServices.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/objects/DoorRegistry.h"
#include "Source/objects/EntityDoor.h"
#include "Source/objects/EntityDoorClass.h"
#include "Source/objects/EntityPropAnimated.h"
#include "Source/objects/EntityPropAnimatedClass.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "base/NameHash.h"
#include "support/AnimationBankFixture.h"
#include "support/TestRedModels.h"

namespace {

// Builds one static field of props and units, then times two ways of walking its trigger points:
// Frame runs the door and animated-prop tasks, GathersOnly makes just the collision queries. Both
// read the same triggers, collected while the props were placed, so the ratio shows what the tasks
// cost beyond their gathers. main builds the field before the benchmarks run, which keeps the
// setup out of the timings.
constexpr int kProps = 512;
constexpr int kDoors = 32;
constexpr int kAnimated = 32;
constexpr int kUnits = 64;
constexpr float kDt = 1.0f / 30.0f;

// Owns everything the benchmarks touch, set up in order of need: the collision manager, the model
// and animation banks, the classes that name them, then the objects made from those classes. The
// destructor takes it down from the objects back to the tables.
struct Field {
    Field() {
        CreateCollisionManager(Vector3(-512, -64, -512), Vector3(512, 64, 512));
        // The trigger bone's place relative to its prop. The model's bone list below and the world
        // positions in triggers both come from this one matrix, so the bare gathers look where the
        // tasks do.
        const Matrix4 trigger = At(Vector3(0, 1, 1.5f));
        model.name = HashName("bench_door");
        model.firstModel = LoadTestRedModel("bench_door", Vector3(-1, 0, -0.1f), Vector3(1, 2.5f, 0.1f),
                                            {{"root", "", Matrix4::Identity()}, {"trigger", "root", trigger}});
        // Every slot gets the same model, so it does not matter which one a prop picks.
        for (RedModel*& slot : model.models) slot = model.firstModel;
        AddGameModel(&model);
        using J = AnimationChunkWriter::Joint;
        const uint32_t root = HashNameCrc("root"), jaw = HashNameCrc("jaw");
        // The skeleton shares only the root with the model's bones: jaw is animated but not in the
        // model, and trigger is in the model but not animated.
        LoadTestSkeletonBank("bench_door", {J{root, 0, Quaternion(), Vector3()}, J{jaw, root, Quaternion(), Vector3(0, 0, 1)}});
        LoadTestAnimationBank("bench_door", {StillAnimation("idle", 61, {root, jaw}), StillAnimation("open", 31, {root, jaw})});

        doorClass.SetProperty(EntityPropClass::kPropModel, "bench_door");
        doorClass.SetProperty(EntityDoorClass::kPropBank, "bench_door");
        doorClass.SetProperty(EntityDoorClass::kPropAnimation, "open");
        // The 1.0 here and in the animated class's trigger must stay equal to the radius in
        // GathersOnly, or the two sides would search different areas.
        doorClass.SetProperty(EntityDoorClass::kPropTrigger, "trigger 1.0");
        animatedClass.SetProperty(EntityPropClass::kPropModel, "bench_door");
        animatedClass.SetProperty(EntityPropAnimatedClass::kPropBank, "bench_door");
        animatedClass.SetProperty(EntityPropAnimatedClass::kPropAnimation, "idle");
        animatedClass.SetProperty(EntityPropAnimatedClass::kPropAnimation, "open");
        animatedClass.SetProperty(EntityPropAnimatedClass::kPropTrigger, "open trigger 1.0");
        plainClass.SetProperty(EntityPropClass::kPropModel, "bench_door");

        for (int i = 0; i < kProps; ++i) {
            EntityDesc desc;
            // Rows of 32 props, 12 apart: x runs from -190 to 182 and z from -95 to 85, inside the
            // collision bounds. Prop 0 stands at (-190, 0, -95) and prop 32 starts the second row
            // at (-190, 0, -83). The doors fill the first row and the animated props the second.
            desc.placement.Row(3) = Vector3(static_cast<float>(i % 32) * 12.0f - 190.0f, 0,
                                            static_cast<float>(i / 32) * 12.0f - 95.0f);
            EntityClass* c = i < kDoors ? static_cast<EntityClass*>(&doorClass)
                                        : (i < kDoors + kAnimated ? static_cast<EntityClass*>(&animatedClass) : &plainClass);
            Entity* e = c->CreateObject(desc);
            if (e == nullptr) continue;
            e->Initialize();
            props.emplace_back(e);
            // The index chose the class above, so the same index test makes these downcasts valid.
            // The lists only borrow; props owns the objects.
            if (i < kDoors) doors.push_back(static_cast<EntityDoor*>(e));
            else if (i < kDoors + kAnimated) animated.push_back(static_cast<EntityPropAnimated*>(e));
            // World position of the bone: for prop 0, (-190, 0, -95) plus (0, 1, 1.5) gives (-190,
            // 1, -93.5).
            if (i < kDoors + kAnimated) triggers.push_back(Transform(trigger.Row(3), desc.placement));
        }
        // A unit near every trigger bone, a step outside its radius: the tasks gather and find none to answer.
        for (int i = 0; i < kUnits && i < static_cast<int>(triggers.size()); ++i) {
            EntityDesc desc;
            // The offset is about 1.89 long (the root of 1.6 squared plus 1), more than the
            // trigger radius of 1.0 and the unit's bound radius of 0.5 together. The -1 puts the
            // unit back at ground height.
            desc.placement.Row(3) = triggers[static_cast<size_t>(i)] + Vector3(1.6f, -1.0f, 0);
            auto* unit = new GameObject(&unitClass, desc, COLLISION_CLASS_UNIT, nullptr);
            unit->SetBoundRadius(0.5f);
            unit->SetGridRadius(0.5f);
            unit->RegisterAsUnit();
            units.emplace_back(unit);
        }
    }
    ~Field() {
        // Props and units go first, while the collision manager, door registry and model tables
        // they were set up with still exist.
        props.clear();
        units.clear();
        ResetDoorRegistry();
        DestroyCollisionManager();
        ClearAnimationTable();
        ClearGameModelTable();
        ClearModelTable();
    }

    int Frame() {
        int open = 0;
        for (EntityDoor* d : doors) {
            d->Run(kDt);
            open += d->GetOpenPosition() > 0.0f ? 1 : 0;
        }
        for (EntityPropAnimated* p : animated) {
            p->Run(kDt);
            // Adds an animation index, not a flag, so the sum is no count of open props; it only
            // gives the benchmark a result that depends on each task.
            open += p->GetCurrentAnimation();
        }
        return open;
    }
    int GathersOnly() {
        int found = 0;
        GameObject* near[EntityDoor::kMaxNear];
        // The array size and the limit passed are the same constant, so a gather cannot write past
        // near.
        for (const Vector3& at : triggers)
            found += CollisionGatherInRadius(at, near, 1.0f, EntityDoor::kMaxNear, nullptr, COLLISION_CLASS_UNIT);
        return found;
    }

    GameModel model;
    EntityDoorClass doorClass{HashName("bench_door_class")};
    EntityPropAnimatedClass animatedClass{HashName("bench_animated_class")};
    EntityPropClass plainClass{HashName("bench_prop_class")};
    GameObjectClass unitClass{HashName("bench_unit")};
    std::vector<std::unique_ptr<Entity>> props;
    std::vector<EntityDoor*> doors;
    std::vector<EntityPropAnimated*> animated;
    std::vector<Vector3> triggers;
    std::vector<std::unique_ptr<GameObject>> units;
};

Field& TheField() {
    static Field field;
    return field;
}

void BM_DoorAndAnimatedPropTasks(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(TheField().Frame());
}
BENCHMARK(BM_DoorAndAnimatedPropTasks);

void BM_TriggerGathers(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(TheField().GathersOnly());
}
BENCHMARK(BM_TriggerGathers);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Field& f = TheField();
    // With everything created this shows 512 props, 32 doors, 32 animated and 64 units; lower
    // figures mean that the timed loops had less to do.
    std::printf("%zu props, %zu doors, %zu animated, %zu units, %d doors registered\n", f.props.size(), f.doors.size(),
                f.animated.size(), f.units.size(), CountDoors());
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    times.PrintRatio("door and animated prop tasks / trigger gathers", "BM_DoorAndAnimatedPropTasks",
                     "BM_TriggerGathers");
    return 0;
}
