// SunFlare: one sun of a level, at once the effect class its "SunFlare"
// record makes and the live instance the sun manager draws (SunFlareEffect.h).
// It holds the sun's direction, its disc and ring colours, its glow and its
// flare settings, and the 256 x 256 texture its visibility capture fills.
//
//   SunFlare* sun = new SunFlare;     // defaults; its capture texture made
//   sun->ReadRecord(record);          // one key of the sun's record
//   sun->Activate();                  // into the manager's list: drawn
//   float d = SunDistance(camera);    // where the sun sits this frame
//
// Destruction deactivates it and releases the texture. Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "platform/d3d9/D3DXMath.h"

class RedCamera;
class SunFlareEffect;
struct PropertyRecord;
struct RedTexture;

class SunFlare : public OvEffectClass, public OvEffectObject {
public:
    static constexpr uint32_t kSizeKey = 0x23A0D95Cu;          // "SIZE"
    static constexpr uint32_t kColorKey = 0x3D7E6258u;         // "Color"
    static constexpr uint32_t kAngleKey = 0xAD544418u;         // "Angle"
    static constexpr uint32_t kGlowSizeKey = 0x4D609778u;      // "FlareOutSize"
    static constexpr uint32_t kGlowLayersKey = 0xE453BE48u;    // "NumFlareOuts"
    static constexpr uint32_t kRingKeys[3] = {0x9EBE759Fu, 0x5671AC28u, 0x59B407CEu};   // "HaloInnerRing" ...
    static constexpr uint32_t kFlareColorKey = 0xB9BAA468u;    // "SpikeColor"
    static constexpr uint32_t kStarScaleKey = 0xACAAECACu;     // "SpikeSize"
    static constexpr uint32_t kDrawDiscKey = 0xE3C8D91Eu;
    static constexpr int kCaptureSide = 256;
    static constexpr int kMaxGlowLayers = 1024;   // more layers than a glow can show are not drawn

    SunFlare();
    ~SunFlare() override;

    // Applies one key of the sun's record; other keys are ignored.
    void ReadRecord(const PropertyRecord& record);

    // The instance slots: in the manager's list or not.
    bool IsActive() const override { return linked_; }
    void Activate() override;
    void Deactivate() override;
    // A new sun copying size, colour, glow size and layers and the draw-disc flag, activated.
    OvEffectObject* CreateInstance() override;
    // The instance placed at the sun point of the current camera.
    void PlaceAtSunPoint();
    // The sun disc's radius on screen: distance x size x 0.00833 / zoom (0 without a camera).
    float GetApparentRadius() const;

    RedTexture* GetCaptureTexture() const { return capture_; }
    float GetSize() const { return size_; }
    uint32_t GetColor() const { return colour_; }   // ARGB
    const Vector3& GetDirection() const { return direction_; }
    float GetGlowSize() const { return glowSize_; }
    int GetGlowLayers() const { return glowLayers_; }
    int GetGlowAlpha() const { return glowAlpha_; }
    float GetRingRadius(int i) const { return ringRadius_[i]; }
    uint32_t GetRingColor(int i) const { return ringColour_[i]; }
    uint32_t GetFlareColor() const { return flareColour_; }
    float GetStarScale() const { return starScale_; }
    bool DrawsDisc() const { return drawDisc_; }
    // Whether the record gave a usable direction (the level's first such sun lights the water).
    bool HasDirection() const { return hasDirection_; }

    // Out of the manager's list without touching the manager (it went with the level's heaps).
    void DropOwner() {
        owner_ = nullptr;
        linked_ = false;
        next_ = prev_ = nullptr;
    }

    // The manager's list.
    SunFlare* next_ = nullptr;
    SunFlare* prev_ = nullptr;

private:
    RedTexture* capture_ = nullptr;
    float size_ = 1.0f;
    uint32_t colour_ = 0xFFFFFFFFu;
    Vector3 direction_{0.0f, -1.0f, 0.0f};
    float glowSize_ = 0.0f;
    int glowLayers_ = 0;
    int glowAlpha_ = 70;
    float ringRadius_[3] = {0.0f, 5.0f, 40.0f};
    uint32_t ringColour_[3] = {0xFFFFFF00u, 0x80FFFF00u, 0x00FFFF00u};
    uint32_t flareColour_ = 0x80FFFF00u;
    float starScale_ = 0.0f;
    bool drawDisc_ = true;
    bool hasDirection_ = false;
    bool linked_ = false;
    SunFlareEffect* owner_ = nullptr;
};

// Where the suns sit: 0.9 x the far scene's end when there is a far scene, else 0.9 x the camera's far
// distance; at most 2000 (0 without a camera).
float SunDistance(const RedCamera* camera);
// A colour record's values from `first` on: red, green, blue and an optional alpha, each clamped to 0..255
// and truncated (alpha 255 when absent, a value that is not finite counts 0); ARGB.
uint32_t ReadColorValues(const PropertyRecord& record, uint32_t first);
