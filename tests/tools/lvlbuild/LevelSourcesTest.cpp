// Level builder sources: each kind (script, locale table, class file, world
// list) gives the chunk bytes its reader expects, read back with the chunk
// readers and through the game's own readers; bad source lines stop the
// build with the file and line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Source/core/LevelLoader.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/TestEntityKinds.h"
#include "Source/script/ScriptChunk.h"
#include "base/ChunkTag.h"
#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "base/KtlMemChunk.h"
#include "base/Localize.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "tools/lvlbuild/LevelBuilder.h"
#include "support/TempFolder.h"

namespace {

// Each test writes its sources below dir, calls Build, then checks the bytes against a
// hand-written ChunkWriter image or walks them with KtlMemChunk. Most then pass them to the game's
// readers and look up what was loaded. builder_ is null until Build runs, so Bytes, Errors, First
// and ReadThroughLoader need a Build before them.
class LevelSources : public ::testing::Test {
protected:
    // Builds a description over the temporary root; the bytes on success.
    bool Build(const std::string& description) {
        // A fresh builder for each call keeps output and messages of an earlier build out of this
        // one; the table of bad lines builds once per row and relies on it.
        builder_ = std::make_unique<LevelBuilder>(dir.Path());
        return builder_->BuildText(description, "test.lvl.txt");
    }
    // The reference points into the current builder, so the next Build leaves it dangling; copy
    // the bytes to keep them.
    const std::vector<uint8_t>& Bytes() const { return builder_->Output().Bytes(); }
    std::string Errors() const { return builder_->Log().Text(); }

