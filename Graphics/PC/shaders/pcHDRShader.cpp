#include "Graphics/PC/shaders/pcHDRShader.h"

#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/ShaderStatesLocal.h"
#include "base/NameHash.h"

using namespace shader_states_detail;

namespace {

constexpr DWORD kStages = 4;

pcHDRShader* Self(pcRedShader* shader) { return static_cast<pcHDRShader*>(shader); }

// 1 / n, 0 for an empty size.
float Reciprocal(uint32_t n) { return n != 0 ? 1.0f / static_cast<float>(n) : 0.0f; }

uint32_t ChooseTechnique(pcRedShader* shader, DrawRecord*) { return Self(shader)->mode_; }

void Nothing(pcRedShader*, uint32_t, uint32_t) {}
void DrawNothing(pcRedShader*, DrawRecord*, uint32_t) {}

void BeginPass1(pcRedShader*, uint32_t, uint32_t) {
    SetCullMode(0);
    SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    SetRenderState(D3DRS_FOGENABLE, FALSE);
    SetCopySamplers(kStages);
}

void EndPass1(pcRedShader*, uint32_t, uint32_t) {
    SetTextures(0, kStages, nullptr);
}

// A copy of the source into the bound target.
void CopyDraw(const pcHDRShader* self, DrawRecord* r) {
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    SetTextures(0, kStages, self->source_);
    r->primitive->Draw();
}

void DrawPass1(pcRedShader* shader, DrawRecord* r, uint32_t) {
    const pcHDRShader* self = Self(shader);
    SetVertexDeclaration(self->format_);
    const uint32_t ws = self->source_ != nullptr ? self->source_->width : 0;
    const uint32_t hs = self->source_ != nullptr ? self->source_->height : 0;
    UINT wt = 0, ht = 0;
    if (self->target_ != nullptr) {
        wt = self->target_->width;
        ht = self->target_->height;
    } else {
        GetBackBufferSize(&wt, &ht);
    }
    const float rws = Reciprocal(ws), rhs = Reciprocal(hs), rwt = Reciprocal(wt), rht = Reciprocal(ht);
    float* c = WriteConstants(40, 3);
    const float texels[12] = {rws, rhs, 0.0f, 0.0f, rwt, rht, 0.5f * rwt, 0.5f * rht,
                              1.0f, 1.0f, self->spread_ * rws, self->spread_ * rhs};
    for (int i = 0; i < 12; ++i) c[i] = texels[i];
    UploadVertexShaderConstants();
    const float a = self->valueA_, b = self->valueB_;
    const float pixel[12] = {0.3f, 0.59f, 0.11f, a, b, b, b, self->valueC_, 1.0f, 1.0f, 1.0f, b};
    SetPixelConstants(0, pixel, 3);

    if (self->mode_ == pcHDRShader::kModeCombine) {
        // Onto the frame as it is bound: the 2x multiply by white, then the source added by its alpha.
        static const uint32_t s_white = HashName("white");
        SetTexture(0, RedTexture::Find(s_white));
        SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR);
        SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR);
        r->primitive->Draw();
        SetTexture(0, self->source_);
        SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        r->primitive->Draw();
        return;
    }
    if (self->keepTarget_) {
        SetRenderTarget(self->target_, nullptr);
        CopyDraw(self, r);
        return;
    }
    TargetScope scope(self->target_);
    CopyDraw(self, r);
}

}  // namespace

void pcHDRShader::FillTables(ShaderPathTables& tables) {
    tables.chooseTechnique[0] = &ChooseTechnique;
    tables.beginPass[0] = &Nothing;
    tables.endPass[0] = &Nothing;
    tables.drawPass[0] = &DrawNothing;
    tables.chooseTechnique[1] = &ChooseTechnique;
    tables.beginPass[1] = &BeginPass1;
    tables.endPass[1] = &EndPass1;
    tables.drawPass[1] = &DrawPass1;
}

void pcHDRShader::Setup(const ShaderCreateArgs& args) {
    format_ = GetVertexFormat(args.vertexFormat, args.vertexFormat);
    // One begin serves the bright, blur and combine passes; each draw sets its blending itself.
    passesBeginAlike_ = true;
}
