// RedMaskedBitmapElement: a bitmap with a second, masking texture. Its mask
// instance (mode 0, two coordinate sets) draws the texture times the mask;
// without a mask texture it draws exactly as a plain bitmap.
//
//   RedMaskedBitmapElement bar;
//   bar.SetTexture(HashName("hud_bar"));
//   bar.SetMaskTexture(HashName("hud_bar_mask"));
//   bar.SetMaskTexCoords(0, 0.5f, 0, 1);          // uL, uR, vT, vB
//
// Main thread only.
#pragma once

#include "Graphics/interface/RedBitmapElement.h"

class RedMaskedBitmapElement : public RedBitmapElement {
public:
    RedMaskedBitmapElement();
    explicit RedMaskedBitmapElement(const char* name);
    ~RedMaskedBitmapElement() override;

    bool IsMaskedBitmap() const override { return true; }
    void ReleaseResources() override;
    void Render(const Matrix4& world, uint32_t colour) override;
    // The plain instance, then the mask instance.
    void CreateShadingState() override;
    // The plain texture, and the mask instance's first texture.
    void SetTexture(uint32_t textureHash) override;

    void SetMaskTexCoords(float uL, float uR, float vT, float vB);
    void GetMaskTexCoords(float* uL, float* uR, float* vT, float* vB) const;
    void SetMaskTexture(uint32_t textureHash);
    RedTexture* GetMaskTexture() const;
    pcInterfaceShader* GetMaskShader() const { return maskShader_; }

private:
    pcInterfaceShader* maskShader_ = nullptr;
};
