// Draw submission and the queues: keys, orders, passes, the depth pre-pass
// with its queries, immediate draws, pools and records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/OcclusionQueries.h"
#include "Graphics/scene/RedOmniLight.h"
#include "Graphics/scene/RedSpotLight.h"
#include "RenderDeviceFixture.h"
#include "TestShaders.h"

namespace {

// Lists divide by the elements per primitive and drop the remainder, so 7 line-list elements give
// 3 lines. Strips and fans subtract the shared start: a strip of 4 gives 2 triangles. Counts too
// small for one primitive must give 0 and not wrap below zero in the unsigned result, and an
// unknown type gives 0 as well.
TEST(DrawQueueRules, PrimitiveCountsByType) {
    struct Case {
        D3DPRIMITIVETYPE type;
        uint32_t elements, primitives;
    };
    for (const Case& c : {Case{D3DPT_TRIANGLELIST, 36, 12}, Case{D3DPT_TRIANGLESTRIP, 4, 2}, Case{D3DPT_TRIANGLEFAN, 5, 3},
                          Case{D3DPT_LINELIST, 7, 3}, Case{D3DPT_LINESTRIP, 4, 3}, Case{D3DPT_POINTLIST, 9, 9},
                          Case{D3DPT_TRIANGLESTRIP, 1, 0}, Case{D3DPT_LINESTRIP, 0, 0},
                          Case{static_cast<D3DPRIMITIVETYPE>(99), 30, 0}})
        EXPECT_EQ(PrimitiveCountFor(c.type, c.elements), c.primitives) << c.type << " " << c.elements;
}

// The variant is a sum of independent parts: the light code in the low bits, 0x40 for bones and
// 0x80 for vertex colour. Each part needs its pass flags. In the row with 0x146, bits 2 and 4 let
// light code 20 through and bit 0x100 adds 0x80, which gives 0x94.
TEST(DrawQueueRules, VariantBytes) {
    struct Case {
        uint32_t format, code, passFlags, variant;
    };
    for (const Case& c : {Case{0x222, 17, 0x42, 17},         // lit pass: the light code
                          Case{0x222, 17, 0x11, 0},          // 0x10: one program for all
                          Case{0x222, 17, 0x21, 0},          // neither 2 nor 4: no light code
                          Case{0x22A, 18, 0x44, 0x40 + 18},  // bones
                          Case{0x2A2, 0, 0x101, 0x80},       // vertex colour with pass flag 0x100
                          Case{0x322, 20, 0x146, 0x80 + 20}, Case{0x2A2, 0, 0x001, 0}})
        EXPECT_EQ(ComputeVariantKey(c.format, c.code, c.passFlags), c.variant)
            << std::hex << c.format << " " << c.passFlags;
}

// The code is 16 plus the filled omni slots, at most 3, or 20 plus at most 2 when there is a spot.
// Counting stops at the first empty slot, so a light in slot 1 behind an empty slot 0 adds
// nothing.
TEST(DrawQueueRules, LightCodesByFilledSlots) {
    RedOmniLight o0(Vector3(), 0.0f, Vector4()), o1(Vector3(), 0.0f, Vector4()), o2(Vector3(), 0.0f, Vector4()), o3(Vector3(), 0.0f, Vector4());
    RedSpotLight spot(Vector4(), Vector3(0, -1, 0), Vector3(), 0.0f, 1.0f);
    struct Case {
        std::initializer_list<RedLight*> omni;
        bool spot;
        uint32_t code;
    };
    const Case cases[] = {
        {{}, false, 16},
        {{&o0}, false, 17},
        {{&o0, &o1}, false, 18},
        {{&o0, &o1, &o2}, false, 19},
        {{&o0, &o1, &o2, &o3}, false, 19},
        {{nullptr, &o1}, false, 16},   // slot 0 empty: directional and ambient only
        {{}, true, 20},
        {{&o0}, true, 21},
        {{&o0, &o1}, true, 22},
        {{&o0, &o1, &o2}, true, 22},
    };
    for (const Case& c : cases) {
        LightSet set;
        int i = 0;
        // A nullptr in the list still uses up a slot, which is how the gap case is made. omniCount
        // stays untouched, so the expected codes have to come from the slot pointers alone.
        for (RedLight* l : c.omni) set.omni[i++] = l;
        if (c.spot) set.spot = &spot;
        EXPECT_EQ(LightCodeOf(set), c.code) << c.omni.size() << (c.spot ? " + spot" : "");
    }
}

// The bucket is the depth's share of the near-far range times 8191, cut to a whole number, and
// clamped at both ends. With 2 and 600, depth 301 gives 299 / 598 * 8191 = 4095.5, so 4095, and
// depth 3 gives 13.7, so 13. An empty or reversed range and a NaN in any of the three inputs give
// 0.
TEST(DrawQueueRules, DepthBuckets) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float depth, nearD, farD;
        uint32_t bucket;
    };
    for (const Case& c : {Case{1, 2, 600, 0}, Case{2, 2, 600, 0}, Case{600, 2, 600, 8191}, Case{1e9f, 2, 600, 8191},
                          Case{301, 2, 600, 4095}, Case{3, 2, 600, 13},
                          Case{50, 10, 10, 0}, Case{50, 20, 10, 0},   // far <= near
                          Case{nan, 2, 600, 0}, Case{50, nan, 600, 0}, Case{50, 2, nan, 0}})
        EXPECT_EQ(DepthBucket(c.depth, c.nearD, c.farD), c.bucket) << c.depth << " " << c.nearD << " " << c.farD;
}

