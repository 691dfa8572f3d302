/*
 * Steps through the children of a chunk, reading properties or opening nested scopes, and carries
 * one extra word along. Children are drawn through parent_, which points either at the cursor's
 * own copy in own_ or at a chunk held elsewhere; in the second case that chunk must outlive the
 * cursor.
 */
#include "base/ChunkCursor.h"

#include "base/ChunkTag.h"
#include "base/Log.h"

ChunkCursor::ChunkCursor(FileChunk& chunk) : own_(chunk), parent_(&chunk) {
    if (parent_->NextChild(current_) && current_.Size() >= 4) extra_ = current_.ReadU32();
}

ChunkCursor::ChunkCursor(uint32_t extra, FileChunk& chunk)
    : own_(chunk), parent_(&chunk), current_(chunk), extra_(extra) {}

// A parent_ that points into the source's own_ is redirected to this object's copy, or it would
// dangle once the source is gone. An outside parent stays shared.
ChunkCursor::ChunkCursor(const ChunkCursor& other)
    : own_(other.own_), parent_(other.parent_ == &other.own_ ? &own_ : other.parent_),
      current_(other.current_), extra_(other.extra_) {}

ChunkCursor& ChunkCursor::operator=(const ChunkCursor& other) {
    if (this == &other) return *this;
    own_ = other.own_;
    parent_ = other.parent_ == &other.own_ ? &own_ : other.parent_;
    current_ = other.current_;
    extra_ = other.extra_;
    return *this;
}

// With keepParent the two cursors share one parent, possibly other.own_, which must then outlive
// this cursor; without it this one works on its own copy.
void ChunkCursor::Assign(const ChunkCursor& other, bool keepParent) {
    FileChunk* otherParent = other.parent_;
    own_ = otherParent != nullptr ? *otherParent : FileChunk();
    current_ = other.current_;
    extra_ = other.extra_;
    parent_ = keepParent ? otherParent : &own_;
}

bool ChunkCursor::SkipChild() {
    return parent_ != nullptr && parent_->NextChild(current_);
}

PropertyRecord* ChunkCursor::ReadProperty(PropertyRecord& out) {
    out.nameHash = 0;
    out.valueCount = 0;
    out.textLength = 0;
    // Written before any resize, so out.words must already have an element.
    out.words[0] = 0;
    if (!SkipChild()) return nullptr;
    FileChunk& c = current_;
    const char* context = c.Context() != nullptr ? c.Context() : "stream";
    char tag[5];
    if (c.Remaining() < 5) {
        SK_LOG(LOG_WARNING, "%s: property '%s' at offset 0x%X is too short (%u bytes)", context,
               ChunkTagText(c.Tag(), tag), c.DataStart() - 8, c.Size());
        return nullptr;
    }
    const uint32_t hash = c.ReadU32();
    const uint32_t count = c.ReadU8();
    if (count > PropertyRecord::kMaxValues) {
        SK_LOG(LOG_WARNING, "%s: property %08X at offset 0x%X has %u values (at most %u)", context, hash,
               c.DataStart() - 8, count, PropertyRecord::kMaxValues);
        return nullptr;
    }
    // The values plus the text length word: three values need 16 bytes.
    if (c.Remaining() < 4 * count + 4) {
        SK_LOG(LOG_WARNING, "%s: property %08X at offset 0x%X: %u values run past its end", context, hash,
               c.DataStart() - 8, count);
        return nullptr;
    }
    if (out.words.size() < count + 1) out.words.resize(count + 1);
    for (uint32_t i = 0; i < count; ++i) out.words[i] = c.ReadU32();
    const uint32_t textLength = c.ReadU32();
    if (textLength > c.Remaining()) {
        SK_LOG(LOG_WARNING, "%s: property %08X at offset 0x%X: text of %u bytes does not fit (%u left)", context,
               hash, c.DataStart() - 8, textLength, c.Remaining());
        return nullptr;
    }
    // Slots, the text and its terminator, in whole words.
    const size_t wordsNeeded = count + static_cast<size_t>(textLength) / 4 + 1;
    // Two values and a text of 4 bytes need 2 + 1 + 1 = 4 words; the last one makes room for the
    // terminator.
    if (out.words.size() < wordsNeeded) out.words.resize(wordsNeeded);
    // Taken after the resize, which may move the storage.
    char* text = reinterpret_cast<char*>(out.words.data() + count);
    if (!c.ReadBytes(text, textLength)) return nullptr;
    text[textLength] = 0;
    // Set only now, so a rejected property leaves these three fields at zero.
    out.nameHash = hash;
    out.valueCount = count;
    out.textLength = textLength;
    return &out;
}

// Gives out its own copy of the next child and passes this cursor's extra word down; with no child
// left, out is reset.
bool ChunkCursor::EnterScope(ChunkCursor& out) {
    const uint32_t extra = extra_;
    if (!SkipChild()) {
        out = ChunkCursor();
        return false;
    }
    out.own_ = current_;
    out.current_ = current_;
    out.parent_ = &out.own_;
    out.extra_ = extra;
    return true;
}
