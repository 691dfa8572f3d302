/*
 * Keeps the registered first-person model names, the table of arms animations and one record per
 * view, and feeds them to each view's renderable. Names are registered first; their level files
 * are read from them, then the arms table and renderables are set up. After that
 * SetFirstPersonModel picks the model and starts or fades the run bob, and
 * SetFirstPersonViewMatrix advances that bob and passes the moved matrix to the renderable. The
 * animation pointers come from the loaded sets, so sets and arms table are emptied together. Most
 * entry points check the view index and do nothing, or return a default, when it is not 0 or 1.
 */
#include "Source/soldier/FirstPersonModels.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/RenderViews.h"
#include "Graphics/scene/SceneServices.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "Source/control/CameraServices.h"
#include "Source/control/ControlLevelServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/objects/Controllable.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/FirstPersonRenderable.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "Source/soldier/SoldierState.h"
#include "Source/soldier/SoldierUpdateServices.h"
#include "base/CubicCurve.h"
#include "base/Log.h"
#include "base/NameHash.h"

namespace {

constexpr int kNameBytes = 256;
constexpr int kViews = 2;
constexpr int kMaxSets = 4;
constexpr int kSegments = 6;

char s_names[kMaxFirstPersonModels][kNameBytes];
int32_t s_nameCount = 0;
bool s_enabled = true;

// Entries 0-43 follow kArmsNames and 44-47 follow kRobotNames. An entry stays null when neither
// its name nor the fall-back is found.
const Animation* s_arms[kFirstPersonArmsEntries] = {};
// Searched in loading order, so the first set that has a name wins.
const RedAnimation* s_sets[kMaxSets] = {};
int s_setCount = 0;

// Entries 0-43 of the arms table (null: none, the fall-back fills it).
const char* const kArmsNames[44] = {
    "humanfp_rifle_idle", "humanfp_rifle_run", "humanfp_rifle_shoot", nullptr, nullptr, "humanfp_rifle_reload",
    nullptr, "humanfp_rifle_jump", "humanfp_rifle_flail", "humanfp_handsdown", "humanfp_rifle_jump_land",
    "humanfp_bazooka_idle", "humanfp_bazooka_run", "humanfp_bazooka_shoot", nullptr, nullptr,
    "humanfp_bazooka_reload", nullptr, "humanfp_bazooka_jump", "humanfp_bazooka_flail", "humanfp_handsdown",
    "humanfp_bazooka_jump_land",
    "humanfp_tool_idle", "humanfp_tool_run", "humanfp_tool_shoot", nullptr, nullptr, "humanfp_tool_reload",
    "humanfp_tool_repair", "humanfp_tool_jump", "humanfp_tool_flail", "humanfp_handsdown", "humanfp_tool_jump_land",
    "humanfp_tool_idle", "humanfp_tool_run", "humanfp_grenade_shoot", "humanfp_grenade_shoot2",
    "humanfp_grenade_charge", "humanfp_tool_reload", "humanfp_tool_repair", "humanfp_tool_jump",
    "humanfp_tool_flail", "humanfp_handsdown", "humanfp_rifle_jump_land"};
const char* const kRobotNames[4] = {"rollgardfp_rifle_idle", "rollgardfp_rifle_walk", "rollgardfp_rifle_shoot",
                                    "rollgardfp_rifle_reload"};
const char* const kFallback = "humanfp_tool_idle";
// Lets ResetFirstPersonModel recognise this entity type by its hash alone.
constexpr uint32_t kRollgardType = HashName("EntityRollgard");

// A key set of a view motion: up to six segments.
struct MotionKeys {
    // Key i is where segment i ends. Segment 0 starts from the view's current motion, each later
    // one from the key before it.
    Vector3 position[kSegments];
    Vector3 positionTangent[kSegments];
    Vector3 rotation[kSegments];
    Vector3 rotationTangent[kSegments];
    float duration[kSegments];
    int count;
};

// A local player's view motion: position and rotation curves per segment.
struct ViewMotion {
    // segment is -1 while nothing runs. Otherwise either the curves are playing (holding false) or
    // the last offset is fading out (holding true), with remaining counting down the current
    // segment.
    CubicCurve position[kSegments];
    CubicCurve rotation[kSegments];
    float duration[kSegments] = {};
    int count = 0;
    int segment = -1;
    float remaining = 0.0f;
    bool holding = false;
    Vector3 held{0, 0, 0};
    Vector3 angles{0, 0, 0};

