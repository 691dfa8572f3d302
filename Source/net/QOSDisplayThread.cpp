/*
 * Samples the running network counters once a second, turns the differences from the last sample
 * into text lines, and decides whether a warning icon blinks. Open builds the screen elements
 * once, places them and starts a new thread object; Run then counts down and calls Refresh, which
 * reaches the elements through SetLine and CheckWarning. Text and warning state live in file
 * statics, so the static getters work without a thread object. The elements outlast Close, which
 * deletes the thread and takes them off the screen.
 */
#include "Source/net/QOSDisplayThread.h"

#include <cstdio>
#include <new>

#include "Graphics/interface/RedBitmapElement.h"
#include "Graphics/interface/RedFont.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Graphics/interface/RedTextElement.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetLatency.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "Source/net/QosTextSwitch.h"
#include "base/Log.h"

namespace {

constexpr uint32_t kFont = 0x46F060D5u;
constexpr uint32_t kWarningTexture = 0xF5BDCDDEu;
constexpr uint32_t kTextColour = 0xFFFFFFFFu;
constexpr int kThresholds[] = {8, 6, 4};
constexpr int kFewUpdates = 4;
constexpr uint32_t kUpdatesBeforeWarning = 48;
constexpr float kLineOffsets[QOSDisplayThread::kLines][2] = {{-60.0f, -200.0f}, {-60.0f, -220.0f}, {-170.0f, -95.0f}};

// built is set once, after the elements are assembled; placed follows each Open and Close, so the
// group is not added to the view twice.
struct Elements {
    RedScreenGroupElement group;
    RedTextElement lines[QOSDisplayThread::kLines];
    RedBitmapElement warning;
    bool built = false;
    bool placed = false;
};
Elements* s_elements = nullptr;
QOSDisplayThread* s_thread = nullptr;
int s_ticks[3] = {};
uint8_t s_fade = 0;
bool s_warning = false;
char s_text[QOSDisplayThread::kLines][64] = {};

// The text is stored even with the switch off, so GetLine has it; only showing and logging depend
// on the switch.
void SetLine(int i, const char* text) {
    std::snprintf(s_text[i], sizeof s_text[i], "%s", text);
    const bool shown = QosTextSwitch() != 0;
    // The shown lines go to the log as well (once a second while the switch is on).
    if (shown && text[0] != 0) SK_LOG(LOG_INFORM, "qos: %s", text);
    if (s_elements == nullptr) return;
    RedTextElement& e = s_elements->lines[i];
    if (shown) {
        e.SetTextAscii(text, true);
        e.SetColor(kTextColour);
        e.SetPositionXY(kLineOffsets[i][0], kLineOffsets[i][1]);
    }
    e.SetVisible(shown);
}

// Whole kilobits, rounded towards zero: 1000 bytes give 8000 / 1024 = 7.
int KiloBits(int bytes) { return bytes * 8 / 1024; }

}  // namespace

// Starts from the present count, so the first refresh counts only updates read since then.
QOSDisplayThread::QOSDisplayThread() : lastUpdateCount_(static_cast<int>(GetNetGameUpdatesRead())) {}
QOSDisplayThread::~QOSDisplayThread() {
    // A thread deleted other than through Close must not leave Get() pointing at it; a newer
    // thread's pointer is kept.
    if (s_thread == this) s_thread = nullptr;
}

void QOSDisplayThread::Start(int priority, int group) { Thread::Start(priority, group); }
void QOSDisplayThread::Stop() { Thread::Stop(); }
bool QOSDisplayThread::IsRunning() const { return Thread::IsRunning(); }

bool QOSDisplayThread::Run(float timeStep) {
    // The byte wraps, 10 going to 246, so the alpha falls by 20 a run and then jumps back up: that
    // is the blink.
    s_fade = static_cast<uint8_t>(s_fade - 20);
    if (s_elements != nullptr && s_warning) s_elements->warning.SetColor((static_cast<uint32_t>(s_fade) << 24) | 0xFFFFFFu);
    timer_ -= timeStep;
    if (timer_ >= 0.0f) return true;
    // Adding a second, not setting one, keeps the overshoot: -0.02 becomes 0.98, so the refreshes
    // do not drift.
    timer_ += 1.0f;
    Refresh();
    return true;
}

