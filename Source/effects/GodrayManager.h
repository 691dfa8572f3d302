// GodrayManager: soft shafts of sunlight slanting through openings ("Godray").
// The level places sources (god-ray entity classes add one or more around a
// placement, god-ray effect instances carry one that moves with them); every
// two seconds at most the manager lights the visible source that has waited
// longest with a bundle of up to eight flickering shafts, and retires a ray
// that no view drew in the last frame. Rays follow the sun tilted by the
// level's setting and stop at the terrain. Each render clips the rays to its
// camera, marks them seen and draws every shaft in one triangle strip.
//
//   uint32_t id = GodrayManager::Get()->AddSource(params, position);   // 0: the pool is full
//   GodrayManager::Get()->MoveSource(id, newPosition);
//   GodrayManager::Get()->RemoveSource(id);
//
// The "effect" record sizes the pools and enables it. Render layer 3. Main
// thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffect.h"
#include "base/NameHash.h"
#include "base/RandomGenerator.h"
#include "platform/d3d9/D3DXMath.h"

class pcRedShader;
class RedCamera;

// What a source takes from its class.
struct GodraySourceParams {
    float lifetimeMin = 2.0f, lifetimeMax = 5.0f;
    float radius = 1.0f;
    float intensityMin = 0.5f, intensityMax = 1.0f;
    uint32_t colour = 0xFFFFFFFFu;
};

struct GodraySource {
    Vector3 position{0.0f, 0.0f, 0.0f};
    Vector3 end{0.0f, 0.0f, 0.0f};
    float rayLength = -1.0f;      // below 0: not computed yet
    uint32_t inactiveStamp = 0;   // 0 while shown by an active ray
    float radius = 1.0f;
    float lifetimeMin = 2.0f, lifetimeMax = 5.0f;
    float intensityMin = 0.5f, intensityMax = 1.0f;
    uint32_t colour = 0xFFFFFFFFu;
    GodraySource* next = nullptr;
};

struct GodrayShaft {
    float startTime = 0.0f;
    float lifetime = 0.0f;
    float discX = 0.0f, discZ = 0.0f;
    float baseWidth = 0.0f;
    float baseIntensity = 0.0f;
    float phaseAlong = 0.0f;
    float phaseAcross = 0.0f;
    float width = 0.0f;
    float intensity = 0.0f;
};
static_assert(sizeof(GodrayShaft) == 10 * sizeof(float));

struct GodrayRaySet {
    static constexpr uint32_t kMaxShafts = 8;
    GodraySource* source = nullptr;
    float startTime = 0.0f;
    float fadeIn = 0.0f;
    uint32_t seen = 0;
    float visibleLength = 0.0f;
    uint8_t startClipped = 0;
    Vector3 segmentStart{0.0f, 0.0f, 0.0f};
    Vector3 segmentEnd{0.0f, 0.0f, 0.0f};
    float intensity = 0.0f;
    GodrayShaft shafts[kMaxShafts];
    uint32_t shaftCount = 0;
};

class GodrayManager : public OvEffect {
public:
    static constexpr uint32_t kNameHash = 0xBA5B0537u;
    static_assert(kNameHash == HashName("Godray"));
    // Capacities a level may ask for.
    static constexpr uint32_t kMaxCapacity = 1024;
    static constexpr float kActivationInterval = 2.0f;
    static constexpr uint32_t kReflectionPass = 0x200000u;
    static constexpr uint32_t kVerticesPerShaft = 12;
    static constexpr uint32_t kIndicesPerShaft = 22;

    struct Settings {
        uint32_t sourceCapacity = 0;
        uint32_t raySetCapacity = 0;
        uint32_t maxShafts = 6;
        uint32_t minShafts = 3;
        float maxDistance = 80.0f;
        float fullDistance = 70.0f;
        float rayLength = 40.0f;
        float referenceRadius = 2.0f;
        uint32_t texture = 0xAC3632BEu;
        float scaleAlong = 1.5f, scaleAcross = 1.5f;
        float jitter = 0.05f;
        float tilt = 0.0f;   // radians
    };

    GodrayManager();
    ~GodrayManager() override;
    static GodrayManager* Get();

