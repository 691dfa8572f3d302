// Stand-in for the AI's hint nodes until the AI is built.
#include "Source/ai/BaseHint.h"

#include <new>

#include "base/MemoryPool.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kHintTypes[] = {HashName("5"), HashName("4"), HashName("7"), HashName("6"),
                                   HashName("1"), HashName("0"), HashName("2"), HashName("8")};

static_assert(sizeof(BaseHint) <= 64, "a hint node fits a BaseHint pool element");

std::vector<BaseHint*>& MadeHints() {
    static std::vector<BaseHint*> made;
    return made;
}

}  // namespace

bool BaseHint::IsHintType(uint32_t typeHash) {
    for (uint32_t t : kHintTypes)
        if (t == typeHash) return true;
    return false;
}

BaseHint* BaseHint::Create(uint32_t typeHash, const HintDesc& desc) {
    if (!IsHintType(typeHash)) return nullptr;
    MemoryPool* pool = MemoryPool::Find("BaseHint");
    void* memory = pool != nullptr ? pool->Allocate() : ::operator new(sizeof(BaseHint), std::nothrow);
    if (memory == nullptr) return nullptr;
    BaseHint* hint = new (memory) BaseHint;
    hint->typeHash = typeHash;
    hint->nameId = desc.nameId;
    hint->position = desc.placement.Row(3);
    hint->pooled = pool != nullptr;
    MadeHints().push_back(hint);
    return hint;
}

void BaseHint::SetProperty(uint32_t nameHash, const char*) {
    ++propertyCount;
    lastPropertyHash = nameHash;
}

void RegisterHintNode(BaseHint* node) {
    if (node == nullptr || node->registered) return;
    node->registered = true;
    GetRegisteredHints().push_back(node);
}

std::vector<BaseHint*>& GetRegisteredHints() {
    static std::vector<BaseHint*> hints;
    return hints;
}

void ClearHintNodes() {
    MemoryPool* pool = MemoryPool::Find("BaseHint");
    for (BaseHint* hint : MadeHints()) {
        const bool pooled = hint->pooled;
        hint->~BaseHint();
        if (pooled && pool != nullptr) pool->Free(hint);
        else if (!pooled) ::operator delete(hint);
    }
    MadeHints().clear();
    GetRegisteredHints().clear();
}
