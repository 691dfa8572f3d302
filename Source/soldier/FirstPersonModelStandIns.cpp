// Stand-in for the first-person model registry until the first-person views are built: names get indices, each
// view keeps the model index and the motion it was given last; nothing loads or draws.
#include "Source/soldier/FirstPersonModels.h"

#include "base/NameHash.h"

namespace {
constexpr int kMaxModels = 32;
uint32_t s_names[kMaxModels];
int s_count = 0;
int32_t s_viewModel[2] = {-1, -1};
FirstPersonMotion s_viewMotion[2] = {FirstPersonMotion::kNone, FirstPersonMotion::kNone};
int32_t s_shootResets[2] = {};

bool IsView(int32_t view) { return view == 0 || view == 1; }
}  // namespace

int32_t RegisterFirstPersonModel(const char* name) {
    if (name == nullptr || name[0] == 0) return -1;
    const uint32_t hash = HashName(name);
    for (int i = 0; i < s_count; ++i)
        if (s_names[i] == hash) return i;
    if (s_count == kMaxModels) return -1;
    s_names[s_count] = hash;
    return s_count++;
}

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
