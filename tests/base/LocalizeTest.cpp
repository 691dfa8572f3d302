// Locale chunks, language choice and text lookup.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/CapturedLog.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/Localize.h"
#include "base/NameHash.h"

namespace {

// Building a u16string from a null pointer is undefined, so a null lookup becomes a visible marker
// and the expectation fails with readable output.
std::u16string Text(const char16_t* t) { return t != nullptr ? std::u16string(t) : std::u16string(u"(null)"); }

class LocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Language, loaded texts and skip count are global. The reset comes first because an
        // override is ignored once a language has been chosen.
        ResetLanguageSelection();
        SetLanguageOverride(LANGUAGE_ENGLISH);
        ClearLocale();
        SetLocaleSkipCount(0);
    }
    void TearDown() override {
        ClearLocale();
        SetLocaleSkipCount(0);
        ResetLanguageSelection();
    }

    // Reads the writer's output as a level file whose root is the "Locl" chunk.
    bool Read(const ChunkWriter& w) {
        // The bytes live in the fixture, so they outlast the local stream and chunk and stay valid
        // through the lookups that follow. The next Read replaces them.
        bytes_ = w.Bytes();
        FileStream stream;
        stream.OpenMemory(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
        FileChunk root;
        // Read also returns false when the root cannot be opened, not just when no text block
        // matches. The name passed here is the one the malformed-record test looks for in the
        // warnings.
        if (!root.Open(stream, "locale.lvl")) return false;
        return ReadLocaleChunk(root);
    }

    std::vector<uint8_t> bytes_;
};

}  // namespace

TEST(Language, PlatformLanguageIdsMapToTheLanguageTable) {
    // The low 10 bits of a Windows language id hold the primary language, so 0x040C gives 12,
    // French. The region is ignored: 0x0809 gives 9 and maps to plain English, not UK English.
    // Unknown ids fall back to English too.
    const struct { uint32_t id; int language; } cases[] = {
        {0x040C, LANGUAGE_FRENCH},  {12, LANGUAGE_FRENCH},   {10, LANGUAGE_SPANISH}, {16, LANGUAGE_ITALIAN},
        {7, LANGUAGE_GERMAN},       {17, LANGUAGE_JAPANESE}, {30, LANGUAGE_THAI},    {21, LANGUAGE_POLISH},
        {0x0809, LANGUAGE_ENGLISH}, {9, LANGUAGE_ENGLISH},   {0, LANGUAGE_ENGLISH},  {0x7FF, LANGUAGE_ENGLISH},
    };
    for (const auto& c : cases) EXPECT_EQ(LanguageFromLangId(c.id), c.language) << std::hex << c.id;
}

TEST(Language, OverrideDecidesBeforeTheFirstUseOnly) {
    ResetLanguageSelection();
    SetLanguageOverride(LANGUAGE_UK_ENGLISH);
    SetLanguageOverride(9);    // out of range: ignored
    SetLanguageOverride(-2);   // out of range: ignored
    EXPECT_EQ(GetLanguage(), LANGUAGE_UK_ENGLISH);
    EXPECT_STREQ(GetLanguageName(), "uk_english");
    // GetLanguage above has fixed the choice, so this call has no effect until the next
    // ResetLanguageSelection.
    SetLanguageOverride(LANGUAGE_GERMAN);   // already chosen
    EXPECT_STREQ(GetLanguageName(), "uk_english");
    EXPECT_FALSE(IsJapaneseText());

    ResetLanguageSelection();
    SetLanguageOverride(LANGUAGE_JAPANESE);
    EXPECT_TRUE(IsJapaneseText());
    EXPECT_STREQ(GetLanguageName(), "japanese");
    // This test runs without the fixture, so it has to undo its own global choice.
    ResetLanguageSelection();
}

TEST_F(LocaleTest, SkipCountLoadsOnlyTheSecondBlockOfTheLanguage) {
    ChunkWriter w;
    w.Begin("Locl");
    w.StringChunk("NAME", "ENGLISH");   // case is ignored
    w.Begin("BODY");
    w.LocaleRecord("k0", u"first");
    w.End();
    w.Begin("BODY");
    w.LocaleRecord("k0", u"second");
    w.LocaleRecord("k1", u"more");
    w.End();
    w.End();
    // The count applies to BODY blocks of the chosen language. Were the first block loaded as
    // well, its k0 would win over "second", because the first text of a key is kept.
    SetLocaleSkipCount(1);
    EXPECT_TRUE(Read(w));
    EXPECT_EQ(Text(Localize(HashName("k0"))), u"second");
    EXPECT_EQ(Text(Localize(HashName("k1"))), u"more");
    EXPECT_EQ(GetLocaleEntryCount(), 2u);
}

TEST_F(LocaleTest, OnlyTheSelectedLanguageLoadsAndTheFirstTextOfAKeyWins) {
    ChunkWriter w;
    w.Begin("Locl");
    w.StringChunk("NAME", "french");
    w.Begin("BODY").LocaleRecord("k0", u"bonjour");
    w.End();
    w.StringChunk("NAME", "english");
    // The end record stops this BODY alone: k1 behind it is dropped, yet the next BODY is still
    // read and supplies k2. A NAME covers the BODY chunks after it until another NAME follows.
    w.Begin("BODY").LocaleRecord("k0", u"hello").LocaleRecord("k0", u"again").LocaleEnd().LocaleRecord("k1", u"late");
    w.End();
    w.Begin("BODY").LocaleRecord("k0", u"later").LocaleRecord("k2", u"two");
    w.End();
    w.End();
    EXPECT_TRUE(Read(w));
    EXPECT_EQ(Text(Localize(HashName("k0"))), u"hello");
    EXPECT_EQ(Text(Localize(HashName("k1"))), u"[NULL]");   // behind the end record
    EXPECT_EQ(Text(Localize(HashName("k2"))), u"two");

    ChunkWriter last;
    last.Begin("Locl");
    last.StringChunk("NAME", "german");
    last.Begin("BODY").LocaleRecord("k3", u"hallo");
    last.End();
    last.End();
    // False means that the chunk had no block for the selected language.
    EXPECT_FALSE(Read(last));
    // With true as second argument a missing key returns null instead of the "[NULL]" text, so
    // callers can tell the two apart.
    EXPECT_EQ(Localize(HashName("k3"), true), nullptr);
}

