/*
 * Keeps the list of factories that a level path's type word is looked up in: constructing a
 * factory enters it, and a lookup takes the first match.
 */
#include "Source/world/GamePathFactory.h"

#include <new>

namespace {
KtlList<GamePathFactory>& Factories() {
    // Built on first use, so a factory constructed during the static initialisation of another
    // file finds the list ready.
    static KtlList<GamePathFactory> factories;
    return factories;
}
}  // namespace

GamePathFactory::GamePathFactory(uint32_t typeHash) : typeHash_(typeHash) { Factories().InsertTail(&link_, this); }

GamePath* GamePathFactory::CreatePath() { return new (std::nothrow) GamePath(typeHash_); }

GamePathFactory& GamePathFactory::Default() {
    static GamePathFactory factory{Unlisted{}};
    return factory;
}

GamePathFactory* FindGamePathFactory(uint32_t typeHash) {
    for (KtlList<GamePathFactory>::Iterator it(Factories()); it.Get() != nullptr; it.Next())
        if (it.Get()->GetTypeHash() == typeHash) return it.Get();
    return nullptr;
}

void ClearGamePathFactories() {
    KtlList<GamePathFactory>& factories = Factories();
    while (!factories.IsEmpty()) {
        KtlList<GamePathFactory>::Node* node = factories.First();
        GamePathFactory* factory = node->object;
        factories.Remove(node);
        // Put back after Remove, so the unlinked node still points to its factory.
        node->object = factory;
    }
}

uint32_t CountGamePathFactories() { return Factories().Count(); }
