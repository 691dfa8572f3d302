// The metagame and campaign saves and the script-state slots through the
// shell: values kept by the scripts, saved under stamped names into the
// scratch data folder, listed newest first, loaded back and deleted.
#include "ProfileShellFixture.h"

#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "Source/core/SaveFsm.h"
#include "Source/core/SaveList.h"
#include "Source/script/LuaRuntime.h"
#include "Source/shell/LuaStateSlot.h"
#include "base/NameHash.h"
#include "base/WideString.h"
#include "support/CapturedLog.h"

namespace {

// Prints any value with tables in key order, so that packed and unpacked values compare as text.
const char* const kDumpScript = R"(
function Dump(v)
    if type(v) ~= "table" then return tostring(v) end
    local keys = {}
    for k in pairs(v) do table.insert(keys, k) end
    table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
    local out = {}
    for _, k in ipairs(keys) do table.insert(out, tostring(k) .. "=" .. Dump(v[k])) end
    return "{" .. table.concat(out, ",") .. "}"
end
function DumpAll(...)
    local out = {}
    for i = 1, select('#', ...) do table.insert(out, Dump(select(i, ...))) end
    return select('#', ...) .. ":" .. table.concat(out, " ")
end
function Rows(t)
    local out = {}
    for i, r in ipairs(t) do
        table.insert(out, ScriptCB_ununicode(r.namestr) .. "@" .. ScriptCB_ununicode(r.datestr) ..
                          (r.isCurrent and "*" or ""))
    end
    return table.concat(out, " ")
end
)";

// A save file as the machine writes it: the CRC, then the block.
std::vector<uint8_t> SaveFileOf(const uint8_t* block, uint32_t size) {
    // The CRC runs over the block alone, starting from 0, and its four bytes go in front low byte
    // first, so 0x12345678 would be stored as 78 56 34 12.
    const uint32_t crc = Crc32Block(block, size, 0);
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(crc), static_cast<uint8_t>(crc >> 8),
                                  static_cast<uint8_t>(crc >> 16), static_cast<uint8_t>(crc >> 24)};
    bytes.insert(bytes.end(), block, block + size);
    return bytes;
}

// Tests start here with the dump helpers loaded into the shell, the three script-state slots empty
// and no save current, so an expectation can compare whole texts.
class SaveGameCallbacksTest : public ProfileShellTest {
protected:
    void SetUp() override {
        ProfileShellTest::SetUp();
        RunShell(kDumpScript);
        // The slots are reached through free functions and are not part of the fixture, so values
        // kept by an earlier test could still be in them. A length of 0 is what marks a slot as
        // empty.
        for (LuaStateSlot* s : {GetMetagameStateSlot(), GetCampaignStateSlot(), GetMissionSetupSlot()}) s->length = 0;
        // Starting a new one drops the mark of the current save, which would otherwise change the
        // order and the "*" in the listed rows.
        Eval("ScriptCB_StartNewMetagame()");
        Eval("ScriptCB_StartNewCampaign()");
    }
};

// The two kinds of stamped saves: their callbacks' names, extension and slot.
struct Kind {
    // Takes the place of the "#" in a callback pattern, see Call.
    const char* name;    // "Metagame", "Campaign"
    // Joined to the operation, so "save" and "meta" give the event "savemeta".
    const char* note;    // the completion notes' word
    const char* extension;
    // Bytes of the block without its CRC: a metagame file is 4 + 512 = 516 bytes long, a campaign
    // file 260.
    uint32_t size;
};
const Kind kKinds[] = {{"Metagame", "meta", "gc", 512}, {"Campaign", "camp", "rote", 256}};

// Puts the kind's name where the "#" stands and adds the argument list: "ScriptCB_StartSave#" with
// "nil" becomes "ScriptCB_StartSaveMetagame(nil)". The pattern must hold a "#", since replace
// throws when find gives npos. Just the call's own parenthesis is closed here, so a pattern that
// opens a wrapper such as "tostring(" needs one more ")" from the caller.
std::string Call(const Kind& k, const char* pattern, const std::string& arguments = "") {
    std::string text = pattern;
    text.replace(text.find('#'), 1, k.name);
    return text + "(" + arguments + ")";
}

// The kind's save list as the global "list".
void List(const Kind& k) { ASSERT_EQ(RunLua(Call(k, "list = ScriptCB_GetSaved#List")), ""); }

// A stamped save name for a date.
std::string Stamped(const char* base, int year, int month, int day) {
    // Room for the stamp and its closing zero, at which the loop below stops.
    char16_t stamp[16];
    PackSaveTime(stamp, year, month, day, 0, 0, 0);
    std::string out = base;
    for (const char16_t* c = stamp; *c != 0; ++c) out += static_cast<char>(*c);
    return out;
}

}  // namespace

