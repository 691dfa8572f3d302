/*
 * Keeps the list of named factories, picks one for a region's name text and splits the rest of
 * that text into parameters. FindRegionFactory chooses by prefix in list order; a factory's
 * CreateRegion can then pass itself to ParseRegionParams, which hands each parameter back through
 * SetRegionProperty. The list holds factories without owning them.
 */
#include "Source/world/RedRegionFactory.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

namespace {

KtlList<RedRegionFactory>& Factories() {
    static KtlList<RedRegionFactory> factories;
    return factories;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A parse buffer that keeps at most 511 characters.
struct ParamText {
    char text[RedRegionFactory::kParamCapacity] = {};
    int length = 0;
    void Clear() {
        length = 0;
        text[0] = 0;
    }
    void Append(char c) {
        // Excess characters are dropped, which keeps room for the terminator.
        if (length >= RedRegionFactory::kParamCapacity - 1) return;
        text[length++] = c;
        text[length] = 0;
    }
};

}  // namespace

RedRegionFactory::RedRegionFactory(const char* typeName) : typeName_(typeName) {
    // A factory without a type name stays unlisted.
    if (typeName_ != nullptr) Factories().InsertTail(&link_, this);
}

void RedRegionFactory::SetRegionProperty(const char*, const char*, int, int, const char*, int, RedRegion*) {}

RedRegionFactory* FindRegionFactory(const char* nameText) {
    if (nameText != nullptr)
        for (KtlList<RedRegionFactory>::Iterator it(Factories()); it.Get() != nullptr; it.Next()) {
            const char* type = it.Get()->GetTypeName();
            // No word boundary is required, so "damage" takes "damagezone 10". When two type names
            // fit, the one listed earlier wins.
            if (type != nullptr && std::strncmp(nameText, type, std::strlen(type)) == 0) return it.Get();
        }
    return &GetDefaultRegionFactory();
}

void ClearRegionFactories() {
    KtlList<RedRegionFactory>& factories = Factories();
    while (!factories.IsEmpty()) {
        KtlList<RedRegionFactory>::Node* node = factories.First();
        RedRegionFactory* factory = node->object;
        factories.Remove(node);
        node->object = factory;
    }
}

void ParseRegionParams(RedRegionFactory* factory, const char* nameText, RedRegion* region) {
    if (factory == nullptr || nameText == nullptr) return;
    const char* type = factory->GetTypeName();
    const size_t skip = type != nullptr ? std::strlen(type) : 0;
    const char* p = nameText;
    // Skips by length without comparing, and stops at the end of a shorter text.
    for (size_t i = 0; i < skip && *p != 0; ++i) ++p;
    while (*p != 0 && !IsBlank(*p)) ++p;   // the rest of the first word is no parameter

    enum { kBetween, kKey, kAfterEquals, kValue } state = kBetween;
    ParamText key, value;
    // Named and positional parameters share one count: "damage 5 rate=2" delivers param0 = 5 with
    // index 0, then rate = 2 with index 1.
    int index = 0;
    for (;; ++p) {
        const char c = *p;
        const bool end = c == 0;
        switch (state) {
        case kBetween:
            if (end || IsBlank(c)) break;
            // The first character is taken unchecked, so "=5" becomes a positional parameter.
            key.Clear();
            key.Append(c);
            state = kKey;
            break;
        case kKey:
            if (c == '=') {
                state = kAfterEquals;
            } else if (end || IsBlank(c)) {
                char positional[32];
                std::snprintf(positional, sizeof positional, "param%d", index);
                factory->SetRegionProperty(nameText, positional, 0, index, key.text, key.length, region);
                ++index;
                state = kBetween;
            } else {
                key.Append(c);
            }
            break;
        // Blanks leave the state unchanged, so "rate= 2" still delivers 2.
        case kAfterEquals:
            if (end || IsBlank(c)) break;   // nothing behind the equals sign: nothing delivered
            value.Clear();
            value.Append(c);
            state = kValue;
            break;
        case kValue:
            if (end || IsBlank(c)) {
                factory->SetRegionProperty(nameText, key.text, key.length, index, value.text, value.length, region);
                ++index;
                state = kBetween;
            } else {
                // A further equals sign belongs to the value.
                value.Append(c);
            }
            break;
        }
        // Checked after the switch, so the terminator first delivers a word still being read.
        if (end) return;
    }
}

int FindKeywordIndex(const char* const* texts, int count, const char* text, int maxLength) {
    // A negative length would become a huge count in the cast below.
    if (texts == nullptr || text == nullptr || maxLength < 0) return 0;
    for (int i = 0; i < count; ++i)
        if (texts[i] != nullptr && strncasecmp(texts[i], text, static_cast<size_t>(maxLength)) == 0) return i + 1;
    return 0;
}