void QOSDisplayThread::Refresh() {
    char line[64];
    uint32_t received = 0, sent = 0;
    NetGetTrafficTotals(&received, &sent);
    const int io[2] = {KiloBits(static_cast<int>(received) - lastBytesReceived_),
                       KiloBits(static_cast<int>(sent) - lastBytesSent_)};
    if (IsNetGameRunning()) {
        const int count = static_cast<int>(GetNetGameUpdatesRead());
        const int updates = count - lastUpdateCount_;
        lastUpdateCount_ = count;
        int lag = static_cast<int>(GetLocalNetTick() - NetGetLastHostTickHeard());
        // Less than a second of silence is shown as the latency estimate, longer silence as
        // itself: at 30 ticks a second, 45 ticks unheard give a lag of 45.
        if (lag < GetNetTicksPerSecond()) lag = GetReceivedLatencyEstimate();
        if (IsNetParticipant()) {
            std::snprintf(line, sizeof line, "U-%d, L-%d", updates, lag);
            SetLine(0, line);
            SetLine(1, "");
        } else {
            const int slot = GetLocalPlayerSlot(0);
            uint32_t u = 0, missed = 0, loss = 0;
            if (slot >= 0) GetPlayerTransferStats(slot, &u, &missed, &loss);
            std::snprintf(line, sizeof line, "P-%d, IO-%d/%d, L-%d", slot >= 0 ? NetGetPeerPing(slot) : 0, io[0], io[1],
                          static_cast<int>(loss));
            SetLine(0, line);
            std::snprintf(line, sizeof line, "U-%d, L-%d, TS-%.2f", updates, lag, static_cast<double>(GetNetClockRate()));
            SetLine(1, line);
            CheckWarning(0.0f, updates, lag);
        }
    }
    if (IsNetParticipant()) {
        int sum = 0, slots = 0;
        for (int slot = 0; slot < NetGetSlotCount() && slot < 64; ++slot) {
            if (!IsPlayerSlotInUse(slot)) continue;
            uint32_t u = 0, missed = 0, loss = 0;
            GetPlayerTransferStats(slot, &u, &missed, &loss);
            // The transfer counter is handled as a running total, so the value of the last refresh
            // is taken off to get this interval's updates.
            sum += static_cast<int>(u) - slotUpdates_[slot];
            slotUpdates_[slot] = static_cast<int>(u);
            slotMissed_[slot] = static_cast<int>(missed);
            ++slots;
        }
        std::snprintf(line, sizeof line, "U-%d, IO-%dK/%dK", sum / (slots > 0 ? slots : 1), io[0], io[1]);
        SetLine(2, line);
        CheckWarning(0.0f, sum / (slots > 0 ? slots : 1), 0);
    }
    lastBytesReceived_ = static_cast<int>(received);
    lastBytesSent_ = static_cast<int>(sent);
    // Close hides the group; it comes back with the first refresh, not at Open.
    if (s_elements != nullptr) s_elements->group.SetVisible(true);
}

// The profile keeps no network-warning option here: the warning is always allowed.
void QOSDisplayThread::CheckWarning(float, int updates, int lag) {
    // Needs more than 48 updates read and a mission still running; then 3 updates in the interval
    // raise the warning, while 4 do so only with a lag above the first threshold.
    s_warning = GetNetGameUpdatesRead() > kUpdatesBeforeWarning && !IsMissionOver() &&
                (updates < kFewUpdates || lag > s_ticks[0]);
    if (s_elements == nullptr) return;
    if (s_warning) s_elements->warning.SetTexture(kWarningTexture);
    s_elements->warning.SetVisible(s_warning);
}

void QOSDisplayThread::Open() {
    if (!IsNetworkGame()) return;
    const float tick = GetNetTickLength();
    // The thresholds count steps of 0.05 seconds, so 8 is 0.4 seconds: with ticks of 0.025 seconds
    // that is 16 ticks.
    for (int i = 0; i < 3; ++i) s_ticks[i] = static_cast<int>(static_cast<float>(kThresholds[i]) * 0.05f / tick);
    // Ends an earlier display first, so that its thread is deleted before s_thread is overwritten.
    Close();
    s_thread = new (std::nothrow) QOSDisplayThread;
    if (s_thread == nullptr) return;
    s_thread->Start(0, 0);
    for (char* t : s_text) t[0] = 0;
    s_warning = false;
    // Made once, at the first mission of a network game, and kept for the next.
    static Elements elements;
    s_elements = &elements;
    if (!s_elements->built) {
        for (RedTextElement& e : s_elements->lines) {
            // The offsets are from the view's right edge: each line ends there, inside the view.
            e.SetJustify(1, 0);
            s_elements->group.AddChild(&e);
        }
        s_elements->warning.SetSizeAligned(64.0f, 64.0f, 0, 0);
        s_elements->warning.SetPositionXY(-110.0f, -100.0f);
        s_elements->group.AddChild(&s_elements->warning);
        s_elements->built = true;
    }
    for (RedTextElement& e : s_elements->lines) {
        e.SetFontObject(RedFont::FindByHash(kFont));
        e.SetVisible(false);
    }
    s_elements->warning.SetVisible(false);
    // A false result leaves the flag unset, so the next Open tries again.
    if (!s_elements->placed) s_elements->placed = AddViewScreenElement(0, &s_elements->group, 1.0f, 1.0f, false);
}

void QOSDisplayThread::Restart() {
    // Stops and starts the same object, so its counters and last totals carry on.
    if (s_thread == nullptr || !IsNetworkGame() || !IsDedicatedServer()) return;
    s_thread->Stop();
    s_thread->Start(0, 0);
}

void QOSDisplayThread::Close() {
    delete s_thread;
    s_thread = nullptr;
    if (s_elements == nullptr) return;
    for (RedTextElement& e : s_elements->lines) e.ReleaseResources();
    s_elements->warning.ReleaseResources();
    if (s_elements->placed) RemoveViewScreenElement(0, &s_elements->group);
    s_elements->placed = false;
    s_elements->group.SetVisible(false);
}

QOSDisplayThread* QOSDisplayThread::Get() { return s_thread; }
const char* QOSDisplayThread::GetLine(int line) { return line >= 0 && line < kLines ? s_text[line] : ""; }
bool QOSDisplayThread::IsWarningShown() { return s_warning; }
int QOSDisplayThread::GetLagThreshold() { return s_ticks[0]; }
