// Stand-in for the command posts until they are built: a table of 16 registered posts with their names and
// hosts; there is no capture, and the AI helper is not made.
#include "Source/posts/CommandPost.h"

#include <strings.h>

#include "Source/objects/GameObject.h"
#include "base/KtlString.h"

namespace {
CommandPost* s_posts[CommandPost::kMaxPosts] = {};
}  // namespace

CommandPost::CommandPost() = default;

CommandPost::~CommandPost() { Unregister(); }

void CommandPost::ResetTable() {
    for (CommandPost*& p : s_posts) {
        if (p != nullptr) p->index_ = -1;
        p = nullptr;
    }
}

void CommandPost::CreateAIHelper() {}

void CommandPost::DeleteAll() { ResetTable(); }

bool CommandPost::Register() {
    if (index_ >= 0) return false;
    for (int32_t i = 0; i < kMaxPosts; ++i) {
        if (s_posts[i] != nullptr) continue;
        s_posts[i] = this;
        index_ = i;
        return true;
    }
    return false;
}

void CommandPost::Unregister() {
    if (index_ >= 0 && index_ < kMaxPosts && s_posts[index_] == this) s_posts[index_] = nullptr;
    index_ = -1;
}

CommandPost* CommandPost::Get(int32_t index) { return index >= 0 && index < kMaxPosts ? s_posts[index] : nullptr; }

void CommandPost::SetName(const char* name) { StringCopy(name_, name != nullptr ? name : "", kNameSize); }

CommandPost* FindCommandPostByName(const char* name) {
    if (name == nullptr) return nullptr;
    for (CommandPost* p : s_posts)
        if (p != nullptr && p->GetName()[0] != 0 && strcasecmp(p->GetName(), name) == 0) return p;
    return nullptr;
}
