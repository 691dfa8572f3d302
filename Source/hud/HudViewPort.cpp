/*
 * Loads a block of HUD items once for each player view, so that each view gets its own set, and
 * links the per-view position and safe zone settings to the manager's screen groups. Load drives
 * the work: it sets the current view, creates the children and lets InitChild stamp them with that
 * view. The items of the first pass are remembered as the ones to save. Positions and safe zone
 * flags live in the screen groups, so reading, writing and saving all go there.
 */
#include "Source/hud/HudViewPort.h"

#include <cstring>
#include <new>

#include "Graphics/interface/RedScreenGroupElement.h"
#include "Source/hud/HudItemFactory.h"
#include "Source/hud/HudManager.h"
#include "Source/hud/HudNames.h"
#include "Source/hud/HudTextWriters.h"
#include "base/ChunkCursor.h"
#include "base/ChunkTag.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace HUD {

namespace {

// The four tables run in parallel: index n in each belongs to the same viewport, and ViewOfKey
// returns that index.
constexpr uint32_t kPositionKeys[4] = {HashName("Viewport0Position"), HashName("Viewport1Position"),
                                       HashName("Viewport2Position"), HashName("Viewport3Position")};
constexpr uint32_t kSafezoneKeys[4] = {HashName("Viewport0UseSafezone"), HashName("Viewport1UseSafezone"),
                                       HashName("Viewport2UseSafezone"), HashName("Viewport3UseSafezone")};
const char* const kPositionNames[4] = {"Viewport0Position", "Viewport1Position", "Viewport2Position",
                                       "Viewport3Position"};
const char* const kSafezoneNames[4] = {"Viewport0UseSafezone", "Viewport1UseSafezone", "Viewport2UseSafezone",
                                       "Viewport3UseSafezone"};

// The name filter lasts exactly as long as the viewport item's load.
struct FilterScope {
    ~FilterScope() { SetEventNameFilter(nullptr, 0); }
};

}  // namespace

ViewPort::Factory::Factory() {
    SetKindWord("ViewPort");
    for (int n = 0; n < 4; ++n) {
        AddProperty(kPositionNames[n], kPropertyFloat3);
        AddProperty(kSafezoneNames[n], kPropertyBool);
    }
}

Item* ViewPort::Factory::Create(const char* name, InitCallback callback, void* context) {
    return Made(new (std::nothrow) ViewPort(name, callback, context));
}

ViewPort::ViewPort(const char* name, InitCallback callback, void* context)
    : RedGroupElement(), Element(this, name, nullptr, nullptr) {
    RedGroupElement::SetVisible(false);
    if (callback != nullptr) callback(this, context);
}

ViewPort::~ViewPort() {
    FreeName(&filter_);
    // Frees the pointer array alone; the items it points to are not deleted here.
    delete[] children_;
    DetachInterface();
}

void ViewPort::InitChild(Item* item, void* context) {
    // Kind 2 marks an Element, and the cast is valid for that kind alone. currentView_ holds the
    // pass that is running, so the view is set as the item is created, before its own properties
    // load.
    if (item->GetKind() == 2) static_cast<Element*>(item)->SetViewport(static_cast<ViewPort*>(context)->currentView_);
}

// Gives the viewport index from 0 to 3, or -1 for other keys. The flag is written only on a match,
// so callers set it beforehand.
int ViewPort::ViewOfKey(uint32_t hash, bool* position) {
    for (int n = 0; n < 4; ++n) {
        if (hash == kPositionKeys[n]) {
            *position = true;
            return n;
        }
        if (hash == kSafezoneKeys[n]) {
            *position = false;
            return n;
        }
    }
    return -1;
}

