// Vehicles on the wire. One ratio from Google Benchmark's times: 32 flyers'
// and 32 walkers' object entries written into one game-update stream and read
// back into the same objects (WriteNetUpdate / ReadNetUpdate, as a host and a
// client run them), against the same objects' raw matrices, velocities and
// blend times written as 32-bit words through the same stream and put back
// (aim at most 3).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchWalkerBank.h"
#include "BenchmarkTimes.h"
#include "Source/collision/CollisionManager.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/EntityFlyerClass.h"
#include "Source/vehicles/EntityWalker.h"
#include "Source/vehicles/EntityWalkerClass.h"
#include "Source/vehicles/WalkerBlend.h"
#include "Source/vehicles/WalkerLegPair.h"
#include "Source/world/EntityTerrain.h"
#include "Source/world/TerrainFixture.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

constexpr int kUnits = 32;


void WriteRaw(BitStream& s, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    s.WriteBits(bits, 32);
}
float ReadRaw(BitStream& s) {
    const uint32_t bits = s.ReadBits(32);
    float v = 0.0f;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Both measurements use these same 64 vehicles and read each one's data back into the object that
// wrote it. No simulation step is called in between.
struct World {
    EntityFlyerClass flyerRoot{HashName("flyer")};
    EntityWalkerClass walkerRoot{HashName("walker")};
    std::unique_ptr<EntityFlyerClass> flyerClass;
    std::unique_ptr<EntityWalkerClass> walkerClass;
    std::unique_ptr<EntityTerrain> terrain;
    std::vector<EntityFlyer*> flyers;
    std::vector<EntityWalker*> walkers;
    bool ready = true;

    World() {
        SetupLevelHeaps(false);
        CreateCollisionManager(Vector3(-512, 0, -512), Vector3(512, 0, 512));
        const Vector3 view(0, 0, 0);
        SetCollisionViewPositions(&view, 1);
        // Flat ground at height 0. The flyers are placed at y = 40 and the walkers at y = 2.
        LoadTerrainFromHeights(128, 2.0f, [](float, float) { return 0.0f; });
        terrain = std::make_unique<EntityTerrain>();
        // The walker class below is given the same name as its animation bank, so the two strings
        // must stay equal.
        LoadBenchWalkerBank("bench_net_walker");
        flyerClass.reset(static_cast<EntityFlyerClass*>(flyerRoot.CreateDerivedClass(HashName("bench_net_flyer"))));
        walkerClass.reset(static_cast<EntityWalkerClass*>(walkerRoot.CreateDerivedClass(HashName("bench_net_walker"))));
        // Applied from top to bottom, before Finish. The first key occurs twice with different
        // values, which a map would reduce to one. foot_l and foot_r are named again further down,
        // so a rename has to reach both places.
        const std::pair<uint32_t, const char*> lines[] = {
            {0x7CDCCF2Au, "foot_l sphere bench_l_foot 0 0.3 0 0.3"},
            {0x7CDCCF2Au, "foot_r sphere bench_r_foot 0 0.3 0 0.3"},
            {EntityWalkerClass::kPropAnimationBank, "bench_net_walker"},
            {EntityWalkerClass::kPropLegPairCount, "1"},
            {EntityWalkerClass::kPropLegPair, ""},
            {0x21322ADBu, "foot_l"},
            {0xB62DEB24u, "foot_r"},
            {0x03FD0638u, "bench_l_thigh"},
            {0xC42BE48Du, "bench_r_thigh"}};
        for (const auto& [key, value] : lines) walkerClass->SetProperty(key, value);
        walkerClass->Finish();
        for (int i = 0; i < kUnits; ++i) {
            EntityDesc d;
            d.placement = Matrix4::Identity();
            // Eight columns and four rows, 8 units apart and centred on x = 0, z = 0: flyer 10 is
            // in column 2, row 1, at x = -12, z = -4.
            d.placement.Row(3) = Vector3(8.0f * (i % 8) - 28.0f, 40.0f, 8.0f * (i / 8) - 12.0f);
            if (auto* f = static_cast<EntityFlyer*>(flyerClass->CreateObject(d))) {
                f->StopThreads();
                f->Initialize();
                f->InitAsFlying();
                f->SetVelocity(Vector3(1.0f + 0.1f * i, 0.5f, 20.0f));
                flyers.push_back(f);
            }
            // Only the position row changes; the rotation stays identity. Walker 10 is at x = -18,
            // z = 52. The walkers' rows begin at z = 40, while the flyers' last row is at z = 12.
            d.placement.Row(3) = Vector3(12.0f * (i % 8) - 42.0f, 2.0f, 12.0f * (i / 8) + 40.0f);
            if (auto* w = static_cast<EntityWalker*>(walkerClass->CreateObject(d))) {
                w->StopThreads();
                w->Initialize();
                w->SetVelocity(Vector3(0.0f, 0.0f, 2.0f + 0.05f * i));
                walkers.push_back(w);
            }
        }
        // An object that could not be created was skipped above. Main then stops before measuring,
        // as the items per second assume 32 of each.
        ready = static_cast<int>(flyers.size()) == kUnits && static_cast<int>(walkers.size()) == kUnits;
        if (!ready) std::printf("%zu flyers and %zu walkers made\n", flyers.size(), walkers.size());
    }

    // The update pairs: one stream, every entry written, then every entry read.
    int Replicate() {
        BitStream s;
        ResetNetPrecision();
        ResetNetCheckCounter();
        s.BeginWrite();
        for (EntityFlyer* f : flyers) f->WriteNetUpdate(s, nullptr);
        for (EntityWalker* w : walkers) w->WriteNetUpdate(s, nullptr);
        // Taken before EndWrite, as in Raw, so that the two counts cover the same span.
        const int bits = s.GetWrittenBits();
        s.EndWrite();
        // Reader and writer must start from the same precision and check state, so each half
        // begins with its resets; the check counter has a separate one for reading.
        ResetNetPrecision();
        ResetNetCheckCounterReader();
        s.BeginRead();
        for (EntityFlyer* f : flyers) f->ReadNetUpdate(s, nullptr);
        for (EntityWalker* w : walkers) w->ReadNetUpdate(s, nullptr);
        s.FreePackets();
        return bits;
    }

    // The same objects' matrices, velocities and blend times as raw words.
    int Raw() {
        BitStream s;
        s.BeginWrite();
        for (EntityFlyer* f : flyers) WriteMotion(s, *f);
        for (EntityWalker* w : walkers) {
            WriteMotion(s, *w);
            WriteRaw(s, w->GetBodyBlend()->time);
            // The number of leg pairs is not sent: the reader uses the same object's count, so the
            // two loops agree. With one leg pair a walker takes 16 + 3 + 1 + 1 = 21 words, 672
            // bits, against a flyer's 19 words, 608 bits.
            for (int i = 0; i < w->GetLegPairCount(); ++i) WriteRaw(s, w->GetLegPair(i)->GetBlend()->time);
        }
        const int bits = s.GetWrittenBits();
        s.EndWrite();
        s.BeginRead();
        for (EntityFlyer* f : flyers) ReadMotion(s, *f);
        for (EntityWalker* w : walkers) {
            ReadMotion(s, *w);
            w->GetBodyBlend()->time = ReadRaw(s);
            for (int i = 0; i < w->GetLegPairCount(); ++i) w->GetLegPair(i)->GetBlend()->time = ReadRaw(s);
        }
        s.FreePackets();
        return bits;
    }
    static void WriteMotion(BitStream& s, const GameObject& o) {
        const Matrix4& m = o.GetMatrix();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) WriteRaw(s, m.m[r][c]);
        const Vector3& v = o.GetVelocity();
        WriteRaw(s, v.x);
        WriteRaw(s, v.y);
        WriteRaw(s, v.z);
    }
    static void ReadMotion(BitStream& s, GameObject& o) {
        Matrix4 m;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) m.m[r][c] = ReadRaw(s);
        o.SetMatrix(m);
        // Named locals fix the order of the reads; as arguments of one call, x, y and z could be
        // read in another order and swapped.
        const float x = ReadRaw(s);
        const float y = ReadRaw(s);
        o.SetVelocity(Vector3(x, y, ReadRaw(s)));
    }
};

