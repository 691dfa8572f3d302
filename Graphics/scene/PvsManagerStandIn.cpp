// Stand-in for the visibility manager until sectors and portals are built: it keeps the registered displayables (in
// registration order) and sorts none of them into sectors.
#include "Graphics/scene/PvsManager.h"

namespace pvs {

bool Manager::AddDisplayable(RedSceneObject* object) {
    if (object == nullptr || HasDisplayable(object) || count_ >= kMaxDisplayables) return false;
    displayables_[count_++] = object;
    return true;
}

void Manager::RemoveDisplayable(RedSceneObject* object) {
    for (int i = 0; i < count_; ++i)
        if (displayables_[i] == object) {
            for (int j = i + 1; j < count_; ++j) displayables_[j - 1] = displayables_[j];
            displayables_[--count_] = nullptr;
            return;
        }
}

bool Manager::HasDisplayable(const RedSceneObject* object) const {
    for (int i = 0; i < count_; ++i)
        if (displayables_[i] == object) return true;
    return false;
}

Manager* GetManager() {
    static Manager manager;
    return &manager;
}

}  // namespace pvs
