// Device and frame on the recording device: what detection makes of each caps
// profile, the render-target sizes, frames, reset callbacks, lost devices,
// the window, the fatal paths and the video settings record.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "support/CapturedLog.h"
#include "Graphics/PC/FakeD3D.h"
#include "Graphics/PC/RenderStateCache.h"
#include "Graphics/PC/StatisticsRegistry.h"
#include "Graphics/interface/RedInterface.h"
#include "RenderDeviceFixture.h"
#include "platform/win32/Win32.h"

namespace {

// Drives the renderer through device creation, frames, resets and settings on a recording device,
// which logs each call and can be scripted to return chosen errors. A test starts a device with a
// caps profile, runs frames or applies a display mode, then reads the call log, the cached render
// states or the live object count. Features, statistics, reset callbacks and video settings are
// reached through global functions, so tests that loop over profiles tear the device down between
// cases, and tests that register callbacks take them out again. A derived fixture adds a real
// window for focus and placement, and the fatal paths run in child processes.
class RendererTest : public RenderDeviceFixture {};

TEST_F(RendererTest, DetectionChoosesThePathEachProfileAllows) {
    struct Case {
        const char* name;
        RecordingProfile profile;
        bool forbidShaders;
        bool headless;
        uint32_t word1, word2;
        DWORD fogVertexMode;
        DWORD specular;
    };
    // Vertex shaders need 96 constants: with 95 the device is treated as fixed function.
    // Forbidding shaders overrides whatever the caps offer, on the null device too. Without
    // shaders the vertex fog is linear and specular is off; with them fog mode is NONE and
    // specular is on.
    const Case cases[] = {
        {"fixed function", RecordingProfile::FixedFunction(), false, false, 0, 0, D3DFOG_LINEAR, 0},
        {"1.1, 96 constants", RecordingProfile::Shader11(96), false, false, 1, 1, D3DFOG_NONE, 1},
        {"1.1, 95 constants", RecordingProfile::Shader11(95), false, false, 0, 0, D3DFOG_LINEAR, 0},
        {"pixel shader 2.0", RecordingProfile::PixelShader20(), false, false, 1, 2, D3DFOG_NONE, 1},
        {"1.1 with fixedfunction", RecordingProfile::Shader11(96), true, false, 0, 0, D3DFOG_LINEAR, 0},
        {"null device", FakeD3DProfile(), false, true, 1, 1, D3DFOG_NONE, 1},
        {"null device with fixedfunction", FakeD3DProfile(), true, true, 0, 0, D3DFOG_LINEAR, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderDeviceOptions o;
        o.forbidShaders = c.forbidShaders;
        o.headless = c.headless;
        // The headless start takes no profile, so the one in the table is only a placeholder for
        // those rows.
        if (c.headless) {
            StartHeadless(o);
        } else {
            Start(c.profile, o);
        }
        const GpuFeatures& f = GetGpuFeatures();
        EXPECT_EQ(f.shaderPrograms, c.word1);
        EXPECT_EQ(GetShaderSupport(), c.word1);
        EXPECT_EQ(f.pixelShaderLevel, c.word2);
        EXPECT_EQ(f.textureCompression, 1u);
        EXPECT_EQ(f.word4, c.word1);
        EXPECT_EQ(f.word5, c.word1);
        EXPECT_EQ(GetCachedRenderState(D3DRS_FOGVERTEXMODE), c.fogVertexMode);
        EXPECT_EQ(GetCachedRenderState(D3DRS_SPECULARENABLE), c.specular);
        // Detection belongs to device creation, so each case needs a device of its own. gtest
        // calls TearDown once more after the body, and by then these members must no longer refer
        // to the device of the last case.
        TearDown();
        d3d_ = nullptr;
        started_ = false;
    }
}

TEST_F(RendererTest, RenderTargetTexturesFollowTheBackBufferAndNonPowerOfTwoSupport) {
    struct Case {
        NonPow2Support support;
        uint32_t word8;
        UINT w1, h1;
    };
    // With no support for other sizes, target 1 shrinks to powers of two that fit the back buffer:
    // 512 is the largest one within 800 and also within 600. Conditional support is enough to keep
    // 800 x 600.
    const Case cases[] = {
        {NonPow2Support::Full, 2, 800, 600},
        {NonPow2Support::Conditional, 1, 800, 600},
        {NonPow2Support::None, 0, 512, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word8);
        RecordingProfile p = RecordingProfile::Shader11(96);
        p.WithNonPow2(c.support);
        Start(p);
        EXPECT_EQ(GetGpuFeatures().nonPow2, c.word8);
        const RedTexture* t0 = GetRenderTargetTexture(0);
        const RedTexture* t1 = GetRenderTargetTexture(1);
        const RedTexture* t2 = GetRenderTargetTexture(2);
        ASSERT_TRUE(t0 && t1 && t2);
        EXPECT_EQ(t0->width, 512u);
        EXPECT_EQ(t0->height, 512u);
        EXPECT_EQ(t1->width, c.w1);
        EXPECT_EQ(t1->height, c.h1);
        EXPECT_EQ(t2->width, 256u);
        EXPECT_EQ(t2->height, 256u);
        EXPECT_EQ(t1->pool, D3DPOOL_DEFAULT);
        EXPECT_EQ(t1->usage, D3DUSAGE_RENDERTARGET);
        // These three are the only default-pool textures at this point. Direct3D 9 refuses a Reset
        // while such a resource is alive, so the count matters to the reset path.
        EXPECT_EQ(RedTexture::DefaultPoolCount(), 3u);
        // The aspect is height over width, 600 / 800, not the more usual width over height.
        EXPECT_FLOAT_EQ(GetScreenAspect(), 0.75f);
        EXPECT_EQ(RedInterface::Screen().Width(), 800);
        EXPECT_FLOAT_EQ(RedInterface::Screen().SafeZone(), 0.9f);
        TearDown();
        d3d_ = nullptr;
        started_ = false;
    }
}

TEST_F(RendererTest, FramesCountFromOneAndPresentInOrder) {
    Start(RecordingProfile::Shader11(96));
    EXPECT_EQ(GetFrameNumber(), 0u);
    int32_t* draws = GetStatisticsRegistry().GetGroup("perFrame")->GetCounter("numDrawP");
    *draws = 9;
    // Marks the end of the log so far, so that the calls made during start-up do not enter the
    // comparison.
    const size_t from = Device()->CallLines().size();
    BeginFrame();
    EXPECT_EQ(GetFrameNumber(), 1u);
    EXPECT_EQ(*draws, 0) << "BeginFrame resets the per-frame counters";
    BeginScene();
    EndScene();
    EndFrame();
    std::vector<std::string> lines = LinesSince(from);
    // Clear, BeginScene, EndScene, Present, then the event query is issued.
    std::vector<std::string> order;
    // rfind with position 0 matches only at the start of a line, which makes it a prefix test.
    // Other calls, such as state changes, are dropped, so only the relative order of these five is
    // fixed.
    for (const std::string& l : lines)
        for (const char* m : {"Clear(", "BeginScene(", "EndScene(", "Present(", "Issue("})
            if (l.rfind(m, 0) == 0) order.push_back(m);
    EXPECT_EQ(order, (std::vector<std::string>{"Clear(", "BeginScene(", "EndScene(", "Present(", "Issue("}));
    EXPECT_EQ(Device()->PresentCount(), 1u);
}

// The listener is a plain function pointer, so its count lives in a static that outlasts the test
// and has to be zeroed first. The context carries the step to add.
int s_shown = 0;
void CountShown(void* context) { s_shown += *static_cast<int*>(context); }

TEST_F(RendererTest, ThePresentationListenerHearsOfShownFramesOnly) {
    Start(RecordingProfile::Shader11(96));
    s_shown = 0;
    int step = 1;
    SetPresentationListener(&CountShown, &step);
    Frame();
    Frame();
    EXPECT_EQ(s_shown, 2);
    // Scripts the result of the third Present. The call still reaches the device and is counted,
    // but the listener stays silent.
    d3d_->Script("Present", {D3DERR_DEVICELOST});
    Frame();
    EXPECT_EQ(s_shown, 2) << "a Present that lost the device showed nothing";
    EXPECT_EQ(Device()->CountCalls("Present"), 3u) << "the lost frame was presented";
    SetPresentationListener(nullptr, &step);
    Frame();
    EXPECT_EQ(s_shown, 2) << "removed";
}

// A modder sees a frame's counts: the first frame of a display mode, then
// once a second, as a verbose line written before the counters are reset.
TEST_F(RendererTest, TheFramesCountersAreLoggedOnceASecond) {
    Start(RecordingProfile::Shader11(96));
    CapturedLog log;
    int32_t* draws = GetStatisticsRegistry().GetGroup("perFrame")->GetCounter("numDrawP");
    int32_t* textures = GetStatisticsRegistry().GetGroup("perFrame")->GetCounter("numTexUsed");
    // Set after the first BeginFrame, which would have reset them. The second BeginFrame then
    // reports them as the counts of frame 1.
    BeginFrame();
    *draws = 7;
    *textures = 3;
    BeginFrame();
    EXPECT_TRUE(log.Contains("frame 1: 7 draws, 0 indexed draws,")) << log.All();
    EXPECT_TRUE(log.Contains("3 textures used")) << log.All();
    // Cleared so that the line already found cannot satisfy the next check. The five frames that
    // follow take far less than a second.
    log.Clear();
    for (int i = 0; i < 5; ++i) BeginFrame();
    EXPECT_FALSE(log.Contains("frame ")) << "not again within the second: " << log.All();
}

TEST_F(RendererTest, PacingWaitsForTheEventQueryOfThePreviousFrame) {
    Start(RecordingProfile::Shader11(96));
    // The queries answer S_FALSE three times before S_OK. The first Frame issues the query, and
    // the wait falls in the BeginFrame after it, so the log is marked between the two.
    Device()->ScriptQueries(3, 1);
    Frame();
    const size_t from = Device()->CallLines().size();
    BeginFrame();
    size_t polls = 0;
    for (const std::string& l : LinesSince(from)) polls += l.rfind("GetData(", 0) == 0 ? 1 : 0;
    EXPECT_EQ(polls, 4u) << "three S_FALSE answers, then S_OK";
    EndFrame();
}

// The table tells callbacks apart by address, so two functions are needed although neither does
// anything.
void CallbackA(int) {}
void CallbackB(int) {}

TEST_F(RendererTest, ResetCallbacksRegisterOnceAndTheTableHoldsOneHundred) {
    Start(RecordingProfile::FixedFunction());
    const int base = CountDeviceResetCallbacks();   // textures and buffers registered theirs
    const int a = AddDeviceResetCallback(&CallbackA);
    EXPECT_EQ(a, base);
    EXPECT_EQ(AddDeviceResetCallback(&CallbackA), a);
    const int b = AddDeviceResetCallback(&CallbackB);
    EXPECT_EQ(b, base + 1);
    // Removal returns the slot that became free and fills it with the last entry. With A at base
    // and B at base + 1, B is afterwards found at base, so an index from an earlier Add can go
    // stale. Removing an absent function returns the count, which is no valid slot.
    EXPECT_EQ(RemoveDeviceResetCallback(&CallbackA), a);   // B moves into A's slot
    EXPECT_EQ(RemoveDeviceResetCallback(&CallbackB), a);
    EXPECT_EQ(RemoveDeviceResetCallback(&CallbackB), base) << "absent: the count";

    // Fill the table with distinct functions: the 101st is refused with 100.
    static void (*const kMany[])(int) = {
#define SK_CB(n) [](int) { static volatile int s_n = n; (void)s_n; }
        SK_CB(0),  SK_CB(1),  SK_CB(2),  SK_CB(3),  SK_CB(4),  SK_CB(5),  SK_CB(6),  SK_CB(7),  SK_CB(8),  SK_CB(9),
        SK_CB(10), SK_CB(11), SK_CB(12), SK_CB(13), SK_CB(14), SK_CB(15), SK_CB(16), SK_CB(17), SK_CB(18), SK_CB(19),
        SK_CB(20), SK_CB(21), SK_CB(22), SK_CB(23), SK_CB(24), SK_CB(25), SK_CB(26), SK_CB(27), SK_CB(28), SK_CB(29),
        SK_CB(30), SK_CB(31), SK_CB(32), SK_CB(33), SK_CB(34), SK_CB(35), SK_CB(36), SK_CB(37), SK_CB(38), SK_CB(39),
        SK_CB(40), SK_CB(41), SK_CB(42), SK_CB(43), SK_CB(44), SK_CB(45), SK_CB(46), SK_CB(47), SK_CB(48), SK_CB(49),
        SK_CB(50), SK_CB(51), SK_CB(52), SK_CB(53), SK_CB(54), SK_CB(55), SK_CB(56), SK_CB(57), SK_CB(58), SK_CB(59),
        SK_CB(60), SK_CB(61), SK_CB(62), SK_CB(63), SK_CB(64), SK_CB(65), SK_CB(66), SK_CB(67), SK_CB(68), SK_CB(69),
        SK_CB(70), SK_CB(71), SK_CB(72), SK_CB(73), SK_CB(74), SK_CB(75), SK_CB(76), SK_CB(77), SK_CB(78), SK_CB(79),
        SK_CB(80), SK_CB(81), SK_CB(82), SK_CB(83), SK_CB(84), SK_CB(85), SK_CB(86), SK_CB(87), SK_CB(88), SK_CB(89),
        SK_CB(90), SK_CB(91), SK_CB(92), SK_CB(93), SK_CB(94), SK_CB(95), SK_CB(96), SK_CB(97), SK_CB(98), SK_CB(99),
#undef SK_CB
    };
    // The renderer's own callbacks already hold base slots, so only 100 - base of the hundred
    // functions fit. The next Add returns the table size, which ends the loop.
    int added = 0;
    for (auto fn : kMany) {
        const int index = AddDeviceResetCallback(fn);
        if (index == kMaxDeviceResetCallbacks) break;
        EXPECT_EQ(index, base + added);
        ++added;
    }
    EXPECT_EQ(CountDeviceResetCallbacks(), kMaxDeviceResetCallbacks);
    EXPECT_EQ(AddDeviceResetCallback(&CallbackA), kMaxDeviceResetCallbacks);
    // Only those that were accepted are removed. Entries change slots meanwhile, which does no
    // harm because each is looked up by its function.
    for (int i = 0; i < added; ++i) RemoveDeviceResetCallback(kMany[i]);
}

TEST_F(RendererTest, ApplyRetriesResetWhileTheDeviceIsLost) {
    RecordingOptions o;
    o.profile = RecordingProfile::Shader11(96);
    d3d_ = CreateRecordingDirect3D(o);
    // The test goes on using d3d_ after handing it to CreateRenderDevice, so it takes a reference
    // of its own.
    d3d_->AddRef();
    RenderDeviceOptions ro;
    ro.direct3D = d3d_;
    CreateRenderDevice(ro);
    started_ = true;
    InitTextures();
    // Scripted after the device exists, so only ApplyDisplayMode meets the failures: three lost
    // answers and then a success make four calls.
    d3d_->Script("Reset", {D3DERR_DEVICELOST, D3DERR_DEVICELOST, D3DERR_DEVICELOST});
    ApplyDisplayMode();
    EXPECT_EQ(Device()->CountCalls("Reset"), 4u);
    EXPECT_EQ(Device()->RefusedResetCount(), 0u);
}

// Static because the reset callback carries no context pointer. The bound in RecordPhase keeps a
// run of repeated resets from writing past the eight entries.
int s_phases[8];
int s_phaseCount = 0;
void RecordPhase(int phase) {
    if (s_phaseCount < 8) s_phases[s_phaseCount++] = phase;
}

class RendererWindowTest : public RendererTest {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "SkRendererTest";
        // The result is not checked because a window class stays registered for the life of the
        // process. For the second test of this fixture the call fails, and CreateWindowExA finds
        // the class of the first.
        RegisterClassA(&wc);
        window_ = CreateWindowExA(0, "SkRendererTest", "r", WS_CAPTION | WS_THICKFRAME, 0, 0, 200, 200, nullptr,
                                  nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
    }
    // The device goes before the window it presents into.
    void TearDown() override {
        RendererTest::TearDown();
        DestroyWindow(window_);
    }
    void StartOnWindow(const RecordingProfile& p) {
        RenderDeviceOptions o;
        o.window = window_;
        Start(p, o);
    }
    HWND window_ = nullptr;
};

TEST_F(RendererWindowTest, LostDeviceIsResetOnlyWithTheFocus) {
    StartOnWindow(RecordingProfile::Shader11(96));
    s_phaseCount = 0;
    AddDeviceResetCallback(&RecordPhase);
    const size_t resets = Device()->CountCalls("Reset");

    SetFocus(nullptr);
    // Two answers, so that the device still asks for a reset in the second frame, once the window
    // has the focus.
    d3d_->Script("TestCooperativeLevel", {D3DERR_DEVICENOTRESET, D3DERR_DEVICENOTRESET});
    Frame();
    EXPECT_EQ(Device()->CountCalls("Reset"), resets) << "no focus: left alone";
    EXPECT_EQ(s_phaseCount, 0);

    SetFocus(window_);
    Frame();
    // A single reset, with the callback called twice around it: first with phase 1, then with
    // phase 2.
    EXPECT_EQ(Device()->CountCalls("Reset"), resets + 1);
    ASSERT_EQ(s_phaseCount, 2);
    EXPECT_EQ(s_phases[0], 1);
    EXPECT_EQ(s_phases[1], 2);
    EXPECT_EQ(Device()->RefusedResetCount(), 0u) << "every default-pool object was released before the reset";
    // The render targets were made again.
    ASSERT_NE(GetRenderTargetTexture(1), nullptr);
    // A record that survives is not enough, since its texture pointer could still be null after
    // the reset.
    EXPECT_NE(GetRenderTargetTexture(1)->texture, nullptr);
    RemoveDeviceResetCallback(&RecordPhase);
}

TEST_F(RendererWindowTest, ApplyPlacesTheWindowAndShowsItUnlessMinimised) {
    StartOnWindow(RecordingProfile::FixedFunction());
    // Render targets live in the default pool, and Direct3D 9 fails a Reset while any such
    // resource exists, so they are let go before the mode is applied.
    ReleaseDeviceObjects();
    pcSetDisplayMode(640, 480, true, false, 0, 0);
    ApplyDisplayMode();
    EXPECT_TRUE(IsWindowVisible(window_));
    RECT client{};
    GetClientRect(window_, &client);
    // The requested size is that of the client area. The caption and the sizing frame come on top,
    // so the outer window is larger than 640 x 480.
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    EXPECT_EQ(Device()->PresentParameters().BackBufferWidth, 640u);
    EXPECT_EQ(Device()->PresentParameters().PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
    ReleaseDeviceObjects();

    ShowWindow(window_, SW_HIDE);
    ShowWindow(window_, SW_MINIMIZE);
    ApplyDisplayMode();
    EXPECT_TRUE(IsIconic(window_)) << "a minimised window is not shown";
}

TEST(RendererDeathTest, DeviceFailuresAreFatalAndNameTheCall) {
    // The threadsafe style starts the test binary afresh for each death statement, so the child
    // does not inherit the state of earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Device creation is attempted many times, by the video-mode test as well, so enough failures
    // are queued to cover all attempts. 0x8876086a is the value of D3DERR_NOTAVAILABLE.
    EXPECT_EXIT(
        {
            RecordingDirect3D* d3d = CreateRecordingDirect3D();
            // The video-mode test's devices fail first, then the game's own.
            for (int i = 0; i < 200; ++i) d3d->Script("CreateDevice", {D3DERR_NOTAVAILABLE});
            RenderDeviceOptions o;
            o.direct3D = d3d;
            CreateRenderDevice(o);
        },
        ::testing::ExitedWithCode(1), "Cannot create Direct3D device! Error: 0x8876086a");
    // Unlike a lost device, which is retried, a driver error from Reset ends the process with exit
    // code 1.
    EXPECT_EXIT(
        {
            RecordingDirect3D* d3d = CreateRecordingDirect3D();
            RenderDeviceOptions o;
            o.direct3D = d3d;
            CreateRenderDevice(o);
            d3d->Script("Reset", {D3DERR_DRIVERINTERNALERROR});
            InitTextures();
            ApplyDisplayMode();
        },
        ::testing::ExitedWithCode(1), "Internal driver error!");
}

TEST_F(RendererTest, VideoSettingsKeepEveryByteOfAStoredRecord) {
    Start(RecordingProfile::FixedFunction());
    // Copied by value, because the stored record is overwritten further down.
    const VideoSettings d = GetVideoSettings();
    EXPECT_EQ(d.textureFormat, 2u);
    EXPECT_EQ(d.postEffects, 1);
    EXPECT_FLOAT_EQ(d.farViewDistance, 0.5f);
    EXPECT_EQ(d.width, 0u);
    EXPECT_EQ(d.lightingLevel, 0u);
    EXPECT_EQ(d.perPixelLighting, 1);
    EXPECT_EQ(d.specularLevel, 2u);

    struct Field {
        size_t offset;
        size_t size;
    };
    const Field fields[] = {{0, 4},  {4, 4},  {8, 4},  {12, 4}, {16, 4}, {20, 1}, {21, 1}, {24, 4}, {28, 4}, {32, 4},
                            {36, 4}, {40, 1}, {44, 4}, {48, 4}, {52, 4}, {56, 4}, {60, 1}, {64, 4}, {68, 4}};
    unsigned char stored[72];
    for (size_t i = 0; i < sizeof stored; ++i) stored[i] = static_cast<unsigned char>(0xA0 + i);
    // Runs from 0xA0 to 0xE7, so all 72 bytes differ and none is zero. A byte that is cleared,
    // moved or skipped shows up in the comparison.
    VideoSettings v;
    std::memcpy(&v, stored, sizeof v);
    // The whole record has to be copied, padding included. Normalising a field or copying member
    // by member could change bytes that a stored record must keep.
    SetVideoSettings(v);
    unsigned char back[72];
    std::memcpy(back, &GetVideoSettings(), sizeof back);
    EXPECT_EQ(std::memcmp(stored, back, sizeof back), 0) << "fields and padding";
    // Every byte not in a field is padding: 22-23, 41-43, 61-63.
    size_t covered = 0;
    for (const Field& f : fields) covered += f.size;
    // The field sizes add up to 64, and the padding of 2 + 3 + 3 bytes makes 72.
    EXPECT_EQ(covered + 8, sizeof(VideoSettings));
    EXPECT_EQ(offsetof(VideoSettings, padding22), 22u);
    EXPECT_EQ(offsetof(VideoSettings, padding41), 41u);
    EXPECT_EQ(offsetof(VideoSettings, padding61), 61u);
    // The record now holds pattern bytes that make no sense as settings, and a later test would
    // start with them.
    SetVideoSettings(DefaultVideoSettings());
}

TEST_F(RendererTest, CursorTakesLevelZeroWithTheHotSpotClamped) {
    Start(RecordingProfile::FixedFunction());
    auto* cursor = new RedTexture;
    ASSERT_TRUE(cursor->Create(32, 32, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, 0x1234));
    // A null texture makes no device call at all.
    SetCursorFromTexture(nullptr, 5, 5);
    EXPECT_EQ(Device()->CountCalls("SetCursorProperties"), 0u);
    SetCursorFromTexture(RedTexture::Find(0x1234), 40, 7);
    // The hot spot is limited to the texture's width itself, so 40 becomes 32 and not 31, while 7
    // lies inside and is kept.
    EXPECT_EQ(Device()->CursorHotSpotX(), 32u);
    EXPECT_EQ(Device()->CursorHotSpotY(), 7u);
    EXPECT_NE(Device()->CursorSerial(), 0u);
}

}  // namespace

namespace {

// A video option applied again in the shell: the device objects of the first
// application are released or taken over, none left behind.
TEST_F(RendererTest, ApplyingTheDisplayModeAgainLeavesNoDeviceObjectBehind) {
    Start(RecordingProfile::FixedFunction());
    // Counted once start-up is complete. Applying twice exposes an object that is left over on
    // each pass, and the exact comparison also catches one that is released but not made again.
    const uint32_t live = d3d_->LiveObjects();
    ApplyDisplayMode();
    ApplyDisplayMode();
    EXPECT_EQ(d3d_->LiveObjects(), live);
}

}  // namespace
