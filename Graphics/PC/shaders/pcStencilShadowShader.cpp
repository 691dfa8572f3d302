#include "Graphics/PC/shaders/pcStencilShadowShader.h"

#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/ShaderStatesLocal.h"

using namespace shader_states_detail;

namespace {

uint32_t ChooseTechnique(pcRedShader*, DrawRecord*) { return 0; }

// Pass 0 counts the front faces up, pass 1 the back faces down.
void BeginPass(pcRedShader*, uint32_t, uint32_t pass) {
    SetRenderState(D3DRS_FOGENABLE, FALSE);
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATEREQUAL);
    SetRenderState(D3DRS_STENCILENABLE, TRUE);
    SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    SetRenderState(D3DRS_STENCILREF, 255);
    SetRenderState(D3DRS_STENCILMASK, 255);
    SetRenderState(D3DRS_STENCILWRITEMASK, 255);
    SetCullMode(pass == 0 ? 1 : 2);
    SetRenderState(D3DRS_STENCILPASS, pass == 0 ? D3DSTENCILOP_INCR : D3DSTENCILOP_DECR);
    SetStageOp(0, D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_CURRENT);
    DisableStage(1);
}

void DrawPass(pcRedShader* shader, DrawRecord* record, uint32_t) {
    SetVertexDeclaration(static_cast<pcStencilShadowShader*>(shader)->format_);
    record->primitive->Draw();
}

}  // namespace

void pcStencilShadowShader::FillTables(ShaderPathTables& tables) {
    tables.chooseTechnique[0] = &ChooseTechnique;
    tables.beginPass[0] = &BeginPass;
    tables.drawPass[0] = &DrawPass;
}

void pcStencilShadowShader::Setup(const ShaderCreateArgs& args) {
    volumeKind_ = (args.vertexFormat & 0x800) != 0 ? 2 : 1;
    format_ = GetVertexFormat(args.vertexFormat, args.vertexFormat);
}
