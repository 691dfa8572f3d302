// What scripts ask of the region list: whether an address that came back
// from a script is a listed region (the address itself is never read).
//
//   if (IsListedRegion(lua_touserdata(L, 1))) ...
//
// Main thread only.
#pragma once

bool IsListedRegion(const void* address);
