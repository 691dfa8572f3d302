// The renderer's stencil-shadow data table: 512 entries, key a model name hash, value the shadow data
// (a model that kept a shadow part answers with its RedStencilShadow).
//
//   ShadowDataTable::Insert(HashName("tree_1"), data);
//   void* d = ShadowDataTable::Find(HashName("tree_1"));   // null when none
#pragma once

#include <cstdint>

class ShadowDataTable {
public:
    static constexpr uint32_t kEntries = 512;

    static void* Find(uint32_t nameHash);
    static bool Insert(uint32_t nameHash, void* data);
    static void Clear();
};
