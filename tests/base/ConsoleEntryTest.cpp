/*
 * Drives the console's registry and line parser through its public functions: a test registers
 * variables or commands, runs text lines with ConsoleExecute, then checks the bound memory, the
 * printed text, the log and the lookup results. The registry is shared by the whole process and
 * these tests do not unregister their variables, so the tests use their own group prefixes and
 * bind static storage. A new test needs an unused prefix, because registering a taken name returns
 * 0.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/CapturedLog.h"
#include "base/Console.h"
#include "base/ConsoleCommand.h"
#include "base/ConsoleEntry.h"
#include "base/ConsoleGroup.h"
#include "base/NameHash.h"

namespace {

// Keeps everything printed to it.
class RecordingConsole : public Console {
public:
    // Text is appended, so a test that expects one line also notices an extra print before or
    // after it.
    void Print(const char* text) override { printed += text; }
    std::string printed;
};

// Packs kind and byte size into one type word. The size must match the object behind address; for
// text it is the whole buffer, terminator included.
ConsoleVariableDesc Var(uint32_t kind, void* address, uint32_t size) { return {ConsoleTypeWord(kind, size), address}; }

// Returns the names in list order, which lets a caller check the sorting as well as the contents.
// The group is dereferenced at once, so it must not be null.
std::vector<std::string> EntryNames(const ConsoleGroup* group) {
    std::vector<std::string> names;
    for (KtlList<ConsoleEntry>::Iterator it(group->entries); it.Get() != nullptr; it.Next())
        names.emplace_back(it.Get()->name);
    return names;
}

TEST(ConsoleEntry, LineSetsAndTogglesABool) {
    // Static because the registry keeps this address after the test body has returned.
    static uint8_t show = 0;
    ASSERT_EQ(ConsoleRegisterVariable("cwalker.ShowDamage", {17, &show}), 1);
    RecordingConsole console;

    EXPECT_EQ(ConsoleExecute(&console, "cwalker.ShowDamage 1"), 1);
    EXPECT_EQ(show, 1);
    EXPECT_EQ(console.printed, "");   // setting prints nothing
    EXPECT_EQ(ConsoleExecute(&console, "cwalker.ShowDamage 0"), 1);
    EXPECT_EQ(show, 0);
    EXPECT_EQ(ConsoleExecute(&console, "cwalker.ShowDamage 300"), 1);   // any non-zero value is 1
    EXPECT_EQ(show, 1);

    // A bool's bare name flips the value first and prints afterwards: show goes from 1 to 0 and
    // the line reads "ShowDamage = 0".
    EXPECT_EQ(ConsoleExecute(&console, "cwalker.ShowDamage"), 1);
    EXPECT_EQ(show, 0);
    EXPECT_EQ(console.printed, "ShowDamage = 0\n");
    EXPECT_EQ(ConsoleExecute(nullptr, "CWALKER.showdamage   \t"), 1);   // no console: still toggles
    EXPECT_EQ(show, 1);
}

TEST(ConsoleEntry, EveryKindParsesAndPrints) {
    static uint8_t b = 0;
    static int8_t i8 = 0;
    static int16_t i16 = 0;
    static int32_t i32 = 0;
    static int64_t i64 = 0;
    static float f = 0;
    static double d = 0;
    static char text[8] = "";
    ASSERT_EQ(ConsoleRegisterVariable("ckinds.b", Var(kConsoleBool, &b, 1)), 1);
    ASSERT_EQ(ConsoleRegisterVariable("ckinds.i8", Var(kConsoleInt8, &i8, 1)), 1);
    ASSERT_EQ(ConsoleRegisterVariable("ckinds.i16", Var(kConsoleInt16, &i16, 2)), 1);
    ASSERT_EQ(ConsoleRegisterVariable("ckinds.i32", Var(kConsoleInt32, &i32, 4)), 1);
    ASSERT_EQ(ConsoleRegisterVariable("ckinds.i64", Var(kConsoleInt64, &i64, 8)), 1);
    ASSERT_EQ(ConsoleRegisterVariable("ckinds.f", Var(kConsoleFloat, &f, 4)), 1);
    ASSERT_EQ(ConsoleRegisterVariable("ckinds.d", Var(kConsoleDouble, &d, 8)), 1);
    ASSERT_EQ(ConsoleRegisterVariable("ckinds.text", Var(kConsoleText, text, sizeof(text))), 1);

    struct Case {
        const char* line;
        const char* shown;   // printed by the bare name afterwards
    };
    // Each line is run once to set the value and then again as a bare name to print it. For the
    // bool that second run changes the value too: 7 is stored as 1, toggled to 0 and shown as 0.
    // An int8 is shown as a character, so 65 comes out as A.
    const Case cases[] = {
        {"ckinds.b 7", "b = 0\n"},   // set to 1, then the bare name toggles it
        {"ckinds.i8 65", "i8 = A\n"},
        {"ckinds.i16 -1234", "i16 = -1234\n"},
        {"ckinds.i32 12abc", "i32 = 12\n"},          // leading digits only
        {"ckinds.i32 abc", "i32 = 0\n"},             // no digits: 0
        {"ckinds.i64 -9000000000", "i64 = -9000000000\n"},
        {"ckinds.f 2.5", "f = 2.500000\n"},
        {"ckinds.f x", "f = 0.000000\n"},
        {"ckinds.d -0.125", "d = -0.125000\n"},
        {"ckinds.text two words", "text = two wor\n"},   // capacity 8: seven characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        RecordingConsole console;
        EXPECT_EQ(ConsoleExecute(&console, c.line), 1);
        // Copies the line up to its first space. A case without a space would make strchr return
        // null and break the string constructor, so each case needs an argument.
        std::string name(c.line, std::strchr(c.line, ' '));
        EXPECT_EQ(ConsoleExecute(&console, name.c_str()), 1);
        EXPECT_EQ(console.printed, c.shown);
    }
    // Seven characters and the terminator fill the eight bytes; the space inside the text is kept
    // because the argument is the rest of the line.
    EXPECT_EQ(std::string(text), "two wor");
}

// Values outside the type's range are stored as the nearest limit, while a double given nan
// becomes 0. A null console is enough here, since setting prints nothing and the reports go to the
// log.
TEST(ConsoleEntry, OutOfRangeValuesAreClampedAndReported) {
    static int8_t i8 = 0;
    static int16_t i16 = 0;
    static int32_t i32 = 0;
    static int64_t i64 = 0;
    static float f = 0;
    static double d = 0;
    ASSERT_EQ(ConsoleRegisterVariable("crange.i8", Var(kConsoleInt8, &i8, 1)), 1);
    ASSERT_EQ(ConsoleRegisterVariable("crange.i16", Var(kConsoleInt16, &i16, 2)), 1);
    ASSERT_EQ(ConsoleRegisterVariable("crange.i32", Var(kConsoleInt32, &i32, 4)), 1);
    ASSERT_EQ(ConsoleRegisterVariable("crange.i64", Var(kConsoleInt64, &i64, 8)), 1);
    ASSERT_EQ(ConsoleRegisterVariable("crange.f", Var(kConsoleFloat, &f, 4)), 1);
    ASSERT_EQ(ConsoleRegisterVariable("crange.d", Var(kConsoleDouble, &d, 8)), 1);

    CapturedLog log;
    ConsoleExecute(nullptr, "crange.i8 300");
    EXPECT_EQ(i8, INT8_MAX);
    // Either part of the name is accepted, so the wording of the report may change as long as it
    // identifies the variable.
    EXPECT_TRUE(log.Contains("crange") || log.Contains("i8")) << log.All();
    EXPECT_TRUE(log.Contains("out of range")) << log.All();
    ConsoleExecute(nullptr, "crange.i8 -300");
    EXPECT_EQ(i8, INT8_MIN);
    ConsoleExecute(nullptr, "crange.i16 70000");
    EXPECT_EQ(i16, INT16_MAX);
    ConsoleExecute(nullptr, "crange.i32 99999999999");
    EXPECT_EQ(i32, INT32_MAX);
    ConsoleExecute(nullptr, "crange.i32 -99999999999");
    EXPECT_EQ(i32, INT32_MIN);
    ConsoleExecute(nullptr, "crange.i64 999999999999999999999999");
    EXPECT_EQ(i64, INT64_MAX);
    ConsoleExecute(nullptr, "crange.f 1e60");
    EXPECT_EQ(f, FLT_MAX);
    // Infinity is treated as a value beyond the range, so the stored float stays finite.
    ConsoleExecute(nullptr, "crange.f -inf");
    EXPECT_EQ(f, -FLT_MAX);
    ConsoleExecute(nullptr, "crange.d 1e999");
    EXPECT_EQ(d, DBL_MAX);
    // The variable holds DBL_MAX from the step before, so reading 0 here proves that nan is
    // written as 0 and not just ignored.
    ConsoleExecute(nullptr, "crange.d nan");
    EXPECT_EQ(d, 0.0);

    // The earlier lines filled the log; without clearing it the count below could not show that
    // the exact lower limit, -128, passes silently.
    log.Clear();
    ConsoleExecute(nullptr, "crange.i8 -128");   // in range: no report
    EXPECT_EQ(i8, INT8_MIN);
    EXPECT_EQ(log.Count(), 0u) << log.All();
}

TEST(ConsoleEntry, CommandRunsWithItsArguments) {
    struct Call {
        Console* console;
        uint32_t hash;
        std::string arguments;
        bool null;
    };
    // Static so that the lambda can reach it without a capture, which a plain callback could not
    // carry. It is cleared first so that the indexes below refer to this run.
    static std::vector<Call> calls;
    calls.clear();
    ConsoleCommandFn fn = [](Console* console, uint32_t hash, const char* arguments) {
        calls.push_back({console, hash, arguments != nullptr ? arguments : "", arguments == nullptr});
        // A result other than 0 or 1 shows that ConsoleExecute reports its own success, not the
        // command's value.
        return 5;
    };
    ConsoleCommand command("ccmd.Run", fn);
    ASSERT_TRUE(command.IsRegistered());
    // Names are compared without regard to case, so the second object finds the name taken and
    // stays unregistered.
    ConsoleCommand again("CCMD.run", fn);
    EXPECT_FALSE(again.IsRegistered());

    RecordingConsole console;
    // The blanks after the name are dropped and the rest is handed over unchanged. The dot in
    // beta.gamma is not read as a group separator, because name parsing stops at the first blank.
    EXPECT_EQ(ConsoleExecute(&console, "ccmd.Run  alpha beta.gamma 3"), 1);
    EXPECT_EQ(ConsoleExecute(nullptr, "ccmd.Run"), 1);
    // Trailing blanks count as no arguments, so the command gets null just as it does for the bare
    // name.
    EXPECT_EQ(ConsoleExecute(nullptr, "ccmd.Run \t "), 1);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].console, &console);
    // The hash covers the entry part "Run" alone, in the spelling used at registration, not
    // "ccmd.Run".
    EXPECT_EQ(calls[0].hash, HashName("Run"));
    EXPECT_EQ(calls[0].arguments, "alpha beta.gamma 3");
    EXPECT_TRUE(calls[1].null);
    EXPECT_TRUE(calls[2].null);
    EXPECT_EQ(console.printed, "");   // the command's result is not printed
}

TEST(ConsoleEntry, NamesMatchAcrossDotsAndCase) {
    static uint8_t reflections = 1;
    ASSERT_EQ(ConsoleRegisterVariable("crender.Reflections", {17, &reflections}), 1);
    ConsoleEntry* entry = ConsoleFindEntry("crender.Reflections");
    ASSERT_NE(entry, nullptr);
    // Empty parts in front of or between the groups are skipped, so extra dots lead to the same
    // entry. The last part may not be empty, which is why the trailing dot further down finds
    // nothing.
    EXPECT_EQ(ConsoleFindEntry(".crender..Reflections"), entry);
    EXPECT_EQ(ConsoleFindEntry("...CRENDER...reflections"), entry);
    EXPECT_EQ(ConsoleFindEntry("crender.Reflections trailing words"), entry);
    EXPECT_EQ(ConsoleFindEntry("crender.Reflection"), nullptr);
    EXPECT_EQ(ConsoleFindEntry("crender.Reflections."), nullptr);   // empty entry part
    EXPECT_EQ(ConsoleFindEntry("Reflections"), nullptr);            // not in the root

    ConsoleExecute(nullptr, ".crender..Reflections 0");
    EXPECT_EQ(reflections, 0);

    // A second registration that differs just in case is refused and must leave the first address
    // in place; otherwise later lines would write to the wrong variable.
    static uint8_t other = 0;
    EXPECT_EQ(ConsoleRegisterVariable("CRENDER.REFLECTIONS", {17, &other}), 0);
    EXPECT_EQ(ConsoleFindEntry("crender.Reflections")->value.address, &reflections);
    EXPECT_EQ(ConsoleRegisterVariable("crender.Reflections", {17, &other}), 0);
}

TEST(ConsoleEntry, GroupAndEntryNameLimits) {
    static uint8_t v = 0;
    // The longest accepted group or entry name has 31 characters, so these two strings sit on
    // either side of the limit.
    const std::string part31(31, 'g');
    const std::string part32(32, 'g');

    EXPECT_EQ(ConsoleRegisterVariable(("climit." + part31 + ".x").c_str(), {17, &v}), 1);
    EXPECT_NE(ConsoleFindEntry(("climit." + part31 + ".x").c_str()), nullptr);

    CapturedLog log;
    EXPECT_EQ(ConsoleRegisterVariable(("climit." + part32 + ".x").c_str(), {17, &v}), 0);
    EXPECT_TRUE(log.Contains("refused")) << log.All();
    // The single child is the 31-character group from above. A refused name must not leave half of
    // its path behind.
    EXPECT_EQ(ConsoleFindGroups("climit", false)->children.Count(), 1u);   // nothing was created
    EXPECT_EQ(ConsoleFindEntry(("climit." + part32 + ".x").c_str()), nullptr);

    // The same limit holds for the entry part. entry31 also has the same name as the group made
    // above, and both can exist under one parent.
    const std::string entry31 = "climit." + part31;
    const std::string entry32 = "climit." + part32;
    EXPECT_EQ(ConsoleRegisterVariable(entry31.c_str(), {17, &v}), 1);
    EXPECT_NE(ConsoleFindEntry(entry31.c_str()), nullptr);
    EXPECT_EQ(ConsoleRegisterVariable(entry32.c_str(), {17, &v}), 0);
    EXPECT_EQ(ConsoleFindEntry(entry32.c_str()), nullptr);
}

TEST(ConsoleEntry, RegistrationRefusesBadInput) {
    static uint8_t v = 0;
    // A leading blank or tab is refused on registration, although ConsoleExecute skips leading
    // blanks on a line.
    const char* names[] = {nullptr, "", " climit2.x", "climit2.", ".", "...", "\tx"};
    for (const char* name : names) {
        SCOPED_TRACE(name != nullptr ? name : "(null)");
        EXPECT_EQ(ConsoleRegisterVariable(name, {17, &v}), 0);
        EXPECT_EQ(ConsoleAddEntry(name), nullptr);
    }
    EXPECT_EQ(ConsoleRegisterVariable("cbad.noAddress", {17, nullptr}), 0);
    EXPECT_EQ(ConsoleRegisterVariable("cbad.dataAsCommand", {kConsoleCommand, &v}), 0);
    EXPECT_EQ(ConsoleRegisterCommand("cbad.noFunction", nullptr), 0);
    // The refusals above must also leave no entry, since a later line could otherwise find one
    // without a usable address or function.
    EXPECT_EQ(ConsoleFindEntry("cbad.noAddress"), nullptr);
    EXPECT_EQ(ConsoleFindEntry("cbad.dataAsCommand"), nullptr);
    EXPECT_EQ(ConsoleFindEntry("cbad.noFunction"), nullptr);
}

TEST(ConsoleEntry, UnknownNamesAreReportedNotCreated) {
    CapturedLog log;
    EXPECT_EQ(ConsoleExecute(nullptr, "cunknown.Thing 1"), 0);
    // The message quotes the name without its argument.
    EXPECT_TRUE(log.Contains("unknown console variable or command \"cunknown.Thing\"")) << log.All();
    EXPECT_EQ(ConsoleFindEntry("cunknown.Thing"), nullptr);
    EXPECT_EQ(ConsoleFindGroups("cunknown", false), nullptr);
    // With true as the second argument the last part is taken as an entry name and dropped, so
    // this looks for the group "cunknown" and must not create it.
    EXPECT_EQ(ConsoleFindGroups("cunknown.Thing", true), nullptr);
}

TEST(ConsoleEntry, MalformedLinesAreRejectedSafely) {
    static uint8_t v = 0;
    ASSERT_EQ(ConsoleRegisterVariable("cmal.v", {17, &v}), 1);
    // These names go far beyond the 31-character limit: one in the entry part, the other in a
    // group behind 3000 skipped dots.
    const std::string longLine = "cmal." + std::string(5000, 'x') + " 1";
    const std::string longGroups = std::string(3000, '.') + std::string(200, 'a') + ".v 1";
    const char* lines[] = {nullptr, "", "   ", ".", "....", "cmal.", "cmal..", " . v", longLine.c_str(),
                           longGroups.c_str(), "\xff\xfe.\x80 1"};
    CapturedLog log;
    for (const char* line : lines) EXPECT_EQ(ConsoleExecute(nullptr, line), 0);
    // The registered variable is a witness that none of the rejected lines was resolved to it by
    // mistake.
    EXPECT_EQ(v, 0);
    // Leading blanks before the name are skipped.
    EXPECT_EQ(ConsoleExecute(nullptr, "  cmal.v 1"), 1);
    EXPECT_EQ(v, 1);
}

TEST(ConsoleEntry, GroupsAndEntriesStayInNameOrder) {
    static uint8_t v = 0;
    // The names are registered out of order and in mixed case, so a list that merely appended them
    // would fail the checks below.
    for (const char* name : {"corder.delta", "corder.Alpha", "corder.charlie", "corder.Bravo"})
        ASSERT_EQ(ConsoleRegisterVariable(name, {17, &v}), 1);
    for (const char* name : {"corder2.zulu.x", "corder2.Mike.x", "corder2.alpha.x", "CORDER2.mike.y"})
        ASSERT_EQ(ConsoleRegisterVariable(name, {17, &v}), 1);

    const ConsoleGroup* group = ConsoleFindGroups("corder", false);
    ASSERT_NE(group, nullptr);
    // Dropping the last part gives the same group, even though no entry called "anything" exists.
    EXPECT_EQ(group, ConsoleFindGroups("corder.anything", true));
    EXPECT_EQ(EntryNames(group), (std::vector<std::string>{"Alpha", "Bravo", "charlie", "delta"}));

    const ConsoleGroup* parent = ConsoleFindGroups("corder2", false);
    ASSERT_NE(parent, nullptr);
    std::vector<std::string> children;
    for (KtlList<ConsoleGroup>::Iterator it(parent->children); it.Get() != nullptr; it.Next()) {
        children.emplace_back(it.Get()->name);
        EXPECT_EQ(it.Get()->parent, parent);
        EXPECT_EQ(it.Get()->nameHash, HashName(it.Get()->name));
    }
    // This order ignores case: a plain byte comparison would put "Mike" ahead of "alpha".
    EXPECT_EQ(children, (std::vector<std::string>{"alpha", "Mike", "zulu"}));   // "mike" went into "Mike"
    EXPECT_EQ(EntryNames(ConsoleFindGroups("corder2.MIKE", false)), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(ConsoleGetRoot(), parent->parent);
    // A name without dots has no group part, so dropping its last part leaves the root.
    EXPECT_EQ(ConsoleFindGroups("Hardware", true), ConsoleGetRoot());
}

}  // namespace
