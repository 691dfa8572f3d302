// HUD::Transform: the base of the invisible layout items that turn one HUD
// event into another. A transform listens to "EventInput", maps the value
// and fires "EventOutput" (an event of the kind's output type) with the
// result, inside the input's firing. Transforms lie in one global list, the
// newest first, and live until DeleteAll at HUD teardown. The editor cannot
// change them; they are written back with the layouts. An output event that
// exists with another type is not used, and an output that leads back to
// the transform's own input is not followed again.
//
//   TransformNumberColor("tst_health_color")
//   {
//       NumberColor(0.000000, 255, 0, 0)
//       NumberColor(1.000000, 0, 255, 0)
//       EventInput("player1.healthFraction")
//       EventOutput("player1.healthColor")
//   }
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/hud/HudEventListener.h"
#include "Source/hud/HudFixedItem.h"
#include "Source/hud/HudItem.h"
#include "base/KtlList.h"

namespace HUD {

class Event;
class EventData;

class Transform : public FixedItem {
public:
    ~Transform() override;

    // "EventInput" and "EventOutput".
    bool ReadProperty(ChunkCursor& reader, const PropertyRecord& record) override;
    void WriteProperties(FileStream& stream, int indent) override;

    Event* GetOutputEvent() const { return output_; }
    const EventListener& GetInputListener() const { return input_; }

    static Transform* First();
    Transform* NextTransform() const;
    static uint32_t GetTransformCount();
    // Deletes the first transform until none is left (HUD teardown).
    static void DeleteAll();
    // Forgets the transforms lying in [begin, end) (level discard).
    static void ForgetIn(const void* begin, const void* end);

protected:
    // The output event's type: 5 mesh, 7 colour, 9 position.
    Transform(const char* name, int32_t outputType);
    // The input event's data; called only while an output event exists.
    virtual void OnInput(const EventData& data) = 0;
    // Fires the output event with the word (a pointer valid during the call).
    void FireOutput(const void* result) const;

private:
    static void OnInputEvent(const EventData& data, void* context);

    EventListener input_;
    Event* output_ = nullptr;
    int32_t outputType_;
    bool firing_ = false;
    KtlList<Transform>::Node transformLink_{this};
};

}  // namespace HUD
