/*
 * Carries a value from an input event to an output event through a conversion that derived classes
 * supply. The input listener calls OnInputEvent, which checks that the transform can fire and
 * calls the virtual OnInput; that in turn can pass its result to FireOutput. Construction and
 * destruction keep each transform in a shared list, through which DeleteAll and the walking
 * functions reach it.
 */
#include "Source/hud/HudTransform.h"

#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudNames.h"
#include "Source/hud/HudTextWriters.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace HUD {

namespace {

KtlList<Transform>& Transforms() {
    static KtlList<Transform> s_transforms;
    return s_transforms;
}

}  // namespace

Transform::Transform(const char* name, int32_t outputType) : FixedItem(name, nullptr, nullptr), outputType_(outputType) {
    input_.Init(&OnInputEvent, this);
    Transforms().InsertHead(&transformLink_, this);
}

Transform::~Transform() {
    input_.Detach();
    Transforms().Remove(&transformLink_);
}

bool Transform::ReadProperty(ChunkCursor&, const PropertyRecord& r) {
    switch (r.nameHash) {
    case HashName("EventInput"): return BindListener(r, &input_);
    case HashName("EventOutput"): {
        // An existing event of another type would hand its listeners a value they misread.
        Event* e = FindOrCreateEvent(RecordText(r, 0), outputType_);
        // A refused event leaves output_ null, which makes OnInputEvent ignore the input. The
        // record still counts as read, so the result is true.
        output_ = e != nullptr && e->GetType() == outputType_ ? e : nullptr;
        return true;
    }
    default: return false;
    }
}

void Transform::WriteProperties(FileStream& s, int indent) {
    WriteTextProperty(s, indent, "EventInput", input_.GetEventName(true), "");
    if (output_ != nullptr) WriteTextProperty(s, indent, "EventOutput", output_->GetName(), "");
}

// Does not check output_ itself; OnInputEvent has done so before OnInput runs. The result need
// only live until Fire returns.
void Transform::FireOutput(const void* result) const {
    EventData d;
    d.SetPointer(output_, result);
    d.Fire();
}

void Transform::OnInputEvent(const EventData& data, void* context) {
    auto* t = static_cast<Transform*>(context);
    // An output that leads back to the input (directly or through other transforms) fires once.
    if (t->output_ == nullptr || data.GetEvent() == nullptr || t->firing_) return;
    // Set just while OnInput runs, so a nested firing returns at the check above and the next
    // separate input passes. The transform must not be deleted during OnInput, since the flag is
    // cleared afterwards.
    t->firing_ = true;
    t->OnInput(data);
    t->firing_ = false;
}

Transform* Transform::First() { return Transforms().FirstObject(); }

Transform* Transform::NextTransform() const {
    return transformLink_.list != nullptr ? transformLink_.next->object : nullptr;
}

uint32_t Transform::GetTransformCount() { return Transforms().Count(); }

// Ends because each destructor removes its transform from the list that First reads.
void Transform::DeleteAll() {
    while (Transform* t = First()) delete t;
}

void Transform::ForgetIn(const void* begin, const void* end) { ForgetListedIn(Transforms(), begin, end); }

}  // namespace HUD
