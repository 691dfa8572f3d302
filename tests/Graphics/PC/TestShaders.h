// Shader classes for the renderer tests: every callback writes a line to
// one shared log ("L1 Begin t0 p0", "L1 Draw c5 p0" ...), so a test sees
// which level's path ran, in which order, for which record. Instances read
// their technique (material flags bits 0-7), queue (bits 8-15) and depth
// technique (diffuse alpha, 0xFF: none) from the creation arguments.
//
//   TestShader::Register();
//   pcRedShader* s = TestShader::Make(/*technique*/ 0, /*queue*/ 16);
//   SubmitPrimitive(...); FlushDrawQueues();
//   ShaderLog();   // {"L1 Begin t0 p0", "L1 Draw c1 p0", "L1 End t0 p0"}
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedShaderClass.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"

inline std::vector<std::string>& ShaderLog() {
    static std::vector<std::string> s_log;
    return s_log;
}

// "<tag><level> <what> <x><a> p<b>", e.g. "A1 Begin t0 p0" or "A1 Draw c5 p0".
inline void LogShader(const char* tag, unsigned level, const char* what, char x, unsigned a, unsigned b) {
    char line[96];
    std::snprintf(line, sizeof line, "%s%u %s %c%u p%u", tag, level, what, x, a, b);
    ShaderLog().push_back(line);
}

// The callbacks of one support level; a record's colour low byte names it in the log.
template <class Shader, unsigned Level>
struct TestPath {
    static uint32_t Choose(pcRedShader* s, DrawRecord*) { return static_cast<Shader*>(s)->technique_; }
    static void Begin(pcRedShader*, uint32_t t, uint32_t p) { LogShader(Shader::kTag, Level, "Begin", 't', t, p); }
    static void End(pcRedShader*, uint32_t t, uint32_t p) { LogShader(Shader::kTag, Level, "End", 't', t, p); }
    static void Draw(pcRedShader*, DrawRecord* r, uint32_t p) {
        LogShader(Shader::kTag, Level, "Draw", 'c', r->colour & 0xFF, p);
        r->primitive->Draw();
    }
};

template <class Shader, unsigned Level>
void FillTestLevel(ShaderPathTables& t) {
    t.chooseTechnique[Level] = TestPath<Shader, Level>::Choose;
    t.beginPass[Level] = TestPath<Shader, Level>::Begin;
    t.endPass[Level] = TestPath<Shader, Level>::End;
    t.drawPass[Level] = TestPath<Shader, Level>::Draw;
}

// Levels above 2 fill level 2.
template <class Shader>
void FillTestTables(ShaderPathTables& t, std::initializer_list<unsigned> levels) {
    for (unsigned level : levels) {
        if (level == 0) FillTestLevel<Shader, 0>(t);
        else if (level == 1) FillTestLevel<Shader, 1>(t);
        else FillTestLevel<Shader, 2>(t);
    }
}

template <class Derived>
class TestShaderBase : public pcRedShaderClass<Derived> {
public:
    void Setup(const ShaderCreateArgs& a) {
        technique_ = a.materialFlags & 0xFF;
        queue_ = (a.materialFlags >> 8) & 0xFF;
        depthTechnique_ = (a.diffuse >> 24) == 0xFF ? -1 : static_cast<int32_t>(a.diffuse >> 24);
        opaque_ = (a.materialFlags & 0x10000) != 0;
        listCount_ = a.textureCount;
    }
    uint32_t GetDrawQueue(const DrawRecord&) override { return queue_; }
    int32_t GetDepthTechnique() override { return depthTechnique_; }
    bool IsOpaque() override { return opaque_; }
    void DrawDepthOnly(DrawRecord& r) override {
        LogShader(Derived::kTag, 9, "Depth", 'c', r.colour & 0xFF, 0);
        r.primitive->Draw();
    }
    // With a texture count n > 1 the instance lists itself n times.
    uint32_t GetShaderList(pcRedShader** list, uint32_t max, DrawRecord& r) override {
        if (listCount_ <= 1) return pcRedShader::GetShaderList(list, max, r);
        for (uint32_t i = 0; i < max; ++i) list[i] = this;
        return listCount_;
    }

    static pcRedShader* Make(uint32_t technique, uint32_t queue, int32_t depthTechnique = -1, uint32_t format = 0x222,
                             uint32_t listCount = 0, bool opaque = false) {
        const uint32_t diffuse = (depthTechnique < 0 ? 0xFFu : static_cast<uint32_t>(depthTechnique)) << 24 | 0xFFFFFF;
        const uint32_t textures[4] = {};
        return CreateShaderInstance(Derived::TypeHash(), format, listCount != 0 ? textures : nullptr, listCount,
                                    technique | queue << 8 | (opaque ? 0x10000u : 0u), &diffuse, nullptr, 32.0f);
    }

    uint32_t technique_ = 0;
    uint32_t queue_ = 16;
    int32_t depthTechnique_ = -1;
    bool opaque_ = false;
    uint32_t listCount_ = 0;
};