// Built on the first call, which main makes before any benchmark, so the setup falls outside the
// timings.
World& The() {
    static World w;
    return w;
}

void BM_VehicleUpdatePairs(benchmark::State& state) {
    World& w = The();
    for (auto _ : state) benchmark::DoNotOptimize(w.Replicate());
    // One item is one vehicle's write and read, 64 in an iteration.
    state.SetItemsProcessed(state.iterations() * 2 * kUnits);
}
BENCHMARK(BM_VehicleUpdatePairs);

void BM_RawMotionPairs(benchmark::State& state) {
    World& w = The();
    for (auto _ : state) benchmark::DoNotOptimize(w.Raw());
    state.SetItemsProcessed(state.iterations() * 2 * kUnits);
}
BENCHMARK(BM_RawMotionPairs);

}  // namespace

int main(int argc, char** argv) {
    if (!The().ready) return 1;
    // Runs each form once before timing. The language leaves open which call comes first, and
    // either order works, as each call begins, reads and frees a stream of its own.
    std::printf("entries: %d bits; raw: %d bits\n", The().Replicate(), The().Raw());
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    // The two names must match the registered functions, since the times are looked up by them.
    times.PrintRatio("32 flyers' and 32 walkers' update pairs / their raw motion (aim <= 3)", "BM_VehicleUpdatePairs",
                     "BM_RawMotionPairs");
    benchmark::Shutdown();
    return 0;
}