void ViewPort::Load(ChunkCursor& reader, InitCallback, void*) {
    FilterScope filterScope;
    delete[] children_;
    children_ = nullptr;
    childCount_ = 0;
    Item* firstPass[kMaxChildren];
    uint32_t firstCount = 0;
    ChunkCursor start;
    // Remembers where the block begins, because the first pass moves the caller's reader to its
    // end. Later passes start from copies of this cursor.
    start.Assign(reader, false);
    const int views = Manager::GetViewCount();
    PropertyRecord record;
    for (int v = 1; v <= views; ++v) {
        ChunkCursor again;
        if (v > 1) again.Assign(start, false);
        ChunkCursor& pass = v == 1 ? reader : again;
        // Must be set before anything is read, as InitChild and the EventNameFilter record both
        // use it.
        currentView_ = static_cast<uint8_t>(v);
        // On a first load filter_ is still unset in pass 1 until its record is read, so that
        // record should stand ahead of the items it applies to. Later passes have it from the
        // start.
        SetEventNameFilter(filter_, v);
        while (pass.HasMore()) {
            if (pass.PeekTag() == ChunkTag("SCOP")) {   // a scope without its record
                // A scope that cannot be skipped ends the pass, since the loop would otherwise
                // meet the same tag again.
                if (!pass.SkipChild()) break;
                continue;
            }
            if (pass.ReadProperty(record) == nullptr) continue;
            // A record followed by a scope describes a child item; one without a scope is a
            // property of the viewport itself.
            if (pass.PeekTag() != ChunkTag("SCOP")) {
                ReadProperty(pass, record);
                continue;
            }
            const char* text = RecordText(record, 0);
            const char* name = text[0] != 0 ? text : "Unnamed";
            Item::Factory* factory = Item::Factory::FindByHash(record.nameHash);
            Item* item = factory != nullptr ? factory->Create(name, &InitChild, this) : nullptr;
            if (item == nullptr) {
                // Logged in the first pass only, or the same message would appear once for each
                // view.
                if (factory == nullptr && v == 1)
                    SK_LOG(LOG_INFORM, "HUD: item \"%s\" of unknown kind %08X skipped", name, record.nameHash);
                // Steps over the item's scope so that its contents are not taken for the
                // viewport's own.
                pass.SkipChild();
                continue;
            }
            ChunkCursor nested;
            if (!pass.EnterScope(nested)) break;
            {
                ScopeDepthGuard depth;
                if (depth.Allowed()) {
                    item->Load(nested, &InitChild, this);
                } else {
                    // Nested too deeply: the contents are left unread, but the item still gets its
                    // end-of-load step.
                    item->FinishLoad();
                }
            }
            item->SetActive(false);
            // Later passes build the same items again for other views, so one set is enough to
            // write the block back.
            if (v == 1 && firstCount < kMaxChildren) firstPass[firstCount++] = item;
        }
    }
    if (firstCount > 0) {
        children_ = new (std::nothrow) Item*[firstCount];
        // If the allocation fails the count stays 0, and WriteProperties then never touches the
        // null array.
        if (children_ != nullptr) {
            std::memcpy(children_, firstPass, firstCount * sizeof(Item*));
            childCount_ = firstCount;
        }
    }
    FinishLoad();
}

bool ViewPort::ReadProperty(ChunkCursor&, const PropertyRecord& r) {
    bool position = false;
    const int n = ViewOfKey(r.nameHash, &position);
    if (n >= 0) {
        // Keys count viewports from 0 and the manager's groups from 1, so "Viewport0Position" goes
        // to group 1.
        RedScreenGroupElement* group = Manager::GetHudGroup(n + 1);
        if (position) {
            if (group != nullptr)
                group->SetPositionXYZ(RecordFloat(r, 0, 0.0f), RecordFloat(r, 1, 0.0f), RecordFloat(r, 2, 0.0f));
            // Recorded even when the group does not exist. WriteProperties uses the bit to write a
            // position only where the data gave one; viewport 2 sets bit value 4.
            positionsGiven_ |= static_cast<uint8_t>(1u << n);
        } else if (group != nullptr) {
            const uint8_t flags = group->GetScreenFlags();
            // Changes the safe area bit alone and keeps the group's other screen flags.
            group->SetScreenFlags(r.GetBool(0) ? flags | RedScreenGroupElement::kAnchorInSafeArea
                                               : flags & ~RedScreenGroupElement::kAnchorInSafeArea);
        }
        return true;
    }
    if (r.nameHash == HashName("EventNameFilter")) {
        FreeName(&filter_);
        CopyName(RecordText(r, 0), &filter_, false);
        // Registered again at once because the text set at the start of the pass has just been
        // freed.
        SetEventNameFilter(filter_, currentView_);
        return true;
    }
    return false;
}

