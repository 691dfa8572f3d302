/*
 * Sets up and tears down the HUD's shared state, loads layout chunks into items, steps the editor
 * and the elements, and writes layouts back as text files. Setup must come first: it makes the
 * screen groups and registers the factories with which LoadChunk turns declarations into items.
 * Group 0 belongs to the whole screen and group v to view v - 1, attached when a chunk is loaded.
 * Layouts are recorded in creation order, and SaveFilesIn relies on that to split the global item
 * list into files.
 */
#include "Source/hud/HudManager.h"

#include <cstdio>
#include <new>

#include "Graphics/interface/RedInterface.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/control/CameraManager.h"
#include "Source/control/OvInputManager.h"
#include "Source/hud/HudBorderedBox.h"
#include "Source/hud/HudConfigFile.h"
#include "Source/hud/HudEditor.h"
#include "Source/hud/HudElement.h"
#include "Source/hud/HudElementGroup.h"
#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventQueue.h"
#include "Source/hud/HudGameEventCatalogue.h"
#include "Source/hud/HudItemFactory.h"
#include "Source/hud/ElementVehicleSeating.h"
#include "Source/hud/HudElementBarBitmap.h"
#include "Source/hud/HudElementBarSegmented.h"
#include "Source/hud/HudElementBitmap.h"
#include "Source/hud/HudElementBitmapMasked.h"
#include "Source/hud/ElementMap.h"
#include "Source/hud/ElementTarget.h"
#include "Source/hud/HudElementModel3D.h"
#include "Source/hud/HudElementMultilineText.h"
#include "Source/hud/HudElementText.h"
#include "Source/hud/HudProceduralBarBitmap.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/hud/HudNames.h"
#include "Source/hud/HudViewPort.h"
#include "Source/net/NetObjectiveServices.h"
#include "Source/hud/HudObjectiveList.h"
#include "Source/hud/HudSound.h"
#include "Source/hud/HudTransformNameMesh.h"
#include "Source/hud/HudTransformNumberColor.h"
#include "Source/hud/HudTransformNumberColorBlend.h"
#include "Source/hud/HudTransformNumberVector3.h"
#include "base/ChunkCursor.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace HUD {
namespace Manager {

namespace {

constexpr uint32_t kEditHeapSize = 1048576;

struct State {
    bool setUp = false;
    ConfigFile* layouts[kMaxLayouts] = {};
    uint32_t layoutCount = 0;
    Editor* editor = nullptr;
    RedScreenGroupElement* groups = nullptr;       // kGroupCount
    RedScreenGroupElement* editGroups = nullptr;   // kGroupCount
    bool groupInView[kGroupCount] = {};
    int editHeap = -1;
    void* editBlock = nullptr;
};
State s_state;
bool s_showEditOnly = false;   // the command-line pass clears it: the edit groups stay hidden

// Whatever the HUD of a discarded level registered goes with its memory.
void DiscardHudLevelObjects(const void* begin, const void* end) {
    // Nothing is destroyed here, as the memory itself is going; the registries only drop their
    // entries within the span, the kinds' own lists as well as the global item list.
    ForgetHudGameEventsIn(begin, end);
    Event::ForgetIn(begin, end);
    Element::ForgetIn(begin, end);
    ElementModel3D::ForgetIn(begin, end);
    ElementMap::ForgetIn(begin, end);
    Transform::ForgetIn(begin, end);
    TransformNameMesh::ForgetAllIn(begin, end);
    Sound::ForgetIn(begin, end);
    ObjectiveList::ForgetIn(begin, end);
    ElementVehicleSeating::ForgetIn(begin, end);
    Item::ForgetIn(begin, end);
    Item::Factory::ForgetIn(begin, end);
    // One queued event in the span empties the whole queue, not just its slot.
    for (int i = 0; i < EventQueue::kSlots; ++i)
        if (LiesInSpan(EventQueue::Instance().GetSlot(i).event, begin, end)) ClearDelayedHudEvents();
    // The entry becomes null but the count stays, so GetLayout can return null below the count and
    // SaveFilesIn steps over such entries.
    for (uint32_t i = 0; i < s_state.layoutCount; ++i)
        if (LiesInSpan(s_state.layouts[i], begin, end)) s_state.layouts[i] = nullptr;
    if (LiesInSpan(s_state.groups, begin, end) || LiesInSpan(s_state.editor, begin, end)) {
        SetEventNameFilter(nullptr, 0);
        // The groups or the editor lay in the span, so the HUD counts as not set up from here, and
        // a later Teardown returns at once instead of touching discarded memory.
        s_state = State();
    }
}

void EnsureDiscardHook() {
    // A static initialiser runs once, so the hook is added once however often Setup is called.
    static const bool s_installed = MemHeapAddLevelDiscardHook(&DiscardHudLevelObjects);
    (void)s_installed;
}

// The factories in registration order. The kinds not registered here are
// skipped with their scopes when a layout names them.
void RegisterFactories() {
    // The pointers are dropped because each constructor links its factory into the global list,
    // which Teardown empties. If an allocation fails, that kind is unknown to LoadChunk and its
    // declarations are skipped.
    new (std::nothrow) ElementGroup::Factory;          // "Group"
    new (std::nothrow) ElementText::Factory;           // "Text"
    new (std::nothrow) ElementBitmap::Factory;         // "Bitmap"
    new (std::nothrow) ElementBitmapMasked::Factory;   // "BitmapMasked"
    new (std::nothrow) ElementModel3D::Factory;        // "Model3D"
    new (std::nothrow) BorderedBox::Factory;           // "BorderedBox"
    new (std::nothrow) ElementMultilineText::Factory;  // "MultilineText"
    new (std::nothrow) ElementBarBitmap::Factory;      // "BarBitmap"
    new (std::nothrow) ProceduralBarBitmap::Factory;   // "ProceduralBarBitmap"
    new (std::nothrow) ElementBarSegmented::Factory;   // "BarSegmented"
    new (std::nothrow) ElementMap::Factory;            // "Map"
    new (std::nothrow) ElementTarget::Factory;         // "Target"
    new (std::nothrow) ElementTarget::Target::Factory; // "TargetIcon"
    new (std::nothrow) ViewPort::Factory;       // "ViewPort"
    new (std::nothrow) ConfigFile::Factory;     // "FileInfo"
    new (std::nothrow) TransformNumberColor::Factory;
    new (std::nothrow) TransformNumberColorBlend::Factory;
    new (std::nothrow) TransformNumberVector3::Factory;
    new (std::nothrow) TransformNameMesh::Factory;
    new (std::nothrow) Sound::Factory;
    new (std::nothrow) ObjectiveList::Factory;
    new (std::nothrow) ElementVehicleSeating::Factory;
}

void PrepareGroup(RedScreenGroupElement& g, bool visible) {
    g.SetZOrder(50);
    g.SetAnchor(0.0f, 0.0f);
    g.SetVisible(visible);
    g.SetScreenFlags(static_cast<uint8_t>((g.GetScreenFlags() & ~RedScreenGroupElement::kAnchorInSafeArea) |
                                          RedScreenGroupElement::kScaledSpace));
}

void SkipDeclaration(ChunkCursor& cursor) {
    if (cursor.PeekTag() == ChunkTag("SCOP")) cursor.SkipChild();
}

}  // namespace

bool IsSetUp() { return s_state.setUp; }

void Setup() {
    if (s_state.setUp) Teardown();
    EnsureDiscardHook();
    const int previous = MemHeapSelect(kHeapRuntime);
    const int debug = MemHeapGetDebugHeap();
    if (debug != -1) {
        if (void* block = MemHeapTryAllocate(debug, kEditHeapSize, false)) {
            const int heap = MemHeapCreate(block, static_cast<char*>(block) + kEditHeapSize, 16, "HUDEditHeap");
            if (heap >= 0) {
                s_state.editHeap = heap;
                s_state.editBlock = block;
            } else {
                // Without a heap in it the block has no owner, so it goes back at once; editHeap
                // stays -1 and Teardown has no edit heap to destroy.
                MemHeapFree(debug, block);
            }
        }
    }
    RegisterFactories();
    s_state.editor = new (std::nothrow) Editor;
    s_state.groups = new (std::nothrow) RedScreenGroupElement[kGroupCount];
    s_state.editGroups = new (std::nothrow) RedScreenGroupElement[kGroupCount];
    // Only the whole-screen groups go on screen now; the view groups wait for LoadChunk, which
    // reads the view count. If either array is missing, the HUD still counts as set up, but
    // LoadChunk refuses every chunk.
    if (s_state.groups != nullptr && s_state.editGroups != nullptr) {
        PrepareGroup(s_state.groups[0], true);
        s_state.groups[0].AddToScreen();
        PrepareGroup(s_state.editGroups[0], s_showEditOnly);
        s_state.editGroups[0].AddToScreen();
    }
    s_state.layoutCount = 0;
    s_state.setUp = true;
    CreateHudGameEvents();
    MemHeapSelect(previous);
}

void Teardown() {
    if (!s_state.setUp) return;
    const int previous = MemHeapSelect(kHeapRuntime);
    DeleteHudGameEvents();
    // Items still point to their factory after this, so no item destructor may go through
    // GetFactory.
    Item::Factory::DeleteAll();
    ClearObjectiveLists();   // the objective lists the registry owns
    // Deleting an element, transform or sound also unlinks it from the global item list, so
    // Item::DeleteAll below meets only what is left.
    Element::DeleteAll();
    Transform::DeleteAll();
    Sound::DeleteAll();
    Event::DeleteAll();
    // The items left ("FileInfo" records) go too: they own their names.
    Item::DeleteAll();
    SetEventNameFilter(nullptr, 0);
    ClearDelayedHudEvents();
    if (s_state.groups != nullptr && s_state.editGroups != nullptr) {
        for (int v = 0; v < kGroupCount; ++v) {
            for (RedScreenGroupElement* g : {&s_state.groups[v], &s_state.editGroups[v]}) {
                g->SetVisible(false);
                if (v == 0) {
                    g->RemoveFromScreen();
                } else if (s_state.groupInView[v]) {
                    RemoveViewScreenElement(v - 1, g);
                }
                g->RemoveAllChildren();
            }
        }
    }
    delete[] s_state.groups;
    delete[] s_state.editGroups;
    delete s_state.editor;
    if (s_state.editHeap >= 0) {
        MemHeapDestroy(s_state.editHeap);
        if (MemHeapGetDebugHeap() != -1) MemHeapFree(MemHeapGetDebugHeap(), s_state.editBlock);
    }
    s_state = State();
    MemHeapSelect(previous);
}

int GetViewCount() {
    const CameraManager* cameras = GetCameraManager();
    const int n = cameras != nullptr ? cameras->GetViewCount() : 0;
    // The clamp keeps the view loop of LoadChunk within groups 1 to 4; no camera manager counts as
    // no views.
    return n < 0 ? 0 : (n > 4 ? 4 : n);
}

// Only the flag changes: it is read when an edit group is prepared, so groups already on screen
// keep their visibility. It lies outside State and survives Teardown.
void SetShowEditOnly(bool on) { s_showEditOnly = on; }
bool IsShowEditOnly() { return s_showEditOnly; }

RedScreenGroupElement* GetHudGroup(int v) {
    return s_state.groups != nullptr && v >= 0 && v < kGroupCount ? &s_state.groups[v] : nullptr;
}

RedScreenGroupElement* GetEditGroup(int v) {
    return s_state.editGroups != nullptr && v >= 0 && v < kGroupCount ? &s_state.editGroups[v] : nullptr;
}

Editor* GetEditor() { return s_state.editor; }
uint32_t GetLayoutCount() { return s_state.layoutCount; }
ConfigFile* GetLayout(uint32_t index) { return index < s_state.layoutCount ? s_state.layouts[index] : nullptr; }

void ApplyFourThreeFit(RedScreenGroupElement* group) {
    const RedInterface& screen = RedInterface::Screen();
    const float w = static_cast<float>(screen.Width()), h = static_cast<float>(screen.Height());
    if (group == nullptr || w <= 0.0f || h <= 0.0f) return;
    // d is the height at which this width would be 4:3. At 1280 by 720 it is 960, 240 too many, so
    // the group is moved down 120 and its height scaled by 1 - 240 / 720, about 0.67; at 1024 by
    // 768 the difference is 0 and nothing changes.
    const float d = 0.75f * w;
    if (d - h < 2.0f) return;   // 4:3 within two pixels, or taller
    group->SetPositionScale(group->GetMatrix().m[3][0], (d - h) * 0.5f, 1.0f, 1.0f - (d - h) / h);
}

bool LoadChunk(FileChunk& chunk) {
    if (!s_state.setUp || s_state.groups == nullptr || s_state.editGroups == nullptr) {
        ReportChunkNotRead(chunk.Tag(), chunk.Size());
        return false;
    }
    const int previous = MemHeapSelect(kHeapRuntime);
    ChunkCursor cursor(0, chunk);
    const int n = GetViewCount();
    SetViewportSize(n, false);
    for (int v = 1; v <= n; ++v) {
        RedScreenGroupElement& g = s_state.groups[v];
        // A listed group was attached by an earlier chunk and must not be added twice. The edit
        // groups get no 4:3 fit.
        if (!g.IsListed()) {
            PrepareGroup(g, true);
            ApplyFourThreeFit(&g);
            AddViewScreenElement(v - 1, &g, 0.0f, 0.0f, false);
        }
        RedScreenGroupElement& e = s_state.editGroups[v];
        if (!e.IsListed()) {
            PrepareGroup(e, s_showEditOnly);
            AddViewScreenElement(v - 1, &e, 0.0f, 0.0f, false);
        }
        s_state.groupInView[v] = s_state.groups[v].IsListed() || e.IsListed();
    }
    ApplyFourThreeFit(&s_state.groups[0]);
    bool read = false;
    PropertyRecord record;
    // A declaration is a property record followed by its scope: the record's name hash gives the
    // kind and its first text the item's name.
    while (cursor.HasMore()) {
        if (cursor.PeekTag() == ChunkTag("SCOP")) {   // a scope without its record
            if (!cursor.SkipChild()) break;
            continue;
        }
        if (cursor.ReadProperty(record) == nullptr) continue;
        const char* text = RecordText(record, 0);
        const char* name = text[0] != 0 ? text : "Unnamed";
        if (cursor.PeekTag() != ChunkTag("SCOP")) {
            SK_LOG(LOG_INFORM, "HUD: declaration \"%s\" without its scope skipped", name);
            continue;
        }
        Item::Factory* factory = Item::Factory::FindByHash(record.nameHash);
        if (factory == nullptr) {
            SK_LOG(LOG_INFORM, "HUD: item \"%s\" of unknown kind %08X skipped", name, record.nameHash);
            cursor.SkipChild();
            continue;
        }
        // The item is not stored here: its constructor put it in the global list, through which it
        // is later found and deleted.
        Item* item = factory->Create(name, nullptr, nullptr);
        if (item == nullptr) {
            SkipDeclaration(cursor);
            continue;
        }
        ChunkCursor scope;
        if (!cursor.EnterScope(scope)) break;
        item->Load(scope, nullptr, nullptr);
        // One loaded item makes the result true, even if its layout is refused below.
        read = true;
        if (record.nameHash != HashName("FileInfo")) continue;
        auto* info = static_cast<ConfigFile*>(item);
        if (!info->Accepts(n)) {
            SK_LOG(LOG_INFORM, "HUD layout \"%s\" is not for this screen set-up (%d views)", info->GetName(), n);
            // Refusing a layout ends the chunk, so the declarations after its FileInfo are not
            // created; items declared before it stay. The break still reaches the heap restore
            // below.
            delete info;
            break;
        }
        if (s_state.layoutCount >= kMaxLayouts) {
            SK_LOG(LOG_WARNING, "HUD layout \"%s\" refused: %u layouts are loaded already", info->GetName(),
                   kMaxLayouts);
            delete info;
            break;
        }
        s_state.layouts[s_state.layoutCount++] = info;
        SK_LOG(LOG_INFORM, "HUD layout \"%s\" accepted", info->GetName());
    }
    MemHeapSelect(previous);
    return read;
}

void UpdateEditor(float dt) {
    if (!s_state.setUp) return;
    bool active = false;
    if (Editor* editor = s_state.editor) {
        editor->Step(dt, OvInputManager::GetControllerState(0));
        // Read after Step, so switching the editor on slows the elements in the same frame. With a
        // dt of 1/60 s they then advance about 0.0000017 s, all but frozen, while the editor
        // itself gets the full dt.
        active = editor->IsActive();
    }
    Element::UpdateAll(active ? dt * 0.0001f : dt);
}

void LayoutFileName(const char* itemName, char (&out)[kMaxFileNameLength + 1]) {
    int n = 0;
    // A name such as "Team 1/Left" becomes "Team_1_Left". Longer names are cut at
    // kMaxFileNameLength, which leaves room for the terminator, and a null or empty name gives
    // "_".
    for (const char* c = itemName != nullptr ? itemName : ""; *c != 0 && n < kMaxFileNameLength; ++c) {
        const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                           *c == '_' || *c == '-';
        out[n++] = plain ? *c : '_';
    }
    if (n == 0) out[n++] = '_';
    out[n] = 0;
}

bool SaveFilesIn(const char* folder) {
    FileStream stream;
    bool open = false;
    uint32_t next = 0;
    // Items come in creation order, so a layout record opens a file and the items after it go
    // there until the next record. Items before the first layout are not written, nor are inactive
    // ones.
    for (Item* item = Item::First(); item != nullptr; item = item->Next()) {
        while (next < s_state.layoutCount && s_state.layouts[next] == nullptr) ++next;
        if (next < s_state.layoutCount && item == s_state.layouts[next]) {
            ++next;
            if (open) stream.Close();
            open = false;
            char name[kMaxFileNameLength + 1];
            LayoutFileName(item->GetName(), name);
            char path[1024];
            std::snprintf(path, sizeof path, "%s\\%s.hud", folder, name);
            if (!stream.Create(path)) {
                SK_LOG(LOG_WARNING, "HUD: cannot write the layout file %s", path);
                return false;
            }
            open = true;
        }
        // The layout record itself also falls through to here, so when active it is the first
        // entry in its file.
        if (open && item->IsActive()) item->Save(stream, 0, nullptr);
    }
    if (open) stream.Close();
    return true;
}

bool SaveFiles() { return SaveFilesIn("data"); }

}  // namespace Manager
}  // namespace HUD

void UpdateHudEditor(float realDt) { HUD::Manager::UpdateEditor(realDt); }
void UpdateHudEditorWhilePaused(float realDt) {
    // The null test covers the time before Setup and after Teardown; with the editor off, the
    // elements are not stepped either.
    if (const HUD::Editor* editor = HUD::Manager::GetEditor(); editor != nullptr && editor->IsActive())
        HUD::Manager::UpdateEditor(realDt);
}
