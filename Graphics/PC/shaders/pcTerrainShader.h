// pcTerrainShader ("Terrain"): draws the terrain patches the terrain
// renderable submits: up to four texture layers blended by vertex weights,
// vertex lighting, the screen shadow texture, a detail texture faded out
// with distance, an overlay, additive light passes (shader path) and the two
// projected maps that stand in for the terrain at a distance.
//
//   const uint32_t layers[4] = {0, 1, 2, 255};           // terrain layer numbers, not texture names
//   pcRedShader* s = CreateShaderInstance(HashName("Terrain"), 0x122, layers, 3, 0, &white, &black, 32.0f);
//   SetTerrainShaderLayer(0, HashName("tst_grass"), uPlane, vPlane);
//   static_cast<pcTerrainShader*>(s)->options_ |= pcTerrainShader::kFullLayers;
//
// Textures, planes and switches are class-wide (TerrainShaderState); an
// instance keeps only its layer slots and option bits. Textures are looked
// up by name hash when drawn, so none outlives DestroyAllTextures.
// Level 0: eight fixed-function techniques; level 1: "terrain_shader.xml".
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/pcRedShaderClass.h"
#include "platform/d3d9/D3DXMath.h"

class pcRedVertexFormat;

// The class state both terrain classes draw with (process-wide).
struct TerrainShaderState {
    static constexpr int kLayers = 16;
    static constexpr uint32_t kShadowed = 0x10000, kHighDetail = 0x20000, kOverlay = 0x40000;
    struct Layer {
        uint32_t texture = 0;   // NameHash, 0 none
        Vector4 u, v;           // world point (x, y, z, 1) to u and v
    };
    struct ProjectedMap {
        uint32_t texture = 0;
        float scaleU = 0, scaleV = 0, offsetU = 0, offsetV = 0;
    };
    uint32_t options = 0;
    Layer layers[kLayers];
    Layer detail;
    float detailFade = 32.0f;
    Layer overlay;   // the overlay texture and its planes
    uint32_t attenuation = 0;
    float overlayValue = 0.5f;
    uint32_t cubeNormalisation = 0;
    ProjectedMap firstMap, secondMap;
    uint32_t shadowTexture = 0;
    uint32_t shadowAddress = 0;
    float flash = 0.0f;
    // Terrain2's own set.
    uint8_t terrain2 = 1;
    Layer layers2[kLayers];
    uint32_t detail2 = 0;
    Vector4 detail2Planes[3][2];   // the detail planes x 0.91, x 1.72 and x 3.2
};
TerrainShaderState& GetTerrainShaderState();

class pcTerrainShader : public pcRedShaderClass<pcTerrainShader> {
public:
    static constexpr const char* kTypeName = "Terrain";
    static constexpr const char* kDescriptorName = "terrain_shader.xml";
    static constexpr int32_t kFlags = 0x10;
    // Option byte.
    static constexpr uint8_t kFullLayers = 0x01, kHighDetailInstance = 0x04, kLowDetailInstance = 0x08;
    static constexpr uint8_t kExtraLayer1 = 0x10, kExtraLayer2 = 0x20;
    // Techniques 0-7 of level 0: projected maps (0, 1), layers with lighting
    // (2-5; 3 and 5 add the detail pass, 4 and 5 the shadow), extra layers (6, 7).
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x10}}, {1, {0x10}}, {2, {0x10, 0x06}}, {3, {0x10, 0x06, 0x10}},
                                                   {2, {0x10, 0x06}}, {3, {0x10, 0x06, 0x10}}, {1, {0x10}}, {1, {0x10}}};
    static void FillTables(ShaderPathTables& tables);

    void Setup(const ShaderCreateArgs& args);
    uint32_t GetDrawQueue(const DrawRecord& record) override;
    int32_t GetDepthTechnique() override { return 0; }
    void DrawDepthOnly(DrawRecord& record) override;
    void ResetStatics() override;

    // The level-0 and level-1 technique of a draw as ChooseTechnique answers it.
    static uint32_t Technique0(const pcTerrainShader& shader, const DrawRecord& record);
    static uint32_t Technique1(const pcTerrainShader& shader, const DrawRecord& record);

    uint8_t slots_[4] = {255, 255, 255, 255};
    uint8_t options_ = 0;
    pcRedVertexFormat* format_ = nullptr;
};

// Parameter setters of the terrain renderable and the world settings
// (hashes are texture NameHash values, 0 none).
void SetTerrain2Enabled(bool on);
// The switch, read as off while the GPU has no pixel shaders.
bool IsTerrain2Enabled();
void SetTerrainShaderLayer(int slot, uint32_t texture, const Vector4& u, const Vector4& v);
void SetTerrainShaderDetail(uint32_t texture, const Vector4& u, const Vector4& v, float fadeDistance);
void SetTerrainShaderOverlay(uint32_t attenuation, uint32_t overlay, const Vector4& u, const Vector4& v, float value);
void ClearTerrainShaderOverlay(uint32_t attenuation, uint32_t cube);
void SetTerrainShaderFirstMap(uint32_t texture, float scaleU, float scaleV, float offsetU, float offsetV);
void SetTerrainShaderSecondMap(uint32_t texture, float scaleU, float scaleV, float offsetU, float offsetV);
void SetTerrainShaderShadow(uint32_t texture, uint32_t addressMode);
// Sets or clears bits of the class's option word.
void SetTerrainShaderOption(uint32_t bits, bool on);
