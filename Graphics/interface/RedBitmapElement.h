// RedBitmapElement: a textured rectangle of the interface tree, drawn through
// an "interface" shader instance of its own (the texture times the element
// colour, or the colour alone without a texture) as one 4-vertex strip per
// frame, submitted for immediate drawing.
//
//   RedBitmapElement icon;
//   icon.SetTexture(HashName("mousecursor"));     // makes the shader instance
//   icon.SetSizeAligned(32, 32, 0, 0);            // rect (0, 0)-(32, 32)
//   icon.SetTexCoords(0, 0, 1, 1, false);
//   icon.SetRenderMode(1);                        // additive
//   icon.SetPositionXY(x, y);
//
// Rectangles are passed left, top, right, bottom; vertex positions are rounded
// to whole units when the rectangle changes. ReleaseResources drops the shader
// instance: the element then draws nothing until a texture is set again.
// Main thread only.
#pragma once

#include "Graphics/interface/InterfaceDrawing.h"
#include "Graphics/interface/RedInterfaceElement.h"

struct RedTexture;

class RedBitmapElement : public RedInterfaceElement {
public:
    RedBitmapElement();
    explicit RedBitmapElement(const char* name);
    ~RedBitmapElement() override;

    void SetRenderMode(int mode) override { blendMode_ = mode; }
    int GetRenderMode() const override { return blendMode_; }
    bool IsBitmap() const override { return true; }
    // The hot spot covers the rect grown by m on every side.
    void CreateHotSpot(float m) override;
    void ReleaseResources() override;
    void Render(const Matrix4& world, uint32_t colour) override;

    // Makes the shader instance (mode 2) when absent.
    virtual void CreateShadingState();
    // hAlign / vAlign 0: from 0, 1: centred, 2: ending at 0 (other values: empty).
    virtual void SetSizeAligned(float w, float h, int hAlign, int vAlign);
    virtual void SetRect(float left, float top, float right, float bottom);
    virtual void SetTexture(uint32_t textureHash);
    // Called at the start of every draw (a HUD bar kind uses it).
    virtual void PreRender() {}

    // Flipped mirrors the image across the bottom-left to top-right diagonal.
    void SetTexCoords(float uL, float vT, float uR, float vB, bool flipped);
    // The top-left and bottom-right pairs as stored: u, v, u, v.
    void GetTexCoords(float* uL, float* vT, float* uR, float* vB) const;
    void GetRect(float* left, float* top, float* right, float* bottom) const;
    // Vertex positions only, rounded to whole units.
    void SetVertexRect(float left, float top, float right, float bottom);
    // The texture record of the shader's texture (null without a shader or when not loaded).
    RedTexture* GetTexture() const;
    uint32_t GetTextureHash() const;
    void SetTextureRecord(const RedTexture* record);
    void SetStyle(int style) { style_ = style; }
    int GetStyle() const { return style_; }

    // Top-left, bottom-left, top-right, bottom-right.
    const InterfaceVertex* GetVertices() const { return vertices_; }
    pcInterfaceShader* GetShader() const { return shader_; }

protected:
    // Steps 3 to 5 of a draw: the strip with the instance, blend and shadow set.
    void DrawStrip(pcInterfaceShader* shader, uint32_t format, const Matrix4& world, uint32_t colour);

    int style_ = 0;
    int blendMode_ = 0;
    float rect_[4] = {};   // left, right, top, bottom
    InterfaceVertex vertices_[4] = {};
    pcInterfaceShader* shader_ = nullptr;
};
