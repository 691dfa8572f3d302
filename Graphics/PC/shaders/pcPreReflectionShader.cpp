/*
 * Writes the depth of the marker geometry and no colour: Begin sets the states, then Draw issues
 * the primitive with the vertex format that Setup stored. Both levels share these functions and
 * differ only in the technique index.
 */
#include "Graphics/PC/shaders/pcPreReflectionShader.h"

#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/ShaderStatesLocal.h"

using namespace shader_states_detail;

namespace {

// The built-in definition has one technique: its index, at level 0 as at 1.
uint32_t Choose0(pcRedShader*, DrawRecord*) { return 0; }
uint32_t Choose1(pcRedShader*, DrawRecord*) { return 1; }

void Begin(pcRedShader*, uint32_t, uint32_t) {
    SetCullMode(0);
    SetRenderState(D3DRS_FOGENABLE, FALSE);
    // Each covered pixel takes the marker's depth even where something nearer is stored; an
    // ordinary comparison would keep the nearer value.
    SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    SetRenderState(D3DRS_COLORWRITEENABLE, 0);
}

// Nothing is undone here: the states set by Begin are still in force on return.
void End(pcRedShader*, uint32_t, uint32_t) {}

void Draw(pcRedShader* shader, DrawRecord* r, uint32_t) {
    SetVertexDeclaration(static_cast<pcPreReflectionShader*>(shader)->format_);
    if (r->primitive != nullptr) r->primitive->Draw();
}

}  // namespace

void pcPreReflectionShader::FillTables(ShaderPathTables& tables) {
    tables.chooseTechnique[0] = &Choose0;
    tables.chooseTechnique[1] = &Choose1;
    for (int level = 0; level < 2; ++level) {
        tables.beginPass[level] = &Begin;
        tables.endPass[level] = &End;
        tables.drawPass[level] = &Draw;
    }
}

void pcPreReflectionShader::Setup(const ShaderCreateArgs& args) {
    materialFlags_ = args.materialFlags;
    format_ = GetVertexFormat(args.vertexFormat, 0x2);
}
