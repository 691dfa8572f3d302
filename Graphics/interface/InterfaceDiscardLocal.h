// The interface's level-discard hook: when the per-load heaps are laid out
// anew, what lies in them leaves the interface's registries without being
// touched further: registry entries of elements, screen groups on the
// screen root, the fonts and the glyph pool.
#pragma once

// Installs the hook once (the first font, glyph pool, registration or group).
void EnsureInterfaceDiscardHook();
// The hook itself (tests call it with a span of their own).
void DiscardInterfaceLevelObjects(const void* begin, const void* end);

// The parts, each in its own module.
void DropRegisteredElementsIn(const void* begin, const void* end);
void DropScreenGroupsIn(const void* begin, const void* end);
void DropFontsIn(const void* begin, const void* end);
