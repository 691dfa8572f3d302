// Plain 2N-word id tables and the warnings of the typed form.
#include "base/IdTable.h"

#include "base/Log.h"

void IdTableReportFull(uint32_t key, uint32_t entries) {
    SK_LOG(LOG_WARNING, "IdTable of %u entries is full: key 0x%08X not inserted", entries, key);
}

void IdTableReportBadLength(uint32_t words) {
    SK_LOG(LOG_WARNING, "IdTable length of %u words is not twice a power of two", words);
}

bool IdTableInsert(uint32_t* table, uint32_t words, uint32_t key, uint32_t value) {
    // Key 0 is refused before the length is checked, so it logs nothing.
    if (key == 0 || table == nullptr || !idtable_detail::UsableLength(words)) return false;
    const uint32_t n = words / 2;
    // The values start n words in: with 128 words, keys fill 0 to 63 and values 64 to 127.
    return idtable_detail::Insert(table, table + n, n, key, value);
}

bool IdTableRemove(uint32_t* table, uint32_t words, uint32_t key) {
    if (key == 0 || table == nullptr || !idtable_detail::UsableLength(words)) return false;
    const uint32_t n = words / 2;
    return idtable_detail::Remove(table, table + n, n, key);
}

void IdTableClear(uint32_t* table, uint32_t entries) {
    if (table == nullptr) return;
    // Clearing the keys is enough to empty the table, because lookups read a value only after its
    // key matches.
    for (uint32_t i = 0; i < entries; ++i) table[i] = 0;
}
