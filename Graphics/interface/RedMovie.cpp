/*
 * Runs playlists over the segment stream. PlayDefinition and PlayEntry store a request in a ring
 * and queue its segment; stream events then retire, repeat or replace the request at the head.
 * Update steps the stream, subtitles and fade clock, and PrepareFrame takes the decoded frames and
 * shows them, so the two belong together in that order each frame. Frames taken from the player
 * are held in shownFrame_ and previousFrame_ until ReturnFrame gives them back.
 */
#include "Graphics/interface/RedMovie.h"

#include <algorithm>
#include <cmath>

#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/interface/MovieDefinition.h"
#include "Graphics/interface/MovieSegmentTable.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/interface/RedTextElement.h"
#include "Graphics/interface/SubtitleSet.h"
#include "Graphics/scene/RenderViews.h"
#include "Graphics/interface/MovieSubtitles.h"
#include "base/Localize.h"
#include "base/NameHash.h"
#include "sound/Bus.h"

namespace {
constexpr uint32_t kDefaultSubtitleFont = HashName("gamefont_tiny");
}  // namespace

RedMovie::RedMovie() {
    subtitleText_ = new RedTextElement;
    subtitleText_->SetVisible(true);
    subtitleGroup_.AddChild(subtitleText_);
    if (GetScreenAspect() < 0.75f) subtitleGroup_.SetScreenFlags(RedScreenGroupElement::kScaledSpace);
    subtitleGroup_.SetVisible(false);
    AddScreenElement(&subtitleGroup_, 0.0f, 0.0f, false);
    SetEventCallback(&RedMovie::OnStreamEvent, this);
    generator_.Seed(0);
}

RedMovie::~RedMovie() {
    Close();
    RemoveScreenElement(&subtitleGroup_);
    subtitleGroup_.RemoveChild(subtitleText_);
    delete subtitleText_;
}

bool RedMovie::Open(const char* path, int frameHeap, int bufferHeap, int ringSize, int readUnit) {
    (void)frameHeap;
    SetLoop(true);
    // Any negative size takes the default, but 0 is passed on, and a ring of 0 makes the open
    // fail.
    const uint32_t ring = ringSize < 0 ? kDefaultRing : static_cast<uint32_t>(ringSize);
    const uint32_t unit = readUnit < 0 ? kDefaultReadUnit : static_cast<uint32_t>(readUnit);
    if (!RedMoviePlayer::Open(path, kFrames, bufferHeap, ring, unit, kSprites)) return false;
    // The loop flag must be set while segments play: without it UpdateStep requests a stop at each
    // segment's end and the playlist would not go on.
    SetLoop(true);
    return true;
}

void RedMovie::Close() {
    if (!IsOpen()) return;
    Stop(true);
    RedMoviePlayer::Close();
}

void RedMovie::SetRect(float x, float y, float w, float h, bool screenRelative) {
    rect_[0] = x;
    rect_[1] = y;
    rect_[2] = w;
    rect_[3] = h;
    float l = x, t = y, r = x + w, b = y + h;
    if (screenRelative) RedInterface::Screen().GetSafeRectPixels(&l, &t, &r, &b);
    // The text box is the overlap of the rectangle and the safe area: for 0, 0, 640, 480 and a
    // safe area from 32, 24 to 608, 456 it starts at 32, 24 and measures 576 by 432. The frames
    // still fill the whole rectangle.
    subtitleText_->SetPositionXY(std::max(l, x), std::max(t, y));
    subtitleText_->SetJustify(2, 1);
    subtitleText_->SetTextBox(static_cast<int>(std::min(r - l, w)), static_cast<int>(std::min(b - t, h)));
}

void RedMovie::SetKeepPlaying(bool on) {
    if (on) movieFlags_ |= kKeepPlaying;
    else movieFlags_ &= ~kKeepPlaying;
}