    // Progress through the segment from 0 to 1, valid only while segment is not negative. With a
    // duration of 0.2 and 0.05 remaining it gives 0.75. The upper limit covers a remaining time
    // below zero, and a zero duration counts as finished instead of being divided by.
    float S() const {
        const float d = duration[segment];
        return d > 0.0f ? std::min(1.0f, 1.0f - remaining / d) : 1.0f;
    }
    Vector3 Offset() const {
        if (segment < 0) return Vector3(0, 0, 0);
        // The fade is linear: a held height of 0.1 with 0.15 of the 0.3 seconds left gives 0.05.
        if (holding) return held * (1.0f - S());
        return position[segment].Position(S());
    }
    void Start(const MotionKeys& k) {
        if (k.count <= 0) return;   // an empty key set starts nothing
        const int n = std::min(k.count, kSegments);
        Vector3 fromP(0, 0, 0), fromPT(0, 0, 0), fromR = angles, fromRT(0, 0, 0);
        // A motion that interrupts another takes over its position and velocity, so the view
        // doesn't jump. These have to be read before the loop below overwrites the curves of
        // segment 0.
        if (segment >= 0 && !holding) {
            const float s = S();
            fromP = position[segment].Position(s);
            fromPT = position[segment].Velocity(s);
            fromR = rotation[segment].Position(s);
            fromRT = rotation[segment].Velocity(s);
        }
        for (int i = 0; i < n; ++i) {
            if (i == 0) {
                position[0].Set(fromP, k.position[0], fromPT, k.positionTangent[0], 1.0f);
                rotation[0].Set(fromR, k.rotation[0], fromRT, k.rotationTangent[0], 1.0f);
            } else {
                // Taking the previous key and its tangent as the start keeps position and velocity
                // continuous across segments.
                position[i].Set(k.position[i - 1], k.position[i], k.positionTangent[i - 1], k.positionTangent[i], 1.0f);
                rotation[i].Set(k.rotation[i - 1], k.rotation[i], k.rotationTangent[i - 1], k.rotationTangent[i], 1.0f);
            }
            duration[i] = k.duration[i];
        }
        count = n;
        segment = 0;
        remaining = duration[0];
        holding = false;
    }
    void FadeOut() {
        if (segment < 0) return;
        // Offset() depends on holding, segment and the duration, so it has to be read before the
        // lines below change them.
        held = Offset();
        holding = true;
        count = 1;
        segment = 0;
        duration[0] = 0.3f;
        remaining = 0.3f;
    }
    // Only segment marks the motion as over; the curves and count keep old values, which Start
    // replaces.
    void Stop() {
        segment = -1;
        holding = false;
        angles = Vector3(0, 0, 0);
    }
    // The frame's step; the offset and angles applied to the view matrix.
    void Apply(Matrix4* m, float dt) {
        if (segment < 0) return;
        remaining -= dt;
        // A long frame can pass several segments, so this loops until it finds an unfinished one
        // or the motion ends.
        while (segment >= 0 && S() >= 1.0f) {
            if (++segment >= count) {
                // On the frame where the motion ends the matrix is left untouched.
                Stop();
                return;
            }
            // The overshoot is carried into the next segment. With 0.2 remaining and a step of
            // 0.25, remaining becomes -0.05, and a next segment of 0.2 starts with 0.15 left, at
            // progress 0.25.
            remaining = duration[segment] + std::min(0.0f, remaining);
        }
        const Vector3 offset = Offset();
        // During a fade the angles keep their last value; only the offset shrinks.
        if (!holding) angles = rotation[segment].Position(S());
        Matrix4 rx, ry, rz;
        D3DXMatrixRotationX(&rx, angles.x);
        D3DXMatrixRotationY(&ry, angles.y);
        D3DXMatrixRotationZ(&rz, angles.z);
        // The turn must not move the viewpoint, so the position is saved here and put back below
        // with the offset added.
        const Vector3 at = m->Row(3);
        Matrix4 turned = rx * ry * rz * *m;
        Vector3 moved;
        // Transformed as a direction, without the translation, so the offset follows the view's
        // own axes. It needs the matrix from before the turn.
        D3DXVec3TransformNormal(&moved, &offset, m);
        turned.Row(3) = at + moved;
        *m = turned;
    }
};

// Two rises and falls in four segments of 0.2 seconds, 0.8 in all. The height is 0.1 at strength 1
// and 0.05 at 0.5; the tangents don't scale. The last key is zero with a zero tangent, so the bob
// ends at rest.
MotionKeys RunBob(float strength) {
    const float a = 0.1f * strength;
    MotionKeys k{};
    const Vector3 p[4] = {{0, a, 0}, {0, 0, 0}, {0, a, 0}, {0, 0, 0}};
    const Vector3 t[4] = {{0.1f, 0.1f, 0}, {0.2f, 0.2f, 0}, {0.2f, 0.1f, 0}, {0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        k.position[i] = p[i];
        k.positionTangent[i] = t[i];
        k.duration[i] = 0.2f;
    }
    k.count = 4;
    return k;
}

struct ViewRecord {
    FirstPersonRenderable* renderable = nullptr;
    RedModel* model = nullptr;
    // -2 differs from the -1 of "no model", so the first request is handled as a change whichever
    // of the usual indices it brings.
    int32_t modelIndex = -2;
    bool shown = false;
    ViewMotion motion;
    FirstPersonMotion lastMotion = FirstPersonMotion::kNone;
    Matrix4 viewMatrix = Matrix4::Identity();
    int32_t matrixUpdates = 0;
};
ViewRecord s_views[kViews];

bool IsView(int32_t view) { return view == 0 || view == 1; }

// This machine draws its local views.
bool DrawsLocalViews() { return Controllable::PresentsLocalPlayers(); }

const Animation* FindArmsAnimation(const char* name) {
    if (name == nullptr) return nullptr;
    for (int i = 0; i < s_setCount; ++i)
        if (const Animation* a = RedAnimation::FindAnimation(s_sets[i], name)) return a;
    return nullptr;
}

// True means the set is available, whether added now or earlier; false means it was not found or
// the list is full.
bool AddSet(const char* name) {
    const RedAnimation* red = FindRedAnimation(HashName(name));
    if (red == nullptr) return false;
    for (int i = 0; i < s_setCount; ++i)
        if (s_sets[i] == red) return true;
    if (s_setCount == kMaxSets) {
        SK_LOG(LOG_WARNING, "first person: animation set %s refused, %d are loaded", name, kMaxSets);
        return false;
    }
    s_sets[s_setCount++] = red;
    return true;
}

// Takes the first set that has a skeleton, so loading order decides.
const AnimSkeleton* ArmsSkeleton() {
    for (int i = 0; i < s_setCount; ++i)
        if (s_sets[i]->GetSkeleton() != nullptr) return s_sets[i]->GetSkeleton();
    return nullptr;
}

void FillEntries(int first, int count, const char* const* names) {
    for (int i = 0; i < count; ++i) {
        // A null name finds nothing and takes the same way to the fall-back as a name that no set
        // has.
        const Animation* a = FindArmsAnimation(names[i]);
        s_arms[first + i] = a != nullptr ? a : FindArmsAnimation(kFallback);
    }
}

// A plain stem: no separators, no "..", no drive, nothing hidden or absolute.
bool IsPlainStem(const char* s, size_t n) {
    // The stem is not null-terminated at n, so every look ahead is bounded by it. "a.b" passes,
    // while "a..b" and ".a" are refused.
    if (n == 0 || s[0] == '.') return false;
    for (size_t i = 0; i < n; ++i)
        if (s[i] == '/' || s[i] == '\\' || s[i] == ':' || (s[i] == '.' && i + 1 < n && s[i + 1] == '.')) return false;
    return true;
}

// The soldier's action code for the arms: 0 stand, 1 crouch, 2 sprint, 3 prone, 4 jump, 5 in the air,
// 6 roll, 7 combo, 8 thrown.
int32_t ActionCodeOf(const EntitySoldier* s) {
    switch (s->GetState()) {
        case SoldierState::Crouch: return 1;
        case SoldierState::Sprint: return 2;
        case SoldierState::Prone: return 3;
        case SoldierState::Jump: return 4;
        case SoldierState::Fall:
        case SoldierState::JetJump:
        case SoldierState::JetHover: return 5;
        case SoldierState::Roll: return 6;
        case SoldierState::Combo: return 7;
        case SoldierState::Thrown:
        case SoldierState::Tumble: return 8;
        // States without a case of their own, the seated ones among them, count as standing.
        default: return 0;
    }
}

}  // namespace

void SetFirstPersonEnabled(bool on) { s_enabled = on; }
bool IsFirstPersonAvailable() { return s_enabled && GetViewCount() == 1; }

int32_t RegisterFirstPersonModel(const char* name) {
    // The availability check comes first, so even a name already registered gets -1 while first
    // person is off.
    if (name == nullptr || name[0] == 0 || !IsFirstPersonAvailable()) return -1;
    // Stored names are cut to 255 characters and the comparison stops there too, so longer names
    // that agree up to that point share an index.
    for (int32_t i = 0; i < s_nameCount; ++i)
        if (strncasecmp(s_names[i], name, kNameBytes - 1) == 0) return i;
    if (s_nameCount == kMaxFirstPersonModels) return -1;
    std::snprintf(s_names[s_nameCount], kNameBytes, "%s", name);
    return s_nameCount++;
}

int32_t GetFirstPersonModelCount() { return s_nameCount; }

bool GetFirstPersonModelFile(int32_t index, char* out, size_t size) {
    if (index < 0 || index >= s_nameCount || out == nullptr || size == 0) return false;
    const char* name = s_names[index];
    const char* semi = std::strchr(name, ';');
    if (semi == nullptr) return false;
    const size_t n = static_cast<size_t>(semi - name);
    if (!IsPlainStem(name, n)) return false;
    const size_t limit = std::min<size_t>(size, kNameBytes);
    const int written = std::snprintf(out, limit, "FPM\\%.*s.lvl", static_cast<int>(n), name);
    // A cut-off path counts as failure. The prefix and the extension take 8 characters, so a
    // 256-byte buffer accepts stems of up to 247.
    return written > 0 && static_cast<size_t>(written) < limit;
}

RedModel* FindFirstPersonModel(int32_t index) {
    if (index < 0 || index >= s_nameCount) return nullptr;
    const char* semi = std::strchr(s_names[index], ';');
    // The hash covers everything after the first ';', later ones included; an empty model part
    // gives null.
    return semi != nullptr && semi[1] != 0 ? RedModel::Find(HashName(semi + 1)) : nullptr;
}

const Animation* GetFirstPersonArmsAnimation(int32_t entry) {
    return entry >= 0 && entry < kFirstPersonArmsEntries ? s_arms[entry] : nullptr;
}

void LoadFirstPersonModels(bool (*readLevel)(const char* path)) {
    if (!IsFirstPersonAvailable() || readLevel == nullptr) return;
    for (int32_t i = 0; i < s_nameCount; ++i) {
        char path[kNameBytes];
        // A name with a ';' but an unusable file part is logged below; one without a ';' is passed
        // over silently.
        if (GetFirstPersonModelFile(i, path, sizeof(path))) {
            if (!readLevel(path)) SK_LOG(LOG_WARNING, "first person: could not read %s", path);
        } else if (std::strchr(s_names[i], ';') != nullptr) {
            SK_LOG(LOG_WARNING, "first person: model file of \"%s\" refused", s_names[i]);
        }
    }
}

// Indices are handed out anew after this, so each view's index goes back to -2 to force a fresh
// lookup. The renderables stay.
void ResetFirstPersonTable() {
    s_nameCount = 0;
    for (ViewRecord& v : s_views) {
        v.model = nullptr;
        v.modelIndex = -2;
        v.motion.Stop();
        v.lastMotion = FirstPersonMotion::kNone;
    }
    s_setCount = 0;
    std::fill(std::begin(s_arms), std::end(s_arms), nullptr);
}

void SetUpFirstPersonData() {
    if (!IsFirstPersonAvailable()) return;
    // The set has to be added before the table is filled, since filling searches the loaded sets.
    AddSet("humanfp");
    FillEntries(0, 44, kArmsNames);
    // The robot entries hold the fall-back until PrepareFirstPersonRenderable replaces them.
    for (int i = 44; i < kFirstPersonArmsEntries; ++i) s_arms[i] = FindArmsAnimation(kFallback);
    const AnimSkeleton* skeleton = ArmsSkeleton();
    // A view that already has a renderable keeps it when this runs again.
    const int views = std::min(GetCameraViewCount(), kViews);
    for (int v = 0; v < views; ++v)
        if (s_views[v].renderable == nullptr)
            s_views[v].renderable = new (std::nothrow) FirstPersonRenderable(v, skeleton);
}

// Has to run after SetUpFirstPersonData, which would otherwise overwrite entries 44-47 with the
// fall-back.
void PrepareFirstPersonRenderable() {
    if (!IsFirstPersonAvailable()) return;
    if (AddSet("rollgardfp")) FillEntries(44, 4, kRobotNames);
}

void DestroyFirstPersonRenderable() {
    // Done while the renderable still exists, because the reset reaches the owner through it.
    ResetFirstPersonModel(0, false);
    for (ViewRecord& v : s_views) {
        delete v.renderable;
        v.renderable = nullptr;
        v.shown = false;
    }
    s_setCount = 0;
    std::fill(std::begin(s_arms), std::end(s_arms), nullptr);
}

void SetFirstPersonModel(int32_t view, int32_t mode, int32_t model, Controllable* owner, int32_t argument) {
    if (!IsView(view) || !IsFirstPersonAvailable() || !DrawsLocalViews()) return;
    ViewRecord& v = s_views[view];
    FirstPersonRenderable* r = v.renderable;
    if (r == nullptr) return;
    // The lookup runs only when the index changes, so repeating the call each frame is cheap, and
    // a model that was not found is not looked for again until then. With more than one local
    // player the view keeps its current model.
    if (model != v.modelIndex && GetLocalPlayerCount() <= 1) {
        v.modelIndex = model;
        if (model < 0) {
            v.model = nullptr;
        } else {
            v.model = FindFirstPersonModel(model);
            r->SetModelMissing(v.model == nullptr);
            // A renderable that was already active is switched off when its new model can't be
            // found.
            if (v.model == nullptr && r->IsActive()) r->Deactivate();
        }
        r->SetModel(v.model);
    }
    if (v.model == nullptr) return;
    if (mode == 0) {
        r->SetUpSoldier(v.model, owner, argument);
        // The run bob while moving fast, its fade when the arms go idle.
        const float speed2 = r->OwnerSpeedSquared();
        // Codes 6 and 7, roll and combo, start no bob. A bob also needs no motion in progress, so
        // a fading one has to finish first, and one that has run its 0.8 seconds starts again on a
        // later call if the owner is still fast.
        const int32_t code = r->GetActionCode();
        if (r->GetAnimation() == FirstPersonRenderable::kIdle && v.motion.segment >= 0 && !v.motion.holding)
            v.motion.FadeOut();
        else if (speed2 >= 1.0f && v.motion.segment < 0 && code != 6 && code != 7 && !r->IsHeld())
            v.motion.Start(RunBob(code == 2 ? 0.5f : 1.0f));
    } else {
        r->SetUpVehicle(v.model, owner, mode);
    }
}

int32_t GetFirstPersonModel(int32_t view) { return IsView(view) ? s_views[view].modelIndex : -1; }

void ResetFirstPersonModel(int32_t view, bool shown) {
    if (!IsView(view)) return;
    ViewRecord& v = s_views[view];
    // Recorded before the checks below, so IsFirstPersonModelShown reports the request even when
    // there is no renderable.
    v.shown = shown;
    FirstPersonRenderable* r = v.renderable;
    if (r == nullptr || !DrawsLocalViews()) return;
    if (shown) {
        // A missing model keeps the renderable inactive although the view counts as shown.
        if (!r->IsModelMissing()) r->Activate(0);
        v.motion.Stop();
    } else {
        // A vehicle's controller forgets its first-person value; soldiers and Rollgards keep theirs.
        if (Controllable* owner = r->GetOwner()) {
            const GameObject* body = owner->GetEntity();
            if (body != nullptr && !body->IsKindOf(EntitySoldier::kTypeId) && !body->IsKindOf(kRollgardType))
                SetControllerFirstPersonValue(owner, -1);
        }
        r->Deactivate();
    }
}

bool IsFirstPersonModelShown(int32_t view) { return IsView(view) && s_views[view].shown; }

int32_t TakeFirstPersonAnimation(int32_t view) {
    FirstPersonRenderable* r = IsView(view) ? s_views[view].renderable : nullptr;
    return r != nullptr ? r->TakeAnimation() : FirstPersonRenderable::kNoAnimation;
}

void ResetFirstPersonShootAnimation(int32_t view) {
    if (FirstPersonRenderable* r = IsView(view) ? s_views[view].renderable : nullptr) r->DropShootAnimation();
}

void SetFirstPersonViewMatrix(int32_t view, const Matrix4& matrix) {
    if (!IsView(view)) return;
    ViewRecord& v = s_views[view];
    v.viewMatrix = matrix;
    // Every call advances the motion by a full frame step, so a second call for a view in the same
    // frame would run it at double speed. The renderable gets the moved matrix, which keeps the
    // arms in step with the view.
    v.motion.Apply(&v.viewMatrix, GetFrameStep());
    ++v.matrixUpdates;
    if (v.renderable != nullptr) v.renderable->BuildMatrices(v.viewMatrix, GetFrameStep());
}

// Places the arms from the given matrix directly: the view motion is neither applied nor advanced,
// and the stored view matrix doesn't change.
void SetFirstPersonModelMatrix(int32_t view, const Matrix4& matrix) {
    if (!IsView(view)) return;
    ++s_views[view].matrixUpdates;
    if (FirstPersonRenderable* r = s_views[view].renderable) r->BuildMatrices(matrix, GetFrameStep());
}

const Matrix4& GetFirstPersonViewMatrix(int32_t view) { return s_views[IsView(view) ? view : 0].viewMatrix; }

const Matrix4& GetFirstPersonModelMatrix(int32_t view) {
    // Static because the function returns a reference, which must outlive the call when there is
    // no renderable.
    static const Matrix4 s_identity = Matrix4::Identity();
    const FirstPersonRenderable* r = IsView(view) ? s_views[view].renderable : nullptr;
    return r != nullptr ? r->GetModelMatrix() : s_identity;
}

int32_t GetFirstPersonMatrixUpdates(int32_t view) { return IsView(view) ? s_views[view].matrixUpdates : 0; }

void StartFirstPersonMotion(int32_t view, FirstPersonMotion motion) {
    if (!IsView(view)) return;
    // Remembered for every motion, including those that have no visible effect.
    s_views[view].lastMotion = motion;
    // The stance motions' key tables are empty: no motion starts; the stand-up one drops the arms.
    if (motion == FirstPersonMotion::kStandUp)
        if (FirstPersonRenderable* r = s_views[view].renderable) r->PlayHandsDown();
}

FirstPersonMotion GetFirstPersonMotion(int32_t view) {
    return IsView(view) ? s_views[view].lastMotion : FirstPersonMotion::kNone;
}

// Also true while a bob is fading out.
bool IsFirstPersonMotionRunning(int32_t view) { return IsView(view) && s_views[view].motion.segment >= 0; }
Vector3 GetFirstPersonMotionOffset(int32_t view) {
    return IsView(view) ? s_views[view].motion.Offset() : Vector3(0, 0, 0);
}

FirstPersonViewState GetFirstPersonViewState(int32_t view) {
    FirstPersonViewState s;
    const FirstPersonRenderable* r = IsView(view) ? s_views[view].renderable : nullptr;
    // Without a renderable the caller gets the struct's defaults, with exists false.
    if (r == nullptr) return s;
    s.exists = true;
    s.active = r->IsActive();
    s.modelMissing = r->IsModelMissing();
    s.weaponKind = r->GetWeaponKind();
    s.animation = r->GetAnimation();
    s.blend = r->GetBlend();
    s.lightFade = r->GetLightFade();
    s.draws = r->GetDrawCount();
    return s;
}

void RollFirstPersonView(int32_t view, int32_t side) {
    // The sign picks the direction: positive rolls right, negative left, and 0 leaves the last
    // motion as it was.
    if (side != 0) StartFirstPersonMotion(view, side > 0 ? FirstPersonMotion::kRollRight : FirstPersonMotion::kRollLeft);
}

void UpdateFirstPersonState(EntitySoldier* soldier) {
    if (soldier == nullptr) return;
    // The local player index doubles as the view index; a soldier whose index is not 0 or 1
    // changes nothing. The code stored here is what SetFirstPersonModel reads when it decides on
    // the bob.
    const int32_t view = soldier->GetLocalPlayerIndex();
    if (FirstPersonRenderable* r = IsView(view) ? s_views[view].renderable : nullptr) r->SetActionCode(ActionCodeOf(soldier));
}