    // The first top-level chunk of the output.
    KtlMemChunk First() {
        // The root is made anew on each call, so the walk starts over and gives the first child
        // again.
        root_ = KtlMemChunk(Bytes().data(), Bytes().size(), "test");
        KtlMemChunk child;
        EXPECT_TRUE(root_.NextChild(child));
        return child;
    }
    // Reads from the chunk's current position, so a leading hash must be taken with ReadU32 first.
    // A null result becomes a marker text, since building a std::string from null is undefined.
    static std::string Text(KtlMemChunk& c) {
        char buffer[512] = "";
        const char* t = c.ReadString(buffer, sizeof buffer);
        return t != nullptr ? t : "<bad text>";
    }
    // Moves the read position of the chunk passed in to its end; pass a copy if its children are
    // needed again.
    static std::vector<KtlMemChunk> Children(KtlMemChunk& c) {
        std::vector<KtlMemChunk> out;
        KtlMemChunk child;
        while (c.NextChild(child)) out.push_back(child);
        return out;
    }
    // Hands the output to the game's chunk readers.
    bool ReadThroughLoader() {
        // OpenMemory takes the address of these bytes, and the member copy outlives both the local
        // stream and this call.
        bytes_ = Bytes();
        FileStream s;
        s.OpenMemory(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
        return ReadLevelStream(s);
    }

    TempFolder dir{"sk_lvlbuild"};
    std::unique_ptr<LevelBuilder> builder_;
    KtlMemChunk root_;
    std::vector<uint8_t> bytes_;
};

TEST_F(LevelSources, ScriptBecomesNamedScriptChunkReadByTheScriptStore) {
    const std::string body = "function ScriptInit()\n    print(\"ScriptInit\")\nend\n";
    dir.Write("scripts/abc1.lua", body);
    // The same file twice: without a second argument the script is named after the file, "abc1";
    // with one it is named "other".
    ASSERT_TRUE(Build("script \"scripts/abc1.lua\"\nscript \"scripts/abc1.lua\" \"other\"\n")) << Errors();

    // Comparing the whole output also pins the order of the chunks and their sizes. BODY is the
    // source text as it stands, with no terminator counted in its size.
    ChunkWriter expected;
    expected.Begin("ucfb");
    for (const char* name : {"abc1", "other"}) {
        expected.Begin("scr_");
        expected.StringChunk("NAME", name);
        expected.Chunk("BODY", body.data(), body.size());
        expected.End();
    }
    expected.End();
    EXPECT_EQ(Bytes(), expected.Bytes());

    SetupLevelHeaps(false);
    // The list is global: emptied before the read, the lookups below can only find scripts from
    // this output, and emptied at the end, it leaves none to later tests.
    ClearScriptList();
    ReadThroughLoader();
    ScriptChunk* s = FindScriptChunk(HashName("abc1"));
    ASSERT_NE(s, nullptr);
    // Must stop the test on a mismatch, because the next check reads body.size() bytes from
    // s->body.
    ASSERT_EQ(s->bodySize, static_cast<int32_t>(body.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s->body), body.size()), body);
    EXPECT_NE(FindScriptChunk(HashName("other")), nullptr);
    ClearScriptList();
}

TEST_F(LevelSources, LocaleTablesBecomeOneLocaleChunkReadByTheLocalization) {
    // Covers a byte order mark, both line endings, a comment line and an empty value, which still
    // gives a record. Blanks around a value are dropped, but the two inside the quotes stay, and
    // \" and \n are unescaped.
    dir.Write("loc/english.txt",
              "\xEF\xBB\xBF# comment\r\ncommon.ok = OK\r\n"
              "entity.tst.crate =   \"  Crate \\\"big\\\"\\n\"  \n"
              "empty.text =\n"
              "0x62A0AFC0 = Player\n");
    // UTF-8 in, UTF-16 out: C3 A9 becomes the single unit 00E9, while the four bytes F0 9F 98 80
    // become the surrogate pair D83D DE00.
    dir.Write("loc/french.txt", "common.ok = D\xC3\xA9j\xC3\xA0 \xF0\x9F\x98\x80\n");
    ASSERT_TRUE(Build("locale \"loc/english.txt\" \"loc/french.txt\"")) << Errors();

    ChunkWriter expected;
    expected.Begin("ucfb");
    // Both languages share one chunk as NAME and BODY pairs in the order of the description, each
    // BODY closed by its own end record.
    expected.Begin("Locl");
    expected.StringChunk("NAME", "english");
    expected.Begin("BODY");
    expected.LocaleRecord("common.ok", u"OK");
    expected.LocaleRecord("entity.tst.crate", u"  Crate \"big\"\n");
    expected.LocaleRecord("empty.text", u"");
    expected.LocaleRecord(0x62A0AFC0u, u"Player");
    expected.LocaleEnd();
    expected.End();
    expected.StringChunk("NAME", "french");
    expected.Begin("BODY");
    expected.LocaleRecord("common.ok", u"D\u00e9j\u00e0 \U0001F600");
    expected.LocaleEnd();
    expected.End();
    expected.End();
    expected.End();
    EXPECT_EQ(Bytes(), expected.Bytes());

    for (int language : {LANGUAGE_ENGLISH, LANGUAGE_FRENCH}) {
        // The same output is read once per language. The override has to be set before the read,
        // and the table cleared, or text from the English round could answer the French lookups.
        ResetLanguageSelection();
        SetLanguageOverride(language);
        ClearLocale();
        ReadThroughLoader();
        const std::u16string ok = Localize(HashName("common.ok"));
        EXPECT_EQ(ok, language == LANGUAGE_ENGLISH ? u"OK" : u"D\u00e9j\u00e0 \U0001F600");
        if (language == LANGUAGE_ENGLISH) {
            EXPECT_EQ(std::u16string(Localize(HashName("entity.tst.crate"))), u"  Crate \"big\"\n");
            // A key written as a hash is that hash.
            EXPECT_EQ(std::u16string(Localize(0x62A0AFC0u)), u"Player");
        }
    }
    ClearLocale();
    ResetLanguageSelection();
}

TEST_F(LevelSources, ClassFileBecomesClassChunkReadByTheClassLoader) {
    // ClassLabel turns into BASE and the file name into TYPE; the other keys of both sections
    // become PROP chunks in file order. A // outside quotes starts a comment, inside them it is
    // text, and a key written in hex is stored as that number instead of being hashed.
    dir.Write("classes/tst_fast.odf",
              "// a fast one\n"
              "[GameObjectClass]\n"
              "ClassLabel = \"test_root\"   // the root\n"
              "GeometryName = tst_fast\n"
              "\n"
              "[Properties]\n"
              "Speed      = 9.5\n"
              "0x19971F1B = 2000\n"
              "MapTexture = \"icon // not a comment\"\n");
    dir.Write("classes/tst_faster.odf", "[GameObjectClass]\nClassParent = tst_fast\n[Properties]\nSpeed = 12\n");
    dir.Write("classes/tst_gun.odf", "[WeaponClass]\nClassLabel = cannon\n");
    ASSERT_TRUE(Build("class \"classes/tst_fast.odf\" \"classes/tst_faster.odf\" \"classes/tst_gun.odf\"")) << Errors();

    ChunkWriter expected;
    expected.Begin("ucfb");
    // The section header picks the tag: GameObjectClass gives entc, WeaponClass gives wpnc.
    expected.Begin("entc");
    expected.StringChunk("BASE", "test_root");
    expected.StringChunk("TYPE", "tst_fast");
    expected.HashTextChunk("PROP", HashName("GeometryName"), "tst_fast");
    expected.HashTextChunk("PROP", HashName("Speed"), "9.5");
    expected.HashTextChunk("PROP", 0x19971F1Bu, "2000");
    expected.HashTextChunk("PROP", HashName("MapTexture"), "icon // not a comment");
    expected.End();
    expected.Begin("entc");
    // ClassParent fills the same BASE chunk as ClassLabel. Only the child's own Speed is written;
    // the parent's other properties are not copied into it.
    expected.StringChunk("BASE", "tst_fast");
    expected.StringChunk("TYPE", "tst_faster");
    expected.HashTextChunk("PROP", HashName("Speed"), "12");
    expected.End();
    expected.Begin("wpnc");
    expected.StringChunk("BASE", "cannon");
    expected.StringChunk("TYPE", "tst_gun");
    expected.End();
    expected.End();
    EXPECT_EQ(Bytes(), expected.Bytes());

    KindFixture kinds;
    ReadThroughLoader();
    TestEntityClass* fast = kinds.Find("tst_fast");
    TestEntityClass* faster = kinds.Find("tst_faster");
    ASSERT_NE(fast, nullptr);
    ASSERT_NE(faster, nullptr);
    EXPECT_EQ(fast->GetBaseClass(), kinds.root);
    // The parent comes first in the output, so it is already loaded when the child names it as its
    // base.
    EXPECT_EQ(faster->GetBaseClass(), fast);
    EXPECT_FLOAT_EQ(fast->speed, 9.5f);
    EXPECT_FLOAT_EQ(faster->speed, 12.0f);
}

TEST_F(LevelSources, WorldListBecomesWorldChunkWithPlacedInstances) {
    // Indented lines are properties of the inst above them, and the name "-" means unnamed. After
    // the position come no angles, one (yaw), or three with pitch as the second.
    dir.Write("worlds/w.wld",
              "name w1\n"
              "terrain t1\n"
              "inst tst_thing  a   1 2 3       # no rotation\n"
              "     Team = 2\n"
              "     Label = \"two words\"\n"
              "inst tst_thing  -   -4 0 0.5  90\n"
              "inst tst_thing  c   0 0 0     0 90 0\n");
    ASSERT_TRUE(Build("world \"worlds/w.wld\"")) << Errors();

    KtlMemChunk world = First();
    EXPECT_EQ(world.Tag(), ChunkTag("wrld"));
    std::vector<KtlMemChunk> parts = Children(world);
    // NAME, TNAM and three inst chunks; the indexes up to parts[4] below depend on this count.
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[0].Tag(), ChunkTag("NAME"));
    EXPECT_EQ(Text(parts[0]), "w1");
    EXPECT_EQ(parts[1].Tag(), ChunkTag("TNAM"));
    EXPECT_EQ(Text(parts[1]), "t1");

