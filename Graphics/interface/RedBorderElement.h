// RedBorderElement: a rectangle drawn as a nine-part frame of one texture:
// the edges stretch, the corners keep their size (borderX wide at the left
// and right, borderY high at the top and bottom). One strip of 16 vertices
// and 28 indices per frame.
//
//   RedBorderElement frame;
//   frame.SetTexture(HashName("border_blue"));
//   frame.SetRect(0, 0, 100, 60, 8, 8);                 // inner columns 8 and 92, rows 8 and 52
//   frame.SetTexCoords(0, 0, 1, 1, 0.25f, 0.25f, 0);   // texture corners a quarter wide
//
// Main thread only.
#pragma once

#include "Graphics/interface/InterfaceDrawing.h"
#include "Graphics/interface/RedInterfaceElement.h"

struct RedTexture;

class RedBorderElement : public RedInterfaceElement {
public:
    static constexpr uint32_t kIndexCount = 28;

    RedBorderElement();
    explicit RedBorderElement(const char* name);
    ~RedBorderElement() override;

    void SetRenderMode(int mode) override { blendMode_ = mode; }
    int GetRenderMode() const override { return blendMode_; }
    bool IsBorder() const override { return true; }
    void CreateHotSpot(float m) override;
    void ReleaseResources() override;
    void Render(const Matrix4& world, uint32_t colour) override;

    virtual void CreateShadingState();
    virtual void SetSizeAligned(float w, float h, int hAlign, int vAlign, float borderX, float borderY);
    virtual void SetRect(float left, float top, float right, float bottom, float borderX, float borderY);
    virtual void SetTexture(uint32_t textureHash);
    virtual void PreRender() {}

    void GetRect(float* left, float* top, float* right, float* bottom, float* borderX, float* borderY) const;
    // Texture columns uL, uL + borderU, uR - borderU, uR and rows likewise; the flag is ignored.
    void SetTexCoords(float uL, float vT, float uR, float vB, float borderU, float borderV, int flag);
    void GetTexCoords(float* uL, float* vT, float* uR, float* vB, float* borderU, float* borderV) const;
    RedTexture* GetTexture() const;
    uint32_t GetTextureHash() const;
    void SetStyle(int style) { style_ = style; }
    int GetStyle() const { return style_; }

    // Row i, column j at 4 i + j.
    const InterfaceVertex* GetVertices() const { return vertices_; }
    static const uint16_t* Indices();

private:
    int style_ = 0;
    int blendMode_ = 0;
    float rect_[4] = {};   // left, right, top, bottom
    float borderX_ = 0.0f;
    float borderY_ = 0.0f;
    InterfaceVertex vertices_[16] = {};
    pcInterfaceShader* shader_ = nullptr;
};