// Tests call Begin themselves, because the device profile differs between them; SetUp only
// registers the shaders. Draws are recognised by their colour: a draw submitted with colour 4
// appears in the log as c4, with p for the pass and t for the technique on begin and end lines.
class DrawQueuesTest : public RenderDeviceFixture {
protected:
    void SetUp() override {
        RegisterTestShaders();
        ShaderLog().clear();
    }
    void Begin(const RecordingProfile& profile = RecordingProfile::FixedFunction()) {
        Start(profile);
        quad_ = MakeQuad();
        BeginScene();
        // Cleared a second time, after the start and BeginScene, so that tests can compare the
        // whole log with what their own draws wrote.
        ShaderLog().clear();
    }
    // Shaders and quad are released before the base tears down the device they were made for.
    // Neither the vector nor quad_ is reset here, so a test that calls this by hand has to clear
    // both before the fixture's own call comes.
    void TearDown() override {
        for (pcRedShader* s : shaders_) s->Release();
        if (quad_ != nullptr) quad_->Release();
        RenderDeviceFixture::TearDown();
    }
    // The fixture keeps the reference and releases it in TearDown, so a test must not release the
    // result itself.
    pcRedShader* Shader(uint32_t technique, uint32_t queue, int32_t depthTechnique = -1, bool opaque = false) {
        shaders_.push_back(TestShader::Make(technique, queue, depthTechnique, 0x222, 0, opaque));
        return shaders_.back();
    }
    // A world matrix placing the quad at this view depth (the sort view is the identity).
    const Matrix4* At(float depth) {
        Matrix4 m = Matrix4::Identity();
        m._43 = depth;
        // The pool copy is what gets returned, since m ends with this function while a queued
        // record still needs the matrix at the flush.
        return CopyMatrixToPool(m);
    }
    void Submit(pcRedShader* s, uint32_t colour, uint32_t flags = 0, const Matrix4* world = nullptr) {
        SubmitPrimitive(quad_, s, world, colour, flags, nullptr, 0, nullptr);
    }
    // Drops the begin and end lines, for tests that care about the order of draws and not about
    // how passes are shared.
    std::vector<std::string> Draws() const {
        std::vector<std::string> out;
        for (const std::string& l : ShaderLog())
            if (l.find(" Draw ") != std::string::npos || l.find(" Depth ") != std::string::npos) out.push_back(l);
        return out;
    }

    // Null until Begin has run, which is why TearDown checks it.
    pcRedPrimitive* quad_ = nullptr;
    std::vector<pcRedShader*> shaders_;
};

