// Soldier replication: 64 soldiers' update pairs written by the host's soldiers and read by a client's
// mirrors, against the same soldiers' raw matrices and velocities (16 + 3 32-bit floats, the controller and
// in-play bits and a 5-bit state) through the same stream. Prints, from Google Benchmark's own times, the
// update pair's time over the raw form's (aim at most 3) and the bits the update takes per raw bit.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchmarkTimes.h"
#include "Source/collision/CollisionManager.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetTransport.h"
#include "Source/net/SoldierNetPrecision.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "base/KtlHandleRef.h"
#include "base/NameHash.h"
#include "base/RandomGenerator.h"

namespace {

constexpr int kSoldiers = 64;

// Soldier i exists twice, as hosts[i] that writes and mirrors[i] that reads. Members are destroyed
// in reverse order, so the handles go first, then trooper, then the root it was derived from.
struct World {
    EntitySoldierClass root{HashName("soldier")};
    std::unique_ptr<EntitySoldierClass> trooper;
    std::vector<KtlHandleRef<GameObject>> hosts;
    std::vector<KtlHandleRef<GameObject>> mirrors;
    // A fixed seed, so repeated runs of the same build measure the same poses and speeds.
    RandomGenerator random{0x50d1};

    World() {
        NetResetTransport(false);
        CreateCollisionManager(Vector3(-1024, 0, -1024), Vector3(1024, 0, 1024));
        trooper.reset(static_cast<EntitySoldierClass*>(root.CreateDerivedClass(HashName("bench_trooper"))));
        trooper->JetFuelRecharge = 0.1f;
        trooper->Finish();
        for (int i = 0; i < kSoldiers; ++i) {
            EntityDesc desc;
            // The rotation fills the whole matrix, so the position row must be set after it. A
            // draw of 0.75 puts x or z at (0.75 - 0.5) * 800 = 200.
            D3DXMatrixRotationY(&desc.placement, random.NextFloat() * 6.2831853f);
            desc.placement.Row(3) = Vector3((random.NextFloat() - 0.5f) * 800.0f, random.NextFloat() * 20.0f,
                                            (random.NextFloat() - 0.5f) * 800.0f);
            auto* host = static_cast<EntitySoldier*>(trooper->CreateObject(desc));
            host->SetVelocity(Vector3(random.NextFloat() * 8.0f - 4.0f, random.NextFloat() - 0.5f, random.NextFloat() * 8.0f - 4.0f));
            host->SetMoveAxes(random.NextFloat() * 2.0f - 1.0f, random.NextFloat() * 2.0f - 1.0f);
            hosts.emplace_back(host);
            // The mirror starts from a default placement; the host's pose reaches it only through
            // the stream.
            EntityDesc at;
            mirrors.emplace_back(static_cast<EntitySoldier*>(trooper->CreateObject(at)));
        }
    }
    EntitySoldier* Host(int i) { return static_cast<EntitySoldier*>(hosts[static_cast<size_t>(i)].Get()); }
    EntitySoldier* Mirror(int i) { return static_cast<EntitySoldier*>(mirrors[static_cast<size_t>(i)].Get()); }
};

World& TheWorld() {
    static World world;
    return world;
}

// Copies the float's bit pattern, so nothing is rounded: 1.0f goes out as 0x3F800000.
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

// What every mirror received, summed: no read may be dropped.
float Sum(World& w) {
    // Runs in both timed loops, so it adds the same work to each side and draws the time ratio
    // slightly towards 1.
    float sum = 0.0f;
    for (int i = 0; i < kSoldiers; ++i) {
        const Vector3& p = w.Mirror(i)->GetMatrix().Row(3);
        const Vector3& v = w.Mirror(i)->GetVelocity();
        sum += p.x + p.y + p.z + v.x + v.y + v.z;
    }
    return sum;
}

// Index 0 is the update form, 1 the raw form. Each iteration overwrites its entry, so main prints
// the last size; an entry stays 0 when its benchmark did not run.
int s_bits[2] = {};

void BM_UpdatePairs(benchmark::State& state) {
    World& w = TheWorld();
    BitStream s;
    for (auto _ : state) {
        ResetNetPrecision();
        ResetSoldierExactCount();
        s.BeginWrite();
        for (int i = 0; i < kSoldiers; ++i) w.Host(i)->WriteNetUpdate(s, nullptr);
        s.EndWrite();
        s_bits[0] = s.GetWrittenBits();
        // The precision state is not tied to the stream. Resetting it again lets the reader start
        // where the writer started, not where it ended.
        ResetNetPrecision();
        s.BeginRead();
        // The stream is sequential, so the mirrors must read in the order in which the hosts
        // wrote.
        for (int i = 0; i < kSoldiers; ++i) w.Mirror(i)->ReadNetUpdate(s, nullptr);
        s.FreePackets();
        benchmark::DoNotOptimize(Sum(w));
    }
    state.SetItemsProcessed(state.iterations() * kSoldiers);
}

void BM_RawMatrices(benchmark::State& state) {
    World& w = TheWorld();
    BitStream s;
    for (auto _ : state) {
        s.BeginWrite();
        for (int i = 0; i < kSoldiers; ++i) {
            EntitySoldier* h = w.Host(i);
            s.WriteBool(false);
            s.WriteBool(h->Controllable::IsRunning());
            // The qualified name calls GameObject's own version without virtual dispatch, so an
            // override in a derived class takes no part. The read below does the same.
            h->GameObject::WriteNetTransform(s);
            const Vector3& v = h->GetVelocity();
            WriteRaw(s, v.x);
            WriteRaw(s, v.y);
            WriteRaw(s, v.z);
            s.WriteBits(static_cast<uint32_t>(h->GetState()), 5);
        }
        s.EndWrite();
        s_bits[1] = s.GetWrittenBits();
        s.BeginRead();
        for (int i = 0; i < kSoldiers; ++i) {
            EntitySoldier* m = w.Mirror(i);
            // Values the mirror does not use still have to be read, here and for the 5-bit state
            // below, or later fields would be taken from the wrong bits.
            s.ReadBool();
            s.ReadBool();
            m->GameObject::ReadNetTransform(s);
            // x and y go into locals first because C++ leaves the evaluation order of function
            // arguments open; only one read may stand inside the call.
            const float x = ReadRaw(s);
            const float y = ReadRaw(s);
            m->SetVelocity(Vector3(x, y, ReadRaw(s)));
            s.ReadBits(5);
        }
        s.FreePackets();
        benchmark::DoNotOptimize(Sum(w));
    }
    state.SetItemsProcessed(state.iterations() * kSoldiers);
}

BENCHMARK(BM_UpdatePairs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawMatrices)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double pairs = times.Of("BM_UpdatePairs");
    const double raw = times.Of("BM_RawMatrices");
    if (pairs > 0 && raw > 0) std::printf("update pairs / raw matrices time: %.3f (aim at most 3)\n", pairs / raw);
    // Tested apart from the times: the divisor is the raw size, which is 0 until BM_RawMatrices
    // has run.
    if (s_bits[1] > 0)
        std::printf("update pairs / raw matrices bits: %.3f (%d / %d bits)\n",
                    static_cast<double>(s_bits[0]) / static_cast<double>(s_bits[1]), s_bits[0], s_bits[1]);
    return 0;
}