void RedMovie::PushRequest(const PlayRequest& r) {
    if (queueCount_ == kQueueSlots) {   // full: the oldest is overwritten
        queueHead_ = (queueHead_ + 1) % kQueueSlots;
        --queueCount_;
    }
    // With the head at 9 and 3 requests waiting, the new one goes to slot (9 + 3) % 11 = 1. Both
    // arrays use the same index and must change together.
    const uint32_t at = (queueHead_ + queueCount_) % kQueueSlots;
    definitionQueue_[at] = r.definition;
    requestQueue_[at] = r;
    ++queueCount_;
}

void RedMovie::PopRequest() {
    if (queueCount_ == 0) return;
    definitionQueue_[queueHead_] = nullptr;
    requestQueue_[queueHead_] = PlayRequest{};
    queueHead_ = (queueHead_ + 1) % kQueueSlots;
    --queueCount_;
}

bool RedMovie::IsDefinitionQueued(const MovieDefinition* definition) const {
    if (definition == nullptr) return false;
    if (currentDefinition_ == definition) return true;
    for (uint32_t i = 0; i < queueCount_; ++i)
        if (definitionQueue_[(queueHead_ + i) % kQueueSlots] == definition) return true;
    return false;
}

void RedMovie::PlayDefinition(MovieDefinition* definition, bool queued) {
    if (definition == nullptr || !IsOpen()) return;
    const int entry = definition->PickEntry(generator_);
    if (entry < 0) return;
    PlayEntry(definition, entry, !queued, queued);
}

void RedMovie::PlayEntry(MovieDefinition* definition, int entry, bool restart, bool queued) {
    const MovieSegmentTable* table = GetSegmentTable();
    if (definition == nullptr || table == nullptr || entry < 0 || uint32_t(entry) >= definition->EntryCount()) return;
    const uint32_t segment = definition->Entries()[entry].segment;
    if (table->Find(segment) == nullptr) {
        RequestStop();
        return;
    }
    if (restart) playCount_ = 0;
    PushRequest(PlayRequest{definition, entry});
    RefreshCurrent();
    QueueSegment(segment, queued);
    // From a stop the stream is only primed here; Update requests play once it reports primed.
    if (GetPlayState() == kStopped) RequestPrime();
    else RequestPlay();
    movieFlags_ |= kDefinitionPlaying;
}

void RedMovie::RefreshCurrent() {
    // With an empty queue the current request stays, because HandleRepeat still needs it after the
    // head was popped.
    if (queueCount_ > 0) {
        currentDefinition_ = definitionQueue_[queueHead_];
        currentRequest_ = requestQueue_[queueHead_];
    }
    const MovieDefinition* d = currentRequest_.definition;
    const uint32_t segment =
        d != nullptr && currentRequest_.entry >= 0 && uint32_t(currentRequest_.entry) < d->EntryCount()
            ? d->Entries()[currentRequest_.entry].segment
            : 0;
    const SubtitleSet* set = segment != 0 ? SubtitleSet::FindForSegment(segment) : nullptr;
    if (set != subtitles_) subtitleLine_ = -1;
    subtitles_ = set;
    subtitleText_->SetFontByHash(set != nullptr && set->font != 0 ? set->font : kDefaultSubtitleFont);
    subtitleText_->SetColor(set != nullptr ? set->color : SubtitleSet::kDefaultColor);
}

void RedMovie::HandleRepeat() {
    MovieDefinition* d = currentRequest_.definition;
    if (d == nullptr || currentRequest_.entry < 0 || uint32_t(currentRequest_.entry) >= d->EntryCount()) return;
    const int32_t limit = d->Entries()[currentRequest_.entry].repeat;
    // A limit of 2 repeats at counts 0 and 1 and ends at 2, so a segment started at count 0 plays
    // three times; -1 repeats without end. The cast keeps the comparison signed, so other negative
    // limits give no repeat.
    if (limit == -1 || int64_t(playCount_) < limit) {
        ++playCount_;
        pendingRepeat_ = currentRequest_;   // the stream, streaming on, repeats the segment
    } else if (movieFlags_ & kKeepPlaying) {
        const int next = d->PickEntry(generator_);
        if (next >= 0) PlayEntry(d, next, true, true);
    }
}