TEST_F(DrawQueuesTest, OpaqueDrawsGoByTechniqueThenFrontToBack) {
    Begin();
    SetDrawSortView(Matrix4::Identity(), 2.0f, 600.0f);
    pcRedShader* t0 = Shader(0, 1);
    pcRedShader* t1 = Shader(1, 1);
    Submit(t1, 1, 0, At(100));
    Submit(t0, 2, 0, At(300));
    Submit(t1, 3, 0, At(10));
    Submit(t0, 4, 0, At(50));
    FlushDrawQueues();
    // Technique outranks depth: c3 at depth 10 is the nearest of all, yet it follows both draws of
    // technique 0. Inside a technique the nearer one leads, 50 before 300 and 10 before 100.
    EXPECT_EQ(Draws(), (std::vector<std::string>{"A0 Draw c4 p0", "A0 Draw c2 p0", "A0 Draw c3 p0", "A0 Draw c1 p0"}));
    EXPECT_EQ(ShaderLog().front(), "A0 Begin t0 p0");
    // Sorting by technique puts the two t1 draws side by side, so one begin serves both.
    EXPECT_EQ(std::count(ShaderLog().begin(), ShaderLog().end(), "A0 Begin t1 p0"), 1);
}

TEST_F(DrawQueuesTest, TranslucentDrawsOfOneClassKeepSubmissionOrderWhateverTheirDepth) {
    Begin();
    SetDrawSortView(Matrix4::Identity(), 2.0f, 600.0f);
    pcRedShader* s = Shader(0, 16);
    // The depths 10, 500, 100 are in neither rising nor falling order, so a sort by depth in
    // either direction would change the expected list.
    Submit(s, 1, 0, At(10));
    Submit(s, 2, 0, At(500));
    Submit(s, 3, 0, At(100));
    FlushDrawQueueGroups(0x10);
    EXPECT_EQ(Draws(), (std::vector<std::string>{"A0 Draw c1 p0", "A0 Draw c2 p0", "A0 Draw c3 p0"}));
}

// Class 0 takes both an opaque shader and kDrawOpaqueClass; either one alone leaves the draw in
// class 3. Adding kDrawNoPrepass moves the draw to another list altogether.
TEST_F(DrawQueuesTest, StateKeyClassesOrderAListBeforeSubmission) {
    Begin();
    pcRedShader* plain = Shader(0, 16);
    pcRedShader* opaque = Shader(0, 16, -1, /*opaque*/ true);
    Submit(plain, 1, kDrawOpaqueClass);                     // not opaque: class 3
    Submit(opaque, 2);                                      // class 3
    Submit(opaque, 3, kDrawOpaqueClass);                    // class 0
    Submit(opaque, 4, kDrawOpaqueClass | kDrawNoPrepass);   // queue 2, class 1
    EXPECT_EQ(CountListEntries(16), 3u);
    EXPECT_EQ(CountListEntries(2), 1u);
    FlushDrawQueues();
    // The list decides before the class does: c4 is first because queue 2 is drawn before queue
    // 16, although its class 1 is above c3's class 0. Within queue 16 class 0 comes before class
    // 3, and c1 and c2, equal in class, stay in submission order.
    EXPECT_EQ(Draws(), (std::vector<std::string>{"A0 Draw c4 p0", "A0 Draw c3 p0", "A0 Draw c1 p0", "A0 Draw c2 p0"}));
}

TEST_F(DrawQueuesTest, BatchLimitOneDrawsOpaqueDrawsAtSubmission) {
    Begin();
    SetPrepassBatchLimit(1);
    // Taken before the submission, to show that a draw made at once gives back or never takes a
    // record.
    const uint32_t records = CountDrawRecords();
    Submit(Shader(0, 1), 1);
    EXPECT_EQ(Draws(), (std::vector<std::string>{"A0 Draw c1 p0"}));
    EXPECT_EQ(CountHeapEntries(0), 0u);
    EXPECT_EQ(CountDrawRecords(), records);
    Submit(Shader(0, 1), 2, kDrawToQueue8);
    EXPECT_EQ(CountHeapEntries(6), 1u) << "queue 8 is not drawn at once";
    FlushDrawQueues();
    // Puts the limit back to 0 so that the 1 set above does not outlast this test.
    SetPrepassBatchLimit(0);
}

