#include "unpack/huff_table.h"

namespace {

// Fills the quick lookup, length by length. The limits never decrease, and
// those of lengths up to QuickBits are multiples of 2^(16 - QuickBits) (or
// saturated above every peek), so the prefixes whose codes have length len
// run from the last length's end to the first at or above limit[len], and
// the code's index within the length moves every 2^(QuickBits - len) of
// them: each symbol fills a run of equal entries. Prefixes past the last
// length up to QuickBits get 0, sent to the limits' search.
void BuildQuickTable(HuffTable* table) {
  constexpr uint32_t shift = 16 - QuickBits;
  uint32_t prefix = 0;
  for (uint32_t len = 1; len <= QuickBits; len++) {
    const uint32_t end = (table->limit[len] + (1u << shift) - 1) >> shift;
    const uint32_t start = prefix, step = QuickBits - len;
    for (uint32_t run = 0; prefix < end; run++) {
      uint32_t i = table->firstIndex[len] + run;
      // Within these lengths a run never passes the length's own codes
      // (a saturated limit only cuts its runs short); bounded all the same,
      // as SymbolAt is.
      if (i >= uint32_t(table->symbolCount)) i = 0;
      const uint32_t entry = table->fields[table->symbols[i]] | len;
      const uint32_t runEnd = start + ((run + 1) << step);
      const uint32_t stop = runEnd < end ? runEnd : end;
      for (; prefix < stop; prefix++) table->quick[prefix] = entry;
    }
  }
  for (; prefix < (1u << QuickBits); prefix++) table->quick[prefix] = 0;
}

}  // namespace

void BuildHuffTable(const uint8_t* lengths, int n, HuffTable* table, const uint32_t* fields) {
  // Over-full and incomplete sets pass: a lone symbol's code is incomplete; CRCs catch the rest.
  uint32_t count[16] = {};
  for (int s = 0; s < n; s++) count[lengths[s] & 15]++;
  count[0] = 0;
  uint32_t next[16];
  uint32_t code = 0;
  table->limit[0] = 0;
  table->firstIndex[0] = 0;
  for (int len = 1; len <= 15; len++) {
    code = 2 * (code + count[len]);
    const uint32_t limit = code << (15 - len);
    table->limit[len] = limit > 0xFFFF ? 0xFFFF : limit;
    table->firstIndex[len] = table->firstIndex[len - 1] + count[len - 1];
    next[len] = table->firstIndex[len];
  }
  for (int s = 0; s < n; s++) {
    const uint32_t len = lengths[s] & 15;
    if (len != 0) table->symbols[next[len]++] = uint32_t(s);
  }
  table->symbolCount = n;
  table->fields = fields;
  BuildQuickTable(table);
}

uint32_t DecodeSymbol(BitInput* in, const HuffTable* table) {
  const uint32_t v = PeekBits16(*in);
  uint32_t e = table->quick[v >> (16 - QuickBits)];
  if (e == 0) e = LongEntry(table, v);
  SkipBits(in, e & EntryLengthMask);
  return EntryValue(e);
}