    struct Expect {
        const char* name;   // null: no NAME child
        // Three rows of rotation, the images of the x, y and z axes, then the position. With yaw
        // 90 the first row is 0 0 -1 and the third 1 0 0, so +z turns to +x.
        float xfrm[12];
        size_t props;
    };
    const Expect expects[] = {
        {"a", {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3}, 2},
        {nullptr, {0, 0, -1, 0, 1, 0, 1, 0, 0, -4, 0, 0.5f}, 0},   // yaw 90: +x turns to -z
        {"c", {1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0}, 0},           // pitch 90: +y turns to +z
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        KtlMemChunk inst = parts[2 + i];   // a copy: the walk below moves it
        EXPECT_EQ(inst.Tag(), ChunkTag("inst"));
        std::vector<KtlMemChunk> items = Children(inst);
        // INFO comes first and is not counted in props, hence the 1.
        ASSERT_EQ(items.size(), 1 + expects[i].props);
        ASSERT_EQ(items[0].Tag(), ChunkTag("INFO"));
        std::vector<KtlMemChunk> info = Children(items[0]);
        ASSERT_EQ(info.size(), expects[i].name != nullptr ? 3u : 2u);
        EXPECT_EQ(info[0].Tag(), ChunkTag("TYPE"));
        EXPECT_EQ(Text(info[0]), "tst_thing");
        if (expects[i].name != nullptr) {
            EXPECT_EQ(info[1].Tag(), ChunkTag("NAME"));
            EXPECT_EQ(Text(info[1]), expects[i].name);
        }
        // XFRM is the last child whether or not a NAME stands before it, so back() serves both
        // layouts.
        KtlMemChunk& xfrm = info.back();
        ASSERT_EQ(xfrm.Tag(), ChunkTag("XFRM"));
        ASSERT_EQ(xfrm.Size(), 48u);
        // Compared exactly: a plain float cosine of 90 degrees is about -4e-8, not 0, so right
        // angles must come out as clean zeros and ones.
        for (int k = 0; k < 12; ++k) EXPECT_EQ(xfrm.ReadFloat(), expects[i].xfrm[k]) << "float " << k;
    }
    // parts[2] is still unread, as the loop walked a copy. Index 0 is INFO, so the properties
    // start at 1.
    std::vector<KtlMemChunk> props = Children(parts[2]);
    ASSERT_EQ(props.size(), 3u);
    EXPECT_EQ(props[1].ReadU32(), HashName("Team"));
    EXPECT_EQ(Text(props[1]), "2");
    EXPECT_EQ(props[2].ReadU32(), HashName("Label"));
    EXPECT_EQ(Text(props[2]), "two words");

