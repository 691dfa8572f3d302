// Stand-in for the renderer's stencil-shadow data table until the renderer's table is built: a name answers with its model's stencil shadow when the model kept a shadow part, else with what was inserted.
#include "Graphics/PC/ShadowDataTable.h"

#include "Graphics/PC/RedModel.h"
#include "base/IdTable.h"

namespace {
IdTable<void*, ShadowDataTable::kEntries> s_table;
}  // namespace

void* ShadowDataTable::Find(uint32_t nameHash) {
    if (const RedModel* model = RedModel::Find(nameHash); model != nullptr && model->HasStencilShadow())
        return model->GetStencilShadow();
    return IdTableFind(&s_table, s_table.kWords, nameHash);
}

bool ShadowDataTable::Insert(uint32_t nameHash, void* data) {
    return IdTableInsert(&s_table, s_table.kWords, nameHash, data);
}

void ShadowDataTable::Clear() { s_table.Clear(); }
