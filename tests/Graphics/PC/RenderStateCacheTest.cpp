// The state caches and the state manager on the recording device: dropped
// requests, pass recording and its restore, sending only what differs at a
// draw, sampler states waiting for a draw that reads them, transforms,
// textures used per frame, the cull mirror.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "Graphics/PC/RenderStateCache.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/StateManager_DX.h"
#include "Graphics/PC/StatisticsRegistry.h"
#include "RenderDeviceFixture.h"
#include "platform/win32/Win32.h"
#include "support/CapturedLog.h"
#include "support/DrawnSamplers.h"

namespace {

class RenderStateCacheTest : public RenderDeviceFixture {
protected:
    void SetUp() override {
        Start(RecordingProfile::Shader11(96));
        BeginFrame();
    }
    // Device calls of a method sent by one flush of the state manager.
    size_t SentAtDraw(const char* method) {
        const size_t before = Device()->CountCalls(method);
        GetStateManager()->Flush();
        return Device()->CountCalls(method) - before;
    }
    void DeviceState(D3DRENDERSTATETYPE s, DWORD expected) {
        DWORD v = 0xDEAD;
        Device()->GetRenderState(s, &v);
        EXPECT_EQ(v, expected) << "render state " << s;
    }
};

TEST_F(RenderStateCacheTest, CachedValuesAreDroppedAlsoWhileRecording) {
    const DWORD blend = GetCachedRenderState(D3DRS_ALPHABLENDENABLE);
    GetStateManager()->Flush();
    const size_t pending = GetStateManager()->Pending();
    BeginStateRecording();
    SetRenderState(D3DRS_ALPHABLENDENABLE, blend);
    EXPECT_EQ(GetStateManager()->Pending(), pending);
    RestoreRecordedStates();
    EXPECT_EQ(SentAtDraw("SetRenderState"), 0u);
}

TEST_F(RenderStateCacheTest, APassRestoresTheFirstValueOfEveryStateItChanged) {
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    SetSamplerState(3, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    GetStateManager()->Flush();

    BeginStateRecording();
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE + 2);   // recorded once, with the first value
    SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    SetSamplerState(3, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    GetStateManager()->Flush();
    DeviceState(D3DRS_ALPHABLENDENABLE, 2);
    RestoreRecordedStates();
    EXPECT_FALSE(IsStateRecording());
    EXPECT_EQ(GetCachedRenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
    EXPECT_EQ(GetCachedTextureStageState(1, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_MODULATE));
    EXPECT_EQ(GetCachedSamplerState(3, D3DSAMP_MAGFILTER), static_cast<DWORD>(D3DTEXF_POINT));
    GetStateManager()->Flush();
    DeviceState(D3DRS_ALPHABLENDENABLE, FALSE);
}

// From one pass to the next: the old pass's states go back in the caches
// alone, the new pass begins against them, and the state manager then hears
// of each: what the new pass set again stays, the rest is restored.
TEST_F(RenderStateCacheTest, APassSwitchRestoresInTheCachesAndReconcilesAfterTheNextBegin) {
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    SetSamplerState(2, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    GetStateManager()->Flush();

    BeginStateRecording();   // the old pass
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    SetSamplerState(2, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    GetStateManager()->Flush();
    RestoreRecordedStatesInCaches();
    EXPECT_FALSE(IsStateRecording());
    EXPECT_EQ(GetCachedRenderState(D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_TRUE));
    EXPECT_EQ(GetCachedSamplerState(2, D3DSAMP_MAGFILTER), static_cast<DWORD>(D3DTEXF_POINT));

    BeginStateRecording();   // the new pass sets two of them as the old one left them
    SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    SetSamplerState(2, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    ReconcileRestoredStates();
    const size_t before = Device()->CallLines().size();
    GetStateManager()->Flush();
    size_t sent = 0;
    for (const std::string& line : LinesSince(before))
        if (line.rfind("SetRenderState(", 0) == 0 || line.rfind("SetSamplerState(", 0) == 0 ||
            line.rfind("SetTextureStageState(", 0) == 0)
            ++sent;
    EXPECT_EQ(sent, 2u) << "the blend switch and the stage's operation go back; the rest is unchanged";
    DeviceState(D3DRS_ALPHABLENDENABLE, FALSE);
    DeviceState(D3DRS_ZENABLE, D3DZB_FALSE);
    DWORD v = 0;
    Device()->GetSamplerState(2, D3DSAMP_MAGFILTER, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DTEXF_LINEAR));
    Device()->GetTextureStageState(1, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DTOP_MODULATE));

    RestoreRecordedStates();   // the new pass ends: back to the values before both
    GetStateManager()->Flush();
    DeviceState(D3DRS_ZENABLE, D3DZB_TRUE);
    Device()->GetSamplerState(2, D3DSAMP_MAGFILTER, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DTEXF_POINT));
}

TEST_F(RenderStateCacheTest, APassMayChangeEveryStateAndGetsThemAllBack) {
    // More than 128 distinct render states in one pass.
    DWORD before[kCachedRenderStates];
    for (uint32_t s = 0; s < kCachedRenderStates; ++s) before[s] = GetCachedRenderState(static_cast<D3DRENDERSTATETYPE>(s));
    BeginStateRecording();
    for (uint32_t s = 0; s < kCachedRenderStates; ++s)
        SetRenderState(static_cast<D3DRENDERSTATETYPE>(s), before[s] + 1);
    for (DWORD stage = 0; stage < kCachedStages; ++stage)
        for (uint32_t t = 0; t < kCachedStageStates; ++t)
            SetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(t), 0x55);
    RestoreRecordedStates();
    for (uint32_t s = 0; s < kCachedRenderStates; ++s)
        EXPECT_EQ(GetCachedRenderState(static_cast<D3DRENDERSTATETYPE>(s)), before[s]) << s;
}

TEST_F(RenderStateCacheTest, ThereAndBackBeforeADrawSendsNothing) {
    const DWORD z = GetCachedRenderState(D3DRS_ZWRITEENABLE);
    GetStateManager()->Flush();
    SetRenderState(D3DRS_ZWRITEENABLE, z ? 0 : 1);
    SetRenderState(D3DRS_ZWRITEENABLE, z);
    EXPECT_EQ(GetStateManager()->Pending(), 2u);
    EXPECT_EQ(SentAtDraw("SetRenderState"), 0u);
    EXPECT_EQ(GetStateManager()->Pending(), 0u);
    SetRenderState(D3DRS_ZWRITEENABLE, z ? 0 : 1);
    EXPECT_EQ(SentAtDraw("SetRenderState"), 1u);
}

TEST_F(RenderStateCacheTest, TransformsAreSentAtEveryDrawThatFollowsThem) {
    Matrix4 m = Matrix4::Identity();
    SetTextureTransform(0, &m);
    EXPECT_EQ(SentAtDraw("SetTransform"), 1u);
    SetTextureTransform(0, &m);
    EXPECT_EQ(SentAtDraw("SetTransform"), 1u) << "unchanged, sent again";
    SetTextureTransform(0, nullptr);
    EXPECT_EQ(SentAtDraw("SetTransform"), 0u);
}

TEST_F(RenderStateCacheTest, ATextureCountsOncePerFrameAndEachSendCounts) {
    auto* t = new RedTexture;
    ASSERT_TRUE(t->Create(16, 16, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, 0x77));
    int32_t* used = GetStatisticsRegistry().GetGroup("perFrame")->GetCounter("numTexUsed");
    int32_t* sent = GetStatisticsRegistry().GetGroup("perFrame")->GetCounter("numSetTex");
    SetTexture(0, t);
    SetTexture(1, t);
    EXPECT_EQ(*used, 1);
    GetStateManager()->Flush();
    EXPECT_EQ(*sent, 2);
    EndFrame();
    BeginFrame();
    SetTexture(0, nullptr);
    SetTexture(0, t);
    EXPECT_EQ(*used, 1) << "counted again in the next frame";
    SetTexture(0, nullptr);
    SetTexture(1, nullptr);
    GetStateManager()->Flush();
}

TEST_F(RenderStateCacheTest, CullMirrorFlipsTheCachedModeAtOnce) {
    // After seeding the mirror is on: normal culling (mode 2) is clockwise.
    EXPECT_TRUE(GetCullMirror());
    EXPECT_EQ(GetCachedRenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CW));
    SetCullMirror(false);
    EXPECT_EQ(GetCachedRenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));
    SetCullMode(2);
    EXPECT_EQ(GetCachedRenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));
    SetCullMode(1);
    EXPECT_EQ(GetCachedRenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CW));
    SetCullMode(0);
    EXPECT_EQ(GetCachedRenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_NONE));
    SetCullMirror(false);   // no change
    EXPECT_EQ(GetCachedRenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_NONE));
    SetCullMirror(true);
    SetCullMode(2);
    EXPECT_EQ(GetCachedRenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CW));
}

