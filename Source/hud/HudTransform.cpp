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

Transform::Transform(const char* name, int32_t outputType) : Item(name, nullptr, nullptr), outputType_(outputType) {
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
    case HashName("EventOutput"): output_ = FindOrCreateEvent(RecordText(r, 0), outputType_); return true;
    default: return false;
    }
}

void Transform::WriteProperties(FileStream& s, int indent) {
    WriteTextProperty(s, indent, "EventInput", input_.GetEventName(true), "");
    if (output_ != nullptr) WriteTextProperty(s, indent, "EventOutput", output_->GetName(), "");
}

void Transform::FireOutput(const void* result) const {
    EventData d;
    d.SetPointer(output_, result);
    d.Fire();
}

void Transform::OnInputEvent(const EventData& data, void* context) {
    auto* t = static_cast<Transform*>(context);
    if (t->output_ != nullptr && data.GetEvent() != nullptr) t->OnInput(data);
}

Transform* Transform::First() { return Transforms().FirstObject(); }

Transform* Transform::NextTransform() const {
    return transformLink_.list != nullptr ? transformLink_.next->object : nullptr;
}

uint32_t Transform::GetTransformCount() { return Transforms().Count(); }

void Transform::DeleteAll() {
    while (Transform* t = First()) delete t;
}

void Transform::ForgetIn(const void* begin, const void* end) { ForgetListedIn(Transforms(), begin, end); }

}  // namespace HUD
