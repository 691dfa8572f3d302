// Model chunks written with ModelChunkWriter and read back through the
// renderer's readers, on a recording device brought up as a level load does.
//
//   class MyTest : public ModelFixture {};
//   TEST_F(MyTest, X) { Start(RecordingProfile::FixedFunction()); RedModel* m = LoadModelChunk(QuadModel("box")); }
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Graphics/PC/HardwareDetection.h"
#include "Graphics/PC/ModelSkeleton.h"
#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RenderChunkReaders.h"
#include "Graphics/PC/RenderLevelServices.h"
#include "RenderDeviceFixture.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/ModelChunkWriter.h"

using MW = ModelChunkWriter;

// Debugger output (DebugPrint) of a call.
template <class F>
std::string DebugOutput(F f) {
    setenv("SK_DEBUGPRINT", "1", 1);
    testing::internal::CaptureStderr();
    f();
    std::string out = testing::internal::GetCapturedStderr();
    unsetenv("SK_DEBUGPRINT");
    return out;
}

// Reads the first chunk of the bytes with a reader (the stream lives as long as the call).
template <class Reader>
auto ReadChunk(const std::vector<uint8_t>& bytes, Reader reader) {
    FileStream stream;
    stream.OpenMemory(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    FileChunk chunk;
    EXPECT_TRUE(chunk.Open(stream, "test.lvl"));
    return reader(chunk);
}

inline ModelSkeleton* LoadSkeletonBytes(const std::vector<uint8_t>& bytes) {
    return ReadChunk(bytes, [](FileChunk& c) { return LoadSkeleton(c); });
}

inline RedModel* LoadModelBytes(const std::vector<uint8_t>& bytes) {
    return ReadChunk(bytes, [](FileChunk& c) { return LoadModel(c); });
}

inline std::vector<uint8_t> SkeletonBytes(const MW::Skeleton& s) {
    ChunkWriter w;
    MW::WriteSkeleton(w, s);
    return w.Bytes();
}

inline std::vector<uint8_t> ModelBytes(const MW::Model& m) {
    ChunkWriter w;
    MW::WriteModel(w, m);
    return w.Bytes();
}

inline MW::Transform Translation(float x, float y, float z) { return {1, 0, 0, 0, 1, 0, 0, 0, 1, x, y, z}; }

// Four vertices of a unit quad in the z = 0 plane (normal +z, uv 0..1).
inline std::vector<MW::Vertex> QuadVertices() {
    std::vector<MW::Vertex> v(4);
    const float p[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        v[i].position[0] = p[i][0];
        v[i].position[1] = p[i][1];
        v[i].position[2] = 0;
        v[i].normal[0] = v[i].normal[1] = 0;
        v[i].normal[2] = 1;
        v[i].uv[0] = (p[i][0] + 1) * 0.5f;
        v[i].uv[1] = (1 - p[i][1]) * 0.5f;
    }
    return v;
}

// A segment of two triangles over the quad, lit, with the shader and texture given.
inline MW::Segment QuadSegment(const char* name = "", uint32_t materialFlags = 1, const char* renderType = "Normal") {
    MW::Segment g;
    g.vertexCount = 4;
    g.primitiveCount = 2;
    g.material.flags = materialFlags;
    g.renderType = renderType;
    g.name = name;
    g.vertexBuffers.push_back(MW::PackVertices(MW::kLayoutPositionNormalUv, QuadVertices()));
    g.indices = {0, 1, 2, 2, 1, 3};
    return g;
}

inline MW::Model QuadModel(const char* name, int segments = 1) {
    MW::Model m;
    m.name = name;
    const float box[6] = {-1, -1, -0.1f, 1, 1, 0.1f};
    std::memcpy(m.vertexBox, box, sizeof box);
    std::memcpy(m.boundsBox, box, sizeof box);
    for (int i = 0; i < segments; ++i) m.segments.push_back(QuadSegment());
    return m;
}

// The closed cube from -1 to 1 as a shadow mesh: 8 corners, two triangles per side.
inline MW::ShadowMesh CubeShadowMesh() {
    MW::ShadowMesh m;
    for (int i = 0; i < 8; ++i) m.positions.insert(m.positions.end(), {i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f});
    const uint32_t sides[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {1, 3, 7, 5}, {0, 4, 6, 2}, {4, 5, 7, 6}, {0, 2, 3, 1}};
    for (const auto& f : sides) m.triangles.insert(m.triangles.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    return m;
}

// Its shadow part as the builder writes it (both forms).
inline MW::ShadowPart CubeShadowPart() {
    MW::ShadowPart part;
    std::string error;
    EXPECT_TRUE(MW::BuildShadow(CubeShadowMesh(), part, error)) << error;
    return part;
}

class ModelFixture : public RenderDeviceFixture {
protected:
    void TearDown() override {
        ClearModelTable();
        RenderDeviceFixture::TearDown();
    }
    // A shader 1.1 device whose card has no "device.def" section: the GPU shadow form (word 5 set).
    void StartShaderPathCard() {
        RecordingOptions o;
        o.profile = RecordingProfile::Shader11();
        o.adapters[0].identifier.VendorId = 0x1234;
        StartWith(o);
    }
    // That card with "device.def"'s shader path set to 1.1: pixel-shader level 1
    // with words 1 and 5 cleared (no programs): the processor shadow form with stencil shadows on.
    void StartShaderPath11Card() {
        StartShaderPathCard();
        ApplyGpuFeatureOverridesFrom("vendor:0x1234\nshader_path_hxsragtg:1.1\n", 0x1234, 0,
                                     const_cast<GpuFeatures&>(GetGpuFeatures()));
    }
};
