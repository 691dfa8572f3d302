// The skeletal animation runtime: 64 soldiers of 32 joints sampled every
// frame while playing forward (the channels' decode caches) against decoding
// each sample from frame 0; and BoneMatrices32::Compute of 32 joints against
// the bare matrix products of the same hierarchy. The bank is read from a
// written "zaf_" and "zaa_", as a level gives it. Prints the time ratios from
// Google Benchmark's own times.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BenchmarkTimes.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/animation/AnimSkeleton.h"
#include "Graphics/scene/animation/AnimationChannel32.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "Graphics/scene/animation/AnimationTracks.h"
#include "Graphics/scene/animation/BoneMatrices32.h"
#include "Graphics/scene/animation/BonePose32.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "base/Geometry.h"
#include "support/AnimationBankFixture.h"

namespace {

using W = AnimationChunkWriter;

constexpr int kSoldiers = 64;
constexpr int kJoints = 32;
constexpr int kFrames = 120;

// A tree of 32 joints (each joint's parent a joint before it) and one walk
// of 120 frames in which every joint swings and the root moves.
struct Bank {
    const RedAnimation* bank = nullptr;
    const Animation* walk = nullptr;
    Bank() {
        ClearAnimationTable();
        std::vector<W::Joint> joints;
        W::Animation walkAnimation{HashNameCrc("walk"), kFrames, {}};
        for (int j = 0; j < kJoints; ++j) {
            const uint32_t name = 0x1000u + static_cast<uint32_t>(j);
            joints.push_back({name, j == 0 ? 0u : 0x1000u + static_cast<uint32_t>((j - 1) / 2), Quaternion(),
                              Vector3(0.0f, 0.1f * static_cast<float>(j % 5), 0.05f)});
            W::Channel c;
            c.joint = name;
            for (int f = 0; f < kFrames; ++f) {
                const float a = 0.6f * std::sin(0.11f * static_cast<float>(f) + 0.3f * static_cast<float>(j));
                c.rotations.push_back(Quaternion(std::sin(a / 2), 0.3f * std::sin(a / 3), 0, std::cos(a / 2)));
                if (j == 0) c.positions.push_back(Vector3(0.05f * static_cast<float>(f), 0.02f * std::sin(0.4f * f), 0));
            }
            c.position = joints.back().position;
            walkAnimation.channels.push_back(c);
        }
        LoadTestSkeletonBank("bench_trooper", joints);
        LoadTestAnimationBank("bench_trooper", {walkAnimation});
        bank = FindRedAnimation(HashName("bench_trooper"));
        walk = RedAnimation::FindAnimation(bank, "walk");
    }
};

const Bank& TheBank() {
    static const Bank s_bank;
    return s_bank;
}

struct Soldier {
    BoneMatrices32 matrices;
    BonePose32 pose;
    AnimationChannel32 channel;
};

std::vector<std::unique_ptr<Soldier>> MakeSoldiers() {
    const Bank& b = TheBank();
    std::vector<std::unique_ptr<Soldier>> soldiers;
    for (int s = 0; s < kSoldiers; ++s) {
        auto soldier = std::make_unique<Soldier>();
        soldier->matrices.Bind(b.bank->GetSkeleton(), &soldier->pose);
        soldier->pose.SetMatrices(&soldier->matrices);
        soldier->channel.SetTarget(&soldier->matrices);
        soldier->channel.looping = true;
        soldier->channel.Play(b.walk, 30.0f);
        soldier->channel.SetPosition(static_cast<float>(s) / kSoldiers);   // each at its own place
        soldiers.push_back(std::move(soldier));
    }
    return soldiers;
}

// One frame: every soldier advances 1/30 s and samples its 32 joints.
void BM_SampleWhilePlaying(benchmark::State& state) {
    std::vector<std::unique_ptr<Soldier>> soldiers = MakeSoldiers();
    float dt = 1.0f / 30.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dt);
        for (auto& s : soldiers) {
            s->channel.Advance(dt);
            s->pose.SampleChannel(s->channel, true);
            benchmark::DoNotOptimize(s->pose.keys);
        }
    }
}
BENCHMARK(BM_SampleWhilePlaying);

