/*
 * Lays a 4 x 4 grid of vertices over a rectangle and draws its nine cells as one indexed strip.
 * SetRect writes the positions and SetTexCoords the texture coordinates of the same 16 vertices,
 * so either may be called without disturbing the other. SetTexture makes the shader instance on
 * first use and keeps the texture hash in it; Render returns at once while there is none.
 */
#include "Graphics/interface/RedBorderElement.h"

#include <cmath>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/shaders/pcInterfaceShader.h"

namespace {

float Round(float x) { return std::floor(x + 0.5f); }

// Three rows of quads joined by degenerate triangles.
constexpr uint16_t kIndices[RedBorderElement::kIndexCount] = {0, 4, 1, 5, 2, 6,  3,  7,  7,  4,  4,  8,  5,  9,
                                                              6, 10, 7, 11, 11, 8, 8, 12, 9, 13, 10, 14, 11, 15};

}  // namespace

// With zero borders the inner texture columns and rows coincide with the outer ones, so the whole
// image falls on the centre cell until SetTexCoords gives borders.
RedBorderElement::RedBorderElement() { SetTexCoords(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0); }

RedBorderElement::RedBorderElement(const char* name) : RedInterfaceElement(name) {
    SetTexCoords(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0);
}

RedBorderElement::~RedBorderElement() { ReleaseInterfaceShader(shader_); }

// Each row takes 8 indices, such as 0 4 1 5 2 6 3 7, and each of the two joins adds 2, such as 7
// 4: 3 x 8 + 2 x 2 = 28. A row and its join make 10, an even count, so every row starts with the
// same winding.
const uint16_t* RedBorderElement::Indices() { return kIndices; }

void RedBorderElement::CreateHotSpot(float m) {
    CreateHotSpotRect(rect_[0] - m, rect_[2] - m, rect_[1] + m, rect_[3] + m);
}

void RedBorderElement::ReleaseResources() { ReleaseInterfaceShader(shader_); }

void RedBorderElement::CreateShadingState() {
    if (shader_ == nullptr) shader_ = CreateInterfaceShaderInstance(kInterfaceFormatTextured, 2);
}

void RedBorderElement::Render(const Matrix4& world, uint32_t colour) {
    if (shader_ == nullptr) return;
    PreRender();
    SetInterfaceBlend(shader_, blendMode_, style_);
    SubmitInterfacePrimitive(D3DPT_TRIANGLESTRIP, kInterfaceFormatTextured, vertices_, 16, sizeof(InterfaceVertex),
                             kIndices, kIndexCount, shader_, world, colour);
}

void RedBorderElement::SetSizeAligned(float w, float h, int hAlign, int vAlign, float borderX, float borderY) {
    float left, right, top, bottom;
    AlignedSpan(w, hAlign, &left, &right);
    AlignedSpan(h, vAlign, &top, &bottom);
    SetRect(left, top, right, bottom, borderX, borderY);
}

void RedBorderElement::SetRect(float left, float top, float right, float bottom, float borderX, float borderY) {
    rect_[0] = left;
    rect_[1] = right;
    rect_[2] = top;
    rect_[3] = bottom;
    borderX_ = borderX;
    borderY_ = borderY;
    const float l = Round(left), t = Round(top), r = Round(right), b = Round(bottom);
    const float bx = Round(borderX), by = Round(borderY);
    // Edges and borders are rounded apart, so the corners are whole units wide: left 10.4, right
    // 90.2 and border 7.6 give 10, 18, 82, 90. The lines stay in order only while twice the border
    // fits in the side.
    const float columns[4] = {l, l + bx, r - bx, r}, rows[4] = {t, t + by, b - by, b};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            InterfaceVertex& v = vertices_[4 * i + j];
            v.x = columns[j];
            v.y = rows[i];
            v.z = 0.0f;
        }
}

void RedBorderElement::GetRect(float* left, float* top, float* right, float* bottom, float* borderX,
                               float* borderY) const {
    *left = rect_[0];
    *top = rect_[2];
    *right = rect_[1];
    *bottom = rect_[3];
    *borderX = borderX_;
    *borderY = borderY_;
}

void RedBorderElement::SetTexCoords(float uL, float vT, float uR, float vB, float borderU, float borderV, int) {
    const float columns[4] = {uL, uL + borderU, uR - borderU, uR}, rows[4] = {vT, vT + borderV, vB - borderV, vB};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            InterfaceVertex& v = vertices_[4 * i + j];
            v.u = columns[j];
            v.v = rows[i];
        }
}

// Only the vertices hold these values: the borders are differences between neighbouring vertices,
// so they may come back with a small rounding error.
void RedBorderElement::GetTexCoords(float* uL, float* vT, float* uR, float* vB, float* borderU,
                                    float* borderV) const {
    *uL = vertices_[0].u;
    *vT = vertices_[0].v;
    *uR = vertices_[3].u;
    *vB = vertices_[12].v;
    *borderU = vertices_[1].u - vertices_[0].u;
    *borderV = vertices_[4].v - vertices_[0].v;
}

void RedBorderElement::SetTexture(uint32_t textureHash) {
    CreateShadingState();
    if (shader_ != nullptr) shader_->texture0_ = textureHash;
}

uint32_t RedBorderElement::GetTextureHash() const { return shader_ != nullptr ? shader_->texture0_ : 0; }

RedTexture* RedBorderElement::GetTexture() const { return FindInterfaceTexture(GetTextureHash()); }
