// IFScreen: a named front-end screen, built once by a shell script and shown
// and hidden by the GUI manager. It holds up to 256 top-level screen groups
// in the order they were added; the groups belong to the interface tree, not
// to the screen. Screens are found by the NameHash of their name (so without
// regard to case); the first one made of a name wins.
//
//   auto* screen = new IFScreen("ifs_start");     // appended to the screen list
//   screen->AddElement(&wrapper);                 // the 257th and later are dropped
//   IFScreen::FindByHash(HashName("IFS_START"))->Show();   // groups onto the screen root
//   IFScreen::DeleteAll();                        // level unload (ClearInterfaceScreens)
//
// The list lives outside the level heaps; screens made during a load are
// forgotten without being touched when that load's heaps are laid out anew.
// Main thread only.
#pragma once

#include <cstdint>

class RedScreenGroupElement;

class IFScreen {
public:
    static constexpr int kMaxElements = 256;
    static constexpr int kNameCapacity = 64;

    // Zeroed element table, viewport -1, the name cut to 63 characters; the
    // screen is appended to the list.
    explicit IFScreen(const char* name);
    IFScreen(const IFScreen&) = delete;
    IFScreen& operator=(const IFScreen&) = delete;
    // Leaves the list.
    virtual ~IFScreen();

    // The oldest screen of that name hash, or null.
    static IFScreen* FindByHash(uint32_t nameHash);
    static uint32_t GetCount();
    static IFScreen* GetScreen(uint32_t index);
    // Deletes every screen (level unload).
    static void DeleteAll();
    // Forgets, untouched, the screens made while a per-load heap was current
    // and those in [begin, end) (level discard).
    static void DropIn(const void* begin, const void* end);

    void AddElement(RedScreenGroupElement* group);
    // Every group enabled and placed on its interface root (the screen's, or
    // that of view `viewport`) at its own anchor and safe-zone flag.
    void Show();
    // Every group disabled and taken off its root.
    void Hide();
    void SetElementsEnabled(bool on);

    uint32_t GetNameHash() const { return nameHash_; }
    const char* GetName() const { return name_; }
    int32_t GetViewport() const { return viewport_; }
    void SetViewport(int32_t viewport) { viewport_ = viewport; }
    int32_t GetElementCount() const { return count_; }
    RedScreenGroupElement* GetElement(int32_t index) const {
        return index >= 0 && index < count_ ? elements_[index] : nullptr;
    }

private:
    uint32_t nameHash_;
    char name_[kNameCapacity];
    int32_t viewport_ = -1;
    RedScreenGroupElement* elements_[kMaxElements];
    int32_t count_ = 0;
};