// The same steps run on the three slots, which must not differ in behaviour though their callbacks
// have different names.
TEST_F(SaveGameCallbacksTest, EachSlotKeepsTheScriptsValuesUntilCleared) {
    for (const char* slot : {"MetagameState", "CampaignState", "MissionSetup"}) {
        // For "MissionSetup" these become ScriptCB_SaveMissionSetup, ScriptCB_LoadMissionSetup,
        // ScriptCB_ClearMissionSetup and ScriptCB_IsMissionSetupSaved.
        const std::string save = std::string("ScriptCB_Save") + slot, load = std::string("ScriptCB_Load") + slot;
        const std::string clear = std::string("ScriptCB_Clear") + slot, saved = std::string("ScriptCB_Is") + slot + "Saved";
        EXPECT_EQ(Eval("tostring(" + saved + "())"), "false") << slot;
        // The number before the colon counts the returned values: an empty slot gives no values at
        // all, where a single nil would read "1:nil".
        EXPECT_EQ(Eval("DumpAll(" + load + "())"), "0:") << slot;
        // The false stands between other values on purpose: a load that stopped at the first false
        // value would lose the 7.
        Eval(save + "({1, 'a', true, sub = {x = 2.5, deep = {'y'}}}, 'two', false, 7)");
        EXPECT_EQ(Eval("tostring(" + saved + "())"), "true") << slot;
        EXPECT_EQ(Eval("DumpAll(" + load + "())"), "4:{1=1,2=a,3=true,sub={deep={1=y},x=2.5}} two false 7") << slot;
        Eval(clear + "()");
        EXPECT_EQ(Eval("tostring(" + saved + "())"), "false") << slot;
        EXPECT_EQ(Eval("DumpAll(" + load + "())"), "0:") << slot;
        // A value goes in first, so that the empty save after it has something to remove.
        Eval(save + "(1)");
        Eval(save + "()");
        EXPECT_EQ(Eval("tostring(" + saved + "())"), "false") << slot << ": saving nothing empties the slot";
    }
}

// The first part packs straight from the Lua stack and compares bytes; the rest goes through the
// metagame slot and compares what the scripts get back.
TEST_F(SaveGameCallbacksTest, ValuesComeBackAsThePackedFormGivesThem) {
    // The packed form of {1, "a", true} before compression (rows in traversal order).
    lua_State* L = GetLuaState();
    // The returned table stays on the stack, where PackLuaValue reads it at index -1 before it is
    // popped.
    ASSERT_EQ(luaL_dostring(L, "return {1, 'a', true}"), 0);
    uint8_t out[64];
    const int n = PackLuaValue(L, out, sizeof out, -1);
    lua_pop(L, 1);
    const std::vector<uint8_t> want = {5,    3, 0, 0, 0x80, 0x3F, 3, 0, 0, 0x80, 0x3F, 3, 0, 0, 0, 0x40,
                                       4,    'a', 0, 3, 0, 0, 0x40, 0x40, 1, 1, 0};
    // A pack that failed gives no positive length; it then compares as an empty vector instead of
    // forming a range that ends before it begins.
    EXPECT_EQ(std::vector<uint8_t>(out, out + (n > 0 ? n : 0)), want);

    const struct {
        const char* values;
        const char* want;
    } cases[] = {
        {"'a\\0b', 0.1", "2:a 0.10000000149012"},        // cut at the zero byte; a 32-bit float
        {"shared, shared", "2:{1=1} {1=1}"},               // one table twice: two tables
        {"nil, coroutine.create(function() end), newproxy()", "3:nil nil nil"},   // nil, a thread, a full userdata
    };
    // The table has to be a global, because the cases run as separate chunks and could not see one
    // another's locals.
    ASSERT_EQ(RunLua("shared = {1}"), "");
    for (const auto& c : cases) {
        Eval(std::string("ScriptCB_SaveMetagameState(") + c.values + ")");
        EXPECT_EQ(Eval("DumpAll(ScriptCB_LoadMetagameState())"), c.want) << c.values;
    }
    // The dump prints equal tables alike whether they are one or two, so identity needs this
    // separate check.
    Eval("ScriptCB_SaveMetagameState(shared, shared)");
    EXPECT_EQ(Eval("(function() local a, b = ScriptCB_LoadMetagameState() return tostring(rawequal(a, b)) end)()"),
              "false") << "a table saved twice comes back as two tables";

    // A function is kept by the name of a global holding it: it comes back as what that global holds.
    ASSERT_EQ(RunLua("Greet = function() return 'hello' end"), "");
    // The second function is held by no global, so there is no name to keep and it loads as nil.
    Eval("ScriptCB_SaveMetagameState(Greet, function() end)");
    // Greet gets its new function before the load, so "rebound" instead of "hello" shows that the
    // name is looked up when loading.
    EXPECT_EQ(Eval("(function() Greet = function() return 'rebound' end "
                   "local a, b = ScriptCB_LoadMetagameState() return a() .. ' ' .. tostring(b) end)()"),
              "rebound nil");
}

