// Melee sweeps. One ratio from Google Benchmark's times: a frame of 16
// swinging blades (each WeaponMelee's Run: its input, its combo state and the
// attack sweep with its gather and capsule tests) against the same gathers and
// capsule tests called by hand (aim at most 1.5). Each blade sweeps past two
// units that it never touches, so every frame tests them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "BenchmarkTimes.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/TestControllable.h"
#include "Source/soldier/Combo.h"
#include "Source/soldier/ComboBuilder.h"
#include "Source/soldier/ComboPools.h"
#include "Source/weapons/WeaponMelee.h"
#include "Source/weapons/WeaponMeleeClass.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "support/CollisionTestWorld.h"

namespace {

constexpr int kBlades = 16;
constexpr int kSamples = 30;   // one a frame over the swing
constexpr float kDt = 1.0f / 30.0f;
constexpr float kBack = 0.2f;

class BenchObject : public GameObject {
public:
    BenchObject(GameObjectClass* cls, const Vector3& at, CollisionModel* model) : GameObject(cls, EntityDesc(), 0, nullptr) {
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = at;
        SetMatrix(m);
        SetModel(model);
        CollisionObject::SetCenter(at + Vector3(0, 1, 0));
        SetBoundRadius(0.6f);
        SetGridRadius(0.6f);
    }
    float GetDamageMultiplier(int32_t) override { return 1.0f; }
};

struct Fixture {
    GameObjectClass objectRoot{HashName("bench_object")};
    WeaponMeleeClass melee{HashName("bench_melee")};
    std::unique_ptr<CollisionModel> model;
    std::vector<std::unique_ptr<BenchObject>> owners, units;
    std::vector<std::unique_ptr<TestControllable>> controls;
    std::vector<WeaponMelee*> weapons;
    Combo* combo = nullptr;
    int frame = 0;

    Fixture() {
        SetupLevelHeaps(false);
        CreateCollisionManager(Vector3(-4096, -64, -4096), Vector3(4096, 64, 4096));
        WeaponMelee::SetupTrails();
        model = collision_test::SphereModel(0.5f);
        melee.SetProperty(WeaponMeleeClass::kPropBlade, "bench_hand 0 0 1");
        melee.SetProperty(WeaponMeleeClass::kPropTexture, "bench_blade");
        // Idle, and a swing that never ends: one open attack whose samples turn the blade over 1 s.
        combo = ComboBuilder::Create(HashName("bench_combo"));
        ComboBuilder::AddState(*combo, HashName("IDLE"), 0, 0);
        const int32_t swing = ComboBuilder::AddState(*combo, HashName("SWING"), 0, 1);
        ComboBuilder::GetState(*combo, swing)->t = 0;
        Combo::Attack* a = ComboBuilder::AddAttack(*combo, swing);
        combo_pools::SetField(a->a, 20, 10, 0);   // open end
        a->firstSample = static_cast<uint16_t>(combo_pools::Samples().used);
        for (int i = 0; i < kSamples; ++i) {
            Combo::DamageSample* s = combo_pools::Samples().Take();
            const float t = static_cast<float>(i) / kSamples;
            s->time = t * 1.0f;
            s->point = Vector3(0, 1.3f, 0.3f);
            s->vector = Vector3(std::sin(3.0f * (t - 0.5f)), 0.0f, std::cos(3.0f * (t - 0.5f)));
            ++a->sampleCount;
        }
        melee.classCombo = combo;
        for (int i = 0; i < kBlades; ++i) {
            const Vector3 at(12.0f * i - 96.0f, 0.0f, 0.0f);
            owners.push_back(std::make_unique<BenchObject>(&objectRoot, at, model.get()));
            // Two units beside the swing, their spheres below the blade: gathered, tested, never struck.
            for (float side : {-0.9f, 0.9f}) {
                units.push_back(std::make_unique<BenchObject>(&objectRoot, at + Vector3(side, 0, 0.6f), model.get()));
                units.back()->RegisterAsUnit();
            }
            controls.push_back(std::make_unique<TestControllable>(nullptr, 0));
            controls.back()->entity = owners.back().get();
            WeaponDesc d;
            d.owner = controls.back().get();
            Weapon* w = melee.CreateWeapon(d);
            weapons.push_back(static_cast<WeaponMelee*>(w));
        }
    }
    void Restart() {
        for (WeaponMelee* w : weapons) {
            w->SetComboState(0, false);
            w->SetComboState(1, false);
        }
    }
};

Fixture& The() {
    static Fixture f;
    return f;
}

void BM_MeleeRun(benchmark::State& state) {
    Fixture& f = The();
    for (auto _ : state) {
        if (f.frame++ % kSamples == 0) f.Restart();
        bool kept = true;
        for (WeaponMelee* w : f.weapons) kept &= w->Run(kDt);
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK(BM_MeleeRun);

// The same frame's gathers and capsule tests by hand: each blade's sample of the frame in its owner's frame.
void BM_CapsulesByHand(benchmark::State& state) {
    Fixture& f = The();
    const Combo::Attack& a = *f.combo->GetState(1)->GetAttack(0);
    const BladeRecord& blade = *f.melee.GetBlade(0);
    const float length = a.Length() * blade.length, radius = a.Size2() * blade.width;
    int frame = 0;
    for (auto _ : state) {
        // The samples the weapons' state time of this frame takes, as their sweeps take them.
        const float now = static_cast<float>(frame++ % kSamples + 1) * kDt, prev = now - kDt;
        float sum = 0.0f;
        for (const auto& owner : f.owners) {
            const Matrix4& m = owner->GetMatrix();
            // One gather round the frame's segments, then each segment's capsule against what it found.
            Vector3 froms[kSamples], directions[kSamples];
            int used = 0;
            Vector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
            for (int k = 0; k < a.SampleCount(); ++k) {
                const Combo::DamageSample& s = *a.GetSample(k);
                if (s.time <= prev || s.time > now) continue;
                D3DXVec3TransformNormal(&directions[used], &s.vector, &m);
                froms[used] = Transform(s.point, m) - directions[used] * kBack;
                for (const Vector3& p : {froms[used], froms[used] + directions[used] * (length + kBack)}) {
                    lo = Vector3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
                    hi = Vector3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
                }
                ++used;
            }
            if (used == 0) continue;
            const Vector3 half = (hi - lo) * 0.5f;
            GameObject* found[8];
            const int n = CollisionGatherInRadius((lo + hi) * 0.5f, found, D3DXVec3Length(&half) + radius, 8, owner.get(), 0x3A);
            for (int i = 0; i < n; ++i)
                for (int k = 0; k < used; ++k)
                    sum += found[i]->RayTest(froms[k], directions[k], length + kBack, nullptr, nullptr, false, radius);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_CapsulesByHand);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    times.PrintRatio("a frame of 16 swinging blades: WeaponMelee::Run / the capsule tests by hand (aim <= 1.5)",
                     "BM_MeleeRun", "BM_CapsulesByHand");
    benchmark::Shutdown();
    return 0;
}