// Technique 2 has two passes. The flush runs the whole queue once per pass, so each pass is begun
// and ended once for three draws instead of once for each draw. Equal keys keep their submission
// order in both rounds.
TEST_F(DrawQueuesTest, WithTwoPassesEveryFirstPassIsDrawnFirst) {
    Begin();
    pcRedShader* s = Shader(2, 1);
    for (uint32_t c = 1; c <= 3; ++c) Submit(s, c);
    EXPECT_EQ(CountHeapEntries(0), 3u);
    FlushDrawQueueGroups(1);
    EXPECT_EQ(ShaderLog(), (std::vector<std::string>{"A0 Begin t2 p0", "A0 Draw c1 p0", "A0 Draw c2 p0", "A0 Draw c3 p0",
                                                     "A0 End t2 p0", "A0 Begin t2 p1", "A0 Draw c1 p1", "A0 Draw c2 p1",
                                                     "A0 Draw c3 p1", "A0 End t2 p1"}));
    EXPECT_EQ(CountDrawRecords(), 0u) << "a flush that empties every queue empties the records";
}

TEST_F(DrawQueuesTest, InstancesOfOneDefinitionAndTechniqueShareAPass) {
    Begin();
    pcRedShader* a = Shader(0, 16);
    pcRedShader* b = Shader(0, 16);
    ASSERT_NE(a, b);
    ASSERT_EQ(a->GetDefinition(), b->GetDefinition());
    uint32_t colour = 1;
    // The instance changes three times in this sequence, yet one begin and one end are expected:
    // passes are shared by definition and technique, not by shader pointer.
    for (pcRedShader* s : {a, a, b, b, a, b}) Submit(s, colour++);
    FlushDrawQueueGroups(0x10);
    EXPECT_EQ(ShaderLog(), (std::vector<std::string>{"A0 Begin t0 p0", "A0 Draw c1 p0", "A0 Draw c2 p0", "A0 Draw c3 p0",
                                                     "A0 Draw c4 p0", "A0 Draw c5 p0", "A0 Draw c6 p0", "A0 End t0 p0"}));

    // Another technique of the same definition is another pass.
    ShaderLog().clear();
    Submit(a, 1);
    Submit(Shader(1, 16), 2);
    Submit(b, 3);
    FlushDrawQueueGroups(0x10);
    // The t1 draw lies between a and b, and this queue keeps submission order, so the two t0 draws
    // cannot be brought together and t0 has to begin again.
    EXPECT_EQ(std::count(ShaderLog().begin(), ShaderLog().end(), "A0 Begin t0 p0"), 2);
    EXPECT_EQ(std::count(ShaderLog().begin(), ShaderLog().end(), "A0 Begin t1 p0"), 1);
}

// An instance whose passes begin alike goes from one technique to the next
// without an end and a second begin; others end and begin again.
TEST_F(DrawQueuesTest, AnInstanceWhosePassesBeginAlikeChangesTechniqueWithoutANewBegin) {
    Begin();
    for (const bool alike : {true, false}) {
        SCOPED_TRACE(alike);
        auto* a = static_cast<TestShader*>(Shader(0, 16));
        a->passesBeginAlike_ = alike;
        ShaderLog().clear();
        Submit(a, 1);
        // Changed after the first submission and before the flush. The first draw must still run
        // under technique 0, so a record has to hold the technique it was submitted with.
        a->technique_ = 1;
        Submit(a, 2);
        FlushDrawQueueGroups(0x10);
        // Only one begin and one end are logged, and they name different techniques: the end
        // belongs to the technique in use last, t1, although t0 opened the pass.
        const std::vector<std::string> shared{"A0 Begin t0 p0", "A0 Draw c1 p0", "A0 Draw c2 p0", "A0 End t1 p0"};
        const std::vector<std::string> apart{"A0 Begin t0 p0", "A0 Draw c1 p0", "A0 End t0 p0",
                                             "A0 Begin t1 p0", "A0 Draw c2 p0", "A0 End t1 p0"};
        EXPECT_EQ(ShaderLog(), alike ? shared : apart);
    }
}

