// The sample data set built into <build>/data/_lvl_pc/: every file opens with
// the level loader, "mission.lvl;tst1" holds the mission's script, and the
// pieces fit together (instances name defined classes, classes derive from
// root labels or earlier classes, every class has its display text).
#include <gtest/gtest.h>

#include "Graphics/scene/WaterData.h"

#include "Source/world/PropGenerator.h"

#include <unistd.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/interface/InterfaceLevelServices.h"
#include "Source/core/LevelLoader.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/KtlMemChunk.h"
#include "base/Localize.h"
#include "base/NameHash.h"
#include "sound/SoundFileThread.h"
#include "tools/lvlbuild/ChunkTreeDump.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

struct Copy {
    uint32_t tag = 0;
    bool inSection = false;
    std::vector<uint8_t> block;   // header and data
};
std::vector<Copy>& Copies() {
    static std::vector<Copy> copies;
    return copies;
}

void Keep(FileChunk& chunk, const char*) {
    Copy c;
    c.tag = chunk.Tag();
    c.inSection = !IsOutsideLevelSection();
    c.block.resize(chunk.Size() + 8u);
    if (chunk.ReadData(c.block.data(), static_cast<uint32_t>(c.block.size()))) Copies().push_back(c);
}

std::string Text(KtlMemChunk& c) {
    char buffer[512] = "";
    const char* t = c.ReadString(buffer, sizeof buffer);
    return t != nullptr ? t : "";
}

// Texts of the children with `tag` of a kept chunk (one level down, or
// inside the INFO of a child; of a `parent` child only, when given).
std::vector<std::string> ChildTexts(const Copy& copy, uint32_t tag, uint32_t parent = 0) {
    std::vector<std::string> out;
    KtlMemChunk root(copy.block.data(), copy.block.size(), "copy");
    KtlMemChunk child;
    while (root.NextChild(child)) {
        if (child.Tag() == tag) out.push_back(Text(child));
        if (parent != 0 && child.Tag() != parent) continue;
        KtlMemChunk inner, info;
        while (child.NextChild(inner)) {
            if (inner.Tag() != ChunkTag("INFO")) continue;
            while (inner.NextChild(info))
                if (info.Tag() == tag) out.push_back(Text(info));
        }
    }
    return out;
}

std::string Body(const Copy& copy) {
    KtlMemChunk root(copy.block.data(), copy.block.size(), "copy");
    KtlMemChunk child;
    while (root.NextChild(child))
        if (child.Tag() == ChunkTag("BODY")) return std::string(child.Data(), child.DataEnd());
    return "";
}

constexpr uint32_t kKeptTags[] = {ChunkTag("scr_"), ChunkTag("entc"), ChunkTag("wrld"), ChunkTag("gmod"),
                                  ChunkTag("coll"), ChunkTag("path"), ChunkTag("CLTH"), ChunkTag("tsr_")};

class SampleData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        s_oldCwd = cwd;
        // The build tree holds data/_lvl_pc/.
        ASSERT_EQ(chdir(SK_SAMPLE_DATA_DIR "/.."), 0);
        ASSERT_TRUE(StartSoundFileThread(0x7FFFFFFF));
    }
    static void TearDownTestSuite() {
        StopSoundFileThread();
        if (chdir(s_oldCwd.c_str()) != 0) ADD_FAILURE() << "cannot return to " << s_oldCwd;
    }
    void SetUp() override {
        Copies().clear();
        for (uint32_t tag : kKeptTags) saved_.push_back(SetLevelChunkReader(tag, &Keep));
    }
    void TearDown() override {
        for (size_t i = 0; i < saved_.size(); ++i) SetLevelChunkReader(kKeptTags[i], saved_[i]);
        Copies().clear();
        // "core.lvl" loads texts into the runtime heap, which the next level
        // load recreates: leave none behind, as a level unload does.
        ClearLocale();
        ResetLanguageSelection();
        // Its fonts and textures too, the props the world's prop chunk built
        // and the water's surface patches.
        PropGenerator::Shutdown();
        FreeWater();
        DestroyFonts();
        DestroyAllTextures();
    }
    static std::vector<const Copy*> Kept(uint32_t tag) {
        std::vector<const Copy*> out;
        for (const Copy& c : Copies())
            if (c.tag == tag) out.push_back(&c);
        return out;
    }

    static std::string s_oldCwd;
    std::vector<LevelChunkReader> saved_;
};
std::string SampleData::s_oldCwd;

