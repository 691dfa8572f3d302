/*
 * Keeps a mask shader instance beside the plain one of the base class and chooses between them at
 * each Render. The instance is made as soon as a setter or CreateShadingState needs it, and each
 * access to its fields checks for null, so if it cannot be made the element still draws as a plain
 * bitmap.
 */
#include "Graphics/interface/RedMaskedBitmapElement.h"

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/shaders/pcInterfaceShader.h"

RedMaskedBitmapElement::RedMaskedBitmapElement() { SetMaskTexCoords(0.0f, 1.0f, 0.0f, 1.0f); }

RedMaskedBitmapElement::RedMaskedBitmapElement(const char* name) : RedBitmapElement(name) {
    SetMaskTexCoords(0.0f, 1.0f, 0.0f, 1.0f);
}

RedMaskedBitmapElement::~RedMaskedBitmapElement() { ReleaseInterfaceShader(maskShader_); }

void RedMaskedBitmapElement::ReleaseResources() {
    RedBitmapElement::ReleaseResources();
    ReleaseInterfaceShader(maskShader_);
}

void RedMaskedBitmapElement::CreateShadingState() {
    RedBitmapElement::CreateShadingState();
    if (maskShader_ == nullptr) maskShader_ = CreateInterfaceShaderInstance(kInterfaceFormatMasked, 0);
}

void RedMaskedBitmapElement::SetTexture(uint32_t textureHash) {
    RedBitmapElement::SetTexture(textureHash);
    // The mask instance is made here even if no mask was set yet, so it already has the texture
    // when SetMaskTexture comes later.
    if (maskShader_ == nullptr) maskShader_ = CreateInterfaceShaderInstance(kInterfaceFormatMasked, 0);
    if (maskShader_ != nullptr) maskShader_->texture0_ = textureHash;
}

void RedMaskedBitmapElement::SetMaskTexture(uint32_t textureHash) {
    if (maskShader_ == nullptr) CreateShadingState();
    if (maskShader_ != nullptr) maskShader_->texture1_ = textureHash;
}

RedTexture* RedMaskedBitmapElement::GetMaskTexture() const {
    return FindInterfaceTexture(maskShader_ != nullptr ? maskShader_->texture1_ : 0);
}

void RedMaskedBitmapElement::SetMaskTexCoords(float uL, float uR, float vT, float vB) {
    // Corners run top left, bottom left, top right, bottom right, so vertices 0 and 3 are opposite
    // and GetMaskTexCoords reads all four values back from them.
    const float us[4] = {uL, uL, uR, uR}, vs[4] = {vT, vB, vT, vB};
    for (int i = 0; i < 4; ++i) {
        vertices_[i].mu = us[i];
        vertices_[i].mv = vs[i];
    }
}

void RedMaskedBitmapElement::GetMaskTexCoords(float* uL, float* uR, float* vT, float* vB) const {
    *uL = vertices_[0].mu;
    *uR = vertices_[3].mu;
    *vT = vertices_[0].mv;
    *vB = vertices_[3].mv;
}

void RedMaskedBitmapElement::Render(const Matrix4& world, uint32_t colour) {
    if (maskShader_ == nullptr || maskShader_->texture1_ == 0) {
        RedBitmapElement::Render(world, colour);
        return;
    }
    DrawStrip(maskShader_, kInterfaceFormatMasked, world, colour);
}
