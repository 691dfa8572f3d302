/*
 * Keeps HUD items in one global list and gives them their name, label, loading and saving. The
 * constructor links an item and the destructor unlinks it. Load runs ReadScope, which hands each
 * data record to the kind's own ReadProperty, and then FinishLoad; Save goes through SaveAs to the
 * kind's WriteProperties.
 */
#include "Source/hud/HudItem.h"

#include "Source/hud/HudItemFactory.h"
#include "Source/hud/HudNames.h"
#include "Source/hud/HudTextWriters.h"
#include "base/ChunkCursor.h"
#include "base/ChunkTag.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace HUD {

namespace {

KtlList<Item>& Items() {
    static KtlList<Item> s_items;
    return s_items;
}

}  // namespace

Item::Item(const char* name, InitCallback callback, void* context) {
    if (name != nullptr) SetName(name);
    Items().InsertTail(&link_, this);
    if (callback != nullptr) callback(this, context);
}

Item::~Item() {
    // label_ may be the same pointer as name_, so it is freed only when separate; otherwise one
    // buffer would be freed twice.
    if (label_ != name_) FreeName(&label_);
    FreeName(&name_);
    label_ = nullptr;
    Items().Remove(&link_);
}

void Item::SetName(const char* name) {
    nameHash_ = HashName(name);
    // The label goes before the name because the test needs the old name_; a separate label is
    // dropped and the new name takes its place.
    if (label_ != name_) FreeName(&label_);
    FreeName(&name_);
    char expanded[kMaxNameLength + 1];
    ExpandEventName(name, expanded);
    CopyName(expanded, &name_, true);
    label_ = name_;
}

void Item::SetLabel(const char* text) {
    if (label_ != name_) FreeName(&label_);
    CopyName(text, &label_, false);
}

void Item::Load(ChunkCursor& reader, InitCallback callback, void* context) {
    ReadScope(reader, callback, context);
    FinishLoad();
}

void Item::ReadScope(ChunkCursor& reader, InitCallback callback, void* context) {
    PropertyRecord record;
    while (reader.HasMore()) {
        const uint32_t tag = reader.PeekTag();
        if (tag == ChunkTag("DATA")) {
            if (reader.ReadProperty(record) != nullptr) ReadProperty(reader, record);
        } else if (tag == ChunkTag("SCOP")) {
            ChunkCursor nested;
            if (!reader.EnterScope(nested)) break;
            ScopeDepthGuard depth;
            if (depth.Allowed()) ReadScope(nested, callback, context);
        } else if (!reader.SkipChild()) {
            // Stopping here keeps a chunk that cannot be skipped from being met again forever.
            break;
        }
    }
}

void Item::Save(FileStream& stream, int indent, const char* kindWord) { SaveAs(stream, indent, kindWord, name_); }

void Item::SaveAs(FileStream& stream, int indent, const char* kindWord, const char* name) {
    if (kindWord == nullptr) kindWord = factory_ != nullptr ? factory_->GetKindWord() : "Unnamed";
    WriteIndent(stream, indent);
    WriteFormat(stream, "%s(\"%s\")\n", kindWord, name != nullptr ? name : "Unnamed");
    WriteIndent(stream, indent);
    WriteFormat(stream, "{\n");
    WriteProperties(stream, indent + 1);
    WriteIndent(stream, indent);
    WriteFormat(stream, "}\n\n");
}

Item* Item::First() { return Items().FirstObject(); }
Item* Item::Next() const { return link_.list != nullptr ? link_.next->object : nullptr; }
uint32_t Item::GetCount() { return Items().Count(); }

// Each delete unlinks its item through ~Item, so the first object changes every round until the
// list is empty.
void Item::DeleteAll() {
    while (Item* item = Items().FirstObject()) delete item;
}

void Item::ForgetIn(const void* begin, const void* end) { ForgetListedIn(Items(), begin, end); }

}  // namespace HUD
