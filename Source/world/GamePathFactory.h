// The world's path factories: a factory links itself into one list under its path type hash; the world
// reader asks the factory of a path's type for a new path object.
//
//   EntityPathFactory f;                                    // listed until destroyed or cleared
//   GamePathFactory* p = FindGamePathFactory(0x87499D36u);  // &f
//   GamePath* path = p->CreatePath();                       // from the current heap; null when out of memory
//   ClearGamePathFactories();                               // unload
#pragma once

#include <cstdint>

#include "base/KtlList.h"

// A level path (its type).
class GamePath {
public:
    explicit GamePath(uint32_t typeHash) : typeHash_(typeHash) {}
    virtual ~GamePath() = default;
    uint32_t GetTypeHash() const { return typeHash_; }

private:
    uint32_t typeHash_;
};

class GamePathFactory {
public:
    explicit GamePathFactory(uint32_t typeHash);
    virtual ~GamePathFactory() = default;
    GamePathFactory(const GamePathFactory&) = delete;
    GamePathFactory& operator=(const GamePathFactory&) = delete;

    uint32_t GetTypeHash() const { return typeHash_; }
    bool IsListed() const { return link_.IsListed(); }
    // A new path object from the current heap; null when the allocation fails.
    virtual GamePath* CreatePath() = 0;

private:
    uint32_t typeHash_;
    KtlList<GamePathFactory>::Node link_{this};   // unlinks itself when destroyed
};

// The first listed factory of that path type, or null.
GamePathFactory* FindGamePathFactory(uint32_t typeHash);
// Empties the factory list (unload); the factories are not destroyed.
void ClearGamePathFactories();
uint32_t CountGamePathFactories();
