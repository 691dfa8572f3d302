/*
 * Carries the slow paths of the bit stream, the links of its packet chain and its saved positions.
 * Written bits collect in accumulator_ and go through FlushWord or Normalize to StoreWord, which
 * asks NewPacket for another packet when the current one is short of room; reads come back through
 * LoadWord, which steps along the same chain. Both directions share accumulator_, bitPos_ and
 * current_, and reading_ decides what these mean, so EndWrite and then BeginRead belong between
 * writing and reading. Packets link to each other by index, with -1 for no neighbour.
 */
#include "Source/net/BitStream.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "Source/net/NetPacket.h"

namespace {

// The test for 32 is needed because shifting a 32-bit value by 32 is undefined; LowBits(3) is 7.
constexpr uint32_t LowBits(int k) { return k >= 32 ? 0xFFFFFFFFu : ((1u << k) - 1u); }

}  // namespace

void BitStream::BeginWrite() {
    first_ = last_ = -1;
    count_ = 0;
    current_ = nullptr;
    bitPos_ = 0;
    loaded_ = 32;
    accumulator_ = 0;
    failed_ = false;
    reading_ = false;
}

bool BitStream::NewPacket() {
    // The packet joins the chain before it becomes current, so current_ is a member of this chain.
    // On failure current_ stays on the old packet and failed_ makes later stores do nothing.
    NetPacket* p = AllocNetPacket(useSmallPackets_);
    if (p == nullptr) {
        failed_ = true;
        return false;
    }
    PushBack(p);
    current_ = p;
    return true;
}

void BitStream::Normalize() {
    if (!reading_) {
        // A writer may hold up to 63 bits. With 40 in hand the first 32 are stored and 8 stay,
        // moved down to bit 0.
        if (bitPos_ < 32) return;
        const uint32_t first = static_cast<uint32_t>(accumulator_);
        accumulator_ >>= 32;
        bitPos_ -= 32;
        StoreWord(first);
        return;
    }
    if (loaded_ != 64) return;
    loaded_ = 32;
    if (bitPos_ <= 32) {
        // The second word is not begun: it goes back to the packet.
        if (current_ != nullptr) current_->cursor_ = static_cast<int16_t>(current_->cursor_ - 4);
        accumulator_ &= 0xFFFFFFFFu;
    } else {
        // The first word is used up, so only the second is kept: bit position 40 of 64 becomes 8
        // of 32, and the cursor already stands right.
        accumulator_ >>= 32;
        bitPos_ -= 32;
    }
}

// Gives the cursor without changing the stream, unlike Normalize. After a two-word load from
// offset 0 the cursor is 8; with 5 bits used the answer is 4, with 40 used it is 8.
int BitStream::CanonicalReadCursor() const {
    const int cursor = current_->cursor_;
    return loaded_ == 64 && bitPos_ <= 32 ? cursor - 4 : cursor;
}

int BitStream::CanonicalReadBitPos() const { return loaded_ == 64 && bitPos_ > 32 ? bitPos_ - 32 : bitPos_; }

void BitStream::FlushWord() {
    const uint32_t word = static_cast<uint32_t>(accumulator_);
    // The word is copied out and the state cleared first, so the bits in hand are gone even if
    // StoreWord drops the word.
    bitPos_ = 0;
    accumulator_ = 0;
    StoreWord(word);
}

void BitStream::StoreWord(uint32_t word) {
    if (failed_) return;
    if (current_ == nullptr && !NewPacket()) return;
    // Words are never split over two packets. The old packet is cut at its cursor before the next
    // is added, so its end_ marks the last stored byte for readers and byte counts.
    if (current_->end_ - current_->cursor_ < 4) {
        current_->Truncate();
        if (!NewPacket()) return;
    }
    uint8_t* at = current_->Buffer() + current_->cursor_;
    at[0] = static_cast<uint8_t>(word);
    at[1] = static_cast<uint8_t>(word >> 8);
    at[2] = static_cast<uint8_t>(word >> 16);
    at[3] = static_cast<uint8_t>(word >> 24);
    current_->cursor_ = static_cast<int16_t>(current_->cursor_ + 4);
}

