// Stand-in for the world's path factories until the world subsystem is built.
#include "Source/world/GamePathFactory.h"

namespace {
KtlList<GamePathFactory>& Factories() {
    static KtlList<GamePathFactory> factories;
    return factories;
}
}  // namespace

GamePathFactory::GamePathFactory(uint32_t typeHash) : typeHash_(typeHash) { Factories().InsertTail(&link_); }

GamePathFactory* FindGamePathFactory(uint32_t typeHash) {
    for (KtlList<GamePathFactory>::Iterator it(Factories()); it.Get() != nullptr; it.Next())
        if (it.Get()->GetTypeHash() == typeHash) return it.Get();
    return nullptr;
}

void ClearGamePathFactories() {
    KtlList<GamePathFactory>& factories = Factories();
    while (!factories.IsEmpty()) factories.Remove(factories.First());
}

uint32_t CountGamePathFactories() { return Factories().Count(); }
