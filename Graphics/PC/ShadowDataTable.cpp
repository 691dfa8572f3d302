// Stand-in for the renderer's stencil-shadow data table until the renderer is built.
#include "Graphics/PC/ShadowDataTable.h"

#include "base/IdTable.h"

namespace {
IdTable<void*, ShadowDataTable::kEntries> s_table;
}  // namespace

void* ShadowDataTable::Find(uint32_t nameHash) { return IdTableFind(&s_table, s_table.kWords, nameHash); }

bool ShadowDataTable::Insert(uint32_t nameHash, void* data) {
    return IdTableInsert(&s_table, s_table.kWords, nameHash, data);
}

void ShadowDataTable::Clear() { s_table.Clear(); }