// A refused save must leave the earlier value untouched, so 'kept' has to survive the three
// failures in a row.
TEST_F(SaveGameCallbacksTest, StateThatDoesNotFitIsRefusedAndTheSlotKept) {
    Eval("ScriptCB_SaveCampaignState('kept')");
    // The texts go between the parentheses of the save call. The first fills its table with
    // scattered numbers (7919, 5831, 3743 and so on), which leave compression little to gain; the
    // last spreads its table into 300 separate arguments.
    const struct {
        const char* values;
    } cases[] = {
        {"(function() local t = {} for i = 1, 400 do t[i] = i * 7919 % 10007 end return t end)()"},   // > 256 bytes
        {"(function() local t = {} t.self = t return t end)()"},                                          // a cycle
        {"unpack((function() local t = {} for i = 1, 300 do t[i] = 1 end return t end)())"},            // > 255 values
    };
    for (const auto& c : cases) {
        // Made anew for each case, so that the message of an earlier refusal cannot satisfy a
        // later one.
        CapturedLog log;
        Eval(std::string("ScriptCB_SaveCampaignState(") + c.values + ")");
        EXPECT_TRUE(log.Contains("campaign state not kept")) << c.values;
        EXPECT_EQ(Eval("DumpAll(ScriptCB_LoadCampaignState())"), "1:kept") << c.values;
    }
}

// Broken input must be reported by the return value and must leave nothing behind on the Lua
// stack, since callers go on using the same state.
TEST_F(SaveGameCallbacksTest, DamagedPackedDataUnpacksToNothing) {
    lua_State* L = GetLuaState();
    ASSERT_EQ(luaL_dostring(L, "return {a = {b = 'text', c = 1.5}, [2] = true}"), 0);
    uint8_t packed[128];
    const int n = PackLuaValue(L, packed, sizeof packed, -1);
    lua_pop(L, 1);
    ASSERT_GT(n, 0);
    // The height with nothing of this test left on the stack; a failed unpack has to return to it
    // even when it had already begun building tables.
    const int top = lua_gettop(L);
    // Tries each shorter length from 0 to n - 1, so the data ends once at every possible byte,
    // inside a key, a number or a text as well as between them.
    for (int cut = 0; cut < n; ++cut) {
        EXPECT_EQ(UnpackLuaValue(L, packed, cut), -1) << cut;
        EXPECT_EQ(lua_gettop(L), top) << cut;
    }
    // A complete unpack returns the number of bytes it read and leaves its one value on the stack,
    // hence the pop.
    EXPECT_EQ(UnpackLuaValue(L, packed, n), n);
    lua_pop(L, 1);
    // Nesting past the limit is refused on both sides.
    std::vector<uint8_t> deep(200, 5);
    deep.insert(deep.end(), 200, 0);
    EXPECT_EQ(UnpackLuaValue(L, deep.data(), static_cast<int>(deep.size())), -1);
    EXPECT_EQ(lua_gettop(L), top);
    // A slot of garbage loads as empty.
    LuaStateSlot* slot = GetMissionSetupSlot();
    std::memset(slot->buffer, 0x5A, static_cast<size_t>(slot->capacity));
    // Without a length the slot would count as empty, and the garbage would never be read.
    slot->length = slot->capacity;
    EXPECT_EQ(Eval("DumpAll(ScriptCB_LoadMissionSetup())"), "0:");
}

