// Stand-in for the command posts until they are built: a table of 16 registered posts with their names, hosts, spawn points spread round the host, local-unit counts and a capture region a test or tool may set; nothing captures a post, and the AI helper is not made.
#include "Source/posts/CommandPost.h"

#include <strings.h>

#include <cmath>

#include "Source/objects/GameObject.h"
#include "Source/world/RedRegion.h"
#include "base/KtlString.h"

namespace {
// A registered post sits at s_posts[index_], and index_ is -1 outside the table. The table does
// not own its posts.
CommandPost* s_posts[CommandPost::kMaxPosts] = {};
}  // namespace

CommandPost::CommandPost() = default;

// Leaving the table here keeps a deleted post from being found through its old slot.
CommandPost::~CommandPost() { Unregister(); }

// Each post gets index_ -1 before its slot is emptied, so it can register again. The posts
// themselves are not deleted, through DeleteAll either.
void CommandPost::ResetTable() {
    for (CommandPost*& p : s_posts) {
        if (p != nullptr) p->index_ = -1;
        p = nullptr;
    }
}

void CommandPost::CreateAIHelper() {}

void CommandPost::DeleteAll() { ResetTable(); }

// Takes the lowest free slot. False means the post already has one or the table is full; index_ is
// unchanged in both cases.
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
    // The slot is cleared only while it still holds this post, so a second call does nothing.
    if (index_ >= 0 && index_ < kMaxPosts && s_posts[index_] == this) s_posts[index_] = nullptr;
    index_ = -1;
}

CommandPost* CommandPost::Get(int32_t index) { return index >= 0 && index < kMaxPosts ? s_posts[index] : nullptr; }

void CommandPost::SetName(const char* name) { StringCopy(name_, name != nullptr ? name : "", kNameSize); }

// Case is ignored, posts without a name are skipped, and the lowest slot wins among equal names.
CommandPost* FindCommandPostByName(const char* name) {
    if (name == nullptr) return nullptr;
    for (CommandPost* p : s_posts)
        if (p != nullptr && p->GetName()[0] != 0 && strcasecmp(p->GetName(), name) == 0) return p;
    return nullptr;
}

Matrix4 CommandPost::GetHostMatrix() {
    GameObject* host = GetHost();
    return host != nullptr ? host->GetMatrix() : Matrix4::Identity();
}

bool CommandPost::IsSpawnPointFor(int32_t team) {
    GameObject* host = GetHost();
    return host != nullptr && host->IsAlive() && host->GetTeam() == team;
}

// Without a host nothing is counted and the result is -1. Otherwise the points run from 0 to 15
// and begin again at 0.
int32_t CommandPost::ReserveSpawnPoint(bool, bool) {
    if (GetHost() == nullptr) return -1;
    ++reserved_;
    const int32_t point = nextPoint_;
    nextPoint_ = (nextPoint_ + 1) % 16;
    return point;
}

void CommandPost::ReleaseSpawnPoint(int32_t point, bool, bool) {
    // The -1 of a failed reservation was never counted, so it is not taken off, and the count
    // stops at zero.
    if (point >= 0 && reserved_ > 0) --reserved_;
}

Matrix4 CommandPost::GetSpawnMatrix(int32_t point, bool) {
    Matrix4 m = GetHostMatrix();
    // Points 8 apart share a place on the circle. Point 10 gives place 2 and an angle of 1.5708,
    // which is 4 along the host's row 2; a negative point uses place 0, along row 0.
    const int32_t place = point < 0 ? 0 : point % 8;
    const float angle = 0.7853982f * static_cast<float>(place);
    m.Row(3) += m.Row(0) * (4.0f * std::cos(angle)) + m.Row(2) * (4.0f * std::sin(angle));
    ++spawns_;
    return m;
}

bool CommandPost::IsObjectInRegion(const GameObject* object) const {
    return captureRegion_ != nullptr && object != nullptr && captureRegion_->ContainsPoint(object->GetPosition());
}

// The lowest slot whose living host belongs to the team wins; null means the team has none.
CommandPost* PickDefaultSpawnPost(int32_t team) {
    for (CommandPost* p : s_posts)
        if (p != nullptr && p->IsSpawnPointFor(team)) return p;
    return nullptr;
}
