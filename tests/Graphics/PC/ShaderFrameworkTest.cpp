// Shader classes, their definitions and programs: render paths by support
// level, SHDR chunks, built-in tables, and draws of instances that wait.
#include <gtest/gtest.h>

#include <algorithm>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/ShaderProgram.h"
#include "Graphics/PC/StatisticsRegistry.h"
#include "RenderDeviceFixture.h"
#include "TestShaders.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"

namespace {

// Feeds hand-built SHDR chunks to ReadShaderBytes and checks what comes of them in three places:
// the definition behind Def(), the calls the recording device saw, and the lines TestShader writes
// to ShaderLog. SetUp registers the test classes and empties that log; each test that needs a
// device then calls Start, whose profile decides which pipes can be used. Pipe builds the chunk's
// contents and DrawOnce sends one quad through a whole scene. Instances may be made before their
// chunk is read, in which case they wait in the definition's pending list until a path exists. In
// the expected log lines, A is followed by the support level, t by the technique, p by the pass
// and c by the submitted colour.
class ShaderFrameworkTest : public RenderDeviceFixture {
protected:
    void SetUp() override {
        RegisterTestShaders();
        ShaderLog().clear();
    }
    static pcRedShaderDef& Def() { return TestShader::Definition(); }
    // One technique per entry: one pass of these flags, pixel program 0, vertex program 0 for variant 16.
    static TestPipe Pipe(uint32_t level, std::vector<uint32_t> flags) {
        TestPipe p;
        p.level = level;
        p.techniqueCount = static_cast<uint32_t>(flags.size());
        p.vertexPrograms = {VertexTokens()};
        // Levels from 2 up get a two-word program of their own in place of PixelTokens(), so one
        // chunk can carry pipes for different levels.
        p.pixelPrograms = {level >= 2 ? std::vector<uint32_t>{0xFFFF0200u, 1u} : PixelTokens()};
        // Flags {0x42, 0x11} give techniques 0 and 1 with one pass each. Both passes name the same
        // pixel and vertex program, so the programs are shared however many techniques there are.
        for (uint32_t i = 0; i < flags.size(); ++i) p.techniques.push_back({i, {{flags[i], 0, {{16, 0}}}}});
        return p;
    }
    // The log and the device calls are complete only once EndScene has returned. The test's
    // reference to the quad is held until then, because the submitted draw still refers to it.
    void DrawOnce(pcRedShader* shader, uint32_t colour = 1) {
        pcRedPrimitive* quad = MakeQuad();
        BeginScene();
        SubmitPrimitive(quad, shader, nullptr, colour, 0, nullptr, 0, nullptr);
        EndScene();
        quad->Release();
    }
    // A line counts only when it starts with the prefix: rfind with position 0 tries no later
    // place. "A0 Draw" therefore matches "A0 Draw c1 p0", while the full text narrows the count to
    // one colour and pass.
    static size_t CountLines(const char* prefix) {
        return static_cast<size_t>(std::count_if(ShaderLog().begin(), ShaderLog().end(),
                                                 [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
};

TEST_F(ShaderFrameworkTest, ALevelOnePipeFillsTheClassAndGivesTheWaitingInstanceTheLevelOnePath) {
    Start(RecordingProfile::Shader11());
    // Made before any chunk is read, so it has no path yet and is the one entry in the pending
    // list.
    pcRedShader* early = TestShader::Make(1, 16);
    EXPECT_FALSE(early->HasRenderPath());
    EXPECT_EQ(Def().PendingCount(), 1u);

    // The file name in the chunk differs from the class on purpose: the class name alone has to
    // find the definition.
    ASSERT_TRUE(ReadShaderBytes(ShaderChunkBytes("TestShader", "another_name.xml", {Pipe(1, {0x42, 0x11})})));
    EXPECT_EQ(Def().Level(), 1u);
    EXPECT_EQ(Def().TechniqueCount(), 2u);
    EXPECT_EQ(Def().TechniqueId(1), Def().TechniqueId(0) + 1);
    EXPECT_EQ(Def().PassFlags(1, 0), 0x11u);
    EXPECT_EQ(Def().PendingCount(), 0u);
    ASSERT_TRUE(early->HasRenderPath());
    pcRedShader* late = TestShader::Make(1, 16);
    // The instance that waited must end up with the same draw pass as one made after the read, so
    // the order of creation and loading does not matter.
    EXPECT_EQ(early->drawPass_, late->drawPass_);
    // Two techniques, yet one program of each kind: both passes refer to index 0 of the pipe's
    // lists.
    EXPECT_EQ(Device()->CountCalls("CreateVertexShader"), 1u);
    EXPECT_EQ(Device()->CountCalls("CreatePixelShader"), 1u);

    DrawOnce(early);
    EXPECT_EQ(ShaderLog(), (std::vector<std::string>{"A1 Begin t1 p0", "A1 Draw c1 p0", "A1 End t1 p0"}));
    early->Release();
    late->Release();
}

TEST_F(ShaderFrameworkTest, TheLastPipeTheGpuRunsDecidesTheDefinition) {
    struct Case {
        RecordingProfile profile;
        uint32_t level;
        uint32_t techniques;
        const char* drawLine;
    };
    for (const Case& c : {Case{RecordingProfile::Shader11(), 1, 2, "A1 Draw c1 p0"},
                          Case{RecordingProfile::PixelShader20(), 2, 3, "A2 Draw c1 p0"}}) {
        Start(c.profile);
        ShaderLog().clear();
        // Pipes are read in order and each one the GPU can run replaces the one before. With
        // shader 1.1 the level 2 pipe is passed over, leaving 2 techniques; with pixel shader 2.0
        // both are taken and the second leaves 3.
        ReadShaderBytes(ShaderChunkBytes("TestShader", "test_shader.xml", {Pipe(1, {0x42, 0x42}), Pipe(2, {0x42, 0x42, 0x42})}));
        EXPECT_EQ(Def().Level(), c.level);
        EXPECT_EQ(Def().TechniqueCount(), c.techniques);
        pcRedShader* s = TestShader::Make(0, 16);
        DrawOnce(s);
        EXPECT_EQ(CountLines(c.drawLine), 1u) << c.level;
        s->Release();
        // The loop shuts the device down itself so that the next case can start with another
        // profile. The two members are reset because gtest calls TearDown once more after the test
        // body.
        TearDown();
        started_ = false;
        d3d_ = nullptr;
    }
}

TEST_F(ShaderFrameworkTest, APassWithoutVertexProgramsDrawsWithNoneAndKeepsItsPixelProgram) {
    Start(RecordingProfile::Shader11());
    TestPipe pipe = Pipe(1, {0x42});
    // Without entries the pass still owns a table of kShaderVariants slots, all null, so a draw
    // can index it without testing the table pointer first.
    pipe.techniques[0].passes[0].vertexPrograms.clear();
    ReadShaderBytes(ShaderChunkBytes("TestShader", "test_shader.xml", {pipe}));
    const ShaderPass& pass = Def().Technique(0)->passes[0];
    ASSERT_NE(pass.vertexPrograms, nullptr);
    EXPECT_TRUE(std::all_of(pass.vertexPrograms, pass.vertexPrograms + kShaderVariants,
                            [](ShaderProgram* p) { return p == nullptr; }));
    ASSERT_NE(pass.pixelProgram, nullptr);
    EXPECT_NE(pass.pixelProgram->object, nullptr);

    pcRedShader* s = TestShader::Make(0, 16);
    // Marks the end of the calls recorded so far, so that only those of the draw are examined
    // below.
    const size_t from = Device()->CallLines().size();
    DrawOnce(s);
    bool pixelSet = false;
    for (const std::string& line : LinesSince(from)) {
        // Fails on a vertex shader call with anything but 0; clearing the shader is allowed,
        // binding one is not.
        EXPECT_NE(line.rfind("SetVertexShader(", 0) == 0 && line != "SetVertexShader(0)", true) << line;
        pixelSet |= line.rfind("SetPixelShader(", 0) == 0 && line != "SetPixelShader(0)";
    }
    EXPECT_TRUE(pixelSet);
    s->Release();
}

TEST_F(ShaderFrameworkTest, EmptyAndOversizedProgramsLeaveTheirHoldersEmpty) {
    Start(RecordingProfile::Shader11());
    int32_t* created = GetStatisticsRegistry().GetGroup("load")->GetCounter("VertexShaders");
    {
        // The counter may already hold programs from earlier work, so the test compares against
        // its value here and not against zero.
        const int32_t before = *created;
        TestPipe pipe = Pipe(1, {0x42});
        // One program of zero tokens: its holder exists and can be looked up, but it has no device
        // object, and neither the counter nor the device sees a creation.
        pipe.vertexPrograms = {{}};
        ReadShaderBytes(ShaderChunkBytes("TestShader", "test_shader.xml", {pipe}));
        ASSERT_NE(Def().VertexProgram(0), nullptr);
        EXPECT_EQ(Def().VertexProgram(0)->object, nullptr);
        EXPECT_EQ(*created, before);
        EXPECT_EQ(Device()->CountCalls("CreateVertexShader"), 0u);
    }
    {
        // The VS__ byte count claims more than its chunk holds.
        std::vector<uint8_t> bytes = ShaderChunkBytes("TestShader", "test_shader.xml", {Pipe(1, {0x42})});
        const uint8_t tag[4] = {'V', 'S', '_', '_'};
        auto at = std::search(bytes.begin(), bytes.end(), tag, tag + 4);
        ASSERT_NE(at, bytes.end());
        // The count sits at byte 8, after the four tag bytes and four more. Its low byte becomes
        // 0xF0, so it claims at least 240 bytes.
        at[8] = 0xF0;   // low byte of the count
        CapturedLog log;
        ReadShaderBytes(bytes);
        EXPECT_TRUE(log.Contains("does not fit its chunk")) << log.All();
        EXPECT_EQ(Def().VertexProgram(0)->object, nullptr);
        EXPECT_EQ(Device()->CountCalls("CreateVertexShader"), 0u);
        // One pixel program from each of the two chunks: the refused vertex program does not stop
        // the rest of its pipe from being read.
        EXPECT_EQ(Device()->CountCalls("CreatePixelShader"), 2u);
    }
}

TEST_F(ShaderFrameworkTest, AFixedFunctionDeviceBuildsEveryTableWithIdsFromOneAndReadsNoChunk) {
    Start(RecordingProfile::FixedFunction());
    uint32_t expected = 1;
    for (uint32_t i = 0; i < CountShaderPrototypes(); ++i) {
        const pcRedShaderDef* def = GetShaderPrototype(i)->GetDefinition();
        // The ids run on from one class to the next in prototype order with no gap or repeat, so a
        // single counter is carried through both loops.
        for (uint32_t t = 0; t < def->TechniqueCount(); ++t) EXPECT_EQ(def->TechniqueId(t), expected++);
    }
    EXPECT_GE(expected, 8u);
    EXPECT_EQ(Def().Level(), 0u);
    EXPECT_EQ(Def().TechniqueCount(), 3u);
    EXPECT_EQ(Def().PassCount(2), 2u);
    EXPECT_EQ(Def().PassFlags(2, 1), 0x21u);

    // The chunk holds one technique, so a count still at 3 shows that it was not applied.
    ReadShaderBytes(ShaderChunkBytes("TestShader", "test_shader.xml", {Pipe(1, {0x11})}));
    EXPECT_EQ(Def().TechniqueCount(), 3u) << "the built-in table stays";
    EXPECT_EQ(Device()->CountCalls("CreateVertexShader"), 0u);
    pcRedShader* s = TestShader::Make(0, 16);
    DrawOnce(s);
    EXPECT_EQ(CountLines("A0 Draw"), 1u);
    s->Release();
}

TEST_F(ShaderFrameworkTest, TypeNamesAreFoundWhateverTheirCase) {
    RegisterShaderClasses();   // as the device's creation does
    EXPECT_NE(FindShaderPrototype(HashName("TestShader")), nullptr);
    EXPECT_EQ(FindShaderPrototype(HashName("testshader")), FindShaderPrototype(HashName("TestShader")));
    EXPECT_EQ(FindShaderPrototype(HashName("no such shader")), nullptr);
    EXPECT_NE(FindShaderPrototype(HashName("interface")), nullptr);
    EXPECT_EQ(FindShaderPrototype(HashName("interface")), FindShaderPrototype(HashName("Interface")));
    const uint32_t count = CountShaderPrototypes();
    TestShader other;
    // A name already taken, here in another case, adds nothing: the returned count is unchanged.
    // The table must not keep the address of this local object, which is gone when the test ends.
    EXPECT_EQ(RegisterShaderPrototype(HashName("TESTSHADER"), &other), count) << "the first class keeps the name";
    EXPECT_NE(FindShaderPrototype(HashName("TestShader")), &other);
}

TEST_F(ShaderFrameworkTest, BadItemsOfAChunkAreNamedAndSkipped) {
    struct Case {
        const char* what;
        void (*spoil)(TestPipe&);
    };
    const Case cases[] = {
        {"technique index past the count", [](TestPipe& p) { p.techniques.push_back({7, {{0x42, 0, {}}}}); }},
        {"more than four passes", [](TestPipe& p) { p.techniques.push_back({1, {{0x42, 0, {}}}, 5}); }},
        {"a fifth PASS", [](TestPipe& p) { p.techniques.push_back({1, std::vector<TestPass>(5, TestPass{0x42, 0, {}})}); }},
        {"variant 255", [](TestPipe& p) { p.techniques.push_back({1, {{0x42, 0, {{255, 0}}}}}); }},
        {"vertex program past the list", [](TestPipe& p) { p.techniques.push_back({1, {{0x42, 0, {{3, 4}}}}}); }},
        {"pixel program past the list", [](TestPipe& p) { p.techniques.push_back({1, {{0x42, 2, {}}}}); }},
        {"more programs than the INFO", [](TestPipe& p) { p.pixelPrograms.push_back(PixelTokens()); }},
    };
    Start(RecordingProfile::Shader11());
    for (const Case& c : cases) {
        // techniqueCount stays at 2 while technique 1 is removed, so each spoiler supplies the
        // second item itself. Technique 0 is left whole to show that a bad neighbour does not harm
        // it.
        TestPipe pipe = Pipe(1, {0x42, 0x42});
        pipe.techniques.pop_back();
        c.spoil(pipe);
        if (std::string(c.what) == "more programs than the INFO") {
            // The INFO counts are those of the pipe before the extra program.
            std::vector<uint8_t> bytes = ShaderChunkBytes("TestShader", "test_shader.xml", {pipe});
            const uint8_t info[4] = {'I', 'N', 'F', 'O'};
            // The inner search finds the first INFO in the bytes and steps past its tag; the outer
            // one then finds the next, which belongs to the pipe.
            auto pipeInfo = std::search(std::search(bytes.begin(), bytes.end(), info, info + 4) + 4, bytes.end(), info,
                                        info + 4);
            // Byte 20 is offset 12 behind the 8 bytes that open the chunk. With the count lowered
            // to 1, the second pixel program is one too many.
            pipeInfo[8 + 12] = 1;   // pixel program count
            CapturedLog log;
            ReadShaderBytes(bytes);
            EXPECT_TRUE(log.Contains("skipped")) << c.what << "\n" << log.All();
        } else {
            CapturedLog log;
            ReadShaderBytes(ShaderChunkBytes("TestShader", "test_shader.xml", {pipe}));
            EXPECT_TRUE(log.Contains("skipped")) << c.what << "\n" << log.All();
        }
        // Still 2, since the count comes from the pipe's header and a skipped technique does not
        // shrink it.
        EXPECT_EQ(Def().TechniqueCount(), 2u) << c.what;
        EXPECT_EQ(Def().PassFlags(0, 0), 0x42u) << c.what << ": the good technique is kept";
        ASSERT_NE(Def().Technique(0)->passes[0].vertexPrograms, nullptr);
        EXPECT_EQ(Def().Technique(0)->passes[0].vertexPrograms[16], Def().VertexProgram(0)) << c.what;
    }
}

TEST_F(ShaderFrameworkTest, AReplacedDefinitionReleasesItsProgramsAndReleaseRunsTwiceHarmlessly) {
    Start(RecordingProfile::Shader11());
    ReadShaderBytes(ShaderChunkBytes("TestShader", "test_shader.xml", {Pipe(1, {0x42})}));
    // Includes the two programs of the first chunk. The second chunk brings two as well, so an
    // unchanged total means the old pair was released; a leak would show as live + 2.
    const size_t live = d3d_->LiveObjects();
    ReadShaderBytes(ShaderChunkBytes("TestShader", "test_shader.xml", {Pipe(1, {0x42, 0x11})}));
    EXPECT_EQ(d3d_->LiveObjects(), live) << "the first chunk's two programs went with it";
    EXPECT_EQ(Def().TechniqueCount(), 2u);
    ReleaseShaderDefinitions();
    EXPECT_EQ(d3d_->LiveObjects(), live - 2);
    EXPECT_EQ(Def().TechniqueCount(), 0u);
    ReleaseShaderDefinitions();
    EXPECT_NE(Def().NameHash(), 0u) << "the name hash stays";
}

TEST_F(ShaderFrameworkTest, DrawsOfAnInstanceWithoutPathAreDroppedWithOneLinePerClass) {
    Start(RecordingProfile::Shader11());
    pcRedShader* waiting = TestShader::Make(0, 16);
    CapturedLog log;
    // Drawn twice so that a warning given per draw would show up as two lines.
    DrawOnce(waiting);
    DrawOnce(waiting);
    EXPECT_TRUE(ShaderLog().empty());
    EXPECT_EQ(Device()->CountCalls("DrawIndexedPrimitive"), 0u);
    EXPECT_EQ(CountDrawRecords(), 0u);
    const std::string all = log.All();
    size_t lines = 0;
    for (size_t at = all.find("has no render path"); at != std::string::npos; at = all.find("has no render path", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << all;
    // An instance that goes while it waits leaves the list.
    EXPECT_EQ(Def().PendingCount(), 1u);
    // Release has to unlink the instance, or the next chunk read would hand a path to an object
    // that no longer exists.
    waiting->Release();
    EXPECT_EQ(Def().PendingCount(), 0u);
}

TEST_F(ShaderFrameworkTest, AShaderListAnswerAboveThreeDrawsTheRecordThreeTimes) {
    Start(RecordingProfile::FixedFunction());
    pcRedShader* s = TestShader::Make(0, 16, -1, 0x222, 5);
    DrawOnce(s);
    // The answer is cut to three: a single submitted quad gives three Draw lines.
    EXPECT_EQ(CountLines("A0 Draw c1 p0"), 3u);
    EXPECT_EQ(CountLines("A0 Begin"), 1u) << "one shader, one technique and pass: one pass bracket";
    s->Release();
}

TEST_F(ShaderFrameworkTest, TechniquesWhoseIdsShareALowByteBeginTheirOwnPasses) {
    Start(RecordingProfile::FixedFunction());
    std::vector<ShaderTechniqueRow> rows(300, ShaderTechniqueRow{1, {0x11}});
    // Numbering starts afresh and runs without gaps, so techniques 0 and 256 get ids exactly 256
    // apart, such as 1 and 257, which agree in their low byte.
    RestartShaderTechniqueIds();
    Def().Build(0x28, 300, rows.data());
    ASSERT_EQ(Def().TechniqueId(0) & 0xFF, Def().TechniqueId(256) & 0xFF);
    pcRedShader* a = TestShader::Make(0, 16);
    pcRedShader* b = TestShader::Make(0, 16);
    // Both instances start on technique 0; this moves one to technique 256 so that the two draws
    // differ only in technique and colour.
    static_cast<TestShader*>(b)->technique_ = 256;
    pcRedPrimitive* quad = MakeQuad();
    BeginScene();
    SubmitPrimitive(quad, a, nullptr, 1, 0, nullptr, 0, nullptr);
    SubmitPrimitive(quad, b, nullptr, 2, 0, nullptr, 0, nullptr);
    EndScene();
    // If passes were told apart by the low byte of the id alone, the second draw would run inside
    // the first bracket, with no End t0 and no Begin t256 between them.
    EXPECT_EQ(ShaderLog(), (std::vector<std::string>{"A0 Begin t0 p0", "A0 Draw c1 p0", "A0 End t0 p0",
                                                     "A0 Begin t256 p0", "A0 Draw c2 p0", "A0 End t256 p0"}));
    quad->Release();
    a->Release();
    b->Release();
}

}  // namespace