    // Through the world reader: three objects, placed, with their properties.
    KindFixture kinds;
    // The world output holds no classes, so tst_thing is loaded from a small stream of its own
    // before the instances that name it.
    ChunkWriter classes;
    classes.Begin("ucfb").Begin("entc");
    classes.StringChunk("BASE", "test_root").StringChunk("TYPE", "tst_thing");
    classes.End();
    classes.End();
    FileStream cs;
    std::vector<uint8_t> classBytes = classes.Bytes();
    cs.OpenMemory(classBytes.data(), static_cast<uint32_t>(classBytes.size()));
    ReadLevelStream(cs);
    ReadThroughLoader();
    ASSERT_EQ(kinds.made.objects.size(), 3u);
    const TestEntity* a = kinds.made.objects[0];
    EXPECT_EQ(a->placement._41, 1.0f);
    EXPECT_EQ(a->placement._42, 2.0f);
    EXPECT_EQ(a->placement._43, 3.0f);
    ASSERT_EQ(a->properties.size(), 2u);
    EXPECT_EQ(a->properties[1].first, HashName("Label"));
    EXPECT_EQ(a->properties[1].second, "two words");
    // Row 1, column 3 is the z part of the turned x axis: -1 for yaw 90, as in the float table
    // above.
    EXPECT_EQ(kinds.made.objects[1]->placement._13, -1.0f);
}

