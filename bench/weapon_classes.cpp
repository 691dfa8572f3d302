// Weapon classes and explosions. Two ratios from Google Benchmark's times:
//  - reading 500 "wpnc" weapon classes of 40 property lines each against the
//    same lines as 500 "entc" entity classes, both through the level reader
//    (aim at most 1.3);
//  - one ExplosionClass::Explode among 20 objects against its gather, segment
//    tests and ApplyAreaDamage calls made by hand (aim at most 1.2).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchmarkTimes.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/core/LevelLoader.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/weapons/ExplosionClass.h"
#include "Source/weapons/WeaponClasses.h"
#include "Source/weapons/WeaponKindClasses.h"
#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/StringPool.h"

namespace {

constexpr int kClasses = 500;
constexpr int kLines = 40;
constexpr int kObjects = 20;

// 40 property lines of a weapon class: numbers, names, sounds and flags.
std::vector<std::pair<uint32_t, std::string>> WeaponLines(int n) {
    const uint32_t keys[] = {0x7BFF9EC9u, 0x9FC1A1ADu, 0x222090F6u, 0x67CFFD1Au, 0x57E7BBA3u, 0x1881B1A6u,
                             0x2A96E8B4u, 0x9573FB20u, 0x8474EA2Cu, 0x7F012F70u, 0x3935C7CAu, 0xC915B156u,
                             0x1EF25B6Cu, 0x778F9AAEu, 0x43BCEBE6u, 0xCFDE2FC0u, 0xB53B908Eu, 0x20E1E379u,
                             0xEF6119F3u, 0x352A4DB8u, 0xB7B2D011u, 0x17668629u, 0x7FD5A0F0u, 0x5CD23209u,
                             0x86FDC077u, 0x94650003u, 0xEB4230ACu, 0xF2E54D72u, 0x1AA5EC35u, 0x04BAE44Bu,
                             0xFFCC84B2u, 0xE60CD1C3u, 0x70BB9AA6u, 0x41D6CEC0u, 0x14EC7E1Du, 0xED9D56DBu,
                             0xFAE6054Du, 0x48E05B6Fu, 0x32E2A37Au, 0x97105D6Au};
    std::vector<std::pair<uint32_t, std::string>> lines;
    for (int i = 0; i < kLines; ++i) {
        std::string value;
        if (i >= 15 && i <= 19) value = "bench_sound_" + std::to_string(n % 7);
        else if (i == 26 || i == 27) value = "255 128 64 200";
        else if (i == 38) value = "bench_scope";
        else value = std::to_string(1 + (n + i) % 9) + ".5";
        lines.emplace_back(keys[i], value);
    }
    return lines;
}

// A level of 500 class chunks of the tag, derived from `base`.
std::vector<uint8_t> ClassLevel(const char (&tag)[5], const char* base) {
    ChunkWriter w;
    w.Begin("ucfb");
    for (int n = 0; n < kClasses; ++n) {
        w.Begin(tag);
        w.StringChunk("BASE", base);
        const std::string name = "bench_class_" + std::to_string(n);
        w.StringChunk("TYPE", name.c_str());
        for (const auto& line : WeaponLines(n)) w.HashTextChunk("PROP", line.first, line.second.c_str());
        w.End();
    }
    w.End();
    return w.Bytes();
}

template <class Class>
void DeleteAllBut(Class* root) {
    std::vector<Class*> listed;
    for (typename Class::List::Iterator it(Class::ClassList()); it.Get() != nullptr; it.Next())
        if (it.Get() != root) listed.push_back(static_cast<Class*>(it.Get()));
    for (Class* c : listed) delete c;
}

size_t ReadLevel(std::vector<uint8_t>& bytes) {
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return ReadLevelStream(stream) ? bytes.size() : 0;
}

class BenchObject : public GameObject {
public:
    BenchObject(GameObjectClass* cls, const Vector3& at) : GameObject(cls, EntityDesc(), 0, nullptr) {
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = at;
        SetMatrix(m);
    }
    float GetDamageMultiplier(int32_t) override { return 1.0f; }
};

struct Fixture {
    WeaponCannonClass weaponRoot{HashName("cannon")};
    GameObjectClass objectRoot{HashName("bench_object")};
    ExplosionClass explosionRoot{HashName("explosion")};
    std::unique_ptr<ExplosionClass> blast;
    std::vector<uint8_t> weaponLevel, entityLevel;
    std::vector<std::unique_ptr<BenchObject>> objects;

