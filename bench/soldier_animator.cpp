// Soldier animation: SoldierAnimator::Update of 50 running soldiers (move
// choice, two blended channels, the lower body's yaw and the aim) against 50
// plain channel samples of the same clips through the animation runtime
// (advance, sample, compute); and BuildSoldierAnimationTables over 30 soldier
// animation banks. The clips are read from written "zaf_" and "zaa_" chunks,
// as a level gives them; frames run on the headless device. Prints the ratio
// and the build's milliseconds from Google Benchmark's own times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchmarkTimes.h"
#include "Graphics/PC/FakeD3D.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/SceneServices.h"
#include "Graphics/scene/animation/AnimationChannel32.h"
#include "Graphics/scene/animation/BoneMatrices32.h"
#include "Graphics/scene/animation/BonePose32.h"
#include "platform/d3d9/recording/D3D9Recording.h"
#include "Source/soldier/SoldierAnimationNames.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierAnimationTables.h"
#include "Source/soldier/SoldierAnimator.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "Source/soldier/SoldierState.h"
#include "Source/soldier/SoldierAnimationFixture.h"

namespace {

using namespace soldier_test;

constexpr int kSoldiers = 50;
constexpr float kStep = 1.0f / 30.0f;

// The headless device (frames count) and the rifle bank's clips with the tables built.
struct World {
    World() {
        RecordingDirect3D* d3d = static_cast<RecordingDirect3D*>(CreateFakeD3D({true, 0.0f}));
        RenderDeviceOptions options;
        options.headless = true;
        options.direct3D = d3d;
        CreateRenderDevice(options);
        InitTextures();
        ApplyDisplayMode();
        LoadSoldierSkeleton("human");
        LoadSoldierClips("human_rifle", {SoldierClip("human_rifle_stand_idle_emote", 31),
                                         SoldierClip("human_rifle_stand_walkforward", 31, 1.2f),
                                         SoldierClip("human_rifle_stand_runforward", 21, 4.0f, 0.3f),
                                         SoldierClip("human_rifle_stand_shoot_upper", 6)});
        BuildSoldierAnimationTables();
        SetFrameStep(kStep);
    }
};

const World& TheWorld() {
    static const World s_world;
    return s_world;
}

void BM_SoldierAnimatorUpdate(benchmark::State& state) {
    TheWorld();
    uint32_t upper = 0, lower = 0;
    GetDefaultSoldierMasks(&upper, &lower);
    std::vector<std::unique_ptr<SoldierAnimator>> animators;
    std::vector<Matrix4> worlds(kSoldiers, Matrix4::Identity());
    for (int i = 0; i < kSoldiers; ++i) {
        animators.push_back(std::make_unique<SoldierAnimator>());
        animators.back()->Init(nullptr, nullptr, nullptr, upper, lower, 1.0f);
        animators.back()->SetWeaponBank(0);
        animators.back()->SetAimDirection(Vector3(0.2f, -0.1f, 1.0f));
        worlds[i].Row(3) = Vector3(2.0f * i, 0, 0);
    }
    for (auto _ : state) {
        BeginFrame();
        for (int i = 0; i < kSoldiers; ++i) {
            worlds[i].m[3][2] += 4.5f * kStep;   // running at 4.5 m/s
            animators[i]->SetState(static_cast<int32_t>(SoldierState::Stand), worlds[i], 0);
            animators[i]->Update(nullptr);
        }
        benchmark::DoNotOptimize(animators.front()->GetMatrices().GetMatrix(3));
        EndFrame();
    }
}
BENCHMARK(BM_SoldierAnimatorUpdate);

// The same clip on one channel per soldier: advance, sample, compute.
void BM_PlainChannelSamples(benchmark::State& state) {
    TheWorld();
    const SoldierAnimation* run = GetMoveAnimationLower(kRunForward, kStand, 0, false);
    struct Plain {
        BoneMatrices32 matrices;
        BonePose32 pose;
        AnimationChannel32 channel;
    };
    std::vector<std::unique_ptr<Plain>> soldiers;
    for (int i = 0; i < kSoldiers; ++i) {
        auto p = std::make_unique<Plain>();
        p->matrices.Bind(GetDefaultSoldierSkeleton(), &p->pose);
        p->pose.SetMatrices(&p->matrices);
        p->channel.SetTarget(&p->matrices);
        p->channel.looping = true;
        p->channel.Play(run != nullptr ? run->animation : nullptr, 30.0f);
        p->channel.SetPosition(static_cast<float>(i) / kSoldiers);
        soldiers.push_back(std::move(p));
    }
    float dt = kStep;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dt);
        for (auto& p : soldiers) {
            p->channel.Advance(dt);
            p->pose.SampleChannel(p->channel, true);
            p->matrices.Compute(Matrix4::Identity());
        }
        benchmark::DoNotOptimize(soldiers.front()->matrices.GetMatrix(3));
    }
}
BENCHMARK(BM_PlainChannelSamples);

// 30 banks: the five base pairs, 15 more weapon banks and a second skeleton with 10.
void BM_BuildTablesOf30Banks(benchmark::State& state) {
    TheWorld();
    ResetSoldierAnimationBanks();
    for (int i = 0; i < 15; ++i) {
        const int32_t bank = RegisterWeaponBank(("human_bench" + std::to_string(i)).c_str(), "rifle", nullptr);
        AddSoldierAnimationBank(0, bank);
    }
    const int32_t beast = RegisterSkeletonBank("bench_beast", "human");
    for (int32_t w = 0; w < 10; ++w) AddSoldierAnimationBank(beast, w);
    for (auto _ : state) {
        BuildSoldierAnimationTables();
        benchmark::DoNotOptimize(GetSlotAnimation(29, 44));
    }
    state.counters["banks"] = GetSoldierAnimationBankCount();
}
BENCHMARK(BM_BuildTablesOf30Banks)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    times.PrintRatio("50 running soldiers: SoldierAnimator::Update / plain channel samples time ratio (aim <= 3)",
                     "BM_SoldierAnimatorUpdate", "BM_PlainChannelSamples");
    const double build = times.Of("BM_BuildTablesOf30Banks");
    if (build > 0.0) std::printf("BuildSoldierAnimationTables over 30 banks: %.3f ms (aim < 20)\n", build);
    benchmark::Shutdown();
    return 0;
}
