/*
 * Draws a row of bitmap segments whose fill is driven by elapsed time alone. Setup rebuilds three
 * parallel arrays (elements, brightness, base colour) using the segment size current at that
 * moment, so the size must be set first. Update turns time into a phase within the current
 * segment, and ApplyColour carries each brightness change to the element.
 */
#include "Source/hud/LoadProgressIndicator.h"

#include <cmath>

#include "base/RandomGenerator.h"

LoadProgressIndicator::~LoadProgressIndicator() { FreeSegments(); }

void LoadProgressIndicator::FreeSegments() {
    // The children point into segments_, so they are detached before that array is deleted.
    RemoveAllChildren();
    delete[] segments_;
    delete[] brightness_;
    delete[] colours_;
    segments_ = nullptr;
    brightness_ = nullptr;
    colours_ = nullptr;
    count_ = 0;
}

void LoadProgressIndicator::ApplyColour(int i) {
    const uint32_t c = colours_[i];
    const float b = brightness_[i];
    auto scaled = [b](uint32_t channel) {
        const float v = static_cast<float>(channel) * b;
        return static_cast<uint32_t>(v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v);
    };
    // Alpha is kept and only RGB is scaled: 0xFFC8C8C8 at 0.5 gives 0xFF646464.
    segments_[i].SetColor((c & 0xFF000000u) | scaled((c >> 16) & 0xFFu) << 16 | scaled((c >> 8) & 0xFFu) << 8 |
                          scaled(c & 0xFFu));
}

void LoadProgressIndicator::Setup(int count, uint32_t texture, uint32_t colour, float gap, float speed, float dim) {
    FreeSegments();
    index_ = 0;
    direction_ = 1;
    phase_ = 0.0f;
    fillMode_ = 0;
    speed_ = std::isfinite(speed) ? speed : 0.0f;
    if (count < 0) count = 0;
    if (count > kMaxSegments) count = kMaxSegments;
    if (!std::isfinite(gap)) gap = 0.0f;
    if (!std::isfinite(dim)) dim = 0.5f;
    dim_ = dim;
    count_ = count;
    // No gap follows the last segment: 20 segments of 5 with gap 5 span 195.
    totalWidth_ = count > 0 ? static_cast<float>(count) * (segmentWidth_ + gap) - gap : 0.0f;
    if (count == 0) return;
    segments_ = new RedBitmapElement[count];
    brightness_ = new float[count];
    colours_ = new uint32_t[count];
    for (int i = 0; i < count; ++i) {
        brightness_[i] = dim;
        colours_[i] = colour;
        // Two draws per segment keep the game generator's sequence as the layout has it.
        (void)RandomNext();
        (void)RandomNext();
        RedBitmapElement& s = segments_[i];
        s.SetVisible(true);
        s.SetTexture(texture);
        s.SetTexCoords(0.0f, 0.0f, 1.0f, 1.0f, false);
        s.SetSizeAligned(segmentWidth_, segmentHeight_, 0, 1);
        s.SetPositionXY(static_cast<float>(i) * (segmentWidth_ + gap), 0.0f);
        ApplyColour(i);
        AddChild(&s);
    }
}

void LoadProgressIndicator::Update(float dt) {
    if (count_ == 0 || !std::isfinite(dt)) return;
    phase_ += speed_ * dt;
    // One long step can fill several segments: at speed 2, 1.25 s from the start lights 0 and 1
    // and leaves segment 2 at phase 0.5.
    while (phase_ >= 1.0f) {
        phase_ -= 1.0f;
        brightness_[index_] = 1.0f;
        ApplyColour(index_);
        if (index_ + direction_ >= count_ || index_ + direction_ < 0) {
            // Holding the phase at 1 keeps the last segment full on later updates.
            phase_ = 1.0f;
            break;
        }
        index_ += direction_;
    }
    // Segments already full, as after Complete, are not dimmed again.
    if (brightness_[index_] < kFullBrightness) brightness_[index_] = dim_ + (1.0f - dim_) * phase_;
    ApplyColour(index_);
}

void LoadProgressIndicator::Complete() {
    for (int i = 0; i < count_; ++i) {
        brightness_[i] = 1.0f;
        ApplyColour(i);
    }
}

int LoadProgressIndicator::CountLit() const {
    int n = 0;
    for (int i = 0; i < count_; ++i) n += brightness_[i] >= kFullBrightness ? 1 : 0;
    return n;
}