// Both halves look at script calls from the C++ side as well, through the functions that the rest
// of the program uses.
TEST_F(SaveGameCallbacksTest, TheMissionSetupGivesItsWorldAndTheTrainingFlagIsKept) {
    // Three characters and the closing zero, which is why 'abcd' comes back as "abc".
    char world[4];
    GetMissionSetupWorld(world);
    EXPECT_STREQ(world, "");
    // Two tables are saved, both with a world, to tell which of them is asked.
    Eval("ScriptCB_SaveMissionSetup({world = 'ignored'}, {world = 'abcd', era = 'c'})");
    GetMissionSetupWorld(world);
    EXPECT_STREQ(world, "abc") << "the last value's field, three characters";
    Eval("ScriptCB_SaveMissionSetup({era = 'c'})");
    // The buffer still holds "abc" from the call before, so an empty result proves that it is
    // written even when the setup names no world.
    GetMissionSetupWorld(world);
    EXPECT_STREQ(world, "");

    Eval("ScriptCB_SetInTrainingMission(true)");
    EXPECT_TRUE(IsInTrainingMission());
    EXPECT_EQ(Eval("tostring(ScriptCB_GetInTrainingMission())"), "true");
    // With an argument too many the getter returns no values, which select counts as 0; a returned
    // nil would count as 1.
    EXPECT_EQ(Eval("select('#', ScriptCB_GetInTrainingMission(1))"), "0");
    Eval("ScriptCB_SetInTrainingMission(false, 1)");
    EXPECT_TRUE(IsInTrainingMission()) << "two arguments: nothing";
    Eval("ScriptCB_SetInTrainingMission(false)");
    EXPECT_FALSE(IsInTrainingMission());
    Eval("ScriptCB_SaveMetagameState(1)");
    EXPECT_TRUE(HasSavedMetagameState());
}

TEST_F(SaveGameCallbacksTest, SaveNamesCarryTheirTimeStamp) {
    char16_t display[128], base[128], name[128];
    // The last eight characters are the stamp and what precedes them is the base, spaces included.
    SplitSaveName(display, u"Camp one33f06e0d", base);
    EXPECT_EQ(std::u16string(display), u"2024-03-05 14:07.09");
    EXPECT_EQ(std::u16string(base), u"Camp one");
    AppendSaveTimeStamp(name, u"Camp");
    // Four characters of "Camp" and eight of stamp. The function takes no time as input, so the
    // length is checked and not the stamp's text.
    ASSERT_EQ(WideStringLength(name), 12);
    // The display text may be null when just the base is wanted.
    SplitSaveName(nullptr, name, base);
    EXPECT_EQ(std::u16string(base), u"Camp");
}

