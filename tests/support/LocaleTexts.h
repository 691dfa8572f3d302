// Loads texts under their keys as a level's "Locl" chunk (english), after
// clearing the locale, for tests of what shows a localized text.
//   LoadLocaleTexts({{HashName("hud.kill"), u"%s killed %s"}});
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/Localize.h"

inline void LoadLocaleTexts(std::initializer_list<std::pair<uint32_t, const char16_t*>> texts) {
    ChunkWriter w;
    w.Begin("Locl");
    w.StringChunk("NAME", "english");
    w.Begin("BODY");
    for (const auto& t : texts) w.LocaleRecord(t.first, t.second);
    w.End();
    w.End();
    static std::vector<uint8_t> bytes;   // the locale keeps pointing into the chunk it read
    bytes = w.Bytes();
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk root;
    ASSERT_TRUE(root.Open(stream, "locale.lvl"));
    ClearLocale();
    ReadLocaleChunk(root);
}