void BitStream::WriteBitsSpill(uint32_t value, int n) {
    if (n <= 0) return;
    // From here at most 31 bits are in hand, so room is 1 to 32 and the shifts below stay in
    // range.
    Normalize();
    if (n > 32) n = 32;
    value &= LowBits(n);
    const int room = 32 - bitPos_;
    if (n < room) {
        accumulator_ |= value << bitPos_;
        bitPos_ += n;
        return;
    }
    // The low bits end this word, the high bits begin the next.
    accumulator_ |= value << bitPos_;
    bitPos_ = 32;
    FlushWord();
    // Example: 62 bits in hand and the 5-bit value 22 (10110). Normalize leaves 30, room is 2, the
    // low bits 10 finish the word, and 101 starts the next with bitPos_ 3. When the field ends
    // exactly at the word, rest is 0 and FlushWord has already left an empty accumulator.
    const int rest = n - room;
    if (rest > 0) {
        accumulator_ = value >> room;
        bitPos_ = rest;
    }
}

void BitStream::EndWrite() {
    // Up to 63 bits can be pending, so two stores may be needed: 40 bits go out as one full word
    // and one padded with zeros, 8 bytes in all.
    Normalize();
    if (bitPos_ > 0) FlushWord();
    if (current_ != nullptr) current_->Truncate();
}

void BitStream::BeginRead() {
    current_ = Front();
    if (current_ != nullptr) current_->Rewind();
    // Position 32 of 32 loaded bits means that nothing is left in hand, so the first read fetches
    // a word.
    bitPos_ = 32;
    loaded_ = 32;
    accumulator_ = 0;
    reading_ = true;
    pastEnd_ = false;
}

void BitStream::LoadWord() {
    // Cleared before the search, so a load that finds no word leaves 32 zero bits to be read.
    bitPos_ = 0;
    accumulator_ = 0;
    if (current_ == nullptr) pastEnd_ = true;
    while (current_ != nullptr) {
        if (current_->end_ - current_->cursor_ >= 4) {
            const uint8_t* at = current_->Buffer() + current_->cursor_;
            accumulator_ = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
            current_->cursor_ = static_cast<int16_t>(current_->cursor_ + 4);
            return;
        }
        // The walk stops at this stream's own last packet. A packet with fewer than four bytes
        // left is passed over, and an empty one in the middle of the chain does no harm.
        NetPacket* next = current_ != Back() ? current_->Next() : nullptr;
        if (next == nullptr) {
            // Past the end: park the cursor so later loads stay empty.
            current_->cursor_ = current_->end_;
            pastEnd_ = true;
            return;
        }
        current_ = next;
        current_->Rewind();
    }
}

uint32_t BitStream::ReadBitsSpill(int n) {
    if (n <= 0) return 0;
    Normalize();
    if (n > 32) n = 32;
    if (bitPos_ >= 32) LoadWord();
    const int room = 32 - bitPos_;
    if (n <= room) {
        // A field that ends exactly at bit 32 is taken here, and the next word is not loaded until
        // a later read needs it.
        const uint32_t v = static_cast<uint32_t>((uint64_t{accumulator_} >> bitPos_) & LowBits(n));
        bitPos_ += n;
        return v;
    }
    // The low bits end this word, the high bits come from the next.
    const uint32_t low = static_cast<uint32_t>(uint64_t{accumulator_} >> bitPos_);
    LoadWord();
    // With bitPos_ 30 and n 5, room is 2: two bits come from the old word, three from the new,
    // shifted up by 2. If the chain ended, those three are zero.
    const int rest = n - room;
    const uint32_t high = static_cast<uint32_t>(accumulator_) & LowBits(rest);
    bitPos_ = rest;
    return low | (high << room);
}

void BitStream::QuantizeFloatInPlace(float& value, int n, float min, float max) {
    // Raw floats and widths of 32 bits or more send the float's own bits, so the value loses
    // nothing and stays as it is.
    if (rawFloats_ || n >= 32 || n <= 0) return;
    value = DequantizeFloatCode(QuantizeFloatCode(value, min, max, n), min, max, n);
}

void BitStream::WriteBytesSpill(const void* src, int n) {
    if (n <= 0) return;
    Normalize();
    // The word in hand is padded with zero bits and stored.
    if (bitPos_ > 0) FlushWord();
    if (failed_) return;
    const uint8_t* bytes = static_cast<const uint8_t*>(src);
    if (current_ == nullptr && !NewPacket()) return;
    while (n > 0) {
        // WriteBytes reports how many bytes it took. A block larger than the space left is
        // therefore spread over several packets, each closed before the next is added.
        const int k = current_->WriteBytes(bytes, n);
        bytes += k;
        n -= k;
        if (n > 0) {
            current_->Truncate();
            if (!NewPacket()) return;
        }
    }
}

