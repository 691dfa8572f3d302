// What the three lighting shader classes share: the normal-shader instance
// whose material they light, the baked-vertex test, register writes of
// vectors and matrix columns, named textures and the material's culling.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderStateCache.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedShader.h"
#include "Graphics/PC/shaders/ShaderStatesLocal.h"
#include "Graphics/PC/shaders/pcNormalShader.h"

namespace lighting_shaders_detail {

using shader_states_detail::WriteConstant;

// The draw record's first shader when it is a normal shader (the material the
// pass lights), else null: its textures, flags and colours then count as 0.
inline const pcNormalShader* MaterialOf(const DrawRecord& r) {
    pcRedShader* s = r.shader;
    return s != nullptr && s->GetTypeHash() == pcNormalShader::TypeHash() ? static_cast<const pcNormalShader*>(s)
                                                                          : nullptr;
}
inline uint32_t MaterialFlagsOf(const pcNormalShader* m) { return m != nullptr ? m->materialFlags_ : 0; }
inline uint32_t BumpMapOf(const pcNormalShader* m) { return m != nullptr ? m->texture2_ : 0; }
inline uint32_t SpecularMapOf(const pcNormalShader* m) { return m != nullptr ? m->texture3_ : 0; }

// The material's texture transform (its detail transform with material flag 0x800).
inline const ShadingTransform* MaterialTransformOf(const pcNormalShader* m) {
    if (m == nullptr) return nullptr;
    return (m->materialFlags_ & 0x800) != 0 ? &m->detailTransform_ : &m->transform_;
}

// Vertices carrying static lighting (the second colour): static lights are left out for them.
inline bool IsBaked(const DrawRecord& r) { return (RecordLayoutFlags(r) & 0x100) != 0; }

inline RedTexture* TextureNamed(uint32_t hash) { return hash != 0 ? RedTexture::Find(hash) : nullptr; }

inline void WriteConstant(uint32_t reg, const Vector3& v, float w) { WriteConstant(reg, v.x, v.y, v.z, w); }
inline void WriteConstant(uint32_t reg, const Vector4& v) { WriteConstant(reg, v.x, v.y, v.z, v.w); }

// Columns of the matrix as registers reg, reg + 1, ...
inline void WriteColumns(uint32_t reg, const Matrix4& m, std::initializer_list<int> columns) {
    for (int c : columns) WriteConstant(reg++, m.m[0][c], m.m[1][c], m.m[2][c], m.m[3][c]);
}

inline void SetPixelConstants(UINT first, const Vector4* values, UINT count) {
    if (IDirect3DDevice9* device = GetD3DDevice()) device->SetPixelShaderConstantF(first, &values[0].x, count);
}

// Culling on unless the material draws both sides (flag 0x8000).
inline void SetMaterialCulling(uint32_t materialFlags) { SetCullMode((materialFlags & 0x8000) != 0 ? 0 : 2); }

// Level 0 of the lighting shaders: technique 0, passes that set and draw nothing.
inline uint32_t ChooseNoTechnique(pcRedShader*, DrawRecord*) { return 0; }
inline void NoPass(pcRedShader*, uint32_t, uint32_t) {}
inline void DrawNothing(pcRedShader*, DrawRecord*, uint32_t) {}

// Both levels' tables: level 0 draws nothing (its begin pass `begin0`), level 1 is the class's own.
inline void FillLightingTables(ShaderPathTables& t, ShaderBeginPassFn begin0, ShaderChooseTechniqueFn choose1,
                               ShaderBeginPassFn begin1, ShaderDrawPassFn draw1) {
    t.chooseTechnique[0] = &ChooseNoTechnique;
    t.beginPass[0] = begin0;
    t.endPass[0] = &NoPass;
    t.drawPass[0] = &DrawNothing;
    t.chooseTechnique[1] = choose1;
    t.beginPass[1] = begin1;
    t.endPass[1] = &NoPass;
    t.drawPass[1] = draw1;
}

inline void SetProjected(DWORD stage, bool projected) {
    SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, projected ? D3DTTFF_PROJECTED : D3DTTFF_DISABLE);
}

}  // namespace lighting_shaders_detail
