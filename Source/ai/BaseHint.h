// The AI's hint nodes: a node of one of
// the eight hint kinds, taken from the "BaseHint" pool (when that pool is
// registered; otherwise from the current heap), which records its
// description and properties; registration lists it.
//
//   BaseHint* h = BaseHint::Create(typeHash, desc);   // null: unknown kind or pool exhausted
//   if (h) { h->SetProperty(hash, "3"); RegisterHintNode(h); }
//   GetRegisteredHints();                             // registered nodes, in order
//   ClearHintNodes();                                 // frees every node made
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9/D3DXMath.h"

struct HintDesc {
    Matrix4 placement;
    uint32_t nameId = 0;
};

class BaseHint {
public:
    // Hash of one of the eight hint kinds.
    static bool IsHintType(uint32_t typeHash);
    static BaseHint* Create(uint32_t typeHash, const HintDesc& desc);

    void SetProperty(uint32_t nameHash, const char* value);

    uint32_t typeHash = 0;
    uint32_t nameId = 0;
    Vector3 position;
    uint32_t propertyCount = 0;
    uint32_t lastPropertyHash = 0;
    bool registered = false;
    bool pooled = false;
};

void RegisterHintNode(BaseHint* node);
std::vector<BaseHint*>& GetRegisteredHints();
// Frees every node made so far (pool or heap) and empties the registration list.
void ClearHintNodes();