TEST_F(DrawQueuesTest, TheGroupsOfAMaskAreDrawnInTheirFixedOrderAndAnEmptyGroupIsSkipped) {
    Begin();
    // Submitted from the last group to the first, so the expected order can only come from the
    // flush and not from submission.
    Submit(Shader(0, 32), 1);
    Submit(Shader(0, 16), 2);
    Submit(Shader(0, 8), 3);
    Submit(Shader(0, 4), 4);
    Submit(Shader(0, 2), 5);
    Submit(Shader(0, 1), 6);
    // The mask is 0x37, every group but 8. The draw with colour 3 is the one left behind, in heap
    // 6.
    FlushDrawQueueGroups(0x3F & ~8);
    EXPECT_EQ(Draws(), (std::vector<std::string>{"A0 Draw c6 p0", "A0 Draw c5 p0", "A0 Draw c4 p0", "A0 Draw c2 p0",
                                                 "A0 Draw c1 p0"}));
    EXPECT_EQ(CountHeapEntries(6), 1u);
    // Records are not given back one by one. Five of the six are already drawn, but the count
    // stays at 6 until a flush leaves all queues empty.
    EXPECT_EQ(CountDrawRecords(), 6u) << "queue 8 still holds a record";
    ShaderLog().clear();
    FlushDrawQueueGroups(4);
    EXPECT_TRUE(ShaderLog().empty()) << "group 4 is empty";
    FlushDrawQueues();
    EXPECT_EQ(Draws(), (std::vector<std::string>{"A0 Draw c3 p0"}));
}

// A record queued between scenes keeps its slot and matrix through the next
// BeginScene: the new scene's records do not overwrite it.
TEST_F(DrawQueuesTest, ARecordQueuedBetweenScenesIsDrawnOnceInTheNextScene) {
    Begin();
    SetDrawSortView(Matrix4::Identity(), 2.0f, 600.0f);
    EndScene();
    pcRedShader* translucent = Shader(0, 16);
    pcRedShader* opaque = Shader(0, 1);
    Submit(translucent, 1);
    // This matrix is taken from the pool before the next BeginScene. If the pool started over
    // there, the matrix at depth 50 could replace it and the sort against c4 would no longer mean
    // anything.
    Submit(opaque, 2, 0, At(100));
    BeginScene();
    Submit(translucent, 3);
    Submit(opaque, 4, 0, At(50));
    EXPECT_EQ(CountDrawRecords(), 4u);
    FlushDrawQueues();
    // Old and new records are sorted together: the opaque draw at 50 from the new scene goes
    // before the older one at 100, while the translucent pair keeps submission order across the
    // scene change.
    EXPECT_EQ(Draws(), (std::vector<std::string>{"A0 Draw c4 p0", "A0 Draw c2 p0", "A0 Draw c1 p0", "A0 Draw c3 p0"}));
    EXPECT_EQ(CountDrawRecords(), 0u);
}

TEST_F(DrawQueuesTest, AnImmediateDrawLeavesRecordsAndMatrixPoolAsTheyWere) {
    Begin();
    pcRedShader* s = Shader(2, 1);
    Submit(s, 1);
    Matrix4 world = Matrix4::Identity();
    world._41 = 5;
    const uint32_t records = CountDrawRecords(), matrices = CountMatrixPoolIndex();
    // The world matrix is on the stack and is used before the call returns, so it needs no pool
    // slot. Both passes of technique 2 are drawn here, ahead of the draw with colour 1, which
    // stays queued.
    SubmitPrimitive(quad_, s, &world, 2, kDrawNow, nullptr, 0, nullptr);
    EXPECT_EQ(Draws(), (std::vector<std::string>{"A0 Draw c2 p0", "A0 Draw c2 p1"}));
    EXPECT_EQ(CountDrawRecords(), records);
    EXPECT_EQ(CountMatrixPoolIndex(), matrices);
    EXPECT_EQ(CountHeapEntries(0), 1u);
}

