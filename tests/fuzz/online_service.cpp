// Fuzz target: the local online service's messages. The input is a list of
// datagrams, each a 16-bit length (low byte first) and that many bytes: each
// goes to the service's lobbies as a request (their answers come back to the
// instance) and to a signed-in instance as a message of the service; then the
// instance takes them and what arrived is read as the transport reads it,
// and the data of the first lobbies as the lobby reader takes it (512-byte
// buffers, numbers and flags with their defaults, the password digest).
// Nothing may crash, and nothing read may be longer than the channel carries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/Digest.h"
#include "online/TzOnline.h"
#include "platform/online/VelmoraLocalService.h"

namespace {

constexpr velmora::api::VelmoraID kSelf = 0x1000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace local = velmora::local;
    velmora::api::IVelmora* v = velmora::api::VelmoraFactory::CreateInstance();
    local::Clear();
    local::SetSignedIn(true, kSelf);
    size_t at = 0;
    while (size - at >= 2) {
        const size_t n = data[at] | (static_cast<size_t>(data[at + 1]) << 8);
        at += 2;
        const size_t take = n < size - at ? n : size - at;
        const uint8_t* m = data + at;
        at += take;
        local::DeliverServiceRequest(m, take);
        local::DeliverServiceMessage(m, take);
    }
    v->ProcessData();
    v->ProcessData();
    uint8_t buffer[local::kMaxPeerPacketBytes];
    for (velmora::api::INetworking* net : {v->GetNetworking(), v->GetHostNetworking()})
        for (uint8_t channel = 0; channel < 4; ++channel) {
            uint32_t length = 0;
            velmora::api::VelmoraID from = 0;
            while (net->IsPacketAvailable(&length, channel)) {
                if (length > local::kMaxPeerPacketBytes) std::abort();
                from = 0;
                if (!net->ReadPacket(buffer, sizeof buffer, &length, &from, channel)) {
                    net->PopPacket(channel);
                    continue;
                }
                if (from == 0) std::abort();
            }
        }
    velmora::api::IMatchmaking* m = v->GetMatchmaking();
    for (velmora::api::VelmoraID lobby = 0x0001000000000000ull; m != nullptr && lobby < 0x0001000000000004ull; ++lobby) {
        const uint32_t n = m->GetLobbyDataCount(lobby);
        for (uint32_t i = 0; i < n && i < 64; ++i) {
            char key[512];
            char value[512];
            if (!m->GetLobbyDataByIndex(lobby, i, key, sizeof key, value, sizeof value)) continue;
            if (std::memchr(key, 0, sizeof key) == nullptr || std::memchr(value, 0, sizeof value) == nullptr) std::abort();
            (void)tz::utils::FromString(value, 0);
            (void)tz::utils::FromString(value, 0u);
            (void)tz::utils::FromString(value, false);
            uint8_t digest[65];
            if (Base64Decode(value, digest, sizeof digest) > static_cast<int>(sizeof digest)) std::abort();
        }
    }
    local::Clear();
    return 0;
}
