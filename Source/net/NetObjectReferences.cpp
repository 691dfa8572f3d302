// Object references between a client's world and the host's records: a replicated command post resolves to the
// client's own post of its slot.
#include "Source/net/NetRoles.h"
#include "Source/net/NetSpawnServices.h"
#include "Source/posts/CommandPost.h"

CommandPost* NetResolveCommandPost(CommandPost* post) {
    if (post == nullptr || !IsNetworkGame() || IsNetParticipant()) return post;
    return CommandPost::Get(post->GetSlot());
}
