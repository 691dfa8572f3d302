// The shell's text conversions: byte texts widened without sign and wide
// texts narrowed to Latin-1, both bounded at 255 characters; localized texts
// formatted with wide texts.
#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <string>

#include "Source/script/LuaCall.h"
#include "Source/script/ScriptRegistration.h"
#include "Source/script/ScriptTestFixture.h"
#include "base/Localize.h"

namespace {

class UnicodeCallbacks : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        RegisterScriptCallbacks();
    }
    std::string Global(const char* name) {
        lua_getglobal(L, name);
        size_t n = 0;
        const char* s = lua_tolstring(L, -1, &n);
        std::string value = s != nullptr ? std::string(s, n) : "<nil>";
        lua_pop(L, 1);
        return value;
    }
    std::u16string WideGlobal(const char* name) {
        lua_getglobal(L, name);
        char16_t text[300] = {};
        ReadLuaWideString(L, -1, text, 300);
        lua_pop(L, 1);
        return text;
    }
};

TEST_F(UnicodeCallbacks, TextsGoToWideAndBackWithinTheirBounds) {
    const std::string b255(255, 'b');
    struct Case {
        std::string text;
        std::u16string wide;
        std::string back;
    } cases[] = {
        {"abc", u"abc", "abc"},
        {"\xE9t\xE9", u"\u00e9t\u00e9", "\xE9t\xE9"},   // Latin-1 bytes without sign
        {"", u"", ""},
        {b255, std::u16string(255, u'b'), b255},
        {std::string(256, 'c'), u"BUFFER TOO SMALL", "BUFFER TOO SMALL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 8));
        lua_pushlstring(L, c.text.data(), c.text.size());
        lua_setglobal(L, "t");
        ASSERT_EQ(Run("w = ScriptCB_tounicode(t) n = ScriptCB_ununicode(w)"), 0);
        EXPECT_EQ(WideGlobal("w"), c.wide);
        EXPECT_EQ(Global("n"), c.back);
    }
    // Narrowing skips characters of 256 and above; 256 characters are too many; not a string: "".
    PushLuaWideString(L, u"a\u20ACb\u00FF");
    lua_setglobal(L, "w");
    PushLuaWideString(L, std::u16string(256, u'x').c_str());
    lua_setglobal(L, "long");
    ASSERT_EQ(Run("a = ScriptCB_ununicode(w) b = ScriptCB_ununicode(long) c = ScriptCB_ununicode({})"), 0);
    EXPECT_EQ(Global("a"), "ab\xFF");
    EXPECT_EQ(Global("b"), "BUFFER TOO SMALL");
    EXPECT_EQ(Global("c"), "");
    // Guards: exactly one (string) argument, else nothing.
    ASSERT_EQ(Run("d = ScriptCB_tounicode(5) e = ScriptCB_tounicode('a', 'b') f = ScriptCB_ununicode()"), 0);
    EXPECT_EQ(Global("d"), "<nil>");
    EXPECT_EQ(Global("e"), "<nil>");
    EXPECT_EQ(Global("f"), "<nil>");
}

// The key's localized text (read from a level's "Locl" chunk) with its "%s"
// filled by the wide texts in order; no other conversion reads an argument.
TEST_F(UnicodeCallbacks, UsprintfFillsTheLocalizedTextWithTheWideTexts) {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("Locl");
    w.StringChunk("NAME", "english");
    w.Begin("BODY");
    w.LocaleRecord("tst.key", u"Multiplayer - %s");
    w.LocaleRecord("tst.two", u"%s and %s, 100%%");
    w.LocaleRecord("tst.number", u"%s has %d points");
    w.LocaleRecord("tst.long", std::u16string(250, u'x').append(u"%s").c_str());
    w.End();
    w.End();
    w.End();
    ReadLevelBytes(w.Bytes());
    PushLuaWideString(L, u"Escape");
    lua_setglobal(L, "esc");
    PushLuaWideString(L, u"\u00c9t\u00e9");
    lua_setglobal(L, "ete");
    struct Case {
        const char* call;
        std::u16string text;
    } cases[] = {
        {"ScriptCB_usprintf('tst.key', esc)", u"Multiplayer - Escape"},
        {"ScriptCB_usprintf('tst.key')", u"Multiplayer - "},
        {"ScriptCB_usprintf('tst.two', esc, ete, esc)", u"Escape and \u00c9t\u00e9, 100%"},
        {"ScriptCB_usprintf('tst.number', esc, esc)", u"Escape has "},
        {"ScriptCB_usprintf('tst.long', esc)", std::u16string(250, u'x') + u"Escap"},
        {"ScriptCB_usprintf('tst.missing', esc)", u"[NULL]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        ASSERT_EQ(Run((std::string("r = ") + c.call).c_str()), 0) << lastError;
        EXPECT_EQ(WideGlobal("r"), c.text);
    }
    // Guards: a key and at most six texts, all strings.
    ASSERT_EQ(Run("a = ScriptCB_usprintf() b = ScriptCB_usprintf(1) c = ScriptCB_usprintf('tst.key', {}) "
                  "d = ScriptCB_usprintf('tst.key', esc, esc, esc, esc, esc, esc, esc)"), 0);
    for (const char* name : {"a", "b", "c", "d"}) EXPECT_EQ(Global(name), "<nil>") << name;
    ClearLocale();
}

}  // namespace
