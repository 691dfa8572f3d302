// Trackable: what a player's view and cameras follow. It answers the eye
// (view) matrix, places its chase camera, gives zoom and field of view, and
// tells whether it is drawn in first person. Every Controllable is one.
//
//   trackable->BecomeViewOf(0);                 // player 0's view follows it (the camera is told)
//   Matrix4 eye; trackable->ComputeViewMatrix(&eye);
//   if (!trackable->IsVisibleTo(0)) ...         // a first-person player does not see his own model
//
// The probe index and fractions are the chase camera's wall-probe state
// (UpdateChaseCamera, CameraSettings.h). A destroyed trackable leaves no view
// record and no camera pointing at it. Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class CameraSettings;
class Character;
class Controllable;
class GameObject;
class PlayerView;

class Trackable {
public:
    static constexpr int kProbeCount = 5;

    Trackable();
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable();

    // The eye matrix from the controllable's aim (left unchanged without an entity).
    virtual void ComputeViewMatrix(Matrix4* out);
    // Moves the chase camera (in and out) for view `viewIndex` by one step.
    virtual void ComputeCameraMatrix(Matrix4*, int32_t /*viewIndex*/, float /*timeStep*/) {}
    virtual void GetZoom(float*) {}
    virtual void GetFieldOfView(float* /*out*/, float /*aspect*/) {}
    // Bits of the weapon view the camera binds to the view (bit 0: the target carries a repair weapon).
    virtual void GetWeaponView(uint32_t* /*out*/) {}
    virtual void UpdateView(float) {}
    virtual const GameObject* GetEntity() const { return nullptr; }
    virtual GameObject* GetEntity() { return nullptr; }
    virtual const Controllable* GetControllable() const { return nullptr; }
    virtual Controllable* GetControllable() { return nullptr; }
    virtual CameraSettings* GetCameraSettings() { return nullptr; }
    virtual bool IsVisibleTo(int32_t playerIndex);
    virtual bool CanToggleFirstPerson() { return true; }
    // The trackable became (or stopped being) the target of a player's view; the base keeps the view.
    virtual void OnViewAttached(PlayerView* view, bool attached);
    // Shows or hides the local player's first-person model.
    virtual void OnFirstPersonChanged(int32_t playerIndex, bool firstPerson);
    virtual bool ForcesThirdPerson() { return false; }
    virtual bool ForcesFirstPerson() { return false; }

    void BecomeViewOf(int32_t playerIndex);
    // With a camera blend; a death view turns to `killer` (null: none).
    void BecomeViewOfBlended(int32_t playerIndex, float seconds, Character* killer = nullptr);
    void SetView(PlayerView* view) { view_ = view; }
    PlayerView* GetView() const { return view_; }
    // Clears every view record of both tables that points here, then the own view.
    void Detach();
    // Whether the player wants first person for this trackable now.
    bool WantsFirstPerson(int32_t playerIndex);
    // Brings the view's first-person state to what the player wants.
    void UpdateFirstPerson(int32_t playerIndex);
    // Local player 0 with a profile: inverts the profile's flyer or general
    // first-person flag and yields it; false otherwise.
    bool ToggleFirstPerson(int32_t playerIndex);

    // Wall-probe state of the chase camera following this trackable.
    int16_t GetProbeIndex() const { return probeIndex_; }
    void SetProbeIndex(int16_t index) { probeIndex_ = index; }
    float* GetProbeFractions() { return probeFractions_; }

private:
    int16_t probeIndex_ = 0;
    float probeFractions_[kProbeCount];
    PlayerView* view_ = nullptr;
};
