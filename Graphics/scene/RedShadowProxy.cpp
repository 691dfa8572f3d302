/*
 * Gives a model's stencil shadow its own scene object, with a sphere stretched along the light
 * instead of fitted to the model. Update works out how far the shadow reaches, sets the sphere and
 * files the proxy; Render later draws from those stored values. A shared list lets the proxies
 * leave and re-enter the scene together.
 */
#include "Graphics/scene/RedShadowProxy.h"

#include <algorithm>
#include <cmath>

#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RedStencilShadow.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/LodInfo.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/StencilShadows.h"

namespace {

KtlList<RedShadowProxy> s_proxies;
ShadowProxyTerrainRayCast s_rayCast = nullptr;
LodInfo s_lod;   // no levels: costs -1, mask 0, bin -1, flags 0, limit 1000

constexpr uint32_t kReflectionPass = 0x200000u;
constexpr float kRayLength = 500.0f;

// Default light 1 when it casts shadows, else default light 2 when it does.
const RedDirectionalLight* ProxyLight() {
    for (int i = 0; i < 2; ++i)
        if (const RedDirectionalLight* l = GetDefaultLight(i); l != nullptr && (l->flags_ & kLightShadowCaster) != 0)
            return l;
    return nullptr;
}

}  // namespace

void SetShadowProxyTerrainRayCast(ShadowProxyTerrainRayCast cast) { s_rayCast = cast; }

RedShadowProxy::RedShadowProxy() : RedSceneObject(nullptr, &s_lod) {}

RedShadowProxy::~RedShadowProxy() {
    if (link_.IsListed()) s_proxies.Remove(&link_);
}

void RedShadowProxy::Update(RedModel* model, const Matrix4* world) {
    // Returning here leaves the earlier model, sphere and listing in place.
    if (model == nullptr || !model->HasStencilShadow() || world == nullptr) return;
    const float* box = model->GetVertexBox();
    const Vector3 lo(box[0], box[1], box[2]), hi(box[3], box[4], box[5]);
    const Vector3 diagonal = hi - lo;
    const float diagonalLength = D3DXVec3Length(&diagonal);
    const RedDirectionalLight* light = ProxyLight();
    const Vector3 L = light != nullptr ? light->direction_ : Vector3(0.0f, 0.0f, 0.0f);

    float length;
    if (light != nullptr) {
        float d = 0.0f;
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 c = Transform(Vector3(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z),
                                        *world);
            const float f = s_rayCast != nullptr ? s_rayCast(c, c + L * kRayLength, 0.05f, 5.0f) : 1.0f;
            // The largest fraction up to 1 wins, so the corner with the longest reach sets the
            // length.
            if (f <= 1.0f && f > d) d = f;
        }
        // Exactly 1 is also the result without a ray cast. Box height then decides: height 4 gives
        // 4 / 0.8 + 10 = 15 at L.y -0.8, but 4 * 2 + 10 = 18 at -0.5 or above, where dividing
        // could blow up.
        if (d == 1.0f) {
            const float height = hi.y - lo.y;
            length = (L.y < -0.5f ? height / -L.y : height * 2.0f) + 10.0f;
        } else {
            // A fraction of 0.1 gives 0.1 * 500 + 2 = 52.
            length = d * kRayLength + 2.0f;
        }
    } else {
        length = 2.0f * diagonalLength;
    }
    // A diagonal of 5 cuts that 52 to 15.
    extrusion_ = std::min(length, 3.0f * diagonalLength);
    shadowCentre_ = Transform((lo + hi) * 0.5f, *world);
    boxRadius_ = diagonalLength * 0.5f;
    SetCenter(light != nullptr ? shadowCentre_ + L * (extrusion_ * 0.5f) : shadowCentre_);
    // With extrusion 12, box radius 3 and a unit L, the centre moves 6 and the radius is 9.
    SetRadius(extrusion_ * 0.5f + boxRadius_);
    renderFlags &= ~kRenderLocalBounds;
    AddToScene();
    model_ = model;
    // Render reads through both pointers later, so model and matrix must outlive the proxy's use.
    world_ = world;
    if (!link_.IsListed()) s_proxies.InsertTail(&link_, this);
}

void RedShadowProxy::Detach() {
    if (link_.IsListed()) s_proxies.Remove(&link_);
    RemoveFromScene();
}

void RedShadowProxy::Render(int, float, uint32_t passFlags) {
    if (!AreStencilShadowsEnabled() || (passFlags & kReflectionPass) != 0) return;
    if (model_ == nullptr || !model_->HasStencilShadow()) return;
    const int a = ClassifyShadowCaster(shadowCentre_, boxRadius_, extrusion_);
    if (a == 0) return;
    SetStencilShadowCapped(a == 2);
    SetStencilShadowExtrusion(extrusion_);
    model_->GetStencilShadow()->Draw(world_, nullptr, nullptr, true);
    // Restored after an uncapped draw, so later draws start capped.
    SetStencilShadowCapped(true);
}

void AddShadowProxiesToScene() {
    for (KtlList<RedShadowProxy>::Iterator it(s_proxies); RedShadowProxy* p = it.Get(); it.Next()) p->AddToScene();
}

// Proxies stay listed, so AddShadowProxiesToScene can bring them back; Detach unlists as well.
void RemoveShadowProxiesFromScene() {
    for (KtlList<RedShadowProxy>::Iterator it(s_proxies); RedShadowProxy* p = it.Get(); it.Next()) p->RemoveFromScene();
}

// Only empties the list; scene filing is untouched.
void ClearShadowProxies() {
    while (RedShadowProxy* p = s_proxies.FirstObject()) s_proxies.Remove(&p->link_);
}

uint32_t CountShadowProxies() { return s_proxies.Count(); }

void SetupShadowProxies() {}
