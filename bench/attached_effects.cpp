// Attached effects: one frame of 500 objects of a keep-placed class carrying
// two attached emitters each (one entry repeating), every AttachedEffects::Run
// and the 1,000 emitters' runs under the scheduler, against the same 1,000
// emitters placed alone and run (aim: at most 1.25). And the depth-sort heap
// against std::sort: push and pop of 16,384 (key, index) pairs, far to near,
// against sorting the same pairs (aim: at most 2.0). Prints the ratios from
// Google Benchmark's own times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "BenchEffects.h"
#include "BenchmarkTimes.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Source/core/LevelLoader.h"
#include "Source/effects/AttachedEffects.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/EntityDesc.h"
#include "Source/objects/EntityGeometry.h"
#include "Source/objects/EntityGeometryClass.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/ObjectIdTable.h"
#include "base/ChunkWriter.h"
#include "base/DepthSortHeap.h"
#include "base/FileStream.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "base/RandomGenerator.h"
#include "base/StringPool.h"
#include "base/ThreadScheduler.h"

namespace {

using V = ChunkWriter::Value;
// Each carrier holds two emitters, so both scenes run 1,000 emitters and their frame times can be
// compared directly.
constexpr int kCarriers = 500;
constexpr int kEmitters = 2 * kCarriers;
constexpr float kStep = 1.0f / 30.0f;

// An endless emitter of a few sparks ("bench_spark"), then the carrier class: keep-placed, one entry at a
// hardpoint and one repeating (timing 0: restarted the frame after it ends).
std::vector<uint8_t> Level() {
    // Begin and End must pair up: "ucfb" encloses the effect chunk "fx__" and the class chunk
    // "entc", and each SCOP holds the details of the property written just before it. The effect
    // comes first, ahead of the class whose PROP lines name it.
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("fx__");
    w.U32Chunk("INFO", HashName("bench_spark"));
    w.Property(0xCEBB215Fu, {});
    w.Begin("SCOP");
    w.Property(0x865D5C88u, {V(-1.0f)});        // total count: endless
    w.Property(0x33CBB418u, {V(2.0f)});         // batch size
    w.Property(0x78FC3314u, {V(0.1f), V(0.2f)});   // batch interval
    w.Property(0x4936726Fu, {});
    w.Begin("SCOP");
    w.Property(0x28217089u, {});
    w.Begin("SCOP");
    w.End();
    w.Property(0x9FF363C0u, {V(0.5f), V(1.0f)});
    w.Property(0x983C4168u, {V(0.5f), V(1.5f)});
    w.End();
    w.Property(0xF1773BF8u, {});
    w.Begin("SCOP");
    w.Property(0x5212ABEEu, {V(0.6f)});         // lifetime
    // The three closes here end the lifetime scope, the effect's outer scope and "fx__", so that
    // "entc" becomes a sibling of the effect and not a part of it.
    w.End();
    w.End();
    w.End();
    w.Begin("entc");
    w.StringChunk("BASE", "bench_object");
    w.StringChunk("TYPE", "bench_carrier");
    // One effect line is followed by two hardpoint lines, and Ready() expects two entries from
    // them. The hash of this text must match the INFO hash above.
    w.HashTextChunk("PROP", AttachedEffects::kAttachEffect, "bench_spark");
    w.HashTextChunk("PROP", AttachedEffects::kAttachToHardPoint, "hp_top");
    w.HashTextChunk("PROP", AttachedEffects::kAttachToHardPoint, "hp_side 0");
    w.HashTextChunk("PROP", AttachedEffects::kAttachDynamic, "1");
    w.End();
    w.End();
    return w.Bytes();
}

// The loaded classes and the objects made from them, shared by both scene benchmarks. Each
// benchmark fills the world with MakeCarriers or MakeAlone, times its frames, then calls Clear so
// that the next call starts empty.
struct EffectWorld {
    EffectWorld() {
        // The pools are looked up by name after the effects are started, and a name that isn't
        // found is skipped. The capacity is 1,064: the 1,000 emitters and 64 spare.
        StartBenchEffects();
        // Room for the 1,000 emitters (a mission sizes these pools for its own load).
        for (const char* pool : {"ParticleEmitterObject", "ParticleEmitter"})
            if (MemoryPool* p = MemoryPool::Find(pool)) p->SetCapacity(kEmitters + 64);
        // The tables are emptied before any class is made. The root class must exist before the
        // level is read, because the carrier's BASE names it.
        ObjectIdTable::Clear();
        StringPool::Reset();
        root = new GameObjectClass(HashName("bench_object"));
        bytes = Level();
        FileStream stream;
        stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        ReadLevelStream(stream);
        // Either lookup may give null, and a static_cast keeps null as null, so Ready() can test
        // both pointers afterwards.
        spark = OvEffectClass::Find(HashName("bench_spark"));
        carrier = static_cast<EntityGeometryClass*>(FindEntityClass(HashName("bench_carrier")));
        points.resize(kEmitters);
        // Points lie in rows of 40, two units apart: i = 85 gives column 5 and row 2, so x = 10
        // and z = 4. The carriers use the first 500 points, the lone emitters all of them.
        for (int i = 0; i < kEmitters; ++i)
            points[i] = Vector3(static_cast<float>(i % 40) * 2.0f, 0.0f, static_cast<float>(i / 40) * 2.0f);
    }
    // The null tests come first, so the list is read only when it exists. The count must be 2
    // because MakeCarriers asks each carrier for instances 0 and 1.
    bool Ready() const {
        return spark != nullptr && carrier != nullptr && carrier->GetAttachedEffectList() != nullptr &&
               carrier->GetAttachedEffectList()->count == 2 && carrier->GetAttachedEffectList()->keepPlaced;
    }
    // 500 carriers, or 1,000 emitters alone; a second's frames so every emitter is in its steady state.
    int MakeCarriers() {
        // A carrier that can't be created is left out, which lowers the returned count below
        // kEmitters and makes the benchmark report an error.
        for (int i = 0; i < kCarriers; ++i) {
            EntityDesc desc;
            desc.placement = Matrix4::Identity();
            desc.placement.Row(3) = points[i];
            if (Entity* e = carrier->CreateObject(desc)) carriers.push_back(e);
        }
        Settle();
        // Counted after settling, so an entry whose instance is gone by then is not counted as
        // running.
        int running = 0;
        for (Entity* e : carriers)
            if (AttachedEffects* fx = static_cast<EntityGeometry*>(e)->GetAttachedEffects())
                for (int k = 0; k < 2; ++k) running += fx->GetInstance(k) != nullptr ? 1 : 0;
        return running;
    }
    int MakeAlone() {
        int made = 0;
        // The instances are not stored here; Clear removes them through
        // OvEffectObject::DestroyAll.
        for (int i = 0; i < kEmitters; ++i)
            if (OvEffectObject* e = spark->CreateInstance()) {
                e->PlaceAtPointUpright(&points[i], false);
                ++made;
            }
        Settle();
        return made;
    }
    static void Settle() {
        // 30 steps of 1/30 s make one second, longer than the sparks' lifetime of 0.6, so the
        // timed frames include sparks dying as well as being born.
        for (int f = 0; f < 30; ++f) RunThreadSchedules(true, false, kStep);
    }
    // The carriers are deleted first, while their attached instances still exist; DestroyAll then
    // takes the emitters that no carrier owned. One more frame runs before the world is filled
    // again.
    void Clear() {
        for (Entity* e : carriers) delete e;
        carriers.clear();
        OvEffectObject::DestroyAll();
        RunThreadSchedules(true, false, kStep);
    }

