// The scene's side of ModelSkeleton (Graphics/PC/ModelSkeleton.h): entering
// its bones into bone tables.
#include "Graphics/PC/ModelSkeleton.h"
#include "Graphics/scene/BoneMatrixTable.h"

int ModelSkeleton::AddBonesToTable(BoneMatrixTable& table) const {
    int added = 0;
    for (uint32_t i = 0; i < count_; ++i) {
        if (names_[i] == 0 || table.Find(names_[i]) != nullptr) continue;
        if (table.SetBone(names_[i], matrices_[i])) ++added;
    }
    return added;
}
