// Stand-in for the level-scoped hooks of the scene renderer until that subsystem is built: each hook does nothing; debug texts are kept and debug shapes counted, not drawn.
#include "Graphics/scene/SceneLevelServices.h"

#include <cstdarg>
#include <cstdio>

namespace {
constexpr int kMaxTexts = 256;
RedDebug::Text s_texts[kMaxTexts];
int s_textCount = 0;
int s_shapeCount = 0;
}  // namespace

void CreateDropShadowRenderable() {}
void DestroyDropShadowRenderable() {}
void ActivateDebugRenderable() {}
void ClearDebugTexts() { s_textCount = 0; }
void SetupShadowProxies() {}
void ClearShadowProxies() {}
void UpdateTerrainDetail() {}
void ResetTerrain() {}
void ResolveDirectionalLightRegions() {}
void RefreshSceneSkinning() {}

void RedDebug::Reset() {
    s_textCount = 0;
    s_shapeCount = 0;
}

void RedDebug::DrawSphere(const Vector3&, float, uint32_t) { ++s_shapeCount; }
void RedDebug::DrawBox(const Matrix4&, const Vector3&, uint32_t) { ++s_shapeCount; }
void RedDebug::DrawCapsule(const Matrix4&, float, float, uint32_t) { ++s_shapeCount; }
int RedDebug::GetShapeCount() { return s_shapeCount; }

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