    void OnLevelLoaded() override;
    void OnLevelUnloaded() override;
    void SetProperty(ChunkCursor& scope) override;
    OvEffectClass* CreateClass(ChunkCursor& scope) override;
    void Update(float dt) override;
    void Render(uint32_t flags) override;

    // The source's pool index + 1; 0 when the pool is full or not made.
    uint32_t AddSource(const GodraySourceParams& params, const Vector3& position);
    void MoveSource(uint32_t id, const Vector3& position);
    void RemoveSource(uint32_t id);

    // Whether anything of the ray remains for the current camera (its intensity scaled by distance).
    bool ClipRaySet(GodrayRaySet& set);
    // The frame's strip of every shaft of the rays with intensity above 0.
    void DrawGodrays(uint32_t flags);
    void CreateShader();
    void ReleaseShader();

    // Inspection (tests).
    const Settings& GetSettings() const { return settings_; }
    uint32_t GetUsedSourceCount() const { return usedCount_; }
    uint32_t GetRaySetCount() const { return raySetCount_; }
    GodrayRaySet* GetRaySet(uint32_t i) { return i < raySetCount_ ? &raySets_[i] : nullptr; }
    GodraySource* GetSource(uint32_t id) { return id >= 1 && id <= settings_.sourceCapacity ? &sources_[id - 1] : nullptr; }
    uint32_t GetFrameCounter() const { return frameCounter_; }
    void SetFrameCounter(uint32_t frame) { frameCounter_ = frame; }
    float GetTime() const { return time_; }
    const Vector3& GetRayDirection() const { return direction_; }
    uint32_t GetLightColour() const { return lightColour_; }
    pcRedShader* GetShader() const { return shader_; }
    // The source shaft count bounds for a radius, and one shaft's envelope at life fraction c.
    uint32_t ShaftCountCap(float radius) const;
    static float ShaftEnvelope(float c);
    // The vertices and indices of the last drawn frame (0 when nothing was drawn).
    uint32_t GetLastVertexCount() const { return lastVertices_; }
    uint32_t GetLastIndexCount() const { return lastIndices_; }
    // The last drawn frame's vertices (world space, float form) and strip indices.
    struct Vertex {
        Vector3 position;
        uint32_t colour;
        float along, across;
    };
    const Vertex* GetLastVertices() const { return vertices_; }
    const uint16_t* GetLastIndices() const { return indices_; }
    // The cameras views are chosen by (tests; null restores the camera manager's views).
    static void SetViewCameras(const RedCamera* const* cameras, int count);

private:
    GodraySource* TakeSource();
    void ReleaseSource(GodraySource* source, GodraySource* previous);
    GodraySource* ChooseSource();
    void ActivateSource(GodraySource* source);
    void NewShaft(GodrayRaySet& set, uint32_t i);
    void UpdateShafts(GodrayRaySet& set, float dt);
    void RemoveRaySet(uint32_t i);
    void MakePools();
    void FreePools();
    float Draw() { return random_.NextFloat(); }
    bool SourceVisibleFrom(const GodraySource& s, const RedCamera& camera) const;

    Settings settings_;
    GodraySource* sources_ = nullptr;
    uint32_t usedCount_ = 0;
    GodraySource* freeList_ = nullptr;
    GodraySource* usedList_ = nullptr;
    GodrayRaySet* raySets_ = nullptr;
    uint32_t raySetCount_ = 0;
    uint32_t frameCounter_ = 1;
    float time_ = 0.0f;
    float lastActivation_ = 0.0f;
    Vector3 direction_{0.0f, -1.0f, 0.0f};
    uint32_t lightColour_ = 0xFFFFFFFFu;
    RandomGenerator random_;
    // Per render.
    Vector3 side_{1.0f, 0.0f, 0.0f};
    float heading_ = 0.0f;
    bool towardCamera_ = false;
    float nearOffset_ = 0.0f;
    Vector3 cameraPosition_{0.0f, 0.0f, 0.0f};
    Vector3 cameraBack_{0.0f, 0.0f, 1.0f};
    pcRedShader* shader_ = nullptr;
    uint32_t lastVertices_ = 0, lastIndices_ = 0;
    // The frame's geometry before it is written in the device's layout, sized with the ray sets.
    Vertex* vertices_ = nullptr;
    uint16_t* indices_ = nullptr;
};