int BitStream::ReadBytesSpill(void* dst, int n) {
    if (n <= 0) return 0;
    Normalize();
    if (bitPos_ > 0) {
        // Marks the word as used up, so the next ReadBits loads a fresh one from after the block.
        bitPos_ = 32;
        accumulator_ = 0;
    }
    uint8_t* out = static_cast<uint8_t*>(dst);
    int got = 0;
    while (got < n && current_ != nullptr) {
        got += current_->ReadBytes(out + got, n - got);
        if (got < n) {
            NetPacket* next = current_ != Back() ? current_->Next() : nullptr;
            if (next == nullptr) break;
            current_ = next;
            current_->Rewind();
        }
    }
    // The return value counts only bytes that came from packets; the zeroed tail is not included.
    if (got < n) std::memset(out + got, 0, static_cast<size_t>(n - got));
    return got;
}

void BitStream::Attach(NetPacket* packet) {
    // Takes over a chain linked through next_ and rebuilds each prev_ from it. Links this stream
    // held before are forgotten, and current_ stays null until BeginRead or the first store.
    BeginWrite();
    if (packet == nullptr) return;
    packet->prev_ = -1;
    first_ = packet->Index();
    int count = 0;
    NetPacket* p = packet;
    NetPacket* tail = packet;
    // A chain longer than every packet there is would be a loop.
    while (p != nullptr && count < NetPacket::kCount) {
        tail = p;
        ++count;
        NetPacket* next = p->Next();
        if (next != nullptr) next->prev_ = static_cast<int16_t>(p->Index());
        p = next;
    }
    // Cuts the chain at the last packet counted, which also breaks a loop when the limit ended the
    // walk.
    tail->next_ = -1;
    last_ = tail->Index();
    count_ = count;
}

void BitStream::PushBack(NetPacket* packet) {
    if (packet == nullptr) return;
    packet->next_ = -1;
    packet->prev_ = static_cast<int16_t>(last_);
    // An empty chain has last_ at -1, and then the packet becomes the first as well as the last.
    if (last_ >= 0) NetPacketFromIndex(last_)->next_ = static_cast<int16_t>(packet->Index());
    else first_ = packet->Index();
    last_ = packet->Index();
    ++count_;
}

void BitStream::PushFront(NetPacket* packet) {
    if (packet == nullptr) return;
    packet->prev_ = -1;
    packet->next_ = static_cast<int16_t>(first_);
    if (first_ >= 0) NetPacketFromIndex(first_)->prev_ = static_cast<int16_t>(packet->Index());
    else last_ = packet->Index();
    first_ = packet->Index();
    ++count_;
}

void BitStream::InsertBefore(NetPacket* at, NetPacket* packet) {
    if (packet == nullptr) return;
    if (at == nullptr) {
        PushBack(packet);
        return;
    }
    // No predecessor means that at is the front, where first_ must change too; PushFront does
    // that. Further in, neither first_ nor last_ changes.
    if (at->prev_ < 0) {
        PushFront(packet);
        return;
    }
    NetPacket* before = NetPacketFromIndex(at->prev_);
    packet->prev_ = static_cast<int16_t>(before->Index());
    packet->next_ = static_cast<int16_t>(at->Index());
    before->next_ = static_cast<int16_t>(packet->Index());
    at->prev_ = static_cast<int16_t>(packet->Index());
    ++count_;
}

NetPacket* BitStream::Front() const { return count_ > 0 ? NetPacketFromIndex(first_) : nullptr; }
NetPacket* BitStream::Back() const { return count_ > 0 ? NetPacketFromIndex(last_) : nullptr; }

void BitStream::Remove(NetPacket* packet) {
    // The packet must belong to this chain, since count_ drops without a membership check. It is
    // only unlinked: freeing it is left to the caller.
    if (packet == nullptr || count_ == 0) return;
    if (packet->prev_ >= 0) NetPacketFromIndex(packet->prev_)->next_ = packet->next_;
    else first_ = packet->next_;
    if (packet->next_ >= 0) NetPacketFromIndex(packet->next_)->prev_ = packet->prev_;
    else last_ = packet->prev_;
    packet->next_ = packet->prev_ = -1;
    // Keeps the stream from reading or writing through a packet it no longer holds.
    if (current_ == packet) current_ = nullptr;
    if (--count_ == 0) first_ = last_ = -1;
}