    Fixture() {
        SetupLevelHeaps(false);
        StringPool::Reset();
        weaponLevel = ClassLevel("wpnc", "cannon");
        entityLevel = ClassLevel("entc", "bench_object");
        CreateCollisionManager(Vector3(-256, -64, -256), Vector3(256, 64, 256));
        objectRoot.SetProperty(GameObjectClass::kPropMaxHealth, "1e30");
        for (int i = 0; i < kObjects; ++i) {
            const float a = static_cast<float>(i) * 0.314f;
            objects.push_back(std::make_unique<BenchObject>(&objectRoot, Vector3(4.0f * std::cos(a), 0.5f, 4.0f * std::sin(a))));
            objects.back()->RegisterAsUnit();
            objects.back()->SetMaxHealth(1e30f);
            objects.back()->SetHealth(1e30f, false);
        }
        blast.reset(explosionRoot.CreateDerivedClass(HashName("bench_blast")));
        blast->SetProperty(HashName("damage"), "10");
        blast->SetProperty(ExplosionClass::kPropDamageRadius, "6");
    }
};

Fixture& The() {
    static Fixture f;
    return f;
}

void BM_WeaponClasses(benchmark::State& state) {
    Fixture& f = The();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadLevel(f.weaponLevel));
        benchmark::DoNotOptimize(CountWeaponClasses());
        DeleteAllBut<WeaponClass>(&f.weaponRoot);
    }
}
BENCHMARK(BM_WeaponClasses)->Unit(benchmark::kMillisecond);

void BM_EntityClasses(benchmark::State& state) {
    Fixture& f = The();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadLevel(f.entityLevel));
        benchmark::DoNotOptimize(EntityClassList().Count());
        std::vector<EntityClass*> made;
        for (EntityFactory::List::Iterator it(EntityClassList()); it.Get() != nullptr; it.Next())
            if (it.Get() != &f.objectRoot) made.push_back(static_cast<EntityClass*>(it.Get()));
        for (EntityClass* c : made) delete c;
    }
}
BENCHMARK(BM_EntityClasses)->Unit(benchmark::kMillisecond);

void BM_Explode(benchmark::State& state) {
    Fixture& f = The();
    const Vector3 point(0.0f, 0.5f, 0.0f);
    for (auto _ : state) {
        DamageOwner owner;
        f.blast->Explode(point, owner);
        benchmark::DoNotOptimize(f.objects[0]->GetHealth());
    }
}
BENCHMARK(BM_Explode);

// What Explode does for the damage, made by hand: the gather, one segment test and one area damage per object.
void BM_ExplodeByHand(benchmark::State& state) {
    Fixture& f = The();
    const Vector3 point(0.0f, 0.5f, 0.0f);
    const ExplosionClass& c = *f.blast;
    for (auto _ : state) {
        GameObject* found[20];
        const int n = CollisionGatherInRadius(point, found, c.damageRadius, 20, nullptr, 0x103Bu);
        DamageDesc desc = c.damage;
        for (int i = n - 1; i >= 0; --i) {
            GameObject* o = found[i];
            GameObject* const ignore[1] = {o};
            if (CollisionSegmentBlocked(point, o->GetBoundCenter(), ignore, 1, 0x90u)) continue;
            o->ApplyAreaDamage(point, c.damageInnerRadius, c.damageRadius, desc);
        }
        benchmark::DoNotOptimize(f.objects[0]->GetHealth());
    }
}
BENCHMARK(BM_ExplodeByHand);

}  // namespace

int main(int argc, char** argv) {
    The();
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    times.PrintRatio("weapon classes / entity classes (aim <= 1.3)", "BM_WeaponClasses", "BM_EntityClasses");
    times.PrintRatio("Explode / its damage steps by hand (aim <= 1.2)", "BM_Explode", "BM_ExplodeByHand");
    benchmark::Shutdown();
    return 0;
}
