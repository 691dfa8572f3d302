/*
 * Draws particle batches as blended geometry, either plainly textured or, with screen projection
 * on, showing a displaced copy of the screen. ChooseTechnique reads that switch from the instance,
 * the begin functions set the state of the pass, and the draw functions apply the material flags,
 * textures and draw colour. For screen projection the begin function also stores a view-to-texture
 * matrix in the shared Statics, which the draw function combines with the record's world matrix. A
 * draw therefore depends on the begin function of its own level having run last, since both levels
 * write the same matrix with different biases.
 */
#include "Graphics/PC/shaders/pcParticleShader.h"

#include "Graphics/PC/CameraView.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/ShaderStatesLocal.h"
#include "base/VectorMath.h"

using namespace shader_states_detail;

namespace {

constexpr uint32_t kAlphaTested = 0x2;
constexpr uint32_t kAdditive = 0x40;
// Two bits, tested with != 0, so either one makes the material translucent.
constexpr uint32_t kTranslucent = 0x44;
constexpr uint32_t kDepthWrite = 0x40000;

// Screen projection: view x projection x bias (the bias maps clip space to texture space).
struct Statics {
    Matrix4 screenProjection = Matrix4::Identity();
    // Clip (x, y, z, w) becomes (0.5x + 0.5w, 0.5w - 0.5y, w, w). The third component must be w
    // because level 0 divides by it: x = 1, y = 1, w = 2 gives (1.5, 0.5, 2) and then the texture
    // point (0.75, 0.25).
    Matrix4 bias0 = Matrix4::FromRows(Vector4(0.5f, 0, 0, 0), Vector4(0, -0.5f, 0, 0), Vector4(0, 0, 0, 0),
                                      Vector4(0.5f, 0.5f, 1, 1));
    // Unlike bias0 this keeps the sign of y and leaves w in the fourth component only, so the two
    // matrices cannot be exchanged.
    Matrix4 bias1 = Matrix4::FromRows(Vector4(0.5f, 0, 0, 0), Vector4(0, 0.5f, 0, 0), Vector4(0, 0, 0.5f, 0),
                                      Vector4(0.5f, 0.5f, 0, 1));
};

Statics& S() {
    static Statics s_statics;
    return s_statics;
}

pcParticleShader* Self(pcRedShader* shader) { return static_cast<pcParticleShader*>(shader); }

RedTexture* TextureOf(uint32_t hash) { return hash != 0 ? RedTexture::Find(hash) : nullptr; }

Matrix4 WithoutTranslation(Matrix4 m) {
    m.m[3][0] = m.m[3][1] = m.m[3][2] = 0.0f;
    return m;
}

Matrix4 Inverse(const Matrix4& m) {
    Matrix4 out = Matrix4::Identity();
    // D3DXMatrixInverse returns null for a singular matrix, for example a world matrix scaled to
    // zero; identity then stands in.
    return D3DXMatrixInverse(&out, nullptr, &m) != nullptr ? out : Matrix4::Identity();
}

void SetTranslucentBlend(uint32_t flags) {
    // Additive wins over ordinary blending: 0x44 contains 0x40 and adds, while 0x4 alone blends by
    // inverse source alpha. The fog mode has to follow the blend, since a fog colour mixed into an
    // additive particle would be added to the screen as light.
    if ((flags & kAdditive) != 0) {
        SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        SetFogColorMode(1);
    } else {
        SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        SetFogColorMode(0);
    }
}

uint32_t ChooseTechnique(pcRedShader* shader, DrawRecord*) { return Self(shader)->screenProjection_ != 0 ? 1 : 0; }

// ---- level 0 ----

void BeginPass0(pcRedShader*, uint32_t technique, uint32_t) {
    SetColourVertexMaterial();
    SetCullMode(0);
    // Red, green and blue only: the destination alpha, which carries the far fade, stays as it
    // was.
    SetRenderState(D3DRS_COLORWRITEENABLE, 7);
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    SetSampler(0, D3DTADDRESS_WRAP, D3DTEXF_LINEAR);
    if (technique == 0) {
        SetStageOp(0, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE);
        SetStageOp(1, D3DTOP_MODULATE, D3DTA_CURRENT, D3DTA_TFACTOR);
        DisableStage(2);
        return;
    }
    Statics& s = S();
    s.screenProjection = GetRenderViewMatrix() * GetRenderProjectionMatrix() * s.bias0;
    SetSampler(1, D3DTADDRESS_CLAMP, D3DTEXF_LINEAR);
    // Three coordinates are produced and the first two are divided by the third, which is where
    // bias0 puts w.
    SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3 | D3DTTFF_PROJECTED);
    SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
    // The normal holds a position here, so its length matters: normalising would turn (3, 4, 0)
    // into (0.6, 0.8, 0).
    SetRenderState(D3DRS_NORMALIZENORMALS, FALSE);
    // Colour and alpha take different routes. The particle texture supplies only alpha, as the
    // shape of the distortion, while the colour is diffuse times draw colour times the screen copy
    // from stage 1.
    SetStageOps(0, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TFACTOR, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE);
    SetStageOps(1, D3DTOP_MODULATE, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTOP_MODULATE, D3DTA_CURRENT, D3DTA_TFACTOR);
    DisableStage(2);
}