// Used at a segment change. Of the kFrames = 3 frames one may be fading and one shown, which
// leaves one to decode into, so an older fading frame goes back first.
void RedMovie::RetireFrames() {
    if (previousFrame_ != nullptr && previousFrame_ != shownFrame_) ReturnFrame(previousFrame_);
    previousFrame_ = shownFrame_;
    shownFrame_ = nullptr;
}

void RedMovie::OnStreamEvent(RedMoviePlayerBase* player, int event, void* user) {
    (void)player;
    static_cast<RedMovie*>(user)->HandleEvent(event);
}

void RedMovie::HandleEvent(int event) {
    // The segment end only settles what comes next. Frames, fade clock and subtitles change over
    // at the other events, such as those UpdateStep sends when the decoder has run out.
    if (event == kEventSegmentEnd) {
        const MovieSegmentTable* table = GetSegmentTable();
        const int current = GetCurrentSegment();
        // The head has begun only once the stream took its segment request
        // (the requests still on the stream are the newest ones here).
        if (queueCount_ > GetQueuedRequests() && table != nullptr && current >= 0) {
            const PlayRequest& head = requestQueue_[queueHead_];
            const MovieDefinition* d = head.definition;
            if (d != nullptr && head.entry >= 0 && uint32_t(head.entry) < d->EntryCount() &&
                d->Entries()[head.entry].segment == table->segments[current].id) {
                fadingDefinition_ = definitionQueue_[queueHead_];
                PopRequest();
            }
        }
        if (queueCount_ == 0) HandleRepeat();
        return;
    }
    // Read before the repeat is pushed below; that push precedes RefreshCurrent so that the repeat
    // is found in the queue.
    const bool wasEmpty = queueCount_ == 0;
    const bool repeat = pendingRepeat_.definition != nullptr;
    if (repeat) {
        PushRequest(pendingRepeat_);
        pendingRepeat_ = PlayRequest{};
    }
    RefreshCurrent();
    RetireFrames();
    movieFlags_ &= ~kFramesFlowing;
    elapsed_ = 0.0f;
    subtitleLine_ = -1;
    // Nothing queued and nothing to repeat ends the movie. Stop gets false because this handler
    // runs inside the player's update, whose extra pass carries out the stop.
    if (wasEmpty && !repeat) Stop(false);
}

void RedMovie::Stop(bool update) {
    while (queueCount_ > 0) PopRequest();
    queueHead_ = 0;
    if (shownFrame_ != nullptr) ReturnFrame(shownFrame_);
    // shownFrame_ still has its old value here, so a frame held in both is returned once.
    if (previousFrame_ != nullptr && previousFrame_ != shownFrame_) ReturnFrame(previousFrame_);
    shownFrame_ = previousFrame_ = nullptr;
    RequestStop();
    if (update) RedMoviePlayer::Update(0.0f);
    movieFlags_ &= ~(kDefinitionPlaying | kFramesFlowing);
    elapsed_ = 0.0f;
    currentDefinition_ = nullptr;
    currentRequest_ = PlayRequest{};
    fadingDefinition_ = nullptr;
    pendingRepeat_ = PlayRequest{};
    subtitles_ = nullptr;
    subtitleLine_ = -1;
    subtitleGroup_.SetVisible(false);
}

bool RedMovie::IsSubtitleShown() const { return subtitleGroup_.IsVisible(); }

void RedMovie::ShowLine(int line) {
    subtitleLine_ = line;
    if (line < 0 || subtitles_ == nullptr) {
        subtitleGroup_.SetVisible(false);
        return;
    }
    // A key without localised text shows nothing.
    const char16_t* text = Localize(subtitles_->Line(line).key, true);
    if (text == nullptr) {
        subtitleGroup_.SetVisible(false);
        return;
    }
    subtitleText_->SetText(text, true);
    subtitleGroup_.SetVisible(AreSubtitlesEnabled());
}

