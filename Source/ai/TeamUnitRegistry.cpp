// Stand-in for the AI's team unit registry until the AI is built.
#include "Source/ai/TeamUnitServices.h"

namespace {
int32_t s_count = 0;
}

void TeamUnitRegistry::Add(GameObject* object) {
    if (object != nullptr) ++s_count;
}

void TeamUnitRegistry::Remove(GameObject* object) {
    if (object != nullptr) --s_count;
}

int32_t TeamUnitRegistry::GetCount() { return s_count; }

void TeamUnitRegistry::Reset() { s_count = 0; }