void DrawPass0(pcRedShader* shader, DrawRecord* r, uint32_t) {
    pcParticleShader* self = Self(shader);
    const uint32_t flags = self->materialFlags_;
    SetTranslucentBlend(flags);
    // The test is "greater", so an alpha-tested material keeps alpha 128 and above, and the others
    // drop only 0 and 1.
    SetRenderState(D3DRS_ALPHAREF, (flags & kAlphaTested) != 0 ? 127 : 1);
    SetRenderState(D3DRS_ZWRITEENABLE, (flags & kDepthWrite) != 0 ? TRUE : FALSE);
    SetTexture(0, TextureOf(self->texture_));
    if (r->technique == 1) {
        // The vertex normal carries a world point: camera space back to world, then to the screen copy.
        const Matrix4 world = r->world != nullptr ? *r->world : Matrix4::Identity();
        // The device rotates normals into camera space but never translates them, so both inverses
        // lose their translation before they undo that step. The full world matrix then places the
        // point, translation included.
        const Matrix4 m = WithoutTranslation(Inverse(GetRenderViewMatrix())) * WithoutTranslation(Inverse(world)) *
                          world * S().screenProjection;
        SetTextureTransform(1, &m);
        SetTexture(1, self->screenTexture_);
    }
    SetRenderState(D3DRS_TEXTUREFACTOR, r->colour);
    SetVertexDeclaration(self->format_);
    r->primitive->Draw();
}

// ---- level 1 ----

void BeginPass1(pcRedShader* shader, uint32_t, uint32_t) {
    SetCullMode(0);
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    SetRenderState(D3DRS_ALPHAREF, 1);
    SetSampler(0, D3DTADDRESS_WRAP, D3DTEXF_LINEAR);
    // Without screen projection stage 1 is not sampled, so its sampler and the shared matrix are
    // left alone.
    if (Self(shader)->screenProjection_ == 0) return;
    Statics& s = S();
    const CameraView* view = GetCurrentView();
    const Matrix4 cameraView = view != nullptr ? view->view_ : Matrix4::Identity();
    s.screenProjection = cameraView * GetRenderProjectionMatrix() * s.bias1;
    SetSampler(1, D3DTADDRESS_CLAMP, D3DTEXF_LINEAR);
    SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_PROJECTED);
}

void DrawPass1(pcRedShader* shader, DrawRecord* r, uint32_t) {
    pcParticleShader* self = Self(shader);
    const uint32_t flags = self->materialFlags_;
    if (self->alphaOnly_ != 0) {
        // With a source factor of zero the destination alpha is only scaled by one minus the
        // source alpha: 1.0 under a particle of alpha 0.25 becomes 0.75. Mask 8 keeps the colour
        // untouched.
        SetRenderState(D3DRS_COLORWRITEENABLE, 8);
        SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
        SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    } else {
        SetRenderState(D3DRS_COLORWRITEENABLE, 7);
        SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        SetTranslucentBlend(flags);
    }
    SetRenderState(D3DRS_ALPHATESTENABLE, (flags & kAlphaTested) != 0 ? TRUE : FALSE);
    SetRenderState(D3DRS_ZWRITEENABLE, (flags & kDepthWrite) != 0 ? TRUE : FALSE);
    // Fade over the depth range 4..14 in front of what is drawn.
    const float a = self->depthFade_ != 0 ? 1.0f / (14.0f - 4.0f) : 0.0f;
    // As a line a * depth + b this gives 0 at depth 4, 0.5 at 9 and 1 at 14. With the fade off, a
    // = 0 and b = 1 yield 1 at every depth.
    const float b = self->depthFade_ != 0 ? -4.0f / (14.0f - 4.0f) : 1.0f;
    WriteColourConstant(39, r->colour);
    WriteConstant(40, a, b, 0, 0);
    WriteConstant(41, self->sizeScale_, self->sizeScale_, 0, 0);
    SetTexture(0, TextureOf(self->texture_));
    if (self->screenProjection_ != 0) {
        SetRenderState(D3DRS_FOGENABLE, FALSE);
        const Matrix4 world = r->world != nullptr ? *r->world : Matrix4::Identity();
        const Matrix4 m = world * S().screenProjection;
        // Each register receives one column of the matrix, so a dot product with the position
        // yields one output component.
        for (int row = 0; row < 4; ++row) WriteConstant(42 + row, m.m[0][row], m.m[1][row], m.m[2][row], m.m[3][row]);
        SetTexture(1, self->screenTexture_);
    }
    // Must follow all the constant writes above and precede the draw, which would otherwise use
    // the values of an earlier record.
    UploadVertexShaderConstants();
    SetVertexDeclaration(self->format_);
    r->primitive->Draw();
}

}  // namespace

void pcParticleShader::FillTables(ShaderPathTables& tables) {
    tables.chooseTechnique[0] = tables.chooseTechnique[1] = &ChooseTechnique;
    tables.beginPass[0] = &BeginPass0;
    tables.drawPass[0] = &DrawPass0;
    tables.beginPass[1] = &BeginPass1;
    tables.drawPass[1] = &DrawPass1;
}

void pcParticleShader::Setup(const ShaderCreateArgs& args) {
    texture_ = args.textures != nullptr && args.textureCount >= 1 ? args.textures[0] : 0;
    materialFlags_ = args.materialFlags;
    // The optional modes start switched off; whoever creates the instance turns them on
    // afterwards, so a repeated Setup also resets them.
    depthFade_ = 0;
    sizeScale_ = 1.0f;
    spareFloat_ = 1.0f;
    spareWord_ = 0;
    screenProjection_ = 0;
    screenTexture_ = nullptr;
    alphaOnly_ = 0;
    format_ = GetVertexFormat(args.vertexFormat, args.vertexFormat);
}

uint32_t pcParticleShader::GetDrawQueue(const DrawRecord& record) {
    // The draw colour can make an opaque material translucent: 0x80FFFFFF has alpha 128 and goes
    // to queue 16, while 0xFFFFFFFF stays in queue 1 unless the material flags say otherwise.
    return (materialFlags_ & kTranslucent) != 0 || (record.colour >> 24) < 255 ? 16 : 1;
}
