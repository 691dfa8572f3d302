#include "Graphics/interface/RedBitmapElement.h"

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/pcInterfaceShader.h"
#include "base/NameHash.h"

namespace {

// Position and one texture-coordinate set.
constexpr uint32_t kQuadFormat = 0x202;

struct QuadVertex {
    float x, y, z;
    float u, v;
};

}  // namespace

RedBitmapElement::~RedBitmapElement() { ReleaseResources(); }

void RedBitmapElement::ReleaseResources() {
    if (quad_ != nullptr) quad_->Release();
    ReleaseShaderInstance(shader_);
    quad_ = nullptr;
    shader_ = nullptr;
}

// The rectangle in the element's pixels (y down) as a strip, queued in the
// interface queue, which keeps submission order.
void RedBitmapElement::Render(const Matrix4& world, uint32_t colour) {
    if (rect_[2] <= 0.0f || rect_[3] <= 0.0f) return;
    if (shader_ == nullptr) {
        shader_ = CreateShaderInstance(HashName(pcInterfaceShader::kTypeName), kQuadFormat, &texture_, 1, 0,
                                       nullptr, nullptr, 32.0f);
        if (shader_ == nullptr) return;
    }
    static_cast<pcInterfaceShader*>(shader_)->texture0_ = texture_;
    if (quad_ == nullptr) {
        quad_ = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, kQuadFormat, sizeof(QuadVertex), 4, 0, true);
        if (quad_ == nullptr) return;
    }
    auto* v = static_cast<QuadVertex*>(quad_->LockVertices());
    if (v == nullptr) return;
    const float x0 = rect_[0], y0 = rect_[1], x1 = rect_[0] + rect_[2], y1 = rect_[1] + rect_[3];
    v[0] = {x0, y0, 0.0f, uv_[0], uv_[1]};
    v[1] = {x1, y0, 0.0f, uv_[2], uv_[1]};
    v[2] = {x0, y1, 0.0f, uv_[0], uv_[3]};
    v[3] = {x1, y1, 0.0f, uv_[2], uv_[3]};
    quad_->UnlockVertices();
    quad_->boundsMin_[0] = x0;
    quad_->boundsMin_[1] = y0;
    quad_->boundsMax_[0] = x1;
    quad_->boundsMax_[1] = y1;
    SubmitPrimitive(quad_, shader_, &world, colour, 0, nullptr, 0, nullptr);
}

void RedBitmapElement::Reset() {
    texture_ = 0;
    uv_[0] = uv_[1] = 0.0f;
    uv_[2] = uv_[3] = 1.0f;
    rect_[0] = rect_[1] = rect_[2] = rect_[3] = 0.0f;
    SetColor(0xFFFFFFFFu);
}

void RedBitmapElement::SetTexture(uint32_t nameHash) { texture_ = nameHash; }

void RedBitmapElement::SetTextureCoordinates(float u0, float v0, float u1, float v1) {
    uv_[0] = u0;
    uv_[1] = v0;
    uv_[2] = u1;
    uv_[3] = v1;
}

void RedBitmapElement::SetRectangle(float x, float y, float width, float height) {
    rect_[0] = x;
    rect_[1] = y;
    rect_[2] = width;
    rect_[3] = height;
}