TEST_F(DrawQueuesTest, ALightSetFromTheStackIsCopiedAndAPoolSetIsTakenAsItIs) {
    Begin();
    RedOmniLight lamp(Vector3(), 0.0f, Vector4());
    {
        LightSet onStack;
        onStack.omni[0] = &lamp;
        onStack.omniCount = 1;
        SetCurrentLightSet(&onStack);
        EXPECT_NE(GetCurrentLightSet(), &onStack);
        // Emptied after the set was handed over: a kept pointer would now show no lamp, a copy
        // still has it.
        onStack.omni[0] = nullptr;
    }
    EXPECT_EQ(GetCurrentLightSet()->omni[0], &lamp);
    EXPECT_EQ(LightCodeOf(*GetCurrentLightSet()), 17u);
    LightSet* pooled = AllocateLightSet();
    SetCurrentLightSet(pooled);
    EXPECT_EQ(GetCurrentLightSet(), pooled);
    SetCurrentLightSet(GetFixedLightSetB());
    EXPECT_EQ(GetCurrentLightSet(), GetFixedLightSetB());
    FlushDrawQueues();
    // A flush that empties the queues also puts the current light set back to fixed set A, so a
    // caller has to set its lights again afterwards.
    EXPECT_EQ(GetCurrentLightSet(), GetFixedLightSetA());
}

// The pool hands its sets out in order, starts again at its second set after
// the last one (never at a fixed set beyond it), and from its first after a
// flush that emptied the queues.
TEST_F(DrawQueuesTest, TakenLightSetsRunThroughThePoolAndStartAgainAtItsSecond) {
    Begin();
    LightSet* const first = TakeLightSet();
    LightSet* last = first;
    for (uint32_t i = 1; i < kLightSetPool; ++i) {
        LightSet* set = TakeLightSet();
        ASSERT_EQ(set, last + 1) << i;
        last = set;
    }
    const LightSet* fixed[] = {GetFixedLightSetA(), GetFixedLightSetB(), GetDefaultLightSet()};
    for (const LightSet* f : fixed) EXPECT_TRUE(f < first || f > last);
    // The first set is not handed out again here; the round restarts at index 1. Anything written
    // to first + 1 from now on replaces what an earlier taker stored there.
    EXPECT_EQ(TakeLightSet(), first + 1);
    EXPECT_EQ(TakeLightSet(), first + 2);
    SetCurrentLightSet(first + 2);
    EXPECT_EQ(GetCurrentLightSet(), first + 2);   // a pool set is taken as it is
    FlushDrawQueues();
    EXPECT_EQ(TakeLightSet(), first);
}

// Four draws with one current light set. The lit draw gets the lamp and code 17. Unlit draws get
// code 0 and a fixed set chosen by the vertex format: set B for the plain quad, set A for the one
// with vertex colour. A quad without normals gets code 0 even when it is submitted as lit.
TEST_F(DrawQueuesTest, UnlitAndLitDrawsTakeTheirLightSets) {
    Begin();
    RedOmniLight lamp(Vector3(), 0.0f, Vector4());
    LightSet set;
    set.omni[0] = &lamp;
    SetCurrentLightSet(&set);
    pcRedShader* s = Shader(0, 16);
    pcRedPrimitive* coloured = MakeQuad(0x322);
    pcRedPrimitive* plain = MakeQuad(0x202);
    SubmitPrimitive(quad_, s, nullptr, 1, 0, nullptr, 0, nullptr);
    SubmitPrimitive(quad_, s, nullptr, 2, kDrawUnlit, nullptr, 0, nullptr);
    SubmitPrimitive(coloured, s, nullptr, 3, kDrawUnlit, nullptr, 0, nullptr);
    SubmitPrimitive(plain, s, nullptr, 4, 0, nullptr, 0, nullptr);
    coloured->Release();
    plain->Release();
    // Records are inspected through the draw callback.
    static std::vector<std::pair<const LightSet*, uint32_t>> s_seen;
    // The vector is static so that a callback without captures can reach it. It therefore keeps
    // its content between runs of this test and has to be emptied first.
    s_seen.clear();
    SetDrawPassCallback([](DrawRecord* r, uint32_t, uint32_t) { s_seen.emplace_back(r->lights, r->lightCode); });
    FlushDrawQueues();
    // The usual callback goes back in before the checks, since a failing ASSERT leaves the test at
    // once.
    SetDrawPassCallback(DrawPassFixedFunction);
    ASSERT_EQ(s_seen.size(), 4u);
    EXPECT_EQ(s_seen[0].second, 17u);
    EXPECT_EQ(s_seen[0].first->omni[0], &lamp);
    EXPECT_EQ(s_seen[1], std::make_pair(GetFixedLightSetB(), 0u));
    EXPECT_EQ(s_seen[2], std::make_pair(GetFixedLightSetA(), 0u));
    EXPECT_EQ(s_seen[3].second, 0u) << "no normal: no lights";
}