TEST_F(SampleData, MissionSectionHoldsTheMissionScript) {
    ASSERT_TRUE(ReadLevelFile("MISSION.lvl;tst1", nullptr, 0));
    std::vector<const Copy*> scripts = Kept(ChunkTag("scr_"));
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_TRUE(scripts[0]->inSection);
    EXPECT_EQ(ChildTexts(*scripts[0], ChunkTag("NAME")), std::vector<std::string>{"tst1"});
    const std::string body = Body(*scripts[0]);
    for (const char* word : {"function ScriptPreInit()", "function ScriptInit()", "function ScriptPostLoad()",
                             "print(\"ScriptPreInit\")", "print(\"ScriptInit\")", "print(\"ScriptPostLoad\")",
                             "CreateUserEvent(\"E\")", "OnE(", "TriggerE("})
        EXPECT_NE(body.find(word), std::string::npos) << word;

    // Without a section nothing of the missions is read.
    Copies().clear();
    ASSERT_TRUE(ReadLevelFile("mission.lvl", nullptr, 0));
    EXPECT_TRUE(Copies().empty());
}

TEST_F(SampleData, SharedFilesOpenAndHoldTheirChunks) {
    for (const char* file : {"core.lvl", "common.lvl", "shell.lvl", "tst1.lvl"}) EXPECT_TRUE(ReadLevelFile(file, nullptr, 0)) << file;
    std::vector<const Copy*> scripts = Kept(ChunkTag("scr_"));
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(ChildTexts(*scripts[0], ChunkTag("NAME")), std::vector<std::string>{"shell_interface"});
    EXPECT_EQ(ChildTexts(*scripts[1], ChunkTag("NAME")), std::vector<std::string>{"shell_options"});
    // crate, bunker, trooper, big crate, the script's supply crate, two side troopers, the scout, the sapper, post,
    // its hologram, medkit, the cape and its trooper; the red lamp, its post and the supply station; the hover; the
    // flyer; the plateau's tremor; the glass floor; the mine and the spring plate; the door; the robot unit; the
    // command hover; the walker; the rolling robot; the path flyer; the engineer and the infiltrator
    EXPECT_EQ(Kept(ChunkTag("entc")).size(), 31u);
    // crate, barrel and its three pieces, generator, bunker, post, two troopers, the caped one, the hover, the flyer,
    // the mine, the plate, the door, the robot unit, the walker, the rolling robot
    EXPECT_EQ(Kept(ChunkTag("gmod")).size(), 19u);
    EXPECT_EQ(Kept(ChunkTag("CLTH")).size(), 1u);   // the cape's shape
    ASSERT_EQ(Kept(ChunkTag("wrld")).size(), 1u);
    EXPECT_GE(ChildTexts(*Kept(ChunkTag("wrld"))[0], ChunkTag("TYPE"), ChunkTag("inst")).size(), 3u);
    // The bunker's and the rock props' collision meshes, the world's regions (an ambient one round bunker1, AI cover round bunker2, the
    // flyers' danger box over the plateau, the mirror floor beside cp1, the flyer's landing box, the generator's hum by bunker1) and its patrol path.
    ASSERT_EQ(Kept(ChunkTag("coll")).size(), 2u);
    EXPECT_EQ(ChildTexts(*Kept(ChunkTag("coll"))[0], ChunkTag("NAME")), std::vector<std::string>{"tst_bunker"});
    EXPECT_EQ(ChildTexts(*Kept(ChunkTag("coll"))[1], ChunkTag("NAME")), std::vector<std::string>{"tst_rock"});
    EXPECT_EQ(ChildTexts(*Kept(ChunkTag("wrld"))[0], ChunkTag("NAME"), ChunkTag("regn")),
              (std::vector<std::string>{"tst1", "cp1_capture", "cp2_capture", "damage_pit 5 personscale=1 automekscale=1",
                                        "shadow directional=0.3 colortop=40,40,60 colorbottom=25,25,25",
                                        "aivis stand=0.8 crouch=0.5", "danger_plateau", "reflection",
                                        "flyer_landing", "rumble tst_quake tst_quake_fx", "soundtrigger tst_cp2_calls",
                                        "soundstatic tst_hologram_hum 2"}));
    EXPECT_EQ(Kept(ChunkTag("path")).size(), 1u);
    EXPECT_EQ(Kept(ChunkTag("tsr_")).size(), 1u);   // cp2's sound trigger groups and set
}