TEST_F(RenderStateCacheTest, OutOfRangeNumbersAreIgnoredWithAWarning) {
    CapturedLog log;
    const size_t pending = GetStateManager()->Pending();
    SetRenderState(static_cast<D3DRENDERSTATETYPE>(kCachedRenderStates), 1);
    SetTextureStageState(kCachedStages, D3DTSS_COLOROP, 1);
    SetTextureStageState(0, static_cast<D3DTEXTURESTAGESTATETYPE>(kCachedStageStates), 1);
    SetSamplerState(kCachedSamplers, D3DSAMP_MAGFILTER, 1);
    SetTexture(kCachedStages, nullptr);
    EXPECT_EQ(GetStateManager()->Pending(), pending);
    EXPECT_EQ(log.Count(), 5u) << log.All();
    EXPECT_TRUE(log.Contains("out of range"));
}

TEST_F(RenderStateCacheTest, SeedingReadsTheDeviceAndSetsTheFixedDefaults) {
    EXPECT_EQ(GetCachedRenderState(D3DRS_LIGHTING), 1u);
    EXPECT_EQ(GetCachedRenderState(D3DRS_FOGENABLE), 0u);
    EXPECT_EQ(GetCachedRenderState(D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_TRUE)) << "read from the device";
    EXPECT_EQ(GetCachedTextureStageState(0, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_MODULATE));
    EXPECT_EQ(GetCachedTextureStageState(1, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_DISABLE));
    EXPECT_EQ(GetCachedSamplerState(0, D3DSAMP_ADDRESSU), static_cast<DWORD>(D3DTADDRESS_WRAP));
    EXPECT_EQ(GetCachedTexture(0), nullptr);
}

