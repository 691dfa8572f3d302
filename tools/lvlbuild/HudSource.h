// HUD layout sources of the level builder: the HUD editor's text form of a
// layout file compiled into one "hud_" chunk.
//
//   hud "hud/tst1.hud"                 // in a .lvl.txt description
//
//   FileInfo("tst1")                   // the layout file: item declarations,
//   {                                  // each Kind("name") with its scope
//       Viewports(1)
//   }
//   Group("panel")
//   {
//       Rect(0.3, 0.16, "Left", "Bottom", "Viewport")     // a property: numbers and quoted texts
//       BorderedBox("frame") { Border(8, 8) }             // a child item of a group
//   }
//
// An item declaration becomes a "DATA" record {HashName(kind), 1 value: the
// name's text offset} followed by a "SCOP" chunk; a property a "DATA" record
// {HashName(property), its values}. A name written 0x12345678 is that hash.
// The level's lights use the same form (LightSource.h). A record's value words and texts stay
// below 512 bytes; scopes nest at most 32 deep. Comments: '#' or "//" to the
// end of the line. Quoted texts take the escapes \" and \\.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BuildLog;
class ChunkWriter;

class HudSource {
public:
    static constexpr uint32_t kMaxRecordBytes = 512;
    static constexpr int kMaxDepth = 32;

    struct Value {
        bool isText = false;
        float number = 0.0f;
        std::string text;
    };
    struct Node {
        std::string name;               // kind or property word
        std::vector<Value> values;
        bool hasScope = false;
        std::vector<Node> children;     // the scope's records
        int line = 0;
    };

    // False (with "file:line: message" lines in the log) on a malformed layout.
    bool Parse(const std::string& text, const std::string& file, BuildLog& log);
    // One "hud_" chunk of every declaration.
    void Write(ChunkWriter& writer) const;
    // One record and, when it has one, its scope.
    static void WriteRecord(ChunkWriter& writer, const Node& node);
    // "0x" and eight hex digits: the hash they give.
    static bool HexName(const std::string& text, uint32_t& hash);
    const std::vector<Node>& Items() const { return items_; }

private:
    std::vector<Node> items_;
};
