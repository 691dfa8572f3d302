/*
 * Turns a character's deeds into award progress, medals and active bonus bits. AddProgress filters
 * each deed against the award's table row and raises a medal count when progress crosses the
 * threshold. UpdateActive then compares the earned state with the bits in active_, stamping the
 * time and announcing a bonus when one turns on. OnDeath uses that stamp to decide what survives.
 * Medal counts feed back into the rules through GetMedalLevel, which lowers thresholds and can
 * make an award permanent, and outside network games they travel to and from the owner's profile.
 */
#include "Source/objects/CharacterAwards.h"

#include <cstdio>

#include "Source/core/MissionSession.h"
#include "Source/core/ProfileServices.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/MissionRules.h"
#include "base/Localize.h"
#include "base/NameHash.h"
#include "base/WideString.h"

namespace {

// Row order is the award number, which is also the bit in active_. In the category mask 0x08
// admits category 3 alone and 0x07 admits categories 0 to 2.
const AwardDef kAwardTable[CharacterAwards::kAwards] = {
    {6, true, false, 0xFF, false, false, "gunslinger"}, {12, true, false, 0xFF, false, false, "frenzy"},
    {4, false, true, 0x08, false, false, "demolition"}, {1, false, false, 0x08, true, false, "technician"},
    {6, false, true, 0x07, false, false, "marksman"},   {8, true, false, 0xFF, false, false, "regulator"},
    {12, false, false, 0xFF, false, true, "endurance"}, {24, false, false, 0xFF, false, true, "guardian"},
    {36, false, false, 0xFF, false, true, "warhero"},
};

bool Valid(int32_t award) { return award >= 0 && award < CharacterAwards::kAwards; }

int16_t Clamp16(int64_t v) { return static_cast<int16_t>(v < 0 ? 0 : v > 32767 ? 32767 : v); }

// A machine of a network game shows announcements only with a local world of its own.
bool MayAnnounce() {
    if (!IsNetworkGame() || IsMultiplayerClient()) return true;
    return IsNetParticipant() && IsSingleWorldNet() && !IsDedicatedServer();
}

}  // namespace

// An award outside the table gets row 0, so the reference is valid for whatever number comes in.
const AwardDef& CharacterAwards::GetDef(int award) { return kAwardTable[Valid(award) ? award : 0]; }

void CharacterAwards::Clear() {
    for (int i = 0; i < kAwards; ++i) {
        medals_[i] = progress_[i] = 0;
        activation_[i] = 0.0f;
    }
    active_ = 0;
}

void CharacterAwards::SetMedals(int32_t award, int32_t count) {
    if (Valid(award)) medals_[award] = Clamp16(count);
}

// Outside network games 31 medals give level 1 and 32 give level 2. The fixed network level 1
// leaves progress alone to decide whether an award is earned, at the full threshold.
int32_t CharacterAwards::GetMedalLevel(int32_t award) const {
    if (IsNetworkGame()) return 1;
    const int32_t n = GetMedals(award);
    return n >= 64 ? 3 : n >= 32 ? 2 : n >= 4 ? 1 : 0;
}

int32_t CharacterAwards::GetCareerRank() const {
    if (IsNetworkGame()) return 1;
    int32_t sum = 0;
    for (int16_t n : medals_) sum += n;
    return sum >= 300 ? 3 : sum >= 100 ? 2 : sum >= 20 ? 1 : 0;
}

// Integer division rounds down: 6 becomes 18 / 4 = 4 from level 2, while 1 would become 0 and is
// held at 1.
int32_t CharacterAwards::GetCurrentThreshold(int32_t award) const {
    const int32_t t = GetDef(award).threshold;
    if (GetMedalLevel(award) < 2) return t;
    const int32_t q = t * 3 / 4;
    return q < 1 ? 1 : q;
}

bool CharacterAwards::IsAwardEarned(int32_t award) const {
    if (IsMultiplayerClient()) return false;
    // A negative number stands for no award needed, so it counts as earned.
    if (award < 0) return true;
    if (!Valid(award)) return false;
    const int32_t level = GetMedalLevel(award);
    // At level 0 a full progress earns a medal but no bonus; at level 3 the bonus holds whatever
    // the progress is.
    if (level > 0 && progress_[award] >= GetCurrentThreshold(award)) return true;
    return level == 3;
}