// Every bad line gives "file:line: ..." and the build fails.
TEST_F(LevelSources, BadSourceLinesAreReportedWithFileAndLine) {
    struct Case {
        const char* file;
        const char* text;
        // Either a bare kind, which the loop completes with the quoted file name, or a full line
        // already holding quotes, which is used unchanged.
        const char* item;       // the description line naming the file
        const char* expected;   // fragment of the message
    };
    const Case cases[] = {
        {"s/bad.lua", "function f()\n  x = = 1\nend\n", "script", "s/bad.lua:2:"},
        {"s/x.lua", "print(1)", "script \"s/x.lua\" \"\" #", "script name '' must have 1 to 255"},
        {"l/english.txt", "a = 1\nno equals sign\n", "locale", "l/english.txt:2: expected 'key = text'"},
        {"l/english.txt", "a = 1\n\nA = 2\n", "locale", "l/english.txt:3: key 'A' already given on line 1"},
        {"l/english.txt", "a = \"open\n", "locale", "l/english.txt:1: missing closing quote"},
        {"l/english.txt", "a = \xC3\x28\n", "locale", "l/english.txt:1: text is not valid UTF-8"},
        {"l/klingon.txt", "a = 1\n", "locale", "'klingon' is not a language name"},
        {"c/a.odf", "MaxHealth = 1\n", "class", "c/a.odf:1: property before the class header"},
        {"c/a.odf", "[GameObjectClass]\nClassLabel = prop\nMaxHealth\n", "class", "c/a.odf:3: expected 'key = value'"},
        {"c/a.odf", "[GameObjectClass]\nClassLabel = prop\nClassParent = x\n", "class",
         "c/a.odf:3: the class to derive from was already given on line 2"},
        {"c/a.odf", "[Sounds]\n", "class", "c/a.odf:1: unknown section [Sounds]"},
        {"c/a.odf", "[GameObjectClass]\nGeometryName = a\n", "class", "c/a.odf: no ClassLabel or ClassParent"},
        {"c/a.odf", "[GameObjectClass]\nClassLabel = prop\nbad key = 1\n", "class", "c/a.odf:3: bad property name"},
        {"w/a.wld", "name a\ninst cls n 1 2\n", "world", "w/a.wld:2: expected 'inst <class>"},
        {"w/a.wld", "name a\ninst cls n 1 2 zz\n", "world", "w/a.wld:2: 'zz' is not a number"},
        {"w/a.wld", "Team = 1\nname a\n", "world", "w/a.wld:1: property 'Team' is not below an inst, hint, path or node line"},
        {"w/a.wld", "name a\nhint h 7 1 2 3\n", "world", "w/a.wld:2: expected 'hint <name> <type>"},
        {"w/a.wld", "name a\nhint h 7 1 2 3 north\n", "world", "w/a.wld:2: 'north' is not a number"},
        {"w/a.wld", "name a\nplace x\n", "world", "w/a.wld:2: unknown line 'place'"},
        {"w/a.wld", "inst c n 0 0 0\n", "world", "w/a.wld: no world name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        dir.Write(c.file, c.text);
        std::string item = c.item;
        // For example, locale becomes locale "l/english.txt".
        if (item.find('"') == std::string::npos) item += std::string(" \"") + c.file + "\"";
        EXPECT_FALSE(Build("# first line\n" + item + "\n"));
        EXPECT_NE(Errors().find(c.expected), std::string::npos) << Errors();
    }
    EXPECT_FALSE(Build("\n\nscript \"nothing/here.lua\"\n"));
    EXPECT_NE(Errors().find("test.lvl.txt:3: cannot read"), std::string::npos) << Errors();
}

}  // namespace
