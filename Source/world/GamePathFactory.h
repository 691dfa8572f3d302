// Game paths and their factories: a level path's type word picks the
// factory that makes its object (entity paths, formations, patrol paths);
// a path of an unknown type is a plain GamePath.
//
//   EntityPathFactory f;                                    // listed until destroyed or cleared
//   GamePathFactory* p = FindGamePathFactory(0x87499D36u);  // &f
//   GamePath* path = p->CreatePath();                       // from the current heap; null when out of memory
//   ClearGamePathFactories();                               // unload
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/world/RedPath.h"
#include "base/KtlList.h"

// A path of the game (the type hash of the factory that made it).
class GamePath : public RedPath {
public:
    explicit GamePath(uint32_t typeHash = 0) : typeHash_(typeHash) {}
    uint32_t GetTypeHash() const { return typeHash_; }

private:
    uint32_t typeHash_;
};

class GamePathFactory {
public:
    // Joins the factory list.
    explicit GamePathFactory(uint32_t typeHash);
    virtual ~GamePathFactory() = default;   // the node unlinks itself
    GamePathFactory(const GamePathFactory&) = delete;
    GamePathFactory& operator=(const GamePathFactory&) = delete;

    uint32_t GetTypeHash() const { return typeHash_; }
    bool IsListed() const { return link_.IsListed(); }
    // A new path from the current heap (a plain GamePath here); null when the allocation fails.
    virtual GamePath* CreatePath();

    // The factory of types no factory takes (type 0, never listed).
    static GamePathFactory& Default();

private:
    struct Unlisted {};
    explicit GamePathFactory(Unlisted) : typeHash_(0) {}

    uint32_t typeHash_;
    KtlList<GamePathFactory>::Node link_{this};
};

// The first listed factory of that path type, or null.
GamePathFactory* FindGamePathFactory(uint32_t typeHash);
// Empties the factory list (unload); the factories are not destroyed.
void ClearGamePathFactories();
uint32_t CountGamePathFactories();