void CharacterAwards::AddProgress(int32_t award, bool killed, bool critical, int32_t category, bool repair,
                                   bool points, int32_t amount) {
    if (!Valid(award) || IsMultiplayerClient()) return;
    if (IsNetworkGame() && !ArePlayerAwardsEnabled()) return;
    if (amount <= 0) return;
    const AwardDef& d = kAwardTable[award];
    if (d.needsKill && !killed) return;
    if (d.needsCritical && !critical) return;
    // Categories above 7 skip the mask, which lets points and other deeds without a target
    // category through; negative ones are refused.
    if (category <= 7 && (category < 0 || (d.categories >> category & 1u) == 0)) return;
    if (d.needsRepair && !repair) return;
    if (d.needsPoints && !points) return;
    // Read before the medal count changes, because a new medal can lift the level and lower the
    // threshold.
    const int32_t m = GetCurrentThreshold(award);
    const int64_t reached = static_cast<int64_t>(progress_[award]) + amount;
    // Only the crossing pays. Progress then rests at the threshold, so the next medal needs it to
    // fall below again, as OnDeath can make it do.
    if (progress_[award] < m && reached >= m) {
        if (IsNetworkGame()) {
            medals_[award] = 1;
        } else {
            medals_[award] = Clamp16(static_cast<int64_t>(medals_[award]) + 1);
            Announce(award, true);
        }
    }
    progress_[award] = static_cast<int16_t>(reached < m ? reached : m);
}

void CharacterAwards::UpdateActive() {
    for (int i = 0; i < kAwards; ++i) {
        const bool earned = IsAwardEarned(i);
        if (earned == IsAwardActive(i)) continue;
        if (earned) {
            active_ = static_cast<uint16_t>(active_ | 1u << i);
            activation_[i] = GetMissionTime();
            Announce(i, false);
        } else {
            active_ = static_cast<uint16_t>(active_ & ~(1u << i));
        }
    }
}

void CharacterAwards::OnDeath() {
    const float now = GetMissionTime();
    for (int i = 0; i < kAwards; ++i) {
        // An award activated at 100 s survives a death at 120 s but loses its progress at 131 s.
        // Unearned progress goes at each death. The active bit is left for UpdateActive to clear,
        // since a level 3 award remains earned with no progress.
        if (!IsAwardEarned(i) || now - activation_[i] > kKeepSeconds) {
            progress_[i] = 0;
            activation_[i] = 0.0f;
        } else {
            active_ = static_cast<uint16_t>(active_ | 1u << i);
        }
    }
}

int32_t CharacterAwards::GetMedalsThisMission(int32_t award) const {
    if (!Valid(award) || IsNetworkGame() || owner_ == nullptr) return 0;
    uint16_t stored[kAwards];
    if (!GetProfileMedals(owner_->GetProfile(), stored)) return medals_[award];
    return medals_[award] - static_cast<int32_t>(stored[award]);
}

void CharacterAwards::SaveToProfile() {
    if (IsNetworkGame() || owner_ == nullptr) return;
    uint16_t counts[kAwards];
    for (int i = 0; i < kAwards; ++i) counts[i] = static_cast<uint16_t>(medals_[i]);
    StoreProfileMedals(owner_->GetProfile(), counts);
}

void CharacterAwards::LoadFromProfile() {
    if (IsNetworkGame() || owner_ == nullptr) return;
    uint16_t stored[kAwards];
    if (!GetProfileMedals(owner_->GetProfile(), stored)) return;
    // Stored counts are unsigned and may exceed the signed range: 40000 is loaded as 32767.
    for (int i = 0; i < kAwards; ++i) medals_[i] = Clamp16(stored[i]);
}

void CharacterAwards::ReadActive(uint16_t bits) {
    const uint16_t before = active_;
    active_ = static_cast<uint16_t>(bits & 0x1FFu);
    for (int i = 0; i < kAwards; ++i)
        if ((active_ >> i & 1u) != 0 && (before >> i & 1u) == 0) Announce(i, false);
}

void CharacterAwards::Announce(int32_t award, bool medal) const {
    if (owner_ == nullptr || !MayAnnounce()) return;
    char key[64];
    std::snprintf(key, sizeof key, "%s%s", medal ? "game.awards.medal." : "game.awards.bonus.", GetDef(award).name);
    // Only local players whose character is the owner get the line, so a bot's awards are
    // announced to nobody.
    for (int local = 0; local < GetLocalPlayerCount(); ++local) {
        if (GetLocalPlayerCharacter(local) != owner_) continue;
        const char16_t* text = Localize(HashName(key), true);
        char16_t widened[64];
        // Without a localized text the key itself is shown.
        if (text == nullptr) {
            AsciiToWide(widened, key, 64);
            text = widened;
        }
        PostToMessageDisplay(local, text, medal ? kMedalColour : kBonusColour);
    }
}

void SaveAllCharacterAwards() {
    for (int32_t i = 0; i < Character::GetCount(); ++i)
        if (Character* c = GetCharacter(i); c != nullptr && c->GetAwards() != nullptr) c->GetAwards()->SaveToProfile();
}
