/*
 * Owns the bitmap elements of the space-assault status and places them in the player's HUD group
 * on request. There is one display, for local player 0; calls for other players return false or do
 * nothing. The free functions find the display and the group anew on each call, so they may run
 * before either exists.
 */
#include "Source/hud/SpaceAssaultPlayerDisplay.h"

#include <cstdio>
#include <new>

#include "Source/hud/HudElement.h"
#include "Source/hud/HudElementGroupBase.h"
#include "Source/hud/PlayerHudServices.h"
#include "Graphics/interface/RedGroupElement.h"
#include "base/NameHash.h"

namespace {

SpaceAssaultPlayerDisplay* s_display = nullptr;   // local player 0's: the only viewport laid out

// The player's group, when it exists and is visible.
HUD::ElementGroupBase* GroupOf(int local) {
    // The names count from 1: local player 0 looks for "player1spaceassaultgroup".
    char name[40];
    std::snprintf(name, sizeof name, "player%dspaceassaultgroup", local + 1);
    auto* group = dynamic_cast<HUD::ElementGroupBase*>(HUD::Element::FindByHash(HashName(name)));
    if (group == nullptr || group->GetGroupElement() == nullptr || !group->GetGroupElement()->IsVisible()) return nullptr;
    return group;
}

}  // namespace

SpaceAssaultPlayerDisplay::~SpaceAssaultPlayerDisplay() {
    // The elements are members of this object, so each must leave its parent before its memory
    // goes.
    for (int i = 0; i < kTeamBitmaps + kIcons; ++i) {
        RedBitmapElement* e = GetElement(i);
        if (e->GetParent() != nullptr) e->GetParent()->RemoveChild(e);
        e->ReleaseResources();
    }
}

SpaceAssaultPlayerDisplay* SpaceAssaultPlayerDisplay::Get(int local) { return local == 0 ? s_display : nullptr; }

RedBitmapElement* SpaceAssaultPlayerDisplay::GetElement(int element) {
    // Indexes run through both arrays: 3 is the last team bitmap, 4 is icons[0] and 35 is
    // icons[31].
    if (element >= 0 && element < kTeamBitmaps) return &teamBitmaps[element];
    if (element >= kTeamBitmaps && element < kTeamBitmaps + kIcons) return &icons[element - kTeamBitmaps];
    return nullptr;
}

bool CreateSpaceAssaultDisplay(int local) {
    if (local != 0) return false;
    // A repeated call keeps the existing display and reports success.
    if (s_display == nullptr) s_display = new (std::nothrow) SpaceAssaultPlayerDisplay;
    return s_display != nullptr;
}

void DestroySpaceAssaultDisplays() {
    delete s_display;
    s_display = nullptr;
}

bool GetSpaceAssaultGroupSize(int local, float* width, float* height) {
    HUD::ElementGroupBase* group = GroupOf(local);
    if (group == nullptr) return false;
    group->GetScreenSize(width, height);
    return true;
}

void PlaceSpaceAssaultElement(int local, int element, float x, float y, float width, float height, uint32_t texture,
                              int32_t order, bool visible) {
    SpaceAssaultPlayerDisplay* d = SpaceAssaultPlayerDisplay::Get(local);
    HUD::ElementGroupBase* group = GroupOf(local);
    RedBitmapElement* e = d != nullptr ? d->GetElement(element) : nullptr;
    if (e == nullptr || group == nullptr) return;
    RedGroupElement* parent = group->GetGroupElement();
    // An element changes parents only when the group differs, leaving the old parent first so that
    // it has one parent at a time.
    if (e->GetParent() != parent) {
        if (e->GetParent() != nullptr) e->GetParent()->RemoveChild(e);
        parent->AddChild(e);
    }
    e->SetPositionXY(x, y);
    e->SetRect(0.0f, 0.0f, width, height);
    e->SetTexture(texture);
    // The order is clamped to 0..255 before the unsigned cast: -1 becomes 0 and 300 becomes 255.
    e->SetZOrder(static_cast<uint32_t>(order < 0 ? 0 : order > 255 ? 255 : order));
    e->SetVisible(visible);
}

void SetSpaceAssaultElementColour(int local, int element, uint32_t colour) {
    SpaceAssaultPlayerDisplay* d = SpaceAssaultPlayerDisplay::Get(local);
    // Needs no group, so a colour can be set before the element is first placed.
    if (RedBitmapElement* e = d != nullptr ? d->GetElement(element) : nullptr) e->SetColor(colour);
}