// The same samples (frames n and n + 1, interpolated), each pair decoded from frame 0.
void BM_SampleFromFrameZero(benchmark::State& state) {
    std::vector<std::unique_ptr<Soldier>> soldiers = MakeSoldiers();
    const Animation* walk = TheBank().walk;
    float dt = 1.0f / 30.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dt);
        for (auto& s : soldiers) {
            s->channel.Advance(dt);
            const float x = static_cast<float>(walk->frameCount - 1) * s->channel.position;
            const unsigned n = static_cast<unsigned>(x);
            const float t = x - static_cast<float>(n);
            for (int j = 0; j < kJoints; ++j) {
                const AnimationChannelRecord& c = walk->channels[j];
                Quaternion r0, r1;
                Vector3 p0, p1;
                RotationCache rotations;
                PositionCache positions;
                DecodeRotationPair(c, rotations, n, &r0, &r1);
                DecodePositionPair(c, positions, n, &p0, &p1);
                QuaternionSlerp(&s->pose.keys[j].rotation, r0, r1, t);
                s->pose.keys[j].position = p0 + (p1 - p0) * t;
            }
            benchmark::DoNotOptimize(s->pose.keys);
        }
    }
}
BENCHMARK(BM_SampleFromFrameZero);

// Bone matrices of one posed soldier.
void BM_ComputeMatrices(benchmark::State& state) {
    std::vector<std::unique_ptr<Soldier>> soldiers = MakeSoldiers();
    Soldier& s = *soldiers[0];
    s.channel.SetPosition(0.37f);
    s.pose.SampleChannel(s.channel, true);
    Matrix4 world;
    D3DXMatrixTranslation(&world, 3, 0, 4);
    for (auto _ : state) {
        benchmark::DoNotOptimize(world);
        s.matrices.Compute(world);
        benchmark::DoNotOptimize(&s.matrices.GetMatrix(kJoints - 1));
    }
}
BENCHMARK(BM_ComputeMatrices);

// The same hierarchy as bare products of ready local matrices, parents first.
void BM_BareMatrixProducts(benchmark::State& state) {
    std::vector<std::unique_ptr<Soldier>> soldiers = MakeSoldiers();
    Soldier& s = *soldiers[0];
    s.channel.SetPosition(0.37f);
    s.pose.SampleChannel(s.channel, true);
    const AnimSkeleton* skeleton = TheBank().bank->GetSkeleton();
    Matrix4 local[kJoints], out[kJoints];
    int parent[kJoints];
    for (int j = 0; j < kJoints; ++j) {
        D3DXMatrixRotationQuaternion(&local[j], &s.pose.keys[j].rotation);
        if (j > 0) local[j].Row(3) = s.pose.keys[j].position;
        parent[j] = skeleton->GetJoint(j).parent;
    }
    Matrix4 world;
    D3DXMatrixTranslation(&world, 3, 0, 4);
    for (auto _ : state) {
        benchmark::DoNotOptimize(world);
        benchmark::DoNotOptimize(local);
        for (int j = 0; j < kJoints; ++j) D3DXMatrixMultiply(&out[j], &local[j], parent[j] >= 0 ? &out[parent[j]] : &world);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_BareMatrixProducts);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    times.PrintRatio("64 soldiers x 32 joints: decoding each sample from frame 0 / playing forward time ratio",
                     "BM_SampleFromFrameZero", "BM_SampleWhilePlaying");
    times.PrintRatio("32 joints: BoneMatrices32::Compute / bare matrix products time ratio", "BM_ComputeMatrices",
                     "BM_BareMatrixProducts");
    ClearAnimationTable();
    return 0;
}
