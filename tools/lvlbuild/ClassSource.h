// Class property files of the level builder (".odf"): a class header section
// naming the class the new one derives from, then property lines.
//
//   // A wooden supply crate.
//   [GameObjectClass]
//   ClassLabel   = "prop"          // derive from a root class label ...
//   GeometryName = "tst_crate"
//   [Properties]
//   MaxHealth    = 500
//
// ClassParent = "name" derives from a class defined earlier instead. The
// header section picks the chunk: [GameObjectClass] or [EntityClass] "entc",
// [WeaponClass] "wpnc", [OrdnanceClass] "ordc", [ExplosionClass] "expc". The
// new class is named after the file. Output: BASE (the label or parent),
// TYPE (the class name), then one PROP {u32 HashName(key), zero-terminated
// value} per property line in file order. A key written as 0x12345678 is
// that hash itself. Comments: "//", and '#' at the start or after a blank.
// Texts longer than the game's reader of the chunk takes are refused
// (ClassTextLimits.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BuildLog;
class ChunkWriter;

class ClassSource {
public:
    struct Property {
        uint32_t hash = 0;
        std::string value;
    };

    // Class names; the limits of the other texts depend on the chunk (ClassTextLimits.h).
    static constexpr size_t kMaxTypeLength = 127;

    explicit ClassSource(std::string typeName) : type_(std::move(typeName)) {}

    // False (with every fault reported) on a bad file.
    bool Parse(const std::string& text, const std::string& file, BuildLog& log);
    void Write(ChunkWriter& writer) const;

    uint32_t Tag() const { return tag_; }
    const std::string& Base() const { return base_; }
    const std::string& Type() const { return type_; }
    const std::vector<Property>& Properties() const { return properties_; }

private:
    uint32_t tag_ = 0;
    std::string base_;
    std::string type_;
    std::vector<Property> properties_;
};
