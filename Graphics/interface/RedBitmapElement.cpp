/*
 * Keeps one textured quad as four strip vertices and draws it through a shader instance the
 * element owns. SetTexture makes that instance on first use and the texture hash is stored only
 * there, so until then Render draws nothing and GetTextureHash gives 0. Positions and texture
 * coordinates go into the same vertices by separate calls, in either order, since neither touches
 * the other's fields.
 */
#include "Graphics/interface/RedBitmapElement.h"

#include <cmath>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/shaders/pcInterfaceShader.h"
#include "Graphics/interface/ScreenTransform2D.h"

namespace {
// Halves go up: 2.5 gives 3 and -2.5 gives -2, so an edge at a half moves the same way on both
// sides of zero.
float Round(float x) { return std::floor(x + 0.5f); }
}  // namespace

RedBitmapElement::RedBitmapElement() { SetTexCoords(0.0f, 0.0f, 1.0f, 1.0f, false); }

RedBitmapElement::RedBitmapElement(const char* name) : RedInterfaceElement(name) {
    SetTexCoords(0.0f, 0.0f, 1.0f, 1.0f, false);
}

RedBitmapElement::~RedBitmapElement() { ReleaseInterfaceShader(shader_); }

void RedBitmapElement::CreateHotSpot(float m) {
    CreateHotSpotRect(rect_[0] - m, rect_[2] - m, rect_[1] + m, rect_[3] + m);
}

void RedBitmapElement::ReleaseResources() { ReleaseInterfaceShader(shader_); }

void RedBitmapElement::CreateShadingState() {
    if (shader_ == nullptr) shader_ = CreateInterfaceShaderInstance(kInterfaceFormatTextured, 2);
}

void RedBitmapElement::DrawStrip(pcInterfaceShader* shader, uint32_t format, const Matrix4& world, uint32_t colour) {
    SetInterfaceBlend(shader, blendMode_, style_);
    SubmitInterfacePrimitive(D3DPT_TRIANGLESTRIP, format, vertices_, 4, sizeof(InterfaceVertex), nullptr, 0, shader,
                             world, colour);
}

void RedBitmapElement::Render(const Matrix4& world, uint32_t colour) {
    if (shader_ == nullptr) return;
    PreRender();
    DrawStrip(shader_, kInterfaceFormatTextured, world, colour);
}

void RedBitmapElement::SetSizeAligned(float w, float h, int hAlign, int vAlign) {
    float left, right, top, bottom;
    AlignedSpan(w, hAlign, &left, &right);
    AlignedSpan(h, vAlign, &top, &bottom);
    SetRect(left, top, right, bottom);
}

void RedBitmapElement::SetRect(float left, float top, float right, float bottom) {
    // Stored as left, right, top, bottom, unlike the parameter order, and unrounded, so GetRect
    // returns exactly what was set.
    rect_[0] = left;
    rect_[1] = right;
    rect_[2] = top;
    rect_[3] = bottom;
    SetVertexRect(left, top, right, bottom);
}

void RedBitmapElement::GetRect(float* left, float* top, float* right, float* bottom) const {
    *left = rect_[0];
    *top = rect_[2];
    *right = rect_[1];
    *bottom = rect_[3];
}

void RedBitmapElement::SetVertexRect(float left, float top, float right, float bottom) {
    const float l = Round(left), t = Round(top), r = Round(right), b = Round(bottom);
    // A rect from (0.4, 0) to (31.6, 20) puts x at 0, 0, 32, 32 and y at 0, 20, 0, 20.
    const float xs[4] = {l, l, r, r}, ys[4] = {t, b, t, b};
    for (int i = 0; i < 4; ++i) {
        vertices_[i].x = xs[i];
        vertices_[i].y = ys[i];
        vertices_[i].z = 0.0f;
    }
}

void RedBitmapElement::SetTexCoords(float uL, float vT, float uR, float vB, bool flipped) {
    const float us[4] = {uL, uL, uR, uR}, vs[4] = {vT, vB, vT, vB};
    for (int i = 0; i < 4; ++i) {
        vertices_[i].u = us[i];
        vertices_[i].v = vs[i];
    }
    // Only corners 0 and 3 trade places; the other two lie on the mirror line. With 0, 0, 1, 1 the
    // top-left gets (1, 1) and the bottom-right (0, 0), and GetTexCoords then returns 1, 1, 0, 0.
    if (flipped) {
        vertices_[0].u = uR;
        vertices_[0].v = vB;
        vertices_[3].u = uL;
        vertices_[3].v = vT;
    }
}

void RedBitmapElement::GetTexCoords(float* uL, float* vT, float* uR, float* vB) const {
    *uL = vertices_[0].u;
    *vT = vertices_[0].v;
    *uR = vertices_[3].u;
    *vB = vertices_[3].v;
}

void RedBitmapElement::SetTexture(uint32_t textureHash) {
    CreateShadingState();
    if (shader_ != nullptr) shader_->texture0_ = textureHash;
}

uint32_t RedBitmapElement::GetTextureHash() const { return shader_ != nullptr ? shader_->texture0_ : 0; }

RedTexture* RedBitmapElement::GetTexture() const { return FindInterfaceTexture(GetTextureHash()); }

void RedBitmapElement::SetTextureRecord(const RedTexture* record) { SetTexture(record != nullptr ? record->name : 0); }
