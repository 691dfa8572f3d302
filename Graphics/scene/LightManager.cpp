/*
 * Keeps the scene's lights in one record and files the active ones, view by view, into the lists
 * that light selection reads. Lights join the active list by activation; each view update empties
 * the visible lists, refills them from the active list and then sets the default light set.
 * Selection reaches the same record by reference, so a changed weight or ambient light counts at
 * its next call. Lights read from the level and the default lights are owned and deleted here,
 * while other active lights are merely unlinked. When a level heap is discarded, a hook drops the
 * lights inside it without deleting them.
 */
#include "Graphics/scene/LightManager.h"

#include "Graphics/scene/LightSelection.h"

#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/ShadowReception.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcNormalShader.h"
#include "Graphics/scene/RedAmbientLight.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/SceneRegions.h"
#include "Graphics/scene/ShadowRegions.h"
#include "base/MemHeap.h"

namespace {

// The default lights, weights, ambient light and texture live in the
// selection's inputs (`in`), which light selection reads by reference.
struct Manager {
    KtlList<RedLight> active;
    KtlList<RedLight> directional;
    KtlList<RedLight> omni;
    KtlList<RedLight> spot;
    KtlList<RedLight> level;
    // Holds the addresses of this record's own lists, so the Manager must stay where it was built:
    // a copy's inputs would still point at the first one's lists.
    LightSelectionInputs in{{}, {1.0f, 1.0f}, nullptr, 0, &directional, &omni, &spot};
    bool shadows = false;
};

// Built at first use, so a light listed before start-up already finds its lists.
Manager& M() {
    static Manager m;
    return m;
}

// Unlinks every light of `list`; active-list members lose kLightActive.
void Empty(KtlList<RedLight>& list, bool active) {
    while (!list.IsEmpty()) {
        KtlList<RedLight>::Node* node = list.First();
        RedLight* light = node->object;
        list.Remove(node);
        if (active && light != nullptr) light->flags_ &= ~kLightActive;
    }
}

// The mark makes the next selection compare its grids with the lists and rebuild those that
// differ.
void EmptyVisible() {
    Manager& m = M();
    MarkVisibleLightsChanged();
    Empty(m.directional, false);
    Empty(m.omni, false);
    Empty(m.spot, false);
}

void EmptyAll() {
    EmptyVisible();
    Empty(M().active, true);
}

void DeleteOwned() {
    Manager& m = M();
    while (!m.level.IsEmpty()) delete m.level.First()->object;   // its links leave every list
    // Taken by reference, so that the slot itself becomes null and a second call deletes nothing
    // twice.
    for (RedDirectionalLight*& light : m.in.defaults) {
        delete light;
        light = nullptr;
    }
    delete m.in.ambient;
    m.in.ambient = nullptr;
}

// Changes the switch alone: texture, projector and address mode are read back and written
// unchanged.
void PublishShadows() {
    ShadowReception r = GetShadowReception();
    r.enabled = AreShadowsEnabled();
    SetShadowReception(r);
}

// Lights inside a discarded level heap leave every list undeleted; default
// and ambient lights there are forgotten.
void DropLightsIn(const void* begin, const void* end) {
    Manager& m = M();
    MarkVisibleLightsChanged();
    for (KtlList<RedLight>* list : {&m.active, &m.directional, &m.omni, &m.spot, &m.level})
        for (KtlList<RedLight>::Iterator it(*list); it.Get() != nullptr;) {
            KtlList<RedLight>::Node* node = it.GetNode();
            // Steps on before the node is unlinked, since the iterator could not go on from a
            // removed node.
            it.Next();
            if (LiesInSpan(node, begin, end)) list->Remove(node);
        }
    for (RedDirectionalLight*& light : m.in.defaults)
        if (LiesInSpan(light, begin, end)) light = nullptr;
    if (LiesInSpan(m.in.ambient, begin, end)) m.in.ambient = nullptr;
}

void InstallDiscardHook() {
    // The static's initialiser runs once, so the hook is added a single time however often this is
    // called.
    static const bool installed = MemHeapAddLevelDiscardHook(&DropLightsIn);
    (void)installed;
}

const Vector4* LightColourByName(uint32_t id) {
    const RedLight* light = FindLight(id);
    return light != nullptr ? &light->colour_ : nullptr;
}

}  // namespace

