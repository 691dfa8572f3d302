// CommandWalker: a walker that carries a command post (object kind 13): teams
// capture it like a building's post and spawn at it while it walks. The post
// belongs to the post table and outlives the walker; a command walker made
// within 1 unit of where a destroyed one of its class stood takes that post
// over. The walker's life drives the post: Initialize and restoration start
// it, death stops it and lets it go, instance lines and team changes reach it.
//
//   Entity* e = commandWalkerClass->CreateObject(desc);   // pool "CommandWalker"
//   CommandPost* post = static_cast<CommandWalker*>(e)->GetPost();   // null when the table was full
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Source/vehicles/EntityWalker.h"

class CommandPost;
class CommandWalkerClass;
class MemoryPool;

class CommandWalker : public EntityWalker {
public:
    static constexpr uint32_t kTypeId = HashName("CommandWalker");
    static constexpr const char* kTypeName = "CommandWalker";

    // Null when the pool "CommandWalker" is full.
    static CommandWalker* Create(CommandWalkerClass* cls, const EntityDesc& desc);
    CommandWalker(CommandWalkerClass* cls, const EntityDesc& desc);
    ~CommandWalker() override;
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static void* operator new(size_t, void* place) noexcept { return place; }
    static MemoryPool& GetPool();

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || EntityWalker::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    int32_t GetObjectKind() const override { return 13; }
    void SetInstanceProperty(uint32_t nameHash, const char* value) override;
    void Initialize() override;
    void SetTeam(int32_t team) override;
    void OnDestroyed() override;
    void OnRestored() override;

    // The post (null when the post table had no room, and once the walker was destroyed).
    CommandPost* GetPost() const { return post_; }

private:
    CommandPost* post_ = nullptr;
};