// A group of settings is that many single calls: out-of-range samplers and
// types are reported and left out, the rest set and recorded.
TEST_F(RenderStateCacheTest, ASamplerGroupIsItsSingleCallsWithTheirWarnings) {
    CapturedLog log;
    const auto cached = [](DWORD s, D3DSAMPLERSTATETYPE t) { return GetCachedSamplerState(s, t); };
    const DWORD before[] = {cached(14, D3DSAMP_MAGFILTER), cached(15, D3DSAMP_ADDRESSV), cached(3, D3DSAMP_MINFILTER)};
    BeginStateRecording();
    const SamplerSetting good[] = {{D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC}, {D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR}};
    SetSamplerStates(14, 4, good, 2);   // samplers 16 and 17 do not exist
    EXPECT_EQ(cached(14, D3DSAMP_MAGFILTER), static_cast<DWORD>(D3DTEXF_ANISOTROPIC));
    EXPECT_EQ(cached(15, D3DSAMP_ADDRESSV), static_cast<DWORD>(D3DTADDRESS_MIRROR));
    EXPECT_EQ(log.Count(), 1u) << log.All();
    const SamplerSetting bad[] = {{D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC}, {static_cast<D3DSAMPLERSTATETYPE>(14), 1}};
    SetSamplerStates(2, 2, bad, 2);
    EXPECT_EQ(cached(2, D3DSAMP_MINFILTER), static_cast<DWORD>(D3DTEXF_ANISOTROPIC));
    EXPECT_EQ(cached(3, D3DSAMP_MINFILTER), static_cast<DWORD>(D3DTEXF_ANISOTROPIC));
    EXPECT_EQ(log.Count(), 3u) << "one line for each sampler's unknown state: " << log.All();
    const DWORD mip = cached(5, D3DSAMP_MIPFILTER);
    const SamplerSetting twice[] = {{D3DSAMP_MIPFILTER, mip + 1}, {D3DSAMP_MIPFILTER, mip + 2}};
    SetSamplerStates(5, 1, twice, 2);
    EXPECT_EQ(cached(5, D3DSAMP_MIPFILTER), mip + 2) << "the last of a type given twice";
    RestoreRecordedStates();
    EXPECT_EQ(cached(5, D3DSAMP_MIPFILTER), mip) << "back to the value before the first";
    EXPECT_EQ(cached(14, D3DSAMP_MAGFILTER), before[0]);
    EXPECT_EQ(cached(15, D3DSAMP_ADDRESSV), before[1]);
    EXPECT_EQ(cached(3, D3DSAMP_MINFILTER), before[2]);
    GetStateManager()->Flush();
    DWORD v = 0;
    Device()->GetSamplerState(14, D3DSAMP_MAGFILTER, &v);
    EXPECT_EQ(v, before[0]);
}

