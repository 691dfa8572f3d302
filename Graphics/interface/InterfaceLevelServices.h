// The interface's level-scoped steps: fonts and the glyph pool made at load
// and gone at unload.
//
//   CreateSystemFont(); CreateGlyphCache(6000); ... SetDefaultFont(); ... DestroyFonts();
#pragma once

// The SpecialFont from its descriptor, then the system-font texture and "systemfont".
void CreateSystemFont();
// The glyph pool of the text elements (6,000 glyphs per load).
void CreateGlyphCache(int glyphs);
// The SpecialFont's pages and glyph sizes from the texture table (after the level files).
void LinkSpecialFontTextures();
// After the level files: LinkSpecialFontTextures, then the system font becomes the default font.
void SetDefaultFont();
// Deletes every font, the system-font texture, the SpecialFont and its
// descriptor, frees the key-name map and forgets the glyph pool.
void DestroyFonts();
