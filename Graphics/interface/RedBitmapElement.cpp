#include "Graphics/interface/RedBitmapElement.h"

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