void LightsStartup() {
    Manager& m = M();
    InstallDiscardHook();
    // Comes before DeleteOwned because emptying the active list writes to each light's flags, so
    // the lights must still exist.
    EmptyAll();
    DeleteOwned();
    // Cached light pointers of the normal shader's instances belong to the last level.
    pcNormalShader::SetLightColourLookup(&LightColourByName);
    for (RedDirectionalLight*& light : m.in.defaults)
        light = new RedDirectionalLight(Vector3(0, -1, 0), Vector4(1, 1, 1, 1));
    m.in.ambient = new RedAmbientLight(Vector4(1, 1, 1, 1), Vector4(1, 1, 1, 1), Vector4(1, 1, 1, 1));
    m.in.ambientTexture = 0;
    m.in.weights[0] = m.in.weights[1] = 1.0f;   // a weight the last level faded goes with its lights
    ClearShadowRegions();
    CreateShadowRegionFactory();
    ResetShadowTexture();
}

void LightsShutdown() {
    EmptyAll();
    ClearShadowRegions();
    DestroyShadowRegionFactory();
    DeleteOwned();
    pcNormalShader::SetLightColourLookup(&LightColourByName);
}

// A level light that is neither active nor a default light is not found.
RedLight* FindLight(uint32_t id) {
    if (id == 0) return nullptr;
    Manager& m = M();
    for (KtlList<RedLight>::Iterator it(m.active); it.Get() != nullptr; it.Next())
        if (it.Get()->id_ == id) return it.Get();
    for (RedDirectionalLight* light : m.in.defaults)
        if (light != nullptr && light->id_ == id) return light;
    return nullptr;
}

// Without an ambient light both outputs keep their old values, so callers should set them first.
// Either pointer may be null.
void GetAmbientColors(Vector4* top, Vector4* bottom) {
    const RedAmbientLight* a = M().in.ambient;
    if (a == nullptr) return;
    if (top != nullptr) *top = a->topColour_;
    if (bottom != nullptr) *bottom = a->bottomColour_;
}

void SetAmbientColors(const Vector4& top, const Vector4& bottom) {
    if (RedAmbientLight* a = M().in.ambient) {
        a->topColour_ = top;
        a->bottomColour_ = bottom;
    }
}

void SetAmbientColor(const Vector4& colour) {
    if (RedAmbientLight* a = M().in.ambient) a->SetColor(colour);
}

void SetDefaultLightColor(const Vector4& colour, int index) {
    if (RedDirectionalLight* light = GetDefaultLight(index)) light->SetColor(colour);
}

RedDirectionalLight* GetDefaultLight(int index) { return index == 0 || index == 1 ? M().in.defaults[index] : nullptr; }

void SetDefaultLight(int index, RedDirectionalLight* light) {
    if (index != 0 && index != 1) return;
    RedDirectionalLight*& slot = M().in.defaults[index];
    // Without this test, setting the light already in the slot would delete it and keep the dead
    // pointer.
    if (slot == light) return;
    // Leaves the level list first, or DeleteOwned would delete the light once there and again
    // through the slot. Null is accepted and clears the slot.
    ReleaseLevelLight(light);
    delete slot;
    slot = light;
}

float GetDefaultLightWeight(int index) { return index == 0 || index == 1 ? M().in.weights[index] : 0.0f; }

// The weight is not clamped. In a blended ambient region selection multiplies it by the region's
// own, so 0.5 and 0.5 give 0.25; at 0 or below the light is left out.
void SetDefaultLightWeight(int index, float weight) {
    if (index == 0 || index == 1) M().in.weights[index] = weight;
}

RedAmbientLight* GetAmbientLight() { return M().in.ambient; }
uint32_t GetAmbientTexture() { return M().in.ambientTexture; }
void SetAmbientTexture(uint32_t nameHash) { M().in.ambientTexture = nameHash; }

const RedDirectionalLight* GetShadowLight() {
    for (const RedDirectionalLight* light : M().in.defaults)
        if (light != nullptr && (light->flags_ & kLightShadowCaster) != 0) return light;
    return nullptr;
}

bool AreShadowsEnabled() { return M().shadows && GetVideoSettings().shadowDetail == 2; }

void SetShadowsEnabled(bool on) {
    M().shadows = on;
    PublishShadows();
}

void ResetShadowTexture() {
    M().shadows = false;
    ShadowReception r = GetShadowReception();
    r.enabled = false;
    r.addressMode = D3DTADDRESS_WRAP;
    // With these rows a point (3, 7, 5) projects to u = 3, v = 5, w = 1: the ground position,
    // height ignored.
    r.projector[0] = Vector4(1, 0, 0, 0);
    r.projector[1] = Vector4(0, 0, 1, 0);
    r.projector[2] = Vector4(0, 0, 0, 1);
    SetShadowReception(r);
}