void RedMovie::UpdateSubtitles() {
    if (subtitles_ == nullptr) {
        subtitleGroup_.SetVisible(false);
        subtitleLine_ = -1;
        return;
    }
    const int line = subtitles_->LineAt(GetTime());
    // The second case follows the subtitle setting when it changes in mid-line. A line without
    // text stays hidden, so it is tried again each update while subtitles are on.
    if (line != subtitleLine_) ShowLine(line);
    else if (line >= 0 && subtitleGroup_.IsVisible() != AreSubtitlesEnabled()) ShowLine(line);
}

void RedMovie::Update(float dt) {
    // The generator moves on with each update, so later picks depend on the number of updates too,
    // although the seed is fixed.
    generator_.SetState(generator_.GetState() * RandomGenerator::kMultiplier2 + RandomGenerator::kIncrement2);
    RedMoviePlayer::Update(dt);
    // Tested after the player's update, because an event in it may have stopped the movie.
    if (!(movieFlags_ & kDefinitionPlaying)) {
        subtitleGroup_.SetVisible(false);
        return;
    }
    if (bus_ != nullptr) SetVolume(bus_->GetEffectiveGain());
    UpdateSubtitles();
    if (GetPlayState() == kStopped) {
        subtitleGroup_.SetVisible(false);
        subtitleText_->SetTextAscii("", true);
    } else if (GetPlayState() == kPrimed) {
        RequestPlay();
    } else if (GetPlayState() == kPlaying && (movieFlags_ & kFramesFlowing) && std::isfinite(dt) && dt > 0.0f) {
        // The fade clock starts only when PrepareFrame has received a first frame, so waiting for
        // the decoder does not use up the fade.
        elapsed_ += dt;
    }
}

void RedMovie::PrepareFrame() {
    if (!(movieFlags_ & kDefinitionPlaying)) return;
    const float x = rect_[0], y = rect_[1], w = rect_[2], h = rect_[3];
    if (GetPlayState() != kPlaying) {
        if (shownFrame_ != nullptr) ShowFrame(shownFrame_, x, y, w, h, 128);
        return;
    }
    if (previousFrame_ != nullptr) {
        const float fadeOut = fadingDefinition_ != nullptr ? fadingDefinition_->fadeOut : 0.0f;
        // With fadeOut 0.5 and elapsed_ 0.125 alpha is 0.75 * 255, cut to 191. A fadeOut of 0
        // fails the test, so nothing is divided by zero and the frame goes back at once.
        if (elapsed_ < fadeOut) {
            const float a = (1.0f - elapsed_ / fadeOut) * 255.0f;
            ShowFrame(previousFrame_, x, y, w, h, static_cast<uint32_t>(std::clamp(a, 0.0f, 255.0f)));
        } else {
            ReturnFrame(previousFrame_);
            previousFrame_ = nullptr;
        }
    }
    void* newest = nullptr;
    // Drains the ready queue and keeps the newest frame; late ones go back unshown. If none is
    // ready the shown frame stays.
    while (void* f = PopReadyFrame()) {
        if (newest != nullptr) ReturnFrame(newest);
        newest = f;
    }
    if (newest != nullptr) {
        movieFlags_ |= kFramesFlowing;
        if (shownFrame_ != nullptr && shownFrame_ != newest && GetFrameCount() > 1) ReturnFrame(shownFrame_);
        shownFrame_ = newest;
    }
    if (shownFrame_ == nullptr) return;
    uint32_t alpha = 255;
    const float fadeIn = currentDefinition_ != nullptr ? currentDefinition_->fadeIn : 0.0f;
    if (elapsed_ < fadeIn) alpha = static_cast<uint32_t>(std::clamp(elapsed_ / fadeIn * 255.0f, 0.0f, 255.0f));
    ShowFrame(shownFrame_, x, y, w, h, alpha);
}
