// Stand-in for the first-person model registry until the first-person views are built: names get indices, each
// view keeps the model index, the motion and the view and model matrices it was given last; nothing loads or draws.
#include "Source/soldier/FirstPersonModels.h"

#include "base/NameHash.h"

namespace {
// Room for 32 names; once they are taken, a new name gets -1.
constexpr int kMaxModels = 32;
// Only the hash of a name is kept, so two names with equal hashes share one index.
uint32_t s_names[kMaxModels];
int s_count = 0;
int32_t s_viewModel[2] = {-1, -1};
FirstPersonMotion s_viewMotion[2] = {FirstPersonMotion::kNone, FirstPersonMotion::kNone};
int32_t s_shootResets[2] = {};
Matrix4 s_viewMatrix[2] = {Matrix4::Identity(), Matrix4::Identity()};
Matrix4 s_modelMatrix[2] = {Matrix4::Identity(), Matrix4::Identity()};
// Both matrix setters raise this counter: one view matrix and one model matrix for view 0 make it
// 2.
int32_t s_matrixUpdates[2] = {};

bool IsView(int32_t view) { return view == 0 || view == 1; }
}  // namespace

int32_t RegisterFirstPersonModel(const char* name) {
    if (name == nullptr || name[0] == 0) return -1;
    const uint32_t hash = HashName(name);
    // The search comes before the capacity check, so a known name still gets its index when the
    // table is full.
    for (int i = 0; i < s_count; ++i)
        if (s_names[i] == hash) return i;
    if (s_count == kMaxModels) return -1;
    s_names[s_count] = hash;
    return s_count++;
}

// The index is stored as given, negative or unregistered ones included; the other arguments have
// no effect here.
void SetFirstPersonModel(int32_t view, int32_t, int32_t model, void*, int32_t) {
    if (IsView(view)) s_viewModel[view] = model;
}

int32_t GetFirstPersonModel(int32_t view) { return IsView(view) ? s_viewModel[view] : -1; }

void StartFirstPersonMotion(int32_t view, FirstPersonMotion motion) {
    if (IsView(view)) s_viewMotion[view] = motion;
}

FirstPersonMotion GetFirstPersonMotion(int32_t view) { return IsView(view) ? s_viewMotion[view] : FirstPersonMotion::kNone; }

void ResetFirstPersonShootAnimation(int32_t view) {
    if (IsView(view)) ++s_shootResets[view];
}

int32_t GetFirstPersonShootResets(int32_t view) { return IsView(view) ? s_shootResets[view] : 0; }

void SetFirstPersonViewMatrix(int32_t view, const Matrix4& matrix) {
    // A view other than 0 or 1 is dropped before the arrays are touched, and the counters stay as
    // they were.
    if (!IsView(view)) return;
    s_viewMatrix[view] = matrix;
    ++s_matrixUpdates[view];
}

void SetFirstPersonModelMatrix(int32_t view, const Matrix4& matrix) {
    if (!IsView(view)) return;
    s_modelMatrix[view] = matrix;
    ++s_matrixUpdates[view];
}

// A reference has to refer to something, so a view out of range reads view 0's matrix.
const Matrix4& GetFirstPersonViewMatrix(int32_t view) { return s_viewMatrix[IsView(view) ? view : 0]; }
const Matrix4& GetFirstPersonModelMatrix(int32_t view) { return s_modelMatrix[IsView(view) ? view : 0]; }
int32_t GetFirstPersonMatrixUpdates(int32_t view) { return IsView(view) ? s_matrixUpdates[view] : 0; }