// On a window with the focus, so that a lost device is reset between frames.
class RenderStateCacheOnWindowTest : public RenderStateCacheTest {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "SkStateCacheTest";
        RegisterClassA(&wc);
        window_ = CreateWindowExA(0, "SkStateCacheTest", "s", WS_CAPTION, 0, 0, 200, 200, nullptr, nullptr, nullptr,
                                  nullptr);
        ASSERT_NE(window_, nullptr);
        RenderDeviceOptions o;
        o.window = window_;
        Start(RecordingProfile::Shader11(96), o);
        SetFocus(window_);
        BeginFrame();
    }
    void TearDown() override {
        RenderStateCacheTest::TearDown();
        DestroyWindow(window_);
    }
    HWND window_ = nullptr;
};

// A draw leaves a sampler state it does not read queued: with no pixel shader
// the samplers of the stages from the first disabled one on. The state goes
// with the first draw that reads it, also across a target switch and a reset.
TEST_F(RenderStateCacheOnWindowTest, ASamplerStateWaitsForTheFirstDrawThatReadsItsSampler) {
    const auto draw = [] {   // a strip through the renderer's draw call
        pcRedPrimitive* strip = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, 2, 12, 4, 0, false);
        ASSERT_NE(strip, nullptr);
        strip->Draw();
        strip->Release();
    };
    const auto onDevice = [this] {
        DWORD v = 0;
        Device()->GetSamplerState(2, D3DSAMP_MAGFILTER, &v);
        return v;
    };
    const DWORD tokens[] = {0xFFFF0101u, 0x0000FFFFu};   // ps_1_1, end
    IDirect3DPixelShader9* ps = nullptr;
    ASSERT_EQ(Device()->CreatePixelShader(tokens, &ps), S_OK);
    const auto stages = [](DWORD one, DWORD two) {
        SetTextureStageState(1, D3DTSS_COLOROP, one);
        SetTextureStageState(2, D3DTSS_COLOROP, two);
    };
    struct Case {
        const char* name;
        std::function<void()> between;   // after the change, before the draw
        bool sent;
    };
    const Case cases[] = {
        {"stage 1 off: sampler 2 unread", [] {}, false},
        {"stages 1 and 2 on", [&] { stages(D3DTOP_MODULATE, D3DTOP_MODULATE); }, true},
        {"stage 1 on, stage 2 off", [&] { stages(D3DTOP_MODULATE, D3DTOP_DISABLE); }, false},
        {"stage 1 bump-maps with stage 2's texture", [&] { stages(D3DTOP_BUMPENVMAP, D3DTOP_DISABLE); }, true},
        {"a pixel shader reads every sampler", [&] { GetStateManager()->SetPixelShader(ps); }, true},
        {"set back before the draw", [] { SetSamplerState(2, D3DSAMP_MAGFILTER, D3DTEXF_POINT); }, false},
        {"a target switch, then stage 2 on",
         [&] {
             SetRenderTarget(GetRenderTargetTexture(1), nullptr);
             stages(D3DTOP_MODULATE, D3DTOP_MODULATE);
         },
         true},
        {"a reset, the state again, then stage 2 on",
         [&] {
             // A lost device reset between frames: the device and the caches start again from the defaults.
             d3d_->Script("TestCooperativeLevel", {D3DERR_DEVICENOTRESET});
             const size_t resets = Device()->CountCalls("Reset");
             EndFrame();
             BeginFrame();
             ASSERT_EQ(Device()->CountCalls("Reset"), resets + 1);
             ASSERT_EQ(onDevice(), static_cast<DWORD>(D3DTEXF_POINT));
             SetSamplerState(2, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
             stages(D3DTOP_MODULATE, D3DTOP_MODULATE);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetSamplerState(2, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        stages(D3DTOP_DISABLE, D3DTOP_DISABLE);
        GetStateManager()->Flush();
        ASSERT_EQ(onDevice(), static_cast<DWORD>(D3DTEXF_POINT));

        SetSamplerState(2, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        c.between();
        const size_t calls = Device()->CountCalls("SetSamplerState");
        draw();
        EXPECT_EQ(onDevice(), static_cast<DWORD>(c.sent ? D3DTEXF_LINEAR : D3DTEXF_POINT));
        EXPECT_EQ(Device()->CountCalls("SetSamplerState") - calls, c.sent ? 1u : 0u);
        // Once a draw reads it, the device holds what the caches hold.
        stages(D3DTOP_MODULATE, D3DTOP_MODULATE);
        draw();
        EXPECT_EQ(onDevice(), GetCachedSamplerState(2, D3DSAMP_MAGFILTER));
        GetStateManager()->SetPixelShader(nullptr);
        SetRenderTarget(nullptr, GetDepthStencilTarget());
    }
    stages(D3DTOP_DISABLE, D3DTOP_DISABLE);
    GetStateManager()->Flush();
    ps->Release();
}

// Passes that set sampler states one by one and in groups, switch, end, are
// cleared and draw reading from none to every sampler, against a plain model
// that restores each pass's first values at once: every cached value matches
// the model after each step, and once a draw's states are sent the device
// holds the model's values on every sampler it reads; after a flush, on all.
TEST_F(RenderStateCacheOnWindowTest, PassSamplerStatesMatchAnEagerRestoreAtEveryDraw) {
    constexpr DWORD kSamplersUsed = 5;
    constexpr D3DSAMPLERSTATETYPE kTypes[] = {D3DSAMP_ADDRESSU, D3DSAMP_MAGFILTER, D3DSAMP_MAXMIPLEVEL};
    const DWORD tokens[] = {0xFFFF0101u, 0x0000FFFFu};   // ps_1_1, end
    IDirect3DPixelShader9* ps = nullptr;
    ASSERT_EQ(Device()->CreatePixelShader(tokens, &ps), S_OK);
    std::map<std::pair<DWORD, DWORD>, DWORD> model, first;
    for (DWORD s = 0; s < kCachedSamplers; ++s)
        for (DWORD t = 0; t < kCachedSamplerStates; ++t)
            model[{s, t}] = GetCachedSamplerState(s, static_cast<D3DSAMPLERSTATETYPE>(t));
    bool recording = false;
    const auto set = [&](DWORD s, DWORD t, DWORD v) {
        DWORD& m = model[{s, t}];
        if (recording && m != v && first.count({s, t}) == 0) first[{s, t}] = m;
        m = v;
    };
    const auto end = [&] {
        for (const auto& [key, value] : first) model[key] = value;
        first.clear();
        recording = false;
    };
    int draws = 0, compared = 0;
    std::vector<std::string> differing;
    // What the device holds once a draw's states are sent.
    const auto checkDraw = [&](RecordingDevice& d) {
        ++draws;
        const DWORD read = SamplersTheDrawReads(d);
        for (DWORD s = 0; s < read; ++s)
            for (const D3DSAMPLERSTATETYPE t : kTypes) {
                DWORD value = 0;
                d.GetSamplerState(s, t, &value);
                ++compared;
                if (value != model[{s, t}])
                    differing.push_back("draw " + std::to_string(draws) + " sampler " + std::to_string(s) + " state " +
                                        std::to_string(t));
            }
    };
    std::mt19937 random(7);
    const auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    for (int step = 0; step < 3000 && differing.size() < 5; ++step) {
        const uint32_t op = pick(100);
        if (op < 30) {   // one state
            const DWORD s = pick(kSamplersUsed), t = kTypes[pick(3)], v = pick(3);
            SetSamplerState(s, static_cast<D3DSAMPLERSTATETYPE>(t), v);
            set(s, t, v);
        } else if (op < 45) {   // a group on samplers 0 .. n - 1
            const SamplerSetting group[] = {{kTypes[0], pick(3)}, {kTypes[1], pick(3)}, {kTypes[2], pick(3)}};
            const DWORD n = 1 + pick(kSamplersUsed);
            SetSamplerStates(0, n, group, 3);
            for (DWORD s = 0; s < n; ++s)
                for (const SamplerSetting& g : group) set(s, g.type, g.value);
        } else if (op < 55) {   // a pass begins
            if (!recording) {
                BeginStateRecording();
                recording = true;
            }
        } else if (op < 65) {   // on to the next pass
            if (recording) {
                RestoreRecordedStatesInCaches();
                BeginStateRecording();
                ReconcileRestoredStates();
                end();
                recording = true;
            }
        } else if (op < 75) {   // the pass ends
            RestoreRecordedStates();
            end();
        } else if (op < 77) {   // dropped without a restore
            ClearStateRecording();
            first.clear();
            recording = false;
        } else {   // a draw reading 0 .. 4 stages' samplers, or every sampler
            const DWORD stages = pick(6);
            if (stages == 5) GetStateManager()->SetPixelShader(ps);
            for (DWORD stage = 0; stage < 4; ++stage)
                SetTextureStageState(stage, D3DTSS_COLOROP, stage < stages ? D3DTOP_MODULATE : D3DTOP_DISABLE);
            pcRedPrimitive* strip = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, 2, 12, 4, 0, false);
            ASSERT_NE(strip, nullptr);
            strip->Draw();
            strip->Release();
            checkDraw(*Device());
            GetStateManager()->SetPixelShader(nullptr);
        }
        for (DWORD s = 0; s < kCachedSamplers; ++s)
            for (const D3DSAMPLERSTATETYPE t : kTypes)
                ASSERT_EQ(GetCachedSamplerState(s, t), (model[{s, t}])) << "step " << step << " sampler " << s;
    }
    EXPECT_EQ(differing, std::vector<std::string>{});
    EXPECT_GE(draws, 500);
    EXPECT_GE(compared, draws * 3);
    ClearStateRecording();
    GetStateManager()->Flush();
    for (DWORD s = 0; s < kCachedSamplers; ++s)
        for (const D3DSAMPLERSTATETYPE t : kTypes) {
            DWORD value = 0;
            Device()->GetSamplerState(s, t, &value);
            EXPECT_EQ(value, (model[{s, t}])) << "after the flush, sampler " << s << " state " << t;
        }
    for (DWORD stage = 0; stage < 4; ++stage) SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
    GetStateManager()->Flush();
    ps->Release();
}

// A pass's sampler state still waiting to go back when the device is reset:
// afterwards every cached sampler state is the device's, and the next draw
// reading the sampler sends nothing stale.
TEST_F(RenderStateCacheOnWindowTest, ASamplerStateAPassLeftWaitingDoesNotOutliveAReset) {
    SetSamplerState(2, D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC);   // not what a reset leaves
    GetStateManager()->Flush();
    BeginStateRecording();
    SetSamplerState(2, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    GetStateManager()->Flush();
    RestoreRecordedStates();   // waits: no draw has read sampler 2 since
    EXPECT_EQ(GetCachedSamplerState(2, D3DSAMP_MAGFILTER), static_cast<DWORD>(D3DTEXF_ANISOTROPIC));
    d3d_->Script("TestCooperativeLevel", {D3DERR_DEVICENOTRESET});
    const size_t resets = Device()->CountCalls("Reset");
    EndFrame();
    BeginFrame();
    ASSERT_EQ(Device()->CountCalls("Reset"), resets + 1);
    for (DWORD s = 0; s < kCachedSamplers; ++s)
        for (DWORD t = D3DSAMP_ADDRESSU; t < kCachedSamplerStates; ++t) {
            DWORD v = 0;
            Device()->GetSamplerState(s, static_cast<D3DSAMPLERSTATETYPE>(t), &v);
            ASSERT_EQ(GetCachedSamplerState(s, static_cast<D3DSAMPLERSTATETYPE>(t)), v) << s << "/" << t;
        }
    const size_t calls = Device()->CountCalls("SetSamplerState");
    GetStateManager()->Flush();
    EXPECT_EQ(Device()->CountCalls("SetSamplerState"), calls);
}

}  // namespace