TEST_F(LocaleTest, MissingKeysFixedKeysAndBufferCopies) {
    ChunkWriter w;
    w.Begin("Locl");
    w.StringChunk("NAME", "english");
    w.Begin("BODY").LocaleRecord("k0", u"second");
    w.End();
    w.End();
    ASSERT_TRUE(Read(w));
    EXPECT_EQ(Text(Localize(HashName("nothing.here"))), u"[NULL]");
    EXPECT_EQ(Localize(HashName("nothing.here"), true), nullptr);
    // These two ids are not in the chunk, yet they still return fixed texts.
    EXPECT_EQ(Text(Localize(0xB0A4D342u)), u"Cannot join: does not exist");
    EXPECT_EQ(Text(Localize(0xE6407C4Du)), u"Cannot join: unable to connect");

    char16_t buffer[4] = {u'x', u'x', u'x', u'x'};
    // The size is in bytes: 8 bytes hold four char16_t, so three characters and the terminator
    // fit. Passing a size in characters would cut the text shorter.
    LocalizeToBuffer(buffer, sizeof buffer, HashName("k0"));
    EXPECT_EQ(std::u16string(buffer), u"sec");
    // A missing key writes an empty string here, not "[NULL]", and replaces the earlier "sec".
    LocalizeToBuffer(buffer, sizeof buffer, HashName("missing"));
    EXPECT_EQ(buffer[0], 0);

    ClearLocale();
    EXPECT_EQ(Text(Localize(HashName("k0"))), u"[NULL]");
    EXPECT_EQ(GetLocaleEntryCount(), 0u);
}

struct BadLocale {
    const char* name;
    std::function<void(ChunkWriter&)> body;   // written inside an english BODY after the record "k0"
    const char* warning;
    bool k1Loaded;
};

// A record is a 4-byte key, a 2-byte length that includes this 6-byte header, and zero-terminated
// 16-bit text. The bad record starts at 0x30: 8 bytes of Locl header, 16 of NAME, 8 of BODY header
// and 16 for k0 make 48.
TEST_F(LocaleTest, MalformedRecordsAreCheckedAgainstTheirBody) {
    const BadLocale cases[] = {
        {"record length past the body", [](ChunkWriter& w) { w.U32(HashName("k1")).U16(200).WideString(u"x"); },
         "at offset 0x30: length 200 does not fit its body", false},
        {"odd record length", [](ChunkWriter& w) { w.U32(HashName("k1")).U16(9).WideString(u"x").U8(0); },
         "length 9 does not fit", false},
        {"length shorter than the header", [](ChunkWriter& w) { w.U32(HashName("k1")).U16(4).U16(0); },
         "length 4 does not fit", false},
        {"unterminated text is skipped",
         [](ChunkWriter& w) {
             // Length 10 is the header plus two characters with no zero. The length itself is
             // usable, so the reader can step over k2 and still load k1.
             w.U32(HashName("k2")).U16(10).U16(u'a').U16(u'b');
             w.LocaleRecord("k1", u"one");
         },
         "at offset 0x30 has no terminator", true},
        {"truncated record header", [](ChunkWriter& w) { w.U32(HashName("k1")).U8(1); }, "stray bytes", false},
    };
    for (const BadLocale& c : cases) {
        // The cases share one global table; k1 from the unterminated case would otherwise still be
        // found in the truncated one.
        ClearLocale();
        ChunkWriter w;
        w.Begin("Locl");
        w.StringChunk("NAME", "english");
        w.Begin("BODY");
        w.LocaleRecord("k0", u"zero");
        c.body(w);
        w.End();
        w.End();
        CapturedLog log;
        EXPECT_TRUE(Read(w)) << c.name;
        EXPECT_EQ(Text(Localize(HashName("k0"))), u"zero") << c.name;
        EXPECT_EQ(Localize(HashName("k1"), true) != nullptr, c.k1Loaded) << c.name;
        EXPECT_EQ(Localize(HashName("k2"), true), nullptr) << c.name;
        EXPECT_TRUE(log.Contains(c.warning)) << c.name << "\n" << log.All();
        EXPECT_TRUE(log.Contains("locale.lvl")) << c.name;
    }
}

TEST_F(LocaleTest, BodyRunningPastTheLocaleChunkIsRefused) {
    ChunkWriter w;
    w.Begin("Locl");
    w.StringChunk("NAME", "english");
    w.Begin("BODY").LocaleRecord("k0", u"zero");
    const size_t body = w.End();
    w.End();
    // End returns the chunk's offset, and its size field follows the 4-byte tag. The new size
    // reaches far beyond the enclosing Locl chunk.
    w.PatchU32(body + 4, 0x7FFFFFF0u);
    CapturedLog log;
    // The result is still true although no text was loaded, so true alone does not prove that a
    // key exists.
    EXPECT_TRUE(Read(w));
    EXPECT_EQ(Localize(HashName("k0"), true), nullptr);
    EXPECT_TRUE(log.Contains("chunk 'BODY'")) << log.All();
}
