// CommandPost: a capturable post of the mission, hosted by a placed object.
// Posts live in one table of 16; scripts name a post by its name text.
//
//   CommandPost* p = FindCommandPostByName("cp1");   // case-insensitive; null when none
//   GameObject* host = p->GetHost();                 // null (and cleared) once the host is gone
//   int32_t id = p->GetIndex();                      // its slot in the table
#pragma once

#include <cstdint>

#include "Source/objects/GameObject.h"
#include "base/KtlHandleRef.h"

class CommandPost {
public:
    static constexpr int32_t kMaxPosts = 16;
    static constexpr int kNameSize = 32;

    CommandPost();
    ~CommandPost();
    CommandPost(const CommandPost&) = delete;
    CommandPost& operator=(const CommandPost&) = delete;

    // Level hooks: the table emptied, the AI's helper made, every post deleted.
    static void ResetTable();
    static void CreateAIHelper();
    static void DeleteAll();

    // Takes a free slot of the table; false when full or already registered.
    bool Register();
    void Unregister();
    static CommandPost* Get(int32_t index);

    const char* GetName() const { return name_; }
    void SetName(const char* name);
    int32_t GetIndex() const { return index_; }
    GameObject* GetHost() { return host_.Get(); }
    void SetHost(GameObject* host) { host_.Set(host); }
    KtlHandleRef<GameObject>& GetHostRef() { return host_; }

private:
    char name_[kNameSize] = {};
    int32_t index_ = -1;
    KtlHandleRef<GameObject> host_;
};

// The registered post whose name equals `name` without regard to case; null when none.
CommandPost* FindCommandPostByName(const char* name);
