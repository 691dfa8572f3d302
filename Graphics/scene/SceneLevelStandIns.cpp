// Stand-in for the level-scoped hooks of the scene renderer until that subsystem is built: each hook does nothing; debug texts and shapes are kept, not drawn.
#include "Graphics/scene/SceneLevelServices.h"

#include <cstdarg>
#include <cstdio>

namespace {
constexpr int kMaxTexts = 256;
RedDebug::Text s_texts[kMaxTexts];
int s_textCount = 0;
int s_shapeCount = 0;
RedDebug::Shape s_shapes[kMaxTexts];

void KeepShape(const RedDebug::Shape& shape) {
    if (s_shapeCount < kMaxTexts) s_shapes[s_shapeCount] = shape;
    ++s_shapeCount;
}
}  // namespace

void CreateDropShadowRenderable() {}
void DestroyDropShadowRenderable() {}
void ActivateDebugRenderable() {}
void ClearDebugTexts() { s_textCount = 0; }
void SetupShadowProxies() {}
void ClearShadowProxies() {}
void RefreshSceneSkinning() {}

void RedDebug::Reset() {
    s_textCount = 0;
    s_shapeCount = 0;
}

void RedDebug::DrawSphere(const Vector3& centre, float radius, uint32_t color) {
    KeepShape({Shape::kSphere, color, Matrix4::Identity(), centre, {radius}});
}
void RedDebug::DrawBox(const Matrix4& frame, const Vector3& half, uint32_t color) {
    KeepShape({Shape::kBox, color, frame, {}, {half.x, half.y, half.z}});
}
void RedDebug::DrawCapsule(const Matrix4& frame, float halfHeight, float radius, uint32_t color) {
    KeepShape({Shape::kCapsule, color, frame, {}, {halfHeight, radius}});
}
void RedDebug::DrawOrientedBox(const float box[6], const Matrix4& m, uint32_t color) {
    KeepShape({Shape::kOrientedBox, color, m, {}, {box[0], box[1], box[2], box[3], box[4], box[5]}});
}
void RedDebug::DrawCylinder(const Matrix4& m, float height, float r0, float r1, uint32_t color) {
    KeepShape({Shape::kCylinder, color, m, {}, {height, r0, r1}});
}
int RedDebug::GetShapeCount() { return s_shapeCount; }
const RedDebug::Shape* RedDebug::GetShape(int index) {
    return index >= 0 && index < s_shapeCount && index < kMaxTexts ? &s_shapes[index] : nullptr;
}

void RedDebug::Printf3D(const Vector3& position, uint32_t color, const char* format, ...) {
    if (s_textCount >= kMaxTexts) return;
    Text& t = s_texts[s_textCount++];
    t.position = position;
    t.color = color;
    va_list args;
    va_start(args, format);
    std::vsnprintf(t.text, sizeof t.text, format, args);
    va_end(args);
}

int RedDebug::GetTextCount() { return s_textCount; }
const RedDebug::Text* RedDebug::GetText(int index) { return index >= 0 && index < s_textCount ? &s_texts[index] : nullptr; }
