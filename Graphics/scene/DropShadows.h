// Drop shadows: up to 32 blob shadows a frame, textured quads lying on a
// plane under soldiers, vehicles and objects, drawn as one triangle strip
// with a "Particle" instance of the texture set last. One renderable exists
// while a level is loaded; the shadow quad renderable draws it into the
// shadow pass (DrawDropShadows).
//
//   CreateDropShadows();                                       // level load
//   AddDropShadow(HashName("player_shadow"), hit, Vector3(0, 0.8f, 0) - 0.2f * L, L, h, 2 * r + h, 2 * r, 0.6f);
//   DrawDropShadows(flags);                                    // the frame's shadow pass
//   DestroyDropShadows();                                      // level unload
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/Renderable.h"
#include "platform/d3d9/D3DXMath.h"

class pcRedShader;

class DropShadowRenderable : public Renderable {
public:
    static constexpr int kMaxShadows = 32;
    // One quad: its corners and its colour (ARGB black with the shadow's alpha).
    struct Record {
        Vector3 corners[4];
        uint32_t colour = 0;
    };
    // What a caster asked for, kept beside its record.
    struct Request {
        Vector3 position, normal, lightDirection;
        float start = 0.0f, end = 0.0f, ignored = 0.0f, alpha = 0.0f;
    };

    DropShadowRenderable();   // layer 3, never activated: drawn through DrawDropShadows
    ~DropShadowRenderable() override;

    // One shadow of the frame (skipped when seen edge-on or when the light
    // runs along the plane's normal); the 33rd and later replace the 32nd.
    void Add(uint32_t texture, const Request& request);
    // The frame's shadows as one strip, then the count returns to 0.
    void Render(uint32_t passFlags) override;

    // The share of its alpha a blob keeps: 1 with stencil shadows (the blobs
    // then write destination alpha only), else the sun's brightness over sun
    // plus ambient.
    static float Darkness();

    void Clear() { count_ = 0; }
    int GetCount() const { return count_; }
    const Record& Get(int i) const { return records_[i]; }
    const Request& GetRequest(int i) const { return requests_[i]; }
    uint32_t GetTexture() const { return texture_; }
    pcRedShader* GetShader() const { return shader_; }

private:
    uint32_t texture_ = 0;
    pcRedShader* shader_ = nullptr;
    Record records_[kMaxShadows];
    Request requests_[kMaxShadows];
    int count_ = 0;
    float cameraPush_ = 0.1f;
    float startOffset_ = 0.1f;
    float lengthScale_ = 1.6f;
};

// The level's renderable (null outside a level).
DropShadowRenderable* GetDropShadowRenderable();
// Level load and unload (SceneLevelServices.h declares them too).
void CreateDropShadows();
void DestroyDropShadows();
// One shadow on the level's renderable while the shadow detail is not 0.
void AddDropShadow(uint32_t texture, const Vector3& position, const Vector3& normal, const Vector3& lightDirection,
                   float start, float end, float ignored, float alpha);
// Render(flags) of the level's renderable, when there is one.
void DrawDropShadows(uint32_t passFlags);