void ViewPort::FinishLoad() { SetEventNameFilter(nullptr, 0); }

void ViewPort::WriteProperties(FileStream& s, int indent) {
    WriteTextProperty(s, indent, "EventNameFilter", filter_, "");
    for (int n = 0; n < 4; ++n) {
        const RedScreenGroupElement* group = Manager::GetHudGroup(n + 1);
        if (group == nullptr) continue;
        if ((positionsGiven_ & (1u << n)) != 0) {
            // Taken from the group's translation row, so a position changed since loading is saved
            // with its present value.
            const float* p = group->GetMatrix().m[3];
            static const float kZero[3] = {0, 0, 0};
            WriteFloat3Property(s, indent, kPositionNames[n], p, kZero);
        }
        WriteIntProperty(s, indent, kSafezoneNames[n],
                         (group->GetScreenFlags() & RedScreenGroupElement::kAnchorInSafeArea) != 0 ? 1 : 0, 0);
    }
    for (uint32_t i = 0; i < childCount_; ++i) {
        Item* child = children_[i];
        Element* element = child->GetKind() == 2 ? static_cast<Element*>(child) : nullptr;
        const int viewport = element != nullptr ? element->GetViewport() : 0;
        // The view number comes from the load pass and not from the data, so it is cleared while
        // the child is saved and put back afterwards. The child is likewise active only during the
        // save, as Load left it inactive.
        if (element != nullptr) element->SetViewport(0);
        child->SetActive(true);
        child->Save(s, indent, nullptr);
        child->SetActive(false);
        if (element != nullptr) element->SetViewport(viewport);
    }
}

// The viewport reports no size of its own; its children are not measured.
void ViewPort::GetFrameSize(float* width, float* height) {
    *width = 0.0f;
    *height = 0.0f;
}

bool ViewPort::SetPropertyValue(uint32_t hash, const PropertyValue& v) {
    bool position = false;
    const int n = ViewOfKey(hash, &position);
    RedScreenGroupElement* group = n >= 0 ? Manager::GetHudGroup(n + 1) : nullptr;
    // Covers both a key that is not a viewport's and a viewport whose group does not exist.
    // ReadProperty differs here: it consumes the key even without a group.
    if (group == nullptr) return Element::SetPropertyValue(hash, v);
    if (position) {
        group->SetPositionXYZ(v.f[0], v.f[1], v.f[2]);
    } else {
        const uint8_t flags = group->GetScreenFlags();
        group->SetScreenFlags(v.b != 0 ? flags | RedScreenGroupElement::kAnchorInSafeArea
                                       : flags & ~RedScreenGroupElement::kAnchorInSafeArea);
    }
    return true;
}

bool ViewPort::GetPropertyValue(uint32_t hash, PropertyValue& out) {
    bool position = false;
    const int n = ViewOfKey(hash, &position);
    const RedScreenGroupElement* group = n >= 0 ? Manager::GetHudGroup(n + 1) : nullptr;
    if (group == nullptr) return Element::GetPropertyValue(hash, out);
    if (position) {
        // Row 3 of the matrix holds the translation, the counterpart of SetPositionXYZ above.
        for (int i = 0; i < 3; ++i) out.f[i] = group->GetMatrix().m[3][i];
    } else {
        out.b = (group->GetScreenFlags() & RedScreenGroupElement::kAnchorInSafeArea) != 0;
    }
    return true;
}

const char* ViewPort::GetEnumName(uint32_t, int) { return nullptr; }

}  // namespace HUD
