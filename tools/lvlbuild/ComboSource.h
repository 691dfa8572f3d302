// Melee combo files of the level builder: a combo's properties and nested
// scopes, written as one "comb" chunk (a NAME child, then property records
// and "SCOP" chunks).
//
//   combo tst_saber                  # the first line: the combo's name
//   SlotAnimation tst_saber_idle     # key, then values: numbers and words
//   State IDLE {                     # "{" opens the scope of the line's record
//       Animation tst_saber_idle
//       Transition SWING1 {
//           If {
//               ButtonEvent tap fire
//           }
//       }
//   }                                # "}" alone closes it; "{}" is an empty scope
//
// Keys and words are the game's own texts ("State", "Transition", "jump",
// "<"), or this builder's names for those the game knows only by a hash
// (ForwardSpeed, animend, fire: ComboSource.cpp lists them), or "hash:" and
// eight hex digits for any hash. A named or "hash:" word is written as a text
// of that hash (base/NameHashForge.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BuildLog;
class ChunkWriter;

class ComboSource {
public:
    struct Value {
        bool isText = false;
        float number = 0.0f;
        std::string text;
    };
    struct Item {
        uint32_t key = 0;             // a property record
        std::vector<Value> values;
        int32_t scopeDepth = -1;      // >= 0: an opening scope at this depth instead of a record
        bool closes = false;          // the end of the innermost open scope
    };

    static constexpr size_t kMaxName = 63;
    static constexpr int kMaxDepth = 8;

    bool Parse(const std::string& text, const std::string& file, BuildLog& log);
    void Write(ChunkWriter& writer) const;
    const std::string& Name() const { return name_; }
    const std::vector<Item>& Items() const { return items_; }

private:
    std::string name_;
    std::vector<Item> items_;
};
