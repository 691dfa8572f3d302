/*
 * Decides every run whether one view looks through a scope, and switches the picture, the sounds
 * and the view's blur to match. Follow weighs the camera's zoom, the weapon and the controlled
 * object's own zoom, calls EnterScope or ExitScope when the answer changes, then handles zoom
 * sounds and texture while the scope is up. The sound names are shared by the whole file, while
 * the voices playing them belong to the thread. CloseScopeDisplay ends the scope from outside, but
 * the next run raises it again if the conditions still hold.
 */
#include "Source/hud/ScopeDisplay.h"

#include <new>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/control/CameraManager.h"
#include "Source/core/MissionSession.h"
#include "Source/effects/ScopeBlurEffect.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/hud/ReticuleDisplay.h"
#include "Source/hud/ViewCharacter.h"
#include "Source/net/NetDisplayServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/PlayerView.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"

namespace {

ScopeDisplayThread* s_scope = nullptr;
SoundRef s_enter, s_zoomIn, s_zoomOut;   // the script's names, dropped with the level's heaps

// h and v align a quad to the view's centre; the rest are the texture coordinates of its edges.
// Swapping uL with uR, or vT with vB, mirrors the picture.
struct QuadLayout {
    int h, v;
    float uL, vT, uR, vB;
};
// Upper left, upper right, lower left, lower right of the view's centre: one picture mirrored.
constexpr QuadLayout kQuadLayout[ScopeDisplayThread::kQuads] = {
    {2, 2, 0, 0, 1, 1}, {0, 2, 1, 0, 0, 1}, {2, 0, 0, 1, 1, 0}, {0, 0, 1, 1, 0, 0}};

}  // namespace

void ScopeDisplay::SetEnterSound(const char* name) { SetLevelSoundRef(s_enter, name); }
void ScopeDisplay::SetZoomInSound(const char* name) { SetLevelSoundRef(s_zoomIn, name); }
void ScopeDisplay::SetZoomOutSound(const char* name) { SetLevelSoundRef(s_zoomOut, name); }
const SoundRef& ScopeDisplay::GetEnterSound() { return s_enter; }
const SoundRef& ScopeDisplay::GetZoomInSound() { return s_zoomIn; }
const SoundRef& ScopeDisplay::GetZoomOutSound() { return s_zoomOut; }

ScopeDisplayThread::ScopeDisplayThread() : group_("scopeDisplay") {
    // Halved as integers, so a width of 641 gives quads 320 wide.
    const float halfW = static_cast<float>(GetViewWidth(0) / 2);
    const float halfH = static_cast<float>(GetViewHeight(0) / 2);
    for (int i = 0; i < kQuads; ++i) {
        const QuadLayout& q = kQuadLayout[i];
        quads_[i].SetSizeAligned(halfW, halfH, q.h, q.v);
        quads_[i].SetTexCoords(q.uL, q.vT, q.uR, q.vB, false);
        group_.AddChild(&quads_[i]);
    }
    group_.SetVisible(false);
}

ScopeDisplayThread::~ScopeDisplayThread() {
    enter_.Release();
    zoomIn_.Release();
    zoomOut_.Release();
    // The blur strength is kept outside this object, so a scope still up at deletion has to clear
    // it here.
    if (viewIndex_ >= 0 && on_) ScopeBlurEffect::SetScopeStrength(viewIndex_, 0);
}

ScopeDisplayThread* ScopeDisplayThread::Get() { return s_scope; }

void CreateScopeDisplay() {
    DestroyScopeDisplay();
    s_scope = new (std::nothrow) ScopeDisplayThread;
}

void DestroyScopeDisplay() {
    delete s_scope;   // the thread and its group unlink themselves
    s_scope = nullptr;
}

bool IsScopeDisplayOn(int viewIndex) {
    return s_scope != nullptr && s_scope->GetViewIndex() == viewIndex && s_scope->IsOn();
}

// Clears the flags only. Picture, voices and blur are left alone, so a raised scope is closed with
// ExitScope instead.
void ScopeDisplayThread::Reset() {
    on_ = false;
    latch_ = false;
}

void ScopeDisplayThread::InitView(int viewIndex) {
    viewIndex_ = viewIndex;
    AddViewScreenElement(viewIndex, &group_, 0.5f, 0.5f, false);
    // Puts the full-screen picture behind the view's other elements, which would otherwise be
    // covered by it.
    group_.SendToBack();
    Thread::Start(0, 0);
}

