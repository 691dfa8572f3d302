// EntityHologram: a projected image over a projector point: a model that
// turns, flickers, glitches, builds up and fades out over its class's build
// time, with a light beam (made from the class's settings, or with the look
// of the "LightBeam" effect class the class names) and an omni light. Buildings show one while
// unbuilt; a command post carries one over its host and lets it fade just
// before a capture or neutralisation completes.
//
//   Entity* e = holoClass->CreateObject(desc);   // shown, growing from nothing
//   holo->EndBuild();                            // fades out, then hides itself
//   holo->BeginBuild();                          // grows again from where it was
//
// Its task (EntityHologram::MyThread) runs the per-frame update while shown.
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/RedSceneObject.h"
#include "Source/objects/EntityEx.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class EntityHologramClass;
class LightBeam;
class RedModel;
class RedOmniLight;
struct EntityDesc;

class EntityHologram : public EntityEx, public RedSceneObject {
    SK_ENTITY_TYPE(EntityHologram, EntityEx)

public:
    class MyThread : public Thread {
    public:
        bool Run(float dt) override;
        EntityHologram* owner = nullptr;
    };

    EntityHologram(EntityHologramClass* cls, const EntityDesc& desc);
    ~EntityHologram() override;

    void Initialize() override;
    // Per frame while shown; true.
    virtual bool Update(float dt);
    virtual void SetMatrix(const Matrix4& matrix);
    virtual void Hide();
    void Render(int level, float alpha, uint32_t passFlags) override;

    void SetIntensity(float value);
    void BeginBuild();
    void EndBuild();
    void CompleteBuild();
    void SetModel(RedModel* model) { model_ = model; }
    RedModel* GetModel() const { return model_; }
    void SetTeam(int32_t team) { team_ = team; }
    int32_t GetTeam() const { return team_; }
    void SetColor(uint32_t color);

    bool IsShown() const { return shown_; }
    bool IsBuildingUp() const { return buildingUp_; }
    float GetBuildProgress() const { return buildProgress_; }
    float GetBuildFraction() const { return buildFraction_; }
    float GetBrightness() const { return brightness_; }
    float GetSpinTime() const { return spinTime_; }
    float GetIntensity() const { return intensity_; }
    uint8_t GetHiddenViews() const { return hiddenViews_; }
    const Matrix4& GetWorldMatrix() const { return matrix_; }
    float GetFlickerScale() const { return flickerScale_; }
    float GetTilt() const { return tilt_; }
    LightBeam* GetBeam() const { return beam_; }
    RedOmniLight* GetLight() const { return light_; }
    bool IsLightActive() const { return lightActive_; }
    // The colour the viewer of a local player slot sees in "aligned" mode (blue, green, red, alpha bytes).
    uint32_t GetAlignmentColor(int viewerSlot) const;
    // Image draws (tests).
    static uint32_t GetImageDrawCount();
    const EntityHologramClass* GetHologramClass() const;
    // The image's alpha factor for a camera at squared distance q from the projector (1 near, 0 beyond the view distance).
    float DistanceFade(float q) const;

private:
    void Show();
    void HideNow();
    void UpdateBounds();
    // The look of the "LightBeam" class the class names, when the level has one.
    void TakeBeamLook();
    uint32_t ViewerColor(int viewerSlot) const;

    Matrix4 matrix_;
    uint32_t color_ = 0xFFFFFFFFu;
    LightBeam* beam_ = nullptr;
    float beamEnd_[2] = {0.0f, 0.0f};   // the beam's end widths at full size
    bool beamLookPending_ = false;      // the class names a beam look not yet taken
    RedOmniLight* light_ = nullptr;
    RedModel* model_ = nullptr;
    float spinTime_ = 0.0f;
    float glitchTimer_ = 0.0f;
    float flickerScale_ = 1.0f;
    float flickerTimer_ = 0.0f;
    float buildProgress_ = 0.0f;
    float intensity_ = 0.0f;
    float tilt_ = 0.0f;
    float brightness_ = 0.0f;
    float buildFraction_ = 0.0f;
    uint8_t hiddenViews_ = 0;
    bool buildingUp_ = true;
    bool shown_ = false;
    bool lightActive_ = false;
    int32_t team_ = 0;
    MyThread task_;
};
