// The chunk-tree description: the level builder's manifest and generic chunk format.
//
//   # core.lvl
//   locale "localize/english.txt" "localize/french.txt"   // one "Locl"
//   class  "classes/tst_crate.odf"                        // one "entc" (or wpnc/ordc/expc)
//   world  "worlds/tst1.wld"                              // one "wrld"
//   terrain "terrain/tst1.ter"                            // one "tern"
//   graph  "graphs/tst1.graph"                            // a "plan" and, with groups, a "plnp" (GraphSource.h)
//   collision "collision/tst_bunker.col"                  // a "coll" and/or a "prim" (model "tst_bunker")
//   script "scripts/tst1.lua"                             // one "scr_" named "tst1"
//   script "scripts/menu.lua" "shell_interface"           //   ... or named explicitly
//   texture "textures/tst_grass.png"                      // one "tex_" (PNG or TGA; named after the file)
//   cubetexture "textures/cube_normalizationmap.png"      // a cube "tex_" of six faces side by side
//   model  "models/tst_crate.gltf"                        // a "skel" and a "modl" (glTF 2.0; ModelSource.h)
//   animation "models/tst_trooper.gltf" "human_rifle"     // a "zaf_" and a "zaa_" (AnimationSource.h)
//   bank "tst1_sounds" { sound "sounds/shot.wav" }        // a sample bank of WAV files (SoundBankSource.h)
//   sounds "sounds/tst1.sounds"                           // "snd_" records from a readable list (SoundDefinitionSource.h)
//   music  "sounds/tst1.music"                           // one "mus_" of music tracks (SoundDefinitionSource.h)
//   effects "effects/tst1.fx"                             // "fx__" chunks of effect classes (EffectSource.h)
//   font "Liberation Sans" 15 "gamefont_small" 32-126 160-255   // one "font" (FontSource.h)
//   hud    "hud/tst1.hud"                                 // one "hud_" layout (HudSource.h)
//   mcfg   "movies/tst_shell.mcfg"                        // one "mcfg": movie definitions (MovieConfigSource.h)
//   movie "tst_shell.mvs" { segment "tst_shell" "movies/tst_shell.avi" }   // a movie file beside the output (MovieFileSource.h)
//   lights "worlds/tst1.lights"                           // one "lght": lights, global lighting (LightSource.h)
//   loadscreen "load/load.cfg"                            // one "load": the loading screen's settings (LoadScreenSource.h)
//   sky    "worlds/tst1.sky"                              // one "sky_": view settings, dome, stars (SkySource.h)
//   soundtrigger "worlds/tst1.tsr"                         // one "tsr_": sound trigger groups and sets (before the world)
//   sanm   "chunks/human.sanm"                            // one "sanm" (SoldierAnimationSource.h)
//   combo  "chunks/tst_saber.combo"                       // one "comb" (ComboSource.h)
//   cloth  "cloth/tst_cape.cloth"                         // one "CLTH" shape (ClothSource.h)
//   props  "worlds/tst1.props"                            // one "prp_" chunk of prop layers and path props (PropSource.h)
//   include "chunks/extra.chk"                            // items of another description
//   gmod {                                                // any chunk: a tag and its items
//       NAME { str "tst_crate" }
//       INFO { u32 1  f32 0.5  u32 0 }
//   }
//   section "tst1" { script "scripts/tst1.lua" }          // a "lvl_" section
//
// Items: TAG { items } (a word of exactly four characters, a quoted
// four-character text, or 0x12345678 followed by '{'); payload "u8", "u16",
// "u32", "i32", "f32" with numbers, "str" (zero-terminated), "text" (no
// terminator), "wstr" (UTF-16, zero-terminated), "hash" (HashName), "crc"
// (HashNameCrc) with quoted texts, "bytes" with hex digits, "zeros N",
// "align" (to 4), "blob" with a file whose bytes are copied; the source
// directives above; and "section NAME-or-0xHASH { items }". Sections not
// written inside an explicit "lvl_" chunk are gathered, each run of adjacent
// sections, into one "lvl_". An optional first item "root TAG" names the root
// chunk (default "ucfb"). Comments: '#' or "//" to the end of the line.
// Quoted texts take the escapes \n \t \r \0 \\ \" \xHH.
//
// Source paths are relative to the builder's data root.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ChunkWriter;
class LevelBuilder;

class ChunkTreeSource {
public:
    explicit ChunkTreeSource(LevelBuilder& builder) : builder_(builder) {}

    // Writes the root chunk and every item of the description. False (with
    // the faults in the builder's log) on any error.
    bool BuildRoot(const std::string& text, const std::string& file, ChunkWriter& writer);
    // Writes the items of a description inside the currently open chunk
    // (`parentTag`; "include" uses it). `depth` counts nested includes.
    bool BuildItems(const std::string& text, const std::string& file, ChunkWriter& writer, uint32_t parentTag,
                    int depth);

    static constexpr int kMaxIncludeDepth = 16;
    // Chunks open at once (includes add to their parent's nesting): a
    // deeper description is refused before it exhausts the stack.
    static constexpr int kMaxNesting = 64;
    // Description files one build includes in all: an include that names
    // its file several times at every level would otherwise grow as the
    // count to the power of the depth.
    static constexpr int kMaxIncludes = 1024;

    struct Token {
        enum Kind { kWord, kString, kOpen, kClose, kEnd } kind = kEnd;
        std::string text;
        int line = 0;
    };

private:
    struct Cursor;
    bool Lex(const std::string& text, const std::string& file, std::vector<Token>& out);
    bool Items(Cursor& c, ChunkWriter& w, uint32_t parentTag, bool nested);
    bool Item(Cursor& c, ChunkWriter& w, uint32_t parentTag, bool& inImplicitSections);
    bool Directive(Cursor& c, ChunkWriter& w, const Token& keyword, uint32_t parentTag);
    bool BankBlock(Cursor& c, ChunkWriter& w, const Token& keyword);
    bool MovieBlock(Cursor& c, const Token& keyword);
    bool StreamBlock(Cursor& c, ChunkWriter& w, const Token& keyword);
    // The number after a sound block's key (lo..hi) and its "format" word; false with the fault logged.
    bool SoundNumber(Cursor& c, const Token& at, int64_t lo, int64_t hi, uint32_t& out);
    bool SoundFormat(Cursor& c, const Token& at, uint32_t adpcmCode, uint32_t& out);
    // The block's '}' (false with the fault logged), and the reader of the files it names.
    bool CloseSoundBlock(Cursor& c, const Token& keyword, const char* kind, const std::string& name);
    std::function<bool(const std::string&, int, std::string&)> SourceLoader(const std::string& from);
    bool ParseTag(const Token& t, uint32_t& tag, const std::string& file);

    LevelBuilder& builder_;
    int includes_ = 0;
};