// Saved, listed, loaded, replaced and deleted, for each kind.
TEST_F(SaveGameCallbacksTest, AStampedSaveIsWrittenListedLoadedAndReplaced) {
    // The two kinds write into the same folder and note into the same event list; the extension
    // and the event word keep them apart.
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        const std::string folder = SaveFolder() + "/";
        Eval(Call(k, "ScriptCB_Save#State", "{level = 3, side = 'ank'}"));
        // The first argument names the save to replace, nil for none; the second is the base to
        // which the stamp is added.
        Eval(Call(k, "ScriptCB_StartSave#", "nil, ScriptCB_tounicode('Camp')"));
        Frames();
        EXPECT_EQ(Events(), std::string("save") + k.note + " true");
        EXPECT_EQ(Eval(Call(k, "tostring(ScriptCB_IsCurrent#") + ")"), "false") << "saving never makes it current";
        // The list call's second result is the same for both kinds, although their blocks differ
        // in size.
        EXPECT_EQ(Eval(Call(k, "select(2, ScriptCB_GetSaved#List") + ")"), "1024");
        List(k);
        ASSERT_EQ(Eval("#list"), "1");
        const std::string file = Eval("ScriptCB_ununicode(list[1].filename)");
        // Checked with ASSERT because the later steps build paths and script calls from this name.
        ASSERT_EQ(file.size(), 12u);
        EXPECT_EQ(file.substr(0, 4), "Camp");
        EXPECT_EQ(Eval("ScriptCB_ununicode(list[1].namestr)"), "Camp");
        EXPECT_EQ(ReadFileBytes(folder + file + "." + k.extension).size(), 4 + k.size);
        EXPECT_EQ(Eval(Call(k, "tostring(ScriptCB_Does#ExistOnCard", "list[1].filename") + ")"), "true");
        EXPECT_EQ(Eval(Call(k, "tostring(ScriptCB_Does#ExistOnCard", "'x'") + ")"), "false");
        // Lua's tostring raises an error when it gets no value, so the text "nil" means that the
        // callback did return a nil.
        EXPECT_EQ(Eval(Call(k, "tostring(ScriptCB_Does#ExistOnCard") + ")"), "nil");

        // Loaded back into an emptied slot: the values, and it is current.
        Eval(Call(k, "ScriptCB_Clear#State"));
        Eval(Call(k, "ScriptCB_StartLoad#", "list[1].filename"));
        Frames();
        EXPECT_EQ(Events(), std::string("save") + k.note + " true, load" + k.note + " true");
        EXPECT_EQ(Eval(Call(k, "tostring(ScriptCB_Is#StateSaved") + ")"), "true");
        EXPECT_EQ(Eval(Call(k, "DumpAll(ScriptCB_Load#State") + ")"), "1:{level=3,side=ank}");
        EXPECT_EQ(Eval(Call(k, "tostring(ScriptCB_IsCurrent#") + ")"), "true");

        // An older save listed too: the current one first, then the newest.
        uint8_t block[512] = {};
        // A zeroed block with its matching CRC is enough here, because these two saves are listed,
        // replaced or deleted but not loaded.
        WriteFileBytes(folder + "Old33f06e0d." + k.extension, SaveFileOf(block, k.size));
        const std::string older = Stamped("Older", 2023, 7, 20);
        WriteFileBytes(folder + older + "." + k.extension, SaveFileOf(block, k.size));
        List(k);
        const std::string rows = Eval("Rows(list)");
        EXPECT_EQ(rows.substr(0, 5), "Camp@");
        // The date of "Camp" depends on the clock, so the comparison starts at the first "*",
        // right behind that date. A mark on a later row would show up in the rest of the text.
        EXPECT_EQ(rows.substr(rows.find('*')), "* Old@2024-03-05 14:07.09 Older@2023-07-20 00:00.00")
            << "only the first is current: " << rows;
        // With nothing current the order comes from the stamps alone, and the save just made is
        // newer than the ones from 2024 and 2023.
        Eval(Call(k, "ScriptCB_StartNew#"));
        List(k);
        EXPECT_EQ(Eval("Rows(list)").substr(0, 4), "Camp") << "the newest first";
        EXPECT_EQ(Eval("Rows(list)").find('*'), std::string::npos);

        // Saving over an old one removes the old file after the new one is written.
        Eval(Call(k, "ScriptCB_StartSave#", "ScriptCB_tounicode('Old33f06e0d'), ScriptCB_tounicode('Camp')"));
        Frames();
        EXPECT_EQ(Events(), std::string("save") + k.note + " true, load" + k.note + " true, save" + k.note + " true");
        // ReadFileBytes gives no bytes for a file it cannot open, so empty stands for removed.
        EXPECT_TRUE(ReadFileBytes(folder + "Old33f06e0d." + k.extension).empty());
        // The new name can be the old one (the same second): the save is kept.
        Eval(Call(k, "ScriptCB_StartSave#", "ScriptCB_tounicode('" + file + "'), ScriptCB_tounicode('Camp')"));
        Frames(5);
        List(k);
        // The stamp may or may not have changed with the second, so the search is for the base
        // name alone.
        EXPECT_NE(Eval("Rows(list)").find("Camp@"), std::string::npos);

        // Deleted.
        ASSERT_EQ(RunLua("events = {}"), "");
        List(k);
        // Counted just before the deletion, because the number of "Camp" saves depends on whether
        // the saves above fell into the same second.
        const int before = std::stoi(Eval("#list"));
        Eval(Call(k, "ScriptCB_StartDelete#", "ScriptCB_tounicode('" + older + "')"));
        Frames();
        EXPECT_EQ(Events(), std::string("delete") + k.note + " true");
        EXPECT_TRUE(ReadFileBytes(folder + older + "." + k.extension).empty());
        List(k);
        EXPECT_EQ(std::stoi(Eval("#list")), before - 1);
        for (const std::string& f : {std::string("Old33f06e0d"), file})
            std::remove((folder + f + "." + k.extension).c_str());
        ASSERT_EQ(RunLua("events = {}"), "");
    }
}

// The slot is filled beforehand, so that the failed load has something to lose.
TEST_F(SaveGameCallbacksTest, AFailedLoadLeavesTheSlotEmptyAndNothingCurrent) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(RunLua("events = {}"), "");
        Eval(Call(k, "ScriptCB_Save#State", "'before'"));
        // The name has the shape of a stamped save, a base and eight characters, but no such file
        // is in the folder.
        Eval(Call(k, "ScriptCB_StartLoad#", "ScriptCB_tounicode('Nobody12345678')"));
        Frames();
        // The machine waits in this state for the player's answer, so a test that skipped the
        // answer below would not see the load completed.
        ASSERT_EQ(SaveFsm::GetMachineState(), 28) << "the load's pop-up";
        Eval("ScriptCB_LoadSavePopupResult(1)");
        Frames();
        EXPECT_EQ(Events(), std::string("load") + k.note + " false");
        EXPECT_EQ(Eval(Call(k, "tostring(ScriptCB_Is#StateSaved") + ")"), "false");
        EXPECT_EQ(Eval(Call(k, "tostring(ScriptCB_IsCurrent#") + ")"), "false");
    }
}