void ScopeDisplayThread::EnterScope() {
    if (on_) {
        latch_ = false;
        return;
    }
    enter_.Play(s_enter, nullptr, nullptr);
    if (!zoomIn_.IsActive()) zoomIn_.Play(s_zoomIn, nullptr, nullptr);
    zoomOut_.Stop(false);
    // Makes the first zoom seen count as zooming in. Follow compares it in the same run, where the
    // IsActive test keeps the sound started above from starting twice.
    lastZoom_ = 0.0f;
    on_ = true;
    latch_ = false;
    if (viewIndex_ >= 0) ScopeBlurEffect::SetScopeStrength(viewIndex_, 255);
}

void ScopeDisplayThread::ExitScope() {
    if (!on_) {
        latch_ = false;
        return;
    }
    if (!zoomOut_.IsActive()) {
        zoomOut_.Stop(false);
        zoomOut_.Play(s_zoomOut, nullptr, nullptr);
    }
    zoomOut_.Stop(false);   // the zoom-out sound plays on unowned
    enter_.Stop(true);
    group_.SetVisible(false);
    on_ = false;
    latch_ = false;
    if (viewIndex_ >= 0) ScopeBlurEffect::SetScopeStrength(viewIndex_, 0);
}

bool ScopeDisplayThread::Run(float) {
    if (Character* c = GetViewCharacter(viewIndex_)) Follow(c);
    return true;
}

[[gnu::noinline]] void ScopeDisplayThread::Follow(Character* c) {
    Controllable* controlled = c->GetControllable();
    GameObject* entity = controlled != nullptr ? controlled->GetEntity() : nullptr;
    // Calling this every run is cheap: with the scope already down ExitScope only clears the
    // latch.
    if (entity == nullptr || IsMissionOver()) {
        ExitScope();
        return;
    }
    CameraManager* cameras = GetCameraManager();
    const ViewCamera* view = cameras != nullptr ? cameras->GetViewCamera(viewIndex_) : nullptr;
    const float z = view != nullptr ? view->zoom : 1.0f;
    const int32_t index = controlled->GetWeaponIndex(0);
    Weapon* weapon = index >= 0 ? controlled->GetWeapon(index) : nullptr;
    const PlayerView* playerView = controlled->GetView();
    // The object's own zoom answer is above 1 only while its zoom control has it zoomed in.
    float ownZoom = 1.0f;
    controlled->GetZoom(&ownZoom);
    // Without a view camera z is 1, so this first test fails and cameras is never used while null.
    // The scope also needs a first-person view or a weapon that zooms into one, the chase camera,
    // and a living object.
    const bool up = z > 1.0f &&
                    ((weapon != nullptr && weapon->ZoomsInFirstPerson()) ||
                     (playerView != nullptr && playerView->IsFirstPerson())) &&
                    cameras->IsChaseCameraCurrent(viewIndex_) && ownZoom > 1.0f && entity->IsAlive();
    if (on_ && !up)
        ExitScope();
    else if (!on_ && up)
        EnterScope();
    if (!on_) return;
    // Hidden until a texture is settled at the end, so a run without a weapon shows no picture
    // although the scope and its sounds stay on.
    group_.SetVisible(false);
    enter_.Update(s_enter, nullptr, nullptr);
    zoomIn_.Update(s_zoomIn, nullptr, nullptr);
    zoomOut_.Update(s_zoomOut, nullptr, nullptr);
    // The latch gives one sound per zoom movement, not one per run. Going 2, 3, 4, 4: the step to
    // 3 plays and latches, the step to 4 is silent, and the unchanged 4 releases the latch for the
    // next movement. Turning back without such a pause plays nothing.
    if (!latch_ && z != lastZoom_) {
        latch_ = true;
        if (z < lastZoom_) {
            if (!zoomOut_.IsActive()) {
                zoomOut_.Stop(false);
                zoomOut_.Play(s_zoomOut, nullptr, nullptr);
            }
        } else if (!zoomIn_.IsActive()) {
            zoomIn_.Play(s_zoomIn, nullptr, nullptr);
        }
    } else if (latch_ && z == lastZoom_) {
        latch_ = false;
    }
    lastZoom_ = z;
    if (weapon == nullptr) return;
    const WeaponClass* cls = weapon->GetClass();
    uint32_t t = cls != nullptr ? cls->scopeTexture : 0u;
    // A weapon without a scope texture, or with one that is not found, gets the default picture.
    if (t == 0 || RedTexture::Find(t) == nullptr) t = kDefaultTexture;
    // The quads are touched only when the texture changes.
    if (t != texture_) {
        texture_ = t;
        for (RedBitmapElement& q : quads_) q.SetTexture(t);
    }
    if (texture_ != 0) group_.SetVisible(true);
}

void CloseScopeDisplay() {
    if (s_scope != nullptr) s_scope->ExitScope();
}