// Levels 0, 1 and 2; a file definition "test_shader.xml"; built in: two one-pass techniques and a two-pass one.
class TestShader : public TestShaderBase<TestShader> {
public:
    static constexpr const char* kTypeName = "TestShader";
    static constexpr const char* kDescriptorName = "test_shader.xml";
    static constexpr const char* kTag = "A";
    static constexpr int32_t kFlags = 0x28;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x42}}, {1, {0x11}}, {2, {0x42, 0x21}}};
    static void FillTables(ShaderPathTables& t) { FillTestTables<TestShader>(t, {0, 1, 2}); }
};

// Levels 0 and 1; always built in (no descriptor name).
class TestBuiltInShader : public TestShaderBase<TestBuiltInShader> {
public:
    static constexpr const char* kTypeName = "TestBuiltIn";
    static constexpr const char* kDescriptorName = nullptr;
    static constexpr const char* kTag = "B";
    static constexpr int32_t kFlags = 0;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x21}}, {1, {0x21}}};
    static void FillTables(ShaderPathTables& t) { FillTestTables<TestBuiltInShader>(t, {0, 1}); }
};

// The depth pre-pass class under the built-in name "zprepass", built in everywhere.
class TestZPrepassShader : public TestShaderBase<TestZPrepassShader> {
public:
    static constexpr const char* kTypeName = "zprepass";
    static constexpr const char* kDescriptorName = nullptr;
    static constexpr const char* kTag = "Z";
    static constexpr int32_t kFlags = 0x28;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x21}}, {1, {0x21}}};
    static void FillTables(ShaderPathTables& t) { FillTestTables<TestZPrepassShader>(t, {0, 1}); }
};

inline void RegisterTestShaders() {
    TestShader::Register();
    TestBuiltInShader::Register();
    TestZPrepassShader::Register();
}

// An SHDR chunk's parts.
struct TestPass {
    uint32_t flags = 0;
    int32_t pixelProgram = -1;                                   // PPS_, -1: none
    std::vector<std::pair<uint32_t, uint32_t>> vertexPrograms;   // PVS_ (variant, program)
};
struct TestTechnique {
    uint32_t index = 0;
    std::vector<TestPass> passes;
    int32_t passCount = -1;   // -1: the passes given
};
struct TestPipe {
    uint32_t level = 1;
    uint32_t techniqueCount = 0;
    std::vector<std::vector<uint32_t>> vertexPrograms;   // token words of each VS__ (empty: byte count 0)
    std::vector<std::vector<uint32_t>> pixelPrograms;
    std::vector<TestTechnique> techniques;
};

inline std::vector<uint32_t> VertexTokens() { return {0xFFFE0101u, 0x00000001u}; }
inline std::vector<uint32_t> PixelTokens() { return {0xFFFF0101u, 0x00000001u}; }

inline std::vector<uint8_t> ShaderChunkBytes(const char* type, const char* name, const std::vector<TestPipe>& pipes) {
    ChunkWriter w;
    w.Begin("SHDR");
    w.StringChunk("RTYP", type);
    w.StringChunk("NAME", name);
    w.Begin("INFO").U32(0).U8(0x28);
    w.End();
    for (const TestPipe& p : pipes) {
        w.Begin("PIPE");
        w.Begin("INFO").U32(p.level).U32(p.techniqueCount).U32(static_cast<uint32_t>(p.vertexPrograms.size()))
            .U32(static_cast<uint32_t>(p.pixelPrograms.size()));
        w.End();
        const auto programs = [&w](const char (&list)[5], const char (&item)[5], const std::vector<std::vector<uint32_t>>& all) {
            w.Begin(list);
            for (const auto& tokens : all) {
                w.Begin(item).U32(static_cast<uint32_t>(tokens.size() * 4));
                for (uint32_t t : tokens) w.U32(t);
                w.End();
            }
            w.End();
        };
        programs("PSP_", "PS__", p.pixelPrograms);
        programs("VSP_", "VS__", p.vertexPrograms);
        for (const TestTechnique& t : p.techniques) {
            w.Begin("STAT");
            w.Begin("INFO").U32(t.index).U32(t.passCount < 0 ? static_cast<uint32_t>(t.passes.size())
                                                             : static_cast<uint32_t>(t.passCount));
            w.End();
            for (const TestPass& pass : t.passes) {
                w.Begin("PASS");
                w.U32Chunk("INFO", pass.flags);
                if (pass.pixelProgram >= 0) w.U32Chunk("PPS_", static_cast<uint32_t>(pass.pixelProgram));
                for (const auto& [variant, program] : pass.vertexPrograms) {
                    w.Begin("PVS_").U32(variant).U32(program);
                    w.End();
                }
                w.End();
            }
            w.End();
        }
        w.End();
    }
    w.End();
    return w.Bytes();
}

// Reads the bytes as one SHDR chunk through the level reader's entry.
inline bool ReadShaderBytes(std::vector<uint8_t> bytes) {
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk chunk;
    if (!chunk.Open(stream, "test.lvl")) return false;
    extern bool LoadShaderDefinitions(FileChunk & chunk);
    return LoadShaderDefinitions(chunk);
}

// A triangle list of 4 vertices and 6 indices in the shared buffers.
inline pcRedPrimitive* MakeQuad(uint32_t format = 0x222) {
    return pcRedPrimitive::Create(D3DPT_TRIANGLELIST, format, 32, 4, 6, false);
}
