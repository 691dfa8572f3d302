// pcRedShader: the base of every shader class. A class exists once as a
// registered prototype (ShaderFramework.h); CreateShaderInstance asks the
// prototype's Create for an instance, whose render path (four callbacks of
// one support level) is chosen by SelectRenderPath from the class's tables.
// The draw machinery (DrawQueues.h) calls only the virtual operations and the
// render path.
//
//   class MyShader : public pcRedShaderClass<MyShader> { ... };   // pcRedShaderClass.h
//   pcRedShader* s = CreateShaderInstance(HashName("Interface"), 0x222, ...);
//   if (s->HasRenderPath()) ...    // false while it waits for its definition
//   s->Release();
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlRef.h"

class FileChunk;
class pcRedShader;
class pcRedShaderDef;
class RedShadingState;
struct DrawRecord;

using ShaderChooseTechniqueFn = uint32_t (*)(pcRedShader* shader, DrawRecord* record);
using ShaderBeginPassFn = void (*)(pcRedShader* shader, uint32_t technique, uint32_t pass);
using ShaderEndPassFn = void (*)(pcRedShader* shader, uint32_t technique, uint32_t pass);
using ShaderDrawPassFn = void (*)(pcRedShader* shader, DrawRecord* record, uint32_t pass);

// Support levels: 0 fixed function, 1 shader model 1.x, 2 pixel shader 2.0.
constexpr uint32_t kShaderSupportLevels = 3;

// A class's four render-path tables, entry i for support level i (null: not offered).
struct ShaderPathTables {
    ShaderChooseTechniqueFn chooseTechnique[kShaderSupportLevels] = {};
    ShaderBeginPassFn beginPass[kShaderSupportLevels] = {};
    ShaderEndPassFn endPass[kShaderSupportLevels] = {};
    ShaderDrawPassFn drawPass[kShaderSupportLevels] = {};
};

// The two parameter bytes and the name hash of a segment's material.
struct ShaderMaterialParams {
    uint8_t param0 = 0;
    uint8_t param1 = 0;
    uint32_t nameHash = 0;
};

// The arguments of CreateShaderInstance as a class's Create receives them.
struct ShaderCreateArgs {
    uint32_t vertexFormat = 0;
    const uint32_t* textures = nullptr;   // NameHash ids, textureCount of them
    uint32_t textureCount = 0;
    uint32_t materialFlags = 0;
    uint32_t diffuse = 0xFFFFFFFFu;       // ARGB words
    uint32_t specular = 0xFF000000u;
    float specularPower = 32.0f;
};

class pcRedShader : public KtlRef {
public:
    pcRedShader() = default;
    ~pcRedShader() override;

    // 1, 2, 4, 8, 16 or 32: the draw-queue group of the record.
    virtual uint32_t GetDrawQueue(const DrawRecord& record) = 0;
    // The id the class's definition holds for the technique (0 when there is none).
    virtual uint32_t GetTechniqueId(uint32_t technique);
    virtual uint32_t GetTypeHash() const = 0;
    // A new shading state seeded with the instance's parameters; null in the base.
    virtual RedShadingState* CreateShadingState() { return nullptr; }
    virtual void SetMaterialParams(const ShaderMaterialParams&) {}
    // Calls SelectRenderPath with the class's tables.
    virtual void SelectPath() = 0;
    // The technique of the depth pre-pass shader for this draw, or -1.
    virtual int32_t GetDepthTechnique() { return -1; }
    virtual void DrawDepthOnly(DrawRecord&) {}
    virtual bool IsOpaque() { return false; }
    virtual bool IsTranslucent() { return false; }
    // Fills up to max shaders that draw the record in turn; the base lists
    // the instance alone. The draw machinery uses at most 3 of the answer.
    virtual uint32_t GetShaderList(pcRedShader** list, uint32_t max, DrawRecord& record);
    // The word the sort-id pointer designates (0 without one).
    virtual uint32_t GetSortId(DrawRecord& record, uint32_t technique);
    virtual pcRedShader* Create(const ShaderCreateArgs& args) = 0;
    // Reads an SHDR chunk positioned after its RTYP into the class's definition.
    virtual void ReadDefinition(FileChunk& chunk);
    virtual void ResetStatics() {}
    virtual pcRedShaderDef* GetDefinition() = 0;
    virtual void BuildDefaultDefinition() = 0;

    bool HasRenderPath() const { return drawPass_ != nullptr; }

    ShaderChooseTechniqueFn chooseTechnique_ = nullptr;
    ShaderBeginPassFn beginPass_ = nullptr;
    ShaderEndPassFn endPass_ = nullptr;
    ShaderDrawPassFn drawPass_ = nullptr;
    const uint32_t* sortId_ = nullptr;
    // Every technique's pass begins as every other's and each draw sets what
    // it changes beyond that begin: one pass of the instance follows another
    // without ending and beginning again.
    bool passesBeginAlike_ = false;
    // The definition whose pending list holds the instance (left on destruction).
    pcRedShaderDef* pendingIn_ = nullptr;
};

// Chooses the instance's render path for the GPU's pixel-shader level and the
// class's definition; parks the instance in the definition's pending list
// (path cleared) while a shader-capable GPU still waits for the file definition.
void SelectRenderPath(pcRedShader* shader, const ShaderPathTables& tables);
