/*
 * Keeps a pending request and the current state as separate bits of one word. Posting replaces any
 * earlier request, and ApplyRequest later turns the last one into a state.
 */
#include "sound/StreamNode.h"

namespace Snd {

void SourceTransport::PostPlay() {
    transport_ = static_cast<uint16_t>((transport_ & ~kRequests) | kPlayRequest);
    // Only a source without a position starts at 0; a play after a pause resumes where it was.
    if (!(transport_ & kPositionSet)) {
        position_ = 0;
        transport_ |= kPositionSet;
    }
}

void SourceTransport::PostPause() { transport_ = static_cast<uint16_t>((transport_ & ~kRequests) | kPauseRequest); }

void SourceTransport::PostStop() { transport_ = static_cast<uint16_t>((transport_ & ~kRequests) | kStopRequest); }

// Both pause states map to the same request, and an unknown value leaves none pending.
void SourceTransport::SetRequest(int request) {
    transport_ &= static_cast<uint16_t>(~kRequests);
    if (request == kPlay) transport_ |= kPlayRequest;
    if (request == kPausingState || request == kPause) transport_ |= kPauseRequest;
    if (request == kStop) transport_ |= kStopRequest;
}

void SourceTransport::SetState(int state) {
    transport_ &= static_cast<uint16_t>(~kStates);
    if (state == kPlay) transport_ |= kPlaying;
    if (state == kPausingState) transport_ |= kPausing;
    if (state == kPause) transport_ |= kPaused;
    if (state == kStop) transport_ |= kStopped;
}

// Returns true only for a stop, which also rewinds. The request is cleared first so that it takes
// effect once; with none pending the state stays as it is.
bool SourceTransport::ApplyRequest(bool pausingAllowed) {
    const int request = GetRequest();
    transport_ &= static_cast<uint16_t>(~kRequests);
    switch (request) {
    case kPlay:
        SetState(kPlay);
        return false;
    case kPause:
        SetStarved(false);
        SetState(pausingAllowed ? kPausingState : kPause);
        return false;
    case kStop:
        SetStarved(false);
        position_ = 0;
        SetState(kStop);
        return true;
    default:
        return false;
    }
}

StreamBuffer* StreamNodeSource::GetBuffer(int) { return nullptr; }

}  // namespace Snd