    GameObjectClass* root = nullptr;
    std::vector<uint8_t> bytes;
    OvEffectClass* spark = nullptr;
    EntityGeometryClass* carrier = nullptr;
    std::vector<Vector3> points;
    // Owned here: Clear deletes the objects and empties the list, so no pointer is deleted twice.
    std::vector<Entity*> carriers;
};

// Built on the first call, which main makes before any benchmark starts, so loading is never
// timed.
EffectWorld& The() {
    static EffectWorld w;
    return w;
}

// Google Benchmark may call this several times while it looks for an iteration count, so the scene
// is made and cleared within each call, outside the timed loop.
void BM_AttachedCarriers(benchmark::State& state) {
    EffectWorld& w = The();
    const int running = w.MakeCarriers();
    // After SkipWithError the loop below runs no iterations, but Clear is still reached.
    if (running != kEmitters) state.SkipWithError("not every attached emitter runs");
    for (auto _ : state) {
        RunThreadSchedules(true, false, kStep);
        benchmark::DoNotOptimize(w.carriers.data());
        benchmark::ClobberMemory();
    }
    w.Clear();
}
BENCHMARK(BM_AttachedCarriers)->Unit(benchmark::kMicrosecond);

void BM_EmittersAlone(benchmark::State& state) {
    EffectWorld& w = The();
    if (w.MakeAlone() != kEmitters) state.SkipWithError("not every emitter was made");
    for (auto _ : state) {
        RunThreadSchedules(true, false, kStep);
        benchmark::DoNotOptimize(w.points.data());
        benchmark::ClobberMemory();
    }
    w.Clear();
}
BENCHMARK(BM_EmittersAlone)->Unit(benchmark::kMicrosecond);

constexpr int kPairs = 16384;

// The seed is fixed and the list is built once, so the heap and std::sort get identical keys in
// identical order.
const std::vector<float>& Keys() {
    static const std::vector<float> s_keys = [] {
        std::vector<float> keys(kPairs);
        uint32_t seed = 4711;
        for (float& k : keys) {
            seed = RandomGenerator::Step(seed);
            // The shift leaves 24 bits, which a float holds exactly; the scale then gives keys
            // from 0 to just under 256.
            k = static_cast<float>(seed >> 8) * (1.0f / 65536.0f);
        }
        return keys;
    }();
    return s_keys;
}

void BM_DepthSortHeap(benchmark::State& state) {
    const std::vector<float>& keys = Keys();
    // Constructed outside the loop, so its setup isn't timed. Each iteration pops until the count
    // is 0 and hands an empty heap to the next.
    DepthSortHeap heap(1000000.0f, kPairs);
    for (auto _ : state) {
        for (int i = 0; i < kPairs; ++i) heap.Push(keys[i], static_cast<uint32_t>(i));
        uint32_t acc = 0;
        while (heap.count > 0) {
            // The sum depends on the order of the values: 1 then 2 gives 33, 2 then 1 gives 63. It
            // makes every popped value count towards the result.
            acc = acc * 31 + heap.TopValue(0);
            heap.Pop();
        }
        benchmark::DoNotOptimize(acc);
    }
}
BENCHMARK(BM_DepthSortHeap);

void BM_StdSort(benchmark::State& state) {
    const std::vector<float>& keys = Keys();
    std::vector<DepthSortHeap::Entry> pairs(kPairs);
    for (auto _ : state) {
        // Refilled in each iteration because the sort leaves the pairs ordered. The filling is
        // timed, as the pushes are for the heap.
        for (int i = 0; i < kPairs; ++i) pairs[i] = {keys[i], static_cast<uint32_t>(i)};
        std::sort(pairs.begin(), pairs.end(),
                  [](const DepthSortHeap::Entry& a, const DepthSortHeap::Entry& b) { return a.key > b.key; });
        uint32_t acc = 0;
        for (const DepthSortHeap::Entry& e : pairs) acc = acc * 31 + e.value;
        benchmark::DoNotOptimize(acc);
    }
}
BENCHMARK(BM_StdSort);

}  // namespace

int main(int argc, char** argv) {
    // The benchmarks use the class pointers without testing them, so this check has to pass before
    // they run.
    if (!The().Ready()) {
        std::printf("the benchmark's effect and carrier classes did not load\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    times.PrintRatio("500 carriers of two attached emitters / the 1,000 emitters alone, one frame (aim: at most 1.25)",
                     "BM_AttachedCarriers", "BM_EmittersAlone");
    times.PrintRatio("depth-sort heap push+pop / std::sort (aim: at most 2.0)", "BM_DepthSortHeap", "BM_StdSort");
    ClearAllThreadSchedules();
    return 0;
}
