#include "Graphics/PC/shaders/pcFilterCopyShader.h"

#include <algorithm>
#include <cmath>

#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/ShaderStatesLocal.h"

using namespace shader_states_detail;

namespace {

// Direct3D 9 caps bits no device of this platform reports.
constexpr DWORD kPerStageConstantCaps = 0x8000;     // D3DPMISCCAPS_PERSTAGECONSTANT
constexpr DWORD kMultiplyAddCaps = 0x1000000;       // D3DTEXOPCAPS_MULTIPLYADD

uint32_t s_tapsPerDraw = 1;

pcFilterCopyShader* Self(pcRedShader* shader) { return static_cast<pcFilterCopyShader*>(shader); }

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// The weight as a byte (fraction dropped) in all four bytes.
DWORD WeightWord(float weight) {
    const DWORD b = static_cast<DWORD>(std::clamp(weight, 0.0f, 1.0f) * 255.0f);
    return b * 0x01010101u;
}

// An offset in texels of the source as a texture-coordinate shift.
void TexelShift(const pcFilterCopyShader* self, const FilterTap& tap, float* u, float* v) {
    const RedTexture* s = self->source_;
    *u = s != nullptr && s->width != 0 ? tap.offsetX / static_cast<float>(s->width) : 0.0f;
    *v = s != nullptr && s->height != 0 ? tap.offsetY / static_cast<float>(s->height) : 0.0f;
}

void BeginPassCommon() {
    SetCullMode(0);
    SetRenderState(D3DRS_FOGENABLE, FALSE);
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    SetTransform(D3DTS_VIEW, Matrix4::Identity());
    SetTransform(D3DTS_PROJECTION, Matrix4::Identity());
}

// ---- level 0 ----

uint32_t ChooseTechnique0(pcRedShader* shader, DrawRecord*) {
    Self(shader)->nextTap_ = 0;
    return 0;
}

void BeginPass0(pcRedShader*, uint32_t, uint32_t) {
    BeginPassCommon();
    const uint32_t n = s_tapsPerDraw;
    SetCopySamplers(n);
    const DWORD factor = n == 1 ? D3DTA_TFACTOR : D3DTA_CONSTANT;
    SetStageOp(0, D3DTOP_MODULATE, D3DTA_TEXTURE, factor);
    if (n == 1) {
        DisableStage(1);
        return;
    }
    SetTextureStageState(1, D3DTSS_COLORARG0, D3DTA_CURRENT);
    SetTextureStageState(1, D3DTSS_ALPHAARG0, D3DTA_CURRENT);
    SetStageOp(1, D3DTOP_MULTIPLYADD, D3DTA_TEXTURE, D3DTA_CONSTANT);
    if (GetDeviceCaps().MaxTextureBlendStages > 2) DisableStage(2);
}

void DrawPass0(pcRedShader* shader, DrawRecord* r, uint32_t) {
    pcFilterCopyShader* self = Self(shader);
    const uint32_t n = s_tapsPerDraw;
    TargetScope scope(self->target_);
    SetVertexDeclaration(self->format_);
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    while (self->nextTap_ < self->tapCount_) {
        for (DWORD i = 0; i < n; ++i) {
            DWORD word = 0;
            if (self->nextTap_ < self->tapCount_) {
                const FilterTap& tap = self->taps_[self->nextTap_++];
                SetTexture(i, self->source_);
                word = WeightWord(tap.weight);
                Matrix4 m = Matrix4::Identity();
                TexelShift(self, tap, &m.m[2][0], &m.m[2][1]);
                SetTextureStageState(i, D3DTSS_TEXCOORDINDEX, 0);
                SetTextureStageState(i, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
                SetTextureTransform(i, &m);
            } else {
                SetTexture(i, nullptr);
            }
            if (n == 1) SetRenderState(D3DRS_TEXTUREFACTOR, word);
            else SetTextureStageState(i, D3DTSS_CONSTANT, word);
        }
        r->primitive->Draw();
        SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);   // the later draws add
    }
}

// ---- level 1 ----

uint32_t ChooseTechnique1(pcRedShader* shader, DrawRecord*) {
    pcFilterCopyShader* self = Self(shader);
    self->nextTap_ = 0;
    return self->tapCount_ > 4 ? (self->tapCount_ & 3) : 0;
}

void BeginPass1(pcRedShader*, uint32_t, uint32_t) {
    BeginPassCommon();
    SetCopySamplers(4);
}

void DrawPass1(pcRedShader* shader, DrawRecord* r, uint32_t pass) {
    pcFilterCopyShader* self = Self(shader);
    TargetScope scope(self->target_);
    SetVertexDeclaration(self->format_);
    SetRenderState(D3DRS_ALPHABLENDENABLE, pass > 0 ? TRUE : FALSE);
    if (self->nextTap_ >= self->tapCount_) return;
    // Batches of four; fewer than four left wait for the technique's next pass.
    do {
        float weights[16] = {};
        float* shifts = WriteConstants(40, 4);
        for (DWORD i = 0; i < 4; ++i) {
            float* c = shifts + i * 4;
            c[0] = c[1] = c[2] = c[3] = 0.0f;
            if (self->nextTap_ < self->tapCount_) {
                const FilterTap& tap = self->taps_[self->nextTap_++];
                SetTexture(i, self->source_);
                for (DWORD k = 0; k < 4; ++k) weights[i * 4 + k] = tap.weight;
                TexelShift(self, tap, &c[0], &c[1]);
            } else {
                SetTexture(i, nullptr);
            }
        }
        SetPixelConstants(0, weights, 4);
        UploadVertexShaderConstants();
        r->primitive->Draw();
        SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    } while (self->tapCount_ - self->nextTap_ >= 4);
}

}  // namespace

void pcFilterCopyShader::FillTables(ShaderPathTables& tables) {
    tables.chooseTechnique[0] = &ChooseTechnique0;
    tables.beginPass[0] = &BeginPass0;
    tables.drawPass[0] = &DrawPass0;
    tables.chooseTechnique[1] = &ChooseTechnique1;
    tables.beginPass[1] = &BeginPass1;
    tables.drawPass[1] = &DrawPass1;
}

void pcFilterCopyShader::Setup(const ShaderCreateArgs& args) { format_ = GetVertexFormat(args.vertexFormat, args.vertexFormat); }

void pcFilterCopyShader::ResetStatics() {
    const D3DCAPS9& caps = GetDeviceCaps();
    s_tapsPerDraw = 1;
    if ((caps.PrimitiveMiscCaps & kPerStageConstantCaps) != 0 && (caps.TextureOpCaps & kMultiplyAddCaps) != 0)
        s_tapsPerDraw = std::clamp<uint32_t>(caps.MaxSimultaneousTextures, 1, 2);
}

uint32_t pcFilterCopyShader::TapsPerDraw() { return s_tapsPerDraw; }

void pcFilterCopyShader::SetFilterTarget(RedTexture* source, RedTexture* target) {
    source_ = source;
    target_ = target;
}

void pcFilterCopyShader::SetFilterTaps(int32_t count, const FilterTap* taps) {
    tapCount_ = taps != nullptr ? static_cast<uint32_t>(std::clamp(count, 0, kMaxTaps)) : 0;
    for (uint32_t i = 0; i < tapCount_; ++i)
        taps_[i] = {Finite(taps[i].weight), Finite(taps[i].offsetX), Finite(taps[i].offsetY)};
}