// A draw is skipped only if its query is finished and counted 0 pixels. With 3 polls pending the
// count of 0 is not known yet, so the draw is made: a late answer costs time but never makes an
// object vanish.
TEST_F(DrawQueuesTest, APrepassHiddenByItsQueryIsSkippedAndOneNotReadyIsDrawn) {
    struct Case {
        uint32_t pendingPolls;
        DWORD pixels;
        bool drawn;
    };
    for (const Case& c : {Case{0, 0, false}, Case{3, 0, true}, Case{0, 40, true}}) {
        Begin(RecordingProfile::Shader11());
        TestShader::Definition().Build(0x28, 3, TestShader::kRows);   // no SHDR: the built-in table serves
        pcRedShader* s = Shader(0, 1, /*depth technique*/ 1);
        ASSERT_TRUE(s->HasRenderPath());
        d3d_->ScriptQueries(c.pendingPolls, c.pixels);
        SetZPrepassEnabled(true);
        Submit(s, 7);
        // One submission makes two entries: the depth draw in heap 0 and the colour draw in heap
        // 6, which group 8 flushes. Group 1 has to be flushed first, as it issues the query that
        // group 8 reads.
        EXPECT_EQ(CountHeapEntries(0), 1u);
        EXPECT_EQ(CountHeapEntries(6), 1u);
        FlushDrawQueueGroups(1);
        EXPECT_EQ(Draws(), (std::vector<std::string>{"A9 Depth c7 p0"}));
        EXPECT_EQ(std::count(ShaderLog().begin(), ShaderLog().end(), "Z0 Begin t1 p0"), 1);
        FlushDrawQueueGroups(8);
        // The log was not cleared in between, so the depth line counts too: 2 means depth and
        // colour, 1 means the colour draw was skipped.
        EXPECT_EQ(Draws().size(), c.drawn ? 2u : 1u) << c.pendingPolls << " " << c.pixels;
        FlushDrawQueues();
        TearDown();
        // Each case needs a new device, so the fixture is torn down inside the loop. Without these
        // resets the next TearDown would release the same shaders and quad again.
        shaders_.clear();
        quad_ = nullptr;
        started_ = false;
        d3d_ = nullptr;
        ShaderLog().clear();
    }
}

TEST_F(DrawQueuesTest, ADepthCopyDrawNeedsTwoRecordsAndIsRefusedWholeWithOne) {
    Begin();
    pcRedShader* opaque = Shader(0, 1);
    // Stops one short of the limit, leaving room for a single record.
    for (uint32_t i = 0; i + 1 < kMaxDrawRecords; ++i) Submit(opaque, 1);
    ASSERT_EQ(CountDrawRecords(), kMaxDrawRecords - 1);
    pcRedShader* translucent = Shader(0, 16, 0);
    // Needs one record for the depth copy and one for the colour draw. With one left neither is
    // queued, so no depth is laid down for a draw that never follows.
    Submit(translucent, 2, kDrawDepthCopy);
    EXPECT_EQ(CountDrawRecords(), kMaxDrawRecords - 1);
    EXPECT_EQ(CountListEntries(16), 0u);
    EXPECT_EQ(CountListEntries(2), 0u);
    // A plain draw needs one record and still fits, which shows that the refusal above did not use
    // up the last one.
    Submit(translucent, 3);
    EXPECT_EQ(CountDrawRecords(), kMaxDrawRecords);
    Submit(translucent, 4);
    EXPECT_EQ(CountListEntries(16), 1u) << "no record is used past the last";
    FlushDrawQueues();
}