NetPacket* BitStream::PopFront() {
    NetPacket* p = Front();
    // On an empty chain Front gives null, Remove ignores it and null is returned, which is what
    // ends the loop in FreePackets.
    Remove(p);
    return p;
}

NetPacket* BitStream::PopBack() {
    NetPacket* p = Back();
    Remove(p);
    return p;
}

void BitStream::FreePackets() {
    while (NetPacket* p = PopFront()) FreeNetPacket(p);
    // Also clears failed_ and the bits in hand, so the stream can be written again.
    BeginWrite();
}

int BitStream::CountWrittenBytes() const {
    // A full first word in hand counts as stored.
    const int inHand = !reading_ && bitPos_ >= 32 ? 4 : 0;
    if (current_ == nullptr) return inHand;
    int bytes = inHand;
    // Stops at the current packet; packets queued behind it are not counted.
    for (NetPacket* p = Front(); p != nullptr; p = p == current_ ? nullptr : p->Next()) {
        bytes += (p == current_ ? p->cursor_ : p->end_) - p->payloadStart_;
    }
    return bytes;
}

bool BitStream::AtEnd() const {
    if (!reading_ && bitPos_ >= 32) {
        // The word in hand would have been stored, in a new packet when this one has no room.
        if (current_ == nullptr || current_->end_ - current_->cursor_ < 4) return false;
        return current_ == Back() && current_->cursor_ + 4 >= current_->end_;
    }
    if (current_ == nullptr) return true;
    const int cursor = reading_ ? CanonicalReadCursor() : current_->cursor_;
    return current_ == Back() && cursor >= current_->end_;
}

void BitStream::SavePosition(Mark& mark) const {
    // A writer's full first word in hand stands as stored.
    const bool inHand = !reading_ && bitPos_ >= 32;
    // A writer with 40 bits in hand is recorded as four more bytes and bit 8, the same mark a
    // stream with one word in hand would give.
    const int bitPos = inHand ? bitPos_ - 32 : reading_ ? CanonicalReadBitPos() : bitPos_;
    mark = {0, 0, bitPos};
    if (current_ == nullptr) {
        if (inHand) mark.bytes = 4;
        else mark.bitPos = bitPos >= 32 ? 0 : bitPos;
        return;
    }
    int before = 0;
    // Counts predecessors through prev_, limited to the number of packets there are so that a
    // looped chain cannot hang it.
    for (int i = current_->prev_; i >= 0 && before < NetPacket::kCount; i = NetPacketFromIndex(i)->prev_)
        ++before;
    mark.packetsBefore = before;
    if (inHand) {
        // The pending word would not fit here, so the mark names the packet that would follow,
        // four bytes in.
        if (current_->end_ - current_->cursor_ < 4) {
            mark.packetsBefore = before + 1;
            mark.bytes = 4;
        } else {
            mark.bytes = current_->cursor_ + 4 - current_->payloadStart_;
        }
        return;
    }
    // Example: a reader that has used 8 bits of the word at payload offset 4 has its cursor at 8;
    // the mark becomes bytes 4 and bit 8.
    mark.bytes = (reading_ ? CanonicalReadCursor() : current_->cursor_) - current_->payloadStart_;
    // While reading, the cursor stands past the word in the accumulator.
    if (bitPos >= 32) mark.bitPos = 0;
    else if (reading_) mark.bytes -= 4;
}

void BitStream::RestorePosition(const Mark& mark) {
    NetPacket* p = Front();
    for (int i = 0; i < mark.packetsBefore && p != nullptr; ++i) p = p == Back() ? nullptr : p->Next();
    current_ = p;
    accumulator_ = 0;
    loaded_ = 32;
    pastEnd_ = false;
    if (p == nullptr) {
        bitPos_ = 32;
        return;
    }
    p->Rewind();
    const int room = p->end_ - p->cursor_;
    // The offset is held between 0 and the packet's length, so a mark from a longer message cannot
    // push the cursor past end_.
    p->cursor_ = static_cast<int16_t>(p->cursor_ + (mark.bytes < 0 ? 0 : mark.bytes < room ? mark.bytes : room));
    // LoadWord resets bitPos_ to 0, so the saved bit position has to be set after it.
    LoadWord();
    reading_ = true;
    bitPos_ = mark.bitPos < 0 ? 0 : mark.bitPos > 32 ? 32 : mark.bitPos;
}
