// CommandHover: a hover that carries a command post (object kind 12): teams
// capture it like a building's post and spawn at it while it drives. The
// post belongs to the post table and outlives the hover; a command hover
// made within 1 unit of where a destroyed one of its class stood takes that
// post over. The hover's life drives the post: Initialize and restoration
// start it, death stops it, instance lines and team changes reach it.
//
//   Entity* e = commandHoverClass->CreateObject(desc);   // pool "CommandHover"
//   CommandPost* post = static_cast<CommandHover*>(e)->GetPost();   // null when the table was full
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Source/vehicles/EntityHover.h"

class CommandHoverClass;
class CommandPost;
class MemoryPool;

class CommandHover : public EntityHover {
public:
    static constexpr uint32_t kTypeId = HashName("CommandHover");
    static constexpr const char* kTypeName = "CommandHover";

    // Null when the pool "CommandHover" is full.
    static CommandHover* Create(CommandHoverClass* cls, const EntityDesc& desc);
    CommandHover(CommandHoverClass* cls, const EntityDesc& desc);
    ~CommandHover() override;
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static void* operator new(size_t, void* place) noexcept { return place; }
    static MemoryPool& GetPool();

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || EntityHover::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    int32_t GetObjectKind() const override { return 12; }
    void SetInstanceProperty(uint32_t nameHash, const char* value) override;
    void Initialize() override;
    void SetTeam(int32_t team) override;
    void OnDestroyed() override;
    void OnRestored() override;

    CommandHoverClass* GetCommandClass() const { return class_; }
    // The post (null when the post table had no room: the hover then lives as a plain hover).
    CommandPost* GetPost() const { return post_; }

private:
    CommandHoverClass* class_;
    CommandPost* post_ = nullptr;
};
