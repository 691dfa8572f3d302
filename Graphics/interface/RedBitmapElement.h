// RedBitmapElement: a textured quad (texture by NameHash, texture
// coordinates, a rectangle in the element's pixels), drawn through an
// "Interface" shader instance of its own (mode 2: the texture times the
// element colour, or the colour alone without a texture). The shader and the
// quad's primitive are made at the first draw and go with ReleaseResources.
//
//   RedBitmapElement cursor;
//   cursor.SetTexture(HashName("mousecursor"));
//   cursor.SetTextureCoordinates(0, 0, 1, 1);
//   cursor.SetRectangle(0, 0, 32, 32);
//   cursor.SetPosition(x, y);
//
// Main thread only.
#pragma once

#include "Graphics/interface/RedInterfaceElement.h"

class pcRedPrimitive;
class pcRedShader;

class RedBitmapElement : public RedInterfaceElement {
public:
    RedBitmapElement() = default;
    explicit RedBitmapElement(const char* name) : RedInterfaceElement(name) {}
    ~RedBitmapElement() override;

    bool IsBitmap() const override { return true; }
    void ReleaseResources() override;
    void Render(const Matrix4& world, uint32_t colour) override;

    // No texture, coordinates (0, 0)-(1, 1), an empty rectangle, opaque white.
    void Reset();
    void SetTexture(uint32_t nameHash);
    void SetTextureCoordinates(float u0, float v0, float u1, float v1);
    void SetRectangle(float x, float y, float width, float height);
    void SetPosition(float x, float y) { SetPositionXY(x, y); }

    uint32_t GetTexture() const { return texture_; }
    const float* GetTextureCoordinates() const { return uv_; }
    const float* GetRectangle() const { return rect_; }

private:
    uint32_t texture_ = 0;
    float uv_[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    float rect_[4] = {};
    pcRedShader* shader_ = nullptr;
    pcRedPrimitive* quad_ = nullptr;
};