TEST_F(DrawQueuesTest, ADepthCopyIsDrawnFirstByTheDepthShader) {
    Begin();
    pcRedShader* s = Shader(0, 16, 1);
    Submit(s, 5, kDrawDepthCopy);
    EXPECT_EQ(CountListEntries(2), 1u);
    EXPECT_EQ(CountListEntries(16), 1u);
    FlushDrawQueues();
    // The copy goes into list 2 and the draw itself into list 16, and the fixed queue order puts
    // the depth down before the colour.
    EXPECT_EQ(Draws(), (std::vector<std::string>{"Z0 Draw c5 p0", "A0 Draw c5 p0"}));
}

TEST_F(DrawQueuesTest, MatrixPoolRequestsAboveThePoolAreRefused) {
    Begin();
    EXPECT_EQ(AllocateMatrices(kDrawMatrixPool + 1), nullptr);
    EXPECT_EQ(AllocateMatrices(0), nullptr);
    // Exactly the pool size is still granted, as one unbroken run.
    Matrix4* all = AllocateMatrices(kDrawMatrixPool);
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(IsPoolMatrix(all + kDrawMatrixPool - 1));
    // The pool is used up, so this run starts over and shares slots with the first one. A matrix
    // from the pool keeps its values only until the pool has come round.
    Matrix4* wrapped = AllocateMatrices(2);
    EXPECT_EQ(wrapped, all) << "a run that does not fit starts at slot 0";
}

// A full list drops a further draw; MakeRoomForDraw draws what the list holds first, so every draw is made.
TEST_F(DrawQueuesTest, MakingRoomBeforeAFullListsSubmissionDrawsItsEntriesFirstAndLosesNone) {
    Begin();
    struct Case {
        const char* name;
        uint32_t shaderQueue, flags, list;
    };
    // The list follows from both the shader's queue and the flags: kDrawNoPrepass sends a queue 16
    // shader to list 2. MakeRoomForDraw must get the same shader and flags as the submission, or
    // it would look at another list.
    for (const Case& c : {Case{"translucent", 16, 0, 16}, Case{"no pre-pass", 16, kDrawNoPrepass, 2},
                          Case{"late", 32, 0, 32}}) {
        SCOPED_TRACE(c.name);
        pcRedShader* s = Shader(0, c.shaderQueue);
        const uint32_t room = ListCapacity(c.list);
        for (uint32_t i = 0; i < room; ++i) Submit(s, 1, c.flags);
        ASSERT_EQ(CountListEntries(c.list), room);
        Submit(s, 2, c.flags);
        EXPECT_EQ(CountListEntries(c.list), room) << "dropped without room";
        MakeRoomForDraw(s, 3, c.flags);
        EXPECT_EQ(CountListEntries(c.list), 0u);
        // Exactly the entries that filled the list are drawn. The dropped draw with colour 2 is
        // not among them.
        EXPECT_EQ(Draws().size(), room);
        Submit(s, 3, c.flags);
        MakeRoomForDraw(s, 4, c.flags);   // room left: nothing is drawn early
        EXPECT_EQ(CountListEntries(c.list), 1u);
        FlushDrawQueues();
        // All the early draws plus c3, which comes last, so making room keeps the submission
        // order.
        ASSERT_EQ(Draws().size(), room + 1);
        EXPECT_EQ(Draws().back(), "A0 Draw c3 p0");
        ShaderLog().clear();
    }
    // Heap queues and draws made at once are left alone.
    pcRedShader* opaque = Shader(0, 1);
    Submit(opaque, 5);
    MakeRoomForDraw(opaque, 5, 0);
    MakeRoomForDraw(Shader(0, 16), 6, kDrawNow);
    // A null shader is accepted and draws nothing.
    MakeRoomForDraw(nullptr, 7, 0);
    EXPECT_TRUE(Draws().empty());
}

}  // namespace
