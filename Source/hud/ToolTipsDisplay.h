// The tool-tip display of one view: the view's 32 tip records (ToolTips.h;
// record i serves tip i, record 0 is never stepped), the player's tip modes
// (always on, off, or each tip up to its limit) and the shown counts kept in
// the player's profile. At most one tip of the view is on screen; a
// lingering tip gives way to a due tip of higher priority. The entry points
// game code calls are the statics of ToolTipsDisplay (PlayerHudServices.h),
// which reach every view's display.
//
//   CreateToolTipsDisplayArray(views);   // mission start: display i serves player i
//   ToolTipsDisplay::RequestTip(7);       // each frame its situation lasts
//   UpdateToolTipsDisplays(dt);           // each unpaused frame
//   DestroyToolTipsDisplayArray();        // level unload
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/objects/ToolTips.h"
#include "base/Thread.h"

class ToolTipsDisplayThread : public Thread {
public:
    explicit ToolTipsDisplayThread(int playerIndex);

    // Records from the tip table, modes and counts from the player's profile (counts held to each tip's limit).
    void Init();
    // Outside network games and demos, while tips are on, no pop-up or pause is up and the spawn
    // display is not at a command post.
    bool Run(float dt) override;

    // Tips 1..31; others do nothing.
    void Request(int tip);
    void KeepTip5();
    void Dismiss(int tip);
    void DismissAll();
    bool CanShow(int tip) const;
    void SetModes(bool alwaysOn, bool off);
    void SetDefaultBindings(bool isDefault) { defaultBindings_ = isDefault; }

    int GetPlayerIndex() const { return player_; }
    const ToolTipState& Record(int tip) const { return records_[tip]; }
    bool IsAlwaysOn() const { return alwaysOn_; }
    bool IsOff() const { return off_; }

private:
    // Automatic mode: changed counts go into the player's profile (checksum renewed).
    void StoreCounts();

    uint8_t player_ = 0;
    ToolTipState records_[kToolTipRows];
    bool alwaysOn_ = false;
    bool off_ = false;
    bool defaultBindings_ = true;   // until the player controller says otherwise
};

// View v's display; null outside the made views.
ToolTipsDisplayThread* GetToolTipsDisplay(int view);
