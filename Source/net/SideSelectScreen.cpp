// The side-select screen of the spawn display: the script's choice and what it does (NetSpawnServices.h).
#include <cstdio>
#include <cstring>

#include "Source/hud/SpawnDisplay.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSpawnServices.h"
#include "Source/objects/Team.h"
#include "Source/shell/ShellServices.h"

int SideSelectScreen::GetChoice(int localPlayer) {
    if (localPlayer < 0 || localPlayer > 1) return 0;
    char table[32];
    std::snprintf(table, sizeof table, "ifs_sideselect%d", localPlayer + 1);
    char button[16];
    if (!GetInterfaceTableText(table, "CurButton", button, sizeof button)) return 0;
    if (std::strcmp(button, "team1") == 0) return 1;
    if (std::strcmp(button, "team2") == 0) return 2;
    if (std::strcmp(button, "auto") == 0) return 3;
    if (std::strcmp(button, "spec") == 0) return 4;
    return 0;
}

void SideSelectScreen::Apply(SpawnDisplay* display, int choice) {
    if (display == nullptr) return;
    display->SetSpectatorMode(false);
    switch (choice) {
        case 1:
        case 2: display->SelectSide(choice); break;
        case 3: {
            // The smaller of the two teams; a host that assigns teams answers later.
            const Team* a = Team::GetByIndex(1);
            const Team* b = Team::GetByIndex(2);
            const int32_t team =
                a != nullptr && b != nullptr && b->GetMemberCount() < a->GetMemberCount() ? 2 : 1;
            display->SelectSide(team);
            break;
        }
        case 4:
            display->SetSpectatorMode(true);
            display->SetState(SpawnDisplay::kWaiting);
            break;
        default: break;
    }
}
