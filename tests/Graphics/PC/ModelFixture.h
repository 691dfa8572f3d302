// Model chunks written with ModelChunkWriter and read back through the
// renderer's readers, on a recording device brought up as a level load does.
//
//   class MyTest : public ModelFixture {};
//   TEST_F(MyTest, X) { Start(RecordingProfile::FixedFunction()); RedModel* m = LoadModelChunk(QuadModel("box")); }
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

class ModelFixture : public RenderDeviceFixture {
protected:
    void TearDown() override {
        ClearModelTable();
        RenderDeviceFixture::TearDown();
    }
};