void SetShadowTexture(RedTexture* texture, const Matrix4& m) {
    ShadowReception r = GetShadowReception();
    r.texture = texture;
    // Points multiply the matrix as row vectors, so each coordinate is a dot product with a
    // column. A translation m[3][0] of 0.5 becomes the row's last component and adds 0.5 to u.
    r.projector[0] = Vector4(m.m[0][0], m.m[1][0], m.m[2][0], m.m[3][0]);
    r.projector[1] = Vector4(m.m[0][1], m.m[1][1], m.m[2][1], m.m[3][1]);
    r.projector[2] = Vector4(m.m[0][3], m.m[1][3], m.m[2][3], m.m[3][3]);
    r.enabled = AreShadowsEnabled();
    SetShadowReception(r);
    SetTextureProjectionConstants(r.projector[0], r.projector[1], r.projector[2]);
}

void SetShadowAddressMode(uint32_t mode) {
    ShadowReception r = GetShadowReception();
    r.addressMode = mode;
    SetShadowReception(r);
}

void AdoptLevelLight(RedLight* light) {
    InstallDiscardHook();   // a light listed before the first start still leaves with its heap
    // A light has one level link, so adopting it twice changes nothing.
    if (light != nullptr && !light->levelLink_.IsListed()) M().level.InsertTail(&light->levelLink_, light);
}

// Only unlinks: whoever releases the light must then see to its deletion.
void ReleaseLevelLight(RedLight* light) {
    if (light != nullptr && light->levelLink_.IsListed()) M().level.Remove(&light->levelLink_);
}

uint32_t CountLevelLights() { return M().level.Count(); }

KtlList<RedLight>& GetActiveLightList() {
    InstallDiscardHook();
    return M().active;
}

KtlList<RedLight>& GetVisibleLightList(uint32_t type) {
    Manager& m = M();
    return type == kLightDirectional ? m.directional : type == kLightSpot ? m.spot : m.omni;
}

const LightSelectionInputs& GetLightSelectionInputs() { return M().in; }

void UpdateLightsForView(RedCamera* camera, int view) {
    Manager& m = M();
    EmptyVisible();
    UpdateVisibleShadowRegions(camera);
    PublishShadows();
    // Without a camera the shadow switch is still published, but the previous default light set
    // stays.
    if (camera == nullptr) return;
    // A set bit hides the light from that view: view 3 tests bit value 8. A view outside 0 to 7
    // gives 0, which hides nothing.
    const uint32_t viewBit = view >= 0 && view < 8 ? 1u << view : 0u;
    for (KtlList<RedLight>::Iterator it(m.active); it.Get() != nullptr; it.Next()) {
        RedLight* light = it.Get();
        // Ambient lights are skipped because GetVisibleLightList would file them with the omni
        // lights.
        if ((light->flags_ & viewBit) != 0 || light->type_ == kLightAmbient) continue;
        if (!light->IsVisibleFrom(*camera)) continue;
        KtlList<RedLight>& list = GetVisibleLightList(light->type_);
        // Selection for dynamic lights only stops at the first static one, so dynamic lights must
        // come first. Head insertion reverses them: dynamic A, static S, dynamic B become B, A, S.
        bool ahead = (light->flags_ & kLightStatic) == 0;
        // The directional walk stops only at a static light that is not specular, so static
        // specular ones must also stand ahead.
        if (light->type_ == kLightDirectional && (light->flags_ & kLightSpecular) != 0) ahead = true;
        if (ahead) list.InsertHead(&light->visibleLink_, light);
        else list.InsertTail(&light->visibleLink_, light);
    }
    LightSet set{};
    if (m.in.ambient != nullptr) set.ambient.CopyFrom(*m.in.ambient);
    for (int i = 0; i < 2; ++i) {
        set.directional[i] = m.in.defaults[i];
        set.directionalWeights[i] = m.in.weights[i];
        if (m.in.defaults[i] != nullptr && (m.in.defaults[i]->flags_ & kLightSpecular) != 0) ++set.specularCount;
    }
    set.directionalCount = 2;
    set.ambientTexture = m.in.ambientTexture != 0 ? RedTexture::Find(m.in.ambientTexture) : nullptr;
    set.ambientTextureWeight = 1.0f;
    SetDefaultLightSet(set);
}

void ResolveDirectionalLightRegions() {
    for (KtlList<RedLight>::Iterator it(M().active); it.Get() != nullptr; it.Next()) {
        if (it.Get()->type_ != kLightDirectional) continue;
        auto* light = static_cast<RedDirectionalLight*>(it.Get());
        // Id 0 leaves the region null, which selection takes as a light that reaches everywhere at
        // full weight. Only lights active at this call are resolved.
        light->region_ = light->regionId_ != 0 ? FindSceneRegion(light->regionId_) : nullptr;
    }
}
