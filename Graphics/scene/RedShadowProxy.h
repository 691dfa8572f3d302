// RedShadowProxy: a scene object standing in for the shadow of a large
// static object (a building, a prop). Its sphere covers the object and the
// ground its shadow falls on, so the scene manager culls and draws the
// stencil volume even while the object itself is out of view. Owners keep
// one each and place it when made and when their model changes; the list of
// placed proxies is emptied at level unload.
//
//   proxy_.Update(model, &world_);       // placed
//   proxy_.Detach();                     // before it is placed again, or when its object goes
//   AddShadowProxiesToScene();           // around the network's switch between world copies
//   ClearShadowProxies();                // unload: every proxy unlinked
//
// The ground comes from the world through SetShadowProxyTerrainRayCast (the
// game installs it at start-up). Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/RedSceneObject.h"
#include "base/KtlList.h"

class RedModel;

// Fraction (0 to 1, 1 for no hit) along from -> to where the ray meets the terrain.
using ShadowProxyTerrainRayCast = float (*)(const Vector3& from, const Vector3& to, float precision, float maxStep);
void SetShadowProxyTerrainRayCast(ShadowProxyTerrainRayCast cast);

class RedShadowProxy : public RedSceneObject {
public:
    RedShadowProxy();
    // Unlinked from the proxy list, then out of the scene.
    ~RedShadowProxy() override;

    // Measures the shadow against the terrain along the shadow light and
    // files the proxy; nothing for a model without stencil shadow.
    void Update(RedModel* model, const Matrix4* world);
    void Render(int level, float alpha, uint32_t passFlags) override;
    // Out of the list and the scene, to be placed again (or not at all).
    void Detach();

    float GetExtrusionLength() const { return extrusion_; }
    const Vector3& GetShadowCentre() const { return shadowCentre_; }
    float GetBoxRadius() const { return boxRadius_; }
    bool IsListed() const { return link_.IsListed(); }

    const Matrix4* world_ = nullptr;   // the owner's matrix, not copied
    RedModel* model_ = nullptr;

private:
    friend void ClearShadowProxies();
    friend void AddShadowProxiesToScene();
    friend void RemoveShadowProxiesFromScene();
    KtlList<RedShadowProxy>::Node link_{this};
    float extrusion_ = 0.0f;
    Vector3 shadowCentre_{0.0f, 0.0f, 0.0f};
    float boxRadius_ = 0.0f;
};

void AddShadowProxiesToScene();
void RemoveShadowProxiesFromScene();
// Unlinks every proxy (the proxies stay with their owners).
void ClearShadowProxies();
uint32_t CountShadowProxies();
// The empty mission-start hook.
void SetupShadowProxies();
