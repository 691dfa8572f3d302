// The side-select screen of the spawn display: the script's choice and what it does (NetSpawnServices.h).
#include <cstdio>
#include <cstring>

#include "Graphics/interface/RedInterfaceElement.h"
#include "Graphics/interface/RedTextElement.h"
#include "Source/hud/SpawnDisplay.h"
#include "Source/net/NetPlayerRequests.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSpawnServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/Team.h"
#include "Source/shell/ShellServices.h"
#include "base/LocalizedFormat.h"
#include "base/Localize.h"
#include "base/WideString.h"

namespace {

constexpr uint32_t kTeamCountFormat = 0x5071DC6Bu;   // the team name and its player count

// Players of teams 1 and 2 (counts[1], counts[2]) as the labels show them.
void CountTeamPlayers(int display, int32_t counts[3]) {
    counts[0] = counts[1] = counts[2] = 0;
    // In a network game the player table is counted, so a player without a soldier is included;
    // otherwise only characters that have a unit count.
    if (IsNetworkGame()) {
        const SpawnDisplay* d = SpawnDisplay::GetInstance();
        const bool choosing = d != nullptr && d->GetState() == SpawnDisplay::kSideSelect;
        for (int slot = 0; slot < kNetPlayerSlots; ++slot) {
            if (!IsPlayerSlotInUse(slot)) continue;
            // While the side is being chosen, the choosing player's own slot is left out of both
            // counts.
            if (choosing && GetLocalPlayerIndex(slot) == display) continue;
            // Every team other than 1 is counted as team 2, so the index stays within the array
            // whatever the slot holds.
            ++counts[GetNetPlayerTeam(slot) == 1 ? 1 : 2];
        }
        return;
    }
    for (int32_t i = 0; i < Character::GetCount(); ++i) {
        const Character* c = Character::GetActive(i);
        const int32_t team = c != nullptr && c->GetUnit() != nullptr ? c->GetTeamIndex() : 0;
        if (team == 1 || team == 2) ++counts[team];
    }
}

}  // namespace

// The counts are taken once for both labels. The element name is built from screen and team:
// screen 1 and team 2 give "ifs_sideselect1.buttons.team2.label".
void UpdateSideSelectLabels(int display, int screen) {
    int32_t counts[3];
    CountTeamPlayers(display, counts);
    for (int team = 1; team <= 2; ++team) {
        char name[64];
        std::snprintf(name, sizeof name, "ifs_sideselect%d.buttons.team%d.label", screen, team);
        RedInterfaceElement* e = RedInterfaceElement::FindByName(name);
        // Also guards the cast to RedTextElement below: an element that is missing or of another
        // type is skipped.
        if (e == nullptr || !(e->IsText() || e->IsFlashyText())) continue;
        const Team* t = Team::GetByIndex(team);
        const char16_t* teamName = t != nullptr && t->GetDisplayName() != nullptr ? t->GetDisplayName() : u"";
        char16_t text[128] = {};
        if (IsNetworkGame()) {
            FormatLocalizedText(text, 128, Localize(kTeamCountFormat),
                                {FormatArg::Text(teamName), FormatArg::Integer(counts[team])});
        } else {
            WideStringCopy(text, teamName, 128);
        }
        auto* label = static_cast<RedTextElement*>(e);
        const char16_t* shown = label->GetText();
        if (shown == nullptr || WideStringCompare(shown, text) != 0) label->SetText(text, true);   // laid out on change only
    }
}

// Turns the button the script has current into the code Apply takes: 1 or 2 for a team, 3 for
// automatic, 4 for spectating, 0 for nothing usable. Local player 0 reads the table
// "ifs_sideselect1".
int SideSelectScreen::GetChoice(int localPlayer) {
    if (localPlayer < 0 || localPlayer > 1) return 0;
    char table[32];
    std::snprintf(table, sizeof table, "ifs_sideselect%d", localPlayer + 1);
    char button[32];
    if (!GetInterfaceTableText(table, "CurButton", button, sizeof button)) return 0;
    // A team button counts only for a team the mission has.
    if (std::strcmp(button, "team1") == 0) return Team::GetByIndex(1) != nullptr ? 1 : 0;
    if (std::strcmp(button, "team2") == 0) return Team::GetByIndex(2) != nullptr ? 2 : 0;
    if (std::strcmp(button, "auto") == 0) return 3;
    if (std::strcmp(button, "spec") == 0) return 4;
    return 0;
}

void SideSelectScreen::Apply(SpawnDisplay* display, int choice) {
    if (display == nullptr) return;
    // Switched off before the choice is looked at, so each choice but 4 leaves spectator mode,
    // even an unknown one.
    display->SetSpectatorMode(false);
    const int local = display->GetViewIndex();
    const bool network = IsNetworkGame();
    switch (choice) {
        case 1:
        case 2:
            if (network) {
                // Both requests are withdrawn, so an earlier automatic or spectate choice does not
                // stay pending beside the side now picked.
                SetAutoTeamRequest(local, false);
                SetSpectateRequest(local, false);
            }
            display->SelectSide(choice);
            break;
        case 3: {
            if (network) {
                SetAutoTeamRequest(local, true);
                // The host assigns the team.
                display->SetWaitingForTeam(true);
                break;
            }
            // The smaller of the two teams.
            const Team* a = Team::GetByIndex(1);
            const Team* b = Team::GetByIndex(2);
            // Team 2 is taken only when both teams exist and it has fewer members: 5 against 4
            // gives 2, while 4 against 4, or a missing team, gives 1.
            const int32_t team =
                a != nullptr && b != nullptr && b->GetMemberCount() < a->GetMemberCount() ? 2 : 1;
            display->SelectSide(team);
            break;
        }
        case 4:
            if (network) {
                SetAutoTeamRequest(local, false);
                SetSpectateRequest(local, true);
            }
            // Done in a local game too; only the two requests above need a network game. The
            // display then waits instead of selecting a side.
            display->SetSpectatorMode(true);
            display->SetState(SpawnDisplay::kWaiting);
            break;
        default: break;
    }
}