TEST_F(SampleData, InstancesClassesAndTextsFitTogether) {
    // Classes in load order: common.lvl with every load, then the mission's file.
    ASSERT_TRUE(ReadLevelFile("common.lvl", nullptr, 0));
    ASSERT_TRUE(ReadLevelFile("tst1.lvl", nullptr, 0));
    ASSERT_TRUE(ReadLevelFile("tstctf.lvl", nullptr, 0));
    const std::set<std::string> rootLabels = {"prop", "building", "destructablebuilding", "animatedprop", "door", "soldier",
                                              "commandpost", "powerupitem", "hologram", "cloth", "light",
                                              "powerupstation", "hover", "flyer", "flag", "rumbleeffect", "mine",
                                              "trap", "automek", "commandhover", "walker", "walkerautomek"};
    std::set<std::string> classes;
    for (const Copy* c : Kept(ChunkTag("entc"))) {
        const std::vector<std::string> base = ChildTexts(*c, ChunkTag("BASE"));
        const std::vector<std::string> type = ChildTexts(*c, ChunkTag("TYPE"));
        ASSERT_EQ(base.size(), 1u);
        ASSERT_EQ(type.size(), 1u);
        EXPECT_TRUE(rootLabels.count(base[0]) != 0 || classes.count(base[0]) != 0)
            << type[0] << " derives from unknown " << base[0];
        classes.insert(type[0]);
    }
    for (const std::string& type : ChildTexts(*Kept(ChunkTag("wrld"))[0], ChunkTag("TYPE"), ChunkTag("inst")))
        EXPECT_EQ(classes.count(type), 1u) << "instance of undefined class " << type;

    // Every class has a display text ("entity." + the name, first '_' as '.') in each language.
    for (int language : {LANGUAGE_ENGLISH, LANGUAGE_FRENCH}) {
        ResetLanguageSelection();
        SetLanguageOverride(language);
        ClearLocale();
        ASSERT_TRUE(ReadLevelFile("core.lvl", nullptr, 0));
        for (std::string key : classes) {
            key = "entity." + key;
            key[key.find('_')] = '.';
            EXPECT_NE(Localize(HashName(key.c_str()), true), nullptr) << key << " in language " << language;
        }
        EXPECT_NE(Localize(HashName("missions.tst1.name"), true), nullptr);
    }
    ClearLocale();
    ResetLanguageSelection();
}

// Each built file prints as a description that rebuilds it byte for byte.
TEST(SampleDataFiles, DumpAndRebuildToTheSameBytes) {
    for (const char* file :
         {"mission.lvl", "core.lvl", "common.lvl", "shell.lvl", "tst1.lvl", "tstfloor.lvl", "tstctf.lvl"}) {
        SCOPED_TRACE(file);
        std::string bytes, text;
        ASSERT_TRUE(LevelBuilder::ReadWholeFile(std::string(SK_SAMPLE_DATA_DIR "/_lvl_pc/") + file, bytes));
        ASSERT_TRUE(ChunkTreeDump::Dump(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), text));
        LevelBuilder rebuilt("");
        ASSERT_TRUE(rebuilt.BuildText(text, file)) << rebuilt.Log().Text();
        EXPECT_EQ(std::string(rebuilt.Output().Bytes().begin(), rebuilt.Output().Bytes().end()), bytes);
    }
}

// What a person looks for in the dump of the built content: the trooper's
// skeleton and segments within the palette, its animations, the PNG
// textures and every sample of the bank.
TEST(SampleDataFiles, TheDumpShowsTheSampleContent) {
    std::string dump;
    for (const char* file : {"common.lvl", "tst1.lvl"}) {
        std::string bytes, text;
        ASSERT_TRUE(LevelBuilder::ReadWholeFile(std::string(SK_SAMPLE_DATA_DIR "/_lvl_pc/") + file, bytes)) << file;
        ASSERT_TRUE(ChunkTreeDump::Dump(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), text)) << file;
        dump += text;
    }
    auto line = [&](const std::string& start) {
        const size_t at = dump.find("# " + start);
        return at == std::string::npos ? std::string() : dump.substr(at + 2, dump.find('\n', at) - at - 2);
    };
    EXPECT_EQ(line("skel \"tst_oru_trooper\""), "skel \"tst_oru_trooper\": 27 bones");
    const std::string model = line("modl \"tst_oru_trooper\"");
    ASSERT_FALSE(model.empty()) << dump.substr(0, 2000);
    int segments = 0;
    for (size_t at = model.find("palette "); at != std::string::npos; at = model.find("palette ", at + 1)) {
        ++segments;
        EXPECT_LE(std::stoi(model.substr(at + 8)), 15) << model;
    }
    EXPECT_GE(segments, 2) << model;
    EXPECT_NE(model.find("tst_uniform"), std::string::npos) << "segments named after the material: " << model;
    const std::string clips = line("zaa_ \"human_rifle\"");
    ASSERT_FALSE(clips.empty());
    EXPECT_GE(std::stoi(clips.substr(clips.find(": ") + 2)), 6) << clips;
    EXPECT_FALSE(line("zaf_ \"human\"").empty());
    EXPECT_FALSE(line("zaa_ \"human\"").empty());
    for (const char* texture : {"tst_grass", "tst_dirt", "tst_rock", "tst_metal", "tst_concrete", "tst_uniform_oru"})
        EXPECT_NE(line(std::string("tex_ \"") + texture + "\"").find("DXT1"), std::string::npos) << texture;
    const std::string sounds = line("snd_");
    EXPECT_NE(sounds.find("sound bank: 14 samples, format 2"), std::string::npos) << sounds;
    for (const char* id : {"tst_rifle_shot", "tst_grenade_blast", "tst_step_grass_1", "tst_step_metal_3", "tst_hologram_hum"}) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08X", HashName(id));
        EXPECT_NE(sounds.find(hex), std::string::npos) << id;
    }
    EXPECT_NE(line("tern").find("3 texture layers"), std::string::npos);
}

}  // namespace
