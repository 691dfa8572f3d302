/*
 * Keeps the pending assist requests in one list, newest first, and the senders' map markers in
 * step with it. AddRequest puts a request at the head and raises marker and chatter; Run ages the
 * list and hands the expired tail to FreeFrom, which takes the markers down. Every request starts
 * with the same lifetime, so the list is also sorted by time left, and Run relies on that order.
 */
#include "Source/objects/TeamAssistManager.h"

#include <new>

#include "Source/gamesound/UnitChatter.h"
#include "Source/hud/MapDisplayServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/MissionRules.h"
#include "base/KtlHandleRef.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"

struct TeamAssistManager::Request {
    Request* next = nullptr;
    int32_t kind = 0;
    KtlHandleRef<GameObject> object;   // a deleted sender's object reads null
    float timeLeft = kLifetime;
    // Kept from the time of the request, so the removal names the team the marker was added for
    // even if the sender has changed sides since.
    uint32_t teamBit = 0;
};

namespace {

constexpr uint32_t kIcons[TeamAssistManager::kKinds] = {0x1E9AB20Au, 0x16D1DF7Bu, 0x407C4980u, 0x11171965u,
                                                        0x6533CBCFu, 0x971F3155u, 0xB3804D5Fu, 0x4CD87D13u};
constexpr int32_t kChatterBase = 40;

TeamAssistManager* s_manager = nullptr;

// A mission left without its end (its heaps discarded) leaves no manager behind.
void ForgetManagerIn(const void* begin, const void* end) {
    // The manager's memory goes with its heap, so the pointer is dropped without running the
    // destructor.
    if (LiesInSpan(s_manager, begin, end)) s_manager = nullptr;
}

}  // namespace

MemoryPool& TeamAssistManager::Pool() {
    static MemoryPool s_pool("TeamAssistRequest", sizeof(Request));
    return s_pool;
}

TeamAssistManager::TeamAssistManager() { Start(0, 1); }

TeamAssistManager::~TeamAssistManager() {
    Stop();
    FreeFrom(&first_);
}

uint32_t TeamAssistManager::IconOf(int32_t kind) { return kind >= 0 && kind < kKinds ? kIcons[kind] : 0; }

void TeamAssistManager::AddRequest(int32_t kind, Character* sender) {
    if (kind < 0 || kind >= kKinds) {
        if (kind != -1) SK_LOG(LOG_VERBOSE, "team assist: a request of kind %d is refused", kind);
        return;
    }
    void* memory = Pool().Allocate();
    if (memory == nullptr) return;   // the pending requests stay
    auto* r = new (memory) Request;
    r->kind = kind;
    Controllable* controlled = sender != nullptr ? sender->GetControllable() : nullptr;
    GameObject* object = controlled != nullptr ? controlled->GetEntity() : nullptr;
    r->object.Set(object);
    const int32_t team = sender != nullptr ? sender->GetTeamIndex() : 0;
    // Team 2 gives 4; a missing sender counts as team 0 and gives 1. Outside 0..31 the shift would
    // be undefined, so the mask is 0.
    r->teamBit = team >= 0 && team < 32 ? 1u << team : 0;
    r->next = first_;
    first_ = r;
    // With no object there is nothing to mark or to speak, yet the request stays listed until its
    // time is up.
    if (object == nullptr) return;
    AddMapMarker(object, nullptr, kLifetime, kIcons[kind], r->teamBit, 0, false, false, false, 0.0f);
    PlayUnitChatter(kChatterBase + kind, object, nullptr, nullptr);
}

void TeamAssistManager::FreeFrom(Request** link) {
    // The list is cut before the walk, so the search from first_ below meets only younger requests
    // that survive. From the destructor that is none, and no mark is kept.
    Request* r = *link;
    *link = nullptr;
    while (r != nullptr) {
        Request* older = r->next;
        // A younger request of the same sender and team keeps the mark.
        GameObject* object = r->object.Get();
        bool kept = false;
        for (Request* y = first_; y != nullptr && object != nullptr && !kept; y = y->next)
            kept = y->object.Get() == object && y->teamBit == r->teamBit;
        if (object != nullptr && !kept) RemoveMapMarker(object, nullptr, r->teamBit);
        r->~Request();
        Pool().Free(r);
        r = older;
    }
}

bool TeamAssistManager::Run(float dt) {
    for (Request** link = &first_; *link != nullptr; link = &(*link)->next) {
        (*link)->timeLeft -= dt;
        if ((*link)->timeLeft <= 0.0f) {
            // The requests behind this link were added earlier and have no more time left, so one
            // cut frees them all.
            FreeFrom(link);   // with every older one
            break;
        }
    }
    return true;
}

int TeamAssistManager::CountRequests() const {
    int n = 0;
    for (const Request* r = first_; r != nullptr; r = r->next) ++n;
    return n;
}

bool CanReceiveRequest(const Character* character, int32_t kind) {
    return !(character != nullptr && character->IsHero() && (kind == 1 || kind == 3));
}

TeamAssistManager* GetTeamAssistManager() { return s_manager; }

void CreateTeamAssistManager() {
    // The static registers the hook once, however many missions follow.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&ForgetManagerIn);
    (void)s_hooked;
    DestroyTeamAssistManager();
    s_manager = new (std::nothrow) TeamAssistManager;
}

void DestroyTeamAssistManager() {
    delete s_manager;
    s_manager = nullptr;
}
