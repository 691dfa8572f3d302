// SpaceDustEffect: the dust specks that stream past the player's craft in
// space levels ("SpaceDust"). Up to 80 specks appear on a square plane ahead
// along the velocity of what the first view's chase camera follows, at a rate
// that grows with its speed, drift toward the camera, die once behind it and
// are drawn as white streaks that lengthen with speed. The level's "effect"
// record sets the look and "enable" readies the specks; the vehicle a local
// player rides switches them on and off for its view.
//
//   SpaceDustEffect::EnableForView(0);    // view 0 rides a fast craft in space
//   SpaceDustEffect::DisableForView(0);   // the rider left
//   SpaceDustEffect::SetActive(view, on); // the same as one call
//
// Only view 0 has dust: other views are ignored (split screen draws none in
// the second view). Render layer 3. Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffect.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

class RedCamera;

class SpaceDustEffect : public OvEffect {
public:
    static constexpr uint32_t kNameHash = HashName("SpaceDust");
    static constexpr int32_t kMaxViews = 2;
    static constexpr int kParticles = 80;
    static constexpr int kSpawnsPerUpdate = 20;
    static constexpr uint32_t kDefaultTexture = 0x72F9433Cu;

    struct Settings {
        float spread = 70.0f;
        float gap = 40.0f;
        float spawnDistance = 150.0f;
        float driftSpeed = 50.0f;
        float sizeMin = 0.5f;
        float sizeMax = 1.0f;
        float spacing = 70.0f;
        float spacingFactor = 0.03f;
        float slowSpeed = 70.0f;
        float fastSpeed = 160.0f;
        float slowLength = 2.0f;
        float fastLength = 6.0f;
        uint32_t texture = kDefaultTexture;
    };
    struct Particle {
        Vector3 position{0.0f, 0.0f, 0.0f};
        float life = -1.0f;   // below 0: free
        float size = 0.0f;
    };

    SpaceDustEffect();
    static SpaceDustEffect* Get();

    static void EnableForView(int32_t view);
    static void DisableForView(int32_t view);
    static void SetActive(int32_t view, bool on);
    static bool IsEnabledForView(int32_t view);

    void OnLevelLoaded() override { ResetParticles(false); }
    void OnLevelUnloaded() override { ResetParticles(false); }
    void SetProperty(ChunkCursor& scope) override;
    void Update(float dt) override;
    void Render(uint32_t flags) override;
    bool DrawsInReflection() const override { return false; }

    // The view record disabled and its spawn clock cleared; `make` readies every speck free, else they go.
    static void ResetParticles(bool make);
    // The settings a level gave (they last until another level sets them).
    static Settings& GetSettings();
    static const Particle* GetParticles();   // null while there are none
    static int CountLive();
    // The streak length at a speed.
    static float StreakLength(float speed);

    // The first view's camera and the followed object's velocity, for tests without a camera manager.
    struct View {
        const RedCamera* camera = nullptr;
        Vector3 velocity{0.0f, 0.0f, 0.0f};
        bool following = false;
    };
    using ViewSource = View (*)();
    static void SetViewSource(ViewSource source);
};
