// Fuzz target: bytes as a "hud_" chunk read by the HUD manager after its
// set-up; ten frames of the game event feeders (over a local player whose
// unit's health and teams' numbers come from the input, without a unit every
// fifth frame) and every element's step, each firing every catalogue
// event with values from the input (texts, colours and vectors of its
// bytes), and handing every binding the data of every other event type too;
// the accepted layouts saved into a scratch folder; teardown.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "Graphics/interface/RedInterface.h"
#include "Source/control/CameraManager.h"
#include "Source/hud/HudElement.h"
#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudEventListener.h"
#include "Source/hud/HudGameEventCatalogue.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/hud/HudManager.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/Team.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "support/FedUnit.h"

namespace {

const std::string& ScratchFolder() {
    static const std::string s_folder = [] {
        char path[] = "/tmp/sk-fuzz-hud-XXXXXX";
        const char* made = mkdtemp(path);
        std::string folder = made != nullptr ? made : "/tmp";
        if (made != nullptr) {
            static std::string s_remove;
            s_remove = folder;
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(s_remove, ignored);
            });
        }
        return folder;
    }();
    return s_folder;
}

// The local player the feeders read: a character of team 1 with a unit of its own.
struct FedPlayer {
    Character* character = nullptr;
    FedUnit* unit = nullptr;
};

FedPlayer& Player() {
    static FedPlayer* s_player = [] {
        auto* p = new FedPlayer;
        CreateTeams();
        Character::ResetAll();
        p->character = Character::TakeFreeRecord();
        if (p->character != nullptr) p->character->Setup(1, u"fuzz_player", GetLocalPlayerSlot(0));
        p->unit = new FedUnit(new GameObjectClass(HashName("fuzz_trooper")));
        return p;
    }();
    return *s_player;
}

float FloatOf(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool s_ready = [] {
        SetupLevelHeaps(false);
        RedInterface::Screen().SetScreenSize(640, 480);
        CreateCameraManager(1);
        return true;
    }();
    (void)s_ready;
    FedPlayer& player = Player();
    HUD::Manager::Setup();
    FileStream stream;
    stream.OpenMemory(const_cast<uint8_t*>(data), static_cast<uint32_t>(size));
    FileChunk chunk;
    if (chunk.Open(stream, "fuzz.hud")) HUD::Manager::LoadChunk(chunk);

    uint32_t seed = 2166136261u;
    for (size_t i = 0; i < size; ++i) seed = (seed ^ data[i]) * 16777619u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    // One event of each type without listeners: the other types' data for every binding.
    HUD::Event* shadow[HUD::kEventPosition + 1] = {};
    for (int32_t t = HUD::kEventTrigger; t <= HUD::kEventPosition; ++t) shadow[t] = HUD::Event::Create(t, "fuzz.type%d", t);
    for (int frame = 0; frame < 10; ++frame) {
        for (HUD::Event* e = HUD::Event::First(); e != nullptr;) {
            HUD::Event* following = e->Next();   // a listener never deletes events; stay safe anyway
            const uint32_t word = next();
            uint32_t colour = next();
            float vector[3];
            for (float& v : vector) {
                const uint32_t bits = next();
                std::memcpy(&v, &bits, sizeof v);
            }
            char16_t text[9];
            for (int i = 0; i < 8; ++i) text[i] = static_cast<char16_t>(next() & 0xFFFF);
            text[8] = 0;
            auto data = [&](HUD::Event* event, int32_t type) {
                HUD::EventData d;
                switch (type) {
                case HUD::kEventColor: d.SetColor(event, &colour); break;
                case HUD::kEventText: d.SetText(event, (word & 7) == 0 ? nullptr : text); break;
                case HUD::kEventPosition: d.SetVector(event, vector); break;
                case HUD::kEventMesh:
                case HUD::kEventTexture: d.SetPointer(event, nullptr); break;
                default: d = HUD::EventData(event, word); break;
                }
                return d;
            };
            data(e, e->GetType()).Fire();
            if (e->GetListenerCount() != 0) {
                for (int32_t t = HUD::kEventTrigger; t <= HUD::kEventPosition; ++t) {
                    if (t == e->GetType() || shadow[t] == nullptr) continue;
                    const HUD::EventData other = data(shadow[t], t);
                    for (HUD::EventListener* l = e->GetFirstListener(); l != nullptr;) {
                        HUD::EventListener* n = l->GetNextInEvent();
                        l->Invoke(other);
                        l = n;
                    }
                }
            }
            e = following;
        }
        if (player.character != nullptr) {
            const bool unit = frame % 5 != 4;
            player.unit->SetMaxHealth(FloatOf(next()));
            player.unit->SetHealth(FloatOf(next()), false);
            player.character->SetUnit(unit ? player.unit : nullptr);
            player.unit->SetCharacter(unit ? player.character : nullptr);
            for (int t = 1; t <= 2; ++t) {
                Team* team = Team::GetByIndex(t);
                team->SetStartingReinforcements(static_cast<int32_t>(next()));
                team->SetReinforcementCount(static_cast<int32_t>(next()));
                team->SetPoints(static_cast<int32_t>(next()));
                team->SetBleedRate(FloatOf(next()));
            }
        }
        UpdateHudGameEvents();
        HUD::Manager::UpdateEditor(0.033f * static_cast<float>(frame % 4));
    }
    HUD::Manager::SaveFilesIn(ScratchFolder().c_str());
    if (player.character != nullptr) player.character->SetUnit(nullptr);
    HUD::Manager::Teardown();
    return 0;
}
