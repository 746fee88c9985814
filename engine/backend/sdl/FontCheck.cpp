/*
 * Walks the bytes of a font file in memory and answers with the first problem found, or with a
 * glyph count and whether each kerning table can be used. CheckTrueType drives it: the table
 * directory first, then the fixed fields of the required tables, the character map, the outlines
 * glyph by glyph and the component sums. Later steps lean on earlier ones: once the tables are
 * known to lie in the file, reads are held only against their table's end. Damage in the two
 * kerning tables gives a note, not a refusal.
 */
#include "engine/backend/sdl/FontCheck.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine::gl {
namespace {

// Outlines beyond these are refused: no text glyph needs them (the DejaVu faces' largest is
// 1.92 em with 904 points), and the distance-field baker's work grows with a glyph's area times
// its points.
constexpr int64_t MAX_GLYPH_EMS = 4;        // a glyph's box, in em on either axis
constexpr int64_t MAX_GLYPH_POINTS = 4096;  // points of one glyph, its components' included
constexpr int MAX_COMPONENT_DEPTH = 8;      // components of components ...

// Big-endian reads of the file; every offset is checked by Has() before it is read.
struct Bytes {
  const unsigned char* data;
  uint64_t size;
  // Tests off first so end - off cannot wrap, and never forms off + len, which could overflow.
  // Has(10, 4, 12) is false: only 2 bytes remain.
  bool Has(uint64_t off, uint64_t len, uint64_t end) const { return off <= end && len <= end - off; }
  uint16_t U16(uint64_t off) const { return static_cast<uint16_t>(data[off] << 8 | data[off + 1]); }
  int16_t S16(uint64_t off) const { return static_cast<int16_t>(U16(off)); }
  uint32_t U32(uint64_t off) const { return static_cast<uint32_t>(U16(off)) << 16 | U16(off + 2); }
};

// File offsets, end exclusive; found stays false for a tag the directory does not list.
struct Table {
  uint64_t begin = 0;
  uint64_t end = 0;
  bool found = false;
};

// Takes the top byte first, so 0x676C7966 reads 'glyf'.
std::string Tag(uint32_t tag) {
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>(tag >> shift & 0xFF);
  return "'" + s + "'";
}

// Packs four letters (the fifth char is the terminator) the way U32 reads them from the file, so a
// tag compares as one number.
constexpr uint32_t MakeTag(const char (&t)[5]) {
  return static_cast<uint32_t>(t[0]) << 24 | static_cast<uint32_t>(t[1]) << 16 | static_cast<uint32_t>(t[2]) << 8 |
         static_cast<uint32_t>(t[3]);
}

// The character map subtable the rasteriser picks (the last Unicode one), checked for every
// read its lookup makes.
std::string CheckCharacterMap(const Bytes& b, const Table& cmap) {
  if (!b.Has(cmap.begin, 4, cmap.end)) return "the 'cmap' table is too short";
  const uint16_t records = b.U16(cmap.begin + 2);
  if (!b.Has(cmap.begin + 4, 8ull * records, cmap.end)) return "the 'cmap' table's records run past its end";
  uint64_t map = 0;
  for (uint16_t i = 0; i < records; ++i) {
    const uint64_t r = cmap.begin + 4 + 8ull * i;
    const uint16_t platform = b.U16(r);
    const uint16_t encoding = b.U16(r + 2);
    // A later match overwrites an earlier one, which gives the last Unicode record. The sum is
    // 64-bit, so a large offset cannot wrap back into the table.
    if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) map = cmap.begin + b.U32(r + 4);
  }
  if (map == 0) return "there is no Unicode character map";
  if (!b.Has(map, 2, cmap.end)) return "the character map lies outside the 'cmap' table";
  const uint16_t format = b.U16(map);
  switch (format) {
    case 0: {
      if (!b.Has(map, 6, cmap.end) || !b.Has(map, b.U16(map + 2), cmap.end))
        return "the character map (format 0) runs past the 'cmap' table";
      return "";
    }
    case 6: {
      // The 10-byte header holds the entry count at offset 8; the glyph numbers follow, 2 bytes
      // each.
      if (!b.Has(map, 10, cmap.end) || !b.Has(map + 10, 2ull * b.U16(map + 8), cmap.end))
        return "the character map (format 6) runs past the 'cmap' table";
      return "";
    }
    case 4: {
      if (!b.Has(map, 14, cmap.end)) return "the character map (format 4) is too short";
      // The field stores twice the segment count.
      const uint32_t segments = b.U16(map + 6) >> 1;
      if (segments == 0) return "the character map (format 4) has no segments";
      // The lookup's binary search trusts these three fields; they must be the ones the
      // segment count gives, or it walks outside the segment arrays.
      uint32_t power = 1;
      uint16_t log2 = 0;
      while (power * 2 <= segments) power *= 2, ++log2;
      // With 39 segments the largest power of two is 32, so the fields must hold 64, 5 and 2 * (39
      // - 32) = 14.
      if ((b.U16(map + 8) >> 1) != power || b.U16(map + 10) != log2 || (b.U16(map + 12) >> 1) != segments - power)
        return "the character map (format 4) has search fields that do not match its " + std::to_string(segments) +
               " segments";
      // A 14-byte header, 2 bytes of padding and four arrays of 2 bytes per segment: 39 segments
      // need 16 + 312 = 328 bytes.
      if (!b.Has(map, 16 + 8ull * segments, cmap.end))
        return "the character map's " + std::to_string(segments) + " segments run past the 'cmap' table";
      // The segments ascend and the last one ends at U+FFFF, so every lookup ends in one (the
      // GUI's copy of the rasteriser asserts that).
      for (uint32_t i = 1; i < segments; ++i)
        if (b.U16(map + 14 + 2ull * i) <= b.U16(map + 14 + 2ull * (i - 1)))
          return "the character map's segments are out of order";
      if (b.U16(map + 14 + 2ull * (segments - 1)) != 0xFFFF)
        return "the character map's last segment does not end at U+FFFF";
      for (uint32_t i = 0; i < segments; ++i) {
        const uint16_t last = b.U16(map + 14 + 2ull * i);
        const uint16_t first = b.U16(map + 16 + 2ull * segments + 2ull * i);
        // The range offsets are the fourth array, after the ends, the padding, the starts and the
        // deltas.
        const uint64_t rangeAt = map + 16 + 6ull * segments + 2ull * i;
        const uint16_t rangeOffset = b.U16(rangeAt);
        // A range offset counts from its own position in the file. A segment from 65 to 90 needs 2
        // * 25 + 2 = 52 bytes there. Offset 0 means the glyph comes from the delta alone, and a
        // segment whose start is above its end holds no codepoint, so neither reads anything.
        if (rangeOffset != 0 && first <= last && !b.Has(rangeAt + rangeOffset, 2ull * (last - first) + 2, cmap.end))
          return "the character map's segment " + std::to_string(i) + " points past the 'cmap' table";
      }
      return "";
    }
    case 12:
    case 13: {
      // Groups are 12 bytes each; the 64-bit factor keeps a 32-bit count from overflowing the
      // product.
      if (!b.Has(map, 16, cmap.end) || !b.Has(map + 16, 12ull * b.U32(map + 12), cmap.end))
        return "the character map (format " + std::to_string(format) + ") runs past the 'cmap' table";
      return "";
    }
    default:
      // A layout without a check above must be refused, or its lookup would run over unchecked
      // offsets.
      return "the character map has format " + std::to_string(format) + ", which is not read";
  }
}

// One glyph's outline in [at, end): its points (for the total) and the glyphs it is made of.
std::string CheckGlyph(const Bytes& b, uint64_t at, uint64_t end, int64_t maxExtent, int64_t& points,
                       std::vector<uint16_t>& components) {
  if (!b.Has(at, 10, end)) return "is shorter than its header";
  const int16_t contours = b.S16(at);
  // No contours means no outline; points and components keep the empty values the caller gave
  // them.
  if (contours == 0) return "";
  // -1 marks a glyph made of components; other negative counts are not read (the GUI's copy
  // of the rasteriser asserts on them).
  if (contours < -1) return "has " + std::to_string(contours) + " contours";
  // Widened before subtracting. With 2048 units per em the caller allows 4 * 2048 = 8192 units on
  // either axis, which bounds the bitmap made from this box.
  const int64_t x0 = b.S16(at + 2), y0 = b.S16(at + 4), x1 = b.S16(at + 6), y1 = b.S16(at + 8);
  if (x0 > x1 || y0 > y1 || x1 - x0 > maxExtent || y1 - y0 > maxExtent)
    return "has a box that is inverted or too large";
  if (contours > 0) {
    const uint64_t ends = at + 10;
    // Two bytes per contour end, and two more for the length of the instructions that follow.
    if (!b.Has(ends, 2ull * contours + 2, end)) return "has contour ends past its data";
    for (int c = 1; c < contours; ++c)
      if (b.U16(ends + 2ull * c) <= b.U16(ends + 2ull * (c - 1))) return "has contour ends out of order";
    // The ends ascend strictly, so the last one is the highest point index and one more is the
    // number of points.
    const int n = b.U16(ends + 2ull * (contours - 1)) + 1;
    // Skips the contour ends, the instruction length and the instructions to reach the flags.
    uint64_t p = ends + 2ull * contours + 2 + b.U16(ends + 2ull * contours);
    std::vector<unsigned char> flags(static_cast<size_t>(n));
    unsigned char flag = 0;
    int repeat = 0;
    // Expands the run-length coded flags to one per point, since the size of the coordinates
    // depends on each. A flag byte 0x09 followed by 3 covers four points: itself and three
    // repeats.
    for (int i = 0; i < n; ++i) {
      if (repeat == 0) {
        if (!b.Has(p, 1, end)) return "has flags past its data";
        flag = b.data[p++];
        if (flag & 8) {
          if (!b.Has(p, 1, end)) return "has flags past its data";
          repeat = b.data[p++];
        }
      } else {
        --repeat;
      }
      flags[static_cast<size_t>(i)] = flag;
    }
    uint64_t coordinates = 0;
    // Per axis, a short coordinate takes 1 byte, one equal to the previous takes none and any
    // other takes 2. Flag 0x01 thus adds 4 bytes and flag 0x31 adds none. The x values are stored
    // before the y values, but for the bound only the total matters.
    for (unsigned char f : flags) {
      coordinates += (f & 2) ? 1 : (f & 16) ? 0 : 2;
      coordinates += (f & 4) ? 1 : (f & 32) ? 0 : 2;
    }
    if (!b.Has(p, coordinates, end)) return "has coordinates past its data";
    // The rasteriser looks one point ahead at a contour that starts off the outline; a last
    // contour of one such point would make it read past the glyph's points.
    const int lastStart = contours > 1 ? b.U16(ends + 2ull * (contours - 2)) + 1 : 0;
    if (lastStart == n - 1 && !(flags[static_cast<size_t>(n - 1)] & 1))
      return "ends in a one-point contour off the outline";
    // Two spare points per contour are counted in: 30 points in 2 contours weigh 34.
    points = n + 2 * static_cast<int64_t>(contours);
    return "";
  }
  uint64_t p = at + 10;
  // Each turn moves p on by at least 6 bytes, so even a chain that always announces another
  // component stops at the end of the data.
  for (bool more = true; more;) {
    if (!b.Has(p, 4, end)) return "has a component past its data";
    const uint16_t flags = b.U16(p);
    components.push_back(b.U16(p + 2));
    p += 4;
    if (!(flags & 2)) return "places a component by matching points, which is not read";
    const uint64_t args = (flags & 1) ? 4 : 2;
    // The transform is one scale (2 bytes), separate x and y scales (4) or a 2x2 matrix (8); the
    // first flag set decides.
    const uint64_t scale = (flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
    if (!b.Has(p, args + scale, end)) return "has a component past its data";
    p += args + scale;
    more = (flags & 0x20) != 0;
  }
  // A composite has no points of its own; CheckTrueType adds those of its components once the
  // outlines have been read.
  points = 0;
  return "";
}

// The pair-kerning lookups of GPOS, for every read the rasteriser's kerning makes.
bool GposUsable(const Bytes& b, const Table& g) {
  // True means the kerning lookup stays inside the table, which includes layouts it skips; false
  // means some read could leave it.
  const uint64_t end = g.end;
  if (!b.Has(g.begin, 4, end)) return false;
  if (b.U16(g.begin) != 1 || b.U16(g.begin + 2) != 0) return true;  // another version: not read
  if (!b.Has(g.begin, 10, end)) return false;
  const uint64_t list = g.begin + b.U16(g.begin + 8);
  if (!b.Has(list, 2, end) || !b.Has(list + 2, 2ull * b.U16(list), end)) return false;
  // Class tables come as an array with one class per glyph (format 1) or as 6-byte glyph ranges
  // (format 2). Other formats pass because nothing further is read from them.
  const auto classesOk = [&](uint64_t c) {
    if (!b.Has(c, 2, end)) return false;
    const uint16_t format = b.U16(c);
    if (format == 1) return b.Has(c, 6, end) && b.Has(c + 6, 2ull * b.U16(c + 4), end);
    if (format == 2) return b.Has(c, 4, end) && b.Has(c + 4, 6ull * b.U16(c + 2), end);
    return true;
  };
  for (uint16_t i = 0; i < b.U16(list); ++i) {
    const uint64_t lookup = list + b.U16(list + 2 + 2ull * i);
    if (!b.Has(lookup, 6, end)) return false;
    // Type 2 is pair adjustment; other lookup types carry no pair kerning and are passed over.
    if (b.U16(lookup) != 2) continue;
    const uint16_t subtables = b.U16(lookup + 4);
    if (!b.Has(lookup + 6, 2ull * subtables, end)) return false;
    for (uint16_t s = 0; s < subtables; ++s) {
      const uint64_t t = lookup + b.U16(lookup + 6 + 2ull * s);
      if (!b.Has(t, 4, end)) return false;
      // The largest index the coverage table can answer (-1: it answers none).
      const uint64_t cover = t + b.U16(t + 2);
      if (!b.Has(cover, 2, end)) return false;
      int64_t maxIndex = -1;
      if (b.U16(cover) == 1) {
        if (!b.Has(cover, 4, end) || !b.Has(cover + 4, 2ull * b.U16(cover + 2), end)) return false;
        // Format 1 lists its glyphs one by one, so n glyphs answer the indexes 0 to n - 1.
        maxIndex = static_cast<int64_t>(b.U16(cover + 2)) - 1;
      } else if (b.U16(cover) == 2) {
        if (!b.Has(cover, 4, end) || !b.Has(cover + 4, 6ull * b.U16(cover + 2), end)) return false;
        for (uint16_t r = 0; r < b.U16(cover + 2); ++r) {
          const uint64_t rec = cover + 4 + 6ull * r;
          // A range from glyph 10 to 14 whose first index is 3 answers up to 3 + 14 - 10 = 7. An
          // inverted range matches no glyph and is ignored.
          if (b.U16(rec) <= b.U16(rec + 2))
            maxIndex = std::max<int64_t>(maxIndex, b.U16(rec + 4) + b.U16(rec + 2) - b.U16(rec));
        }
      }
      if (maxIndex < 0) continue;
      if (!b.Has(t, 8, end)) return false;
      // Value format 4 with 0 means one 2-byte advance for the first glyph and nothing for the
      // second, which is what the sizes below assume.
      if (b.U16(t + 4) != 4 || b.U16(t + 6) != 0) continue;  // other value formats are not read
      if (b.U16(t) == 1) {
        if (!b.Has(t + 10, 2ull * (static_cast<uint64_t>(maxIndex) + 1), end)) return false;
        const uint16_t sets = b.U16(t + 8);
        // Runs over the indexes the coverage table can answer, not over the set count, as the two
        // may disagree. The count field of a set is checked for each index, its 4-byte pairs only
        // for indexes below the set count.
        for (int64_t c = 0; c <= maxIndex; ++c) {
          const uint64_t set = t + b.U16(t + 10 + 2ull * static_cast<uint64_t>(c));
          if (!b.Has(set, 2, end)) return false;
          if (c < sets && !b.Has(set + 2, 4ull * b.U16(set), end)) return false;
        }
      } else if (b.U16(t) == 2) {
        if (!b.Has(t, 16, end) || !classesOk(t + b.U16(t + 8)) || !classesOk(t + b.U16(t + 10))) return false;
        // One 2-byte value for each pair of classes: 20 by 30 classes need 1200 bytes from t + 16.
        if (!b.Has(t + 16, 2ull * b.U16(t + 12) * b.U16(t + 14), end)) return false;
      }
    }
  }
  return true;
}

// The first subtable of 'kern' (the only one the rasteriser reads).
bool KernUsable(const Bytes& b, const Table& k) {
  if (!b.Has(k.begin, 4, k.end)) return false;
  // Without a subtable, or with one that is not plain horizontal pair kerning, there are no pairs
  // to read and so nothing that could go wrong.
  if (b.U16(k.begin + 2) < 1) return true;
  if (!b.Has(k.begin, 10, k.end)) return false;
  if (b.U16(k.begin + 8) != 1) return true;
  // The first test covers the pair count at offset 10 before it is used; the pairs start at 18 and
  // take 6 bytes each.
  return b.Has(k.begin, 12, k.end) && b.Has(k.begin + 18, 6ull * b.U16(k.begin + 10), k.end);
}

}  // namespace

// Each step returns at its first problem, and numGlyphs and the kerning flags are set only when
// the required parts have passed. The order matters: the directory is checked before a table is
// read, and the glyph count is read before the metrics, locations and outlines that are measured
// by it.
FontCheck CheckTrueType(const unsigned char* data, size_t size) {
  FontCheck check;
  const Bytes b{data, size};
  // Returns a copy of check with the reason filled in, so a refusal is a single return statement.
  const auto fail = [&](std::string why) {
    check.problem = std::move(why);
    return check;
  };
  if (size == 0) return fail("the font file is empty");
  if (size < 12) return fail("the font file is " + std::to_string(size) + " bytes, shorter than a font's header");
  const uint32_t version = b.U32(0);
  if (version == MakeTag("OTTO")) return fail("the font has PostScript outlines; only TrueType outlines are read");
  if (version == MakeTag("ttcf")) return fail("the file is a font collection; only a single face is read");
  if (version != 0x00010000 && version != MakeTag("true")) return fail("not a TrueType font");
  const uint16_t tables = b.U16(4);
  if (!b.Has(12, 16ull * tables, size))
    return fail("the table directory (" + std::to_string(tables) + " tables) runs past the end of the file (" +
                std::to_string(size) + " bytes; the file may be cut short)");
  // Every table must lie inside the file; the first of a tag is the one that is read.
  const auto find = [&](uint32_t tag) {
    Table t;
    for (uint16_t i = 0; i < tables && !t.found; ++i) {
      const uint64_t r = 12 + 16ull * i;
      // The loop stops at the first match. The end is summed in 64 bits, so offset plus length
      // cannot wrap.
      if (b.U32(r) == tag) t = {b.U32(r + 8), static_cast<uint64_t>(b.U32(r + 8)) + b.U32(r + 12), true};
    }
    return t;
  };
  // Covers each directory entry, read later or not. From here on a table's end is known to lie in
  // the file, which is why later checks compare with that end alone.
  for (uint16_t i = 0; i < tables; ++i) {
    const uint64_t r = 12 + 16ull * i;
    if (!b.Has(b.U32(r + 8), b.U32(r + 12), size))
      return fail("the " + Tag(b.U32(r)) + " table runs past the end of the file (" + std::to_string(size) +
                  " bytes; the file may be cut short)");
  }
  const Table cmap = find(MakeTag("cmap")), loca = find(MakeTag("loca")), head = find(MakeTag("head")),
              glyf = find(MakeTag("glyf")), hhea = find(MakeTag("hhea")), hmtx = find(MakeTag("hmtx")),
              maxp = find(MakeTag("maxp"));
  for (const auto& [table, tag] : {std::pair{cmap, "cmap"},
                                   {loca, "loca"},
                                   {head, "head"},
                                   {glyf, "glyf"},
                                   {hhea, "hhea"},
                                   {hmtx, "hmtx"},
                                   {maxp, "maxp"}})
    if (!table.found) return fail(std::string("the font has no '") + tag + "' table");

  // 54 bytes cover the two fields read below, at offsets 18 and 50.
  if (!b.Has(head.begin, 54, head.end)) return fail("the 'head' table is too short");
  const uint16_t unitsPerEm = b.U16(head.begin + 18);
  if (unitsPerEm < 16 || unitsPerEm > 16384)
    return fail("the 'head' table's units per em is " + std::to_string(unitsPerEm) + ", expected 16 to 16384");
  const uint16_t locFormat = b.U16(head.begin + 50);
  if (locFormat > 1) return fail("the 'head' table's glyph location format is " + std::to_string(locFormat));
  if (!b.Has(maxp.begin, 6, maxp.end)) return fail("the 'maxp' table is too short");
  const uint32_t glyphs = b.U16(maxp.begin + 4);
  if (glyphs == 0) return fail("the font has no glyphs");
  if (!b.Has(hhea.begin, 36, hhea.end)) return fail("the 'hhea' table is too short");
  const uint32_t longMetrics = b.U16(hhea.begin + 34);
  if (longMetrics == 0) return fail("the 'hhea' table gives no horizontal metrics");
  // The first longMetrics glyphs store an advance and a bearing (4 bytes), the rest only a bearing
  // (2). With 100 glyphs and 60 long metrics that is 240 + 80 = 320 bytes.
  const uint64_t metricBytes =
      longMetrics >= glyphs ? 4ull * glyphs : 4ull * longMetrics + 2ull * (glyphs - longMetrics);
  if (!b.Has(hmtx.begin, metricBytes, hmtx.end)) return fail("the 'hmtx' table is shorter than its glyphs' metrics");
  if (std::string why = CheckCharacterMap(b, cmap); !why.empty()) return fail(why);

  const uint64_t entry = locFormat == 0 ? 2 : 4;
  // One entry more than there are glyphs, because glyph g runs from entry g to entry g + 1.
  if (!b.Has(loca.begin, entry * (glyphs + 1), loca.end))
    return fail("the 'loca' table is shorter than its " + std::to_string(glyphs) + " glyphs");
  const auto location = [&](uint32_t g) {
    // The short format stores half the offset: an entry of 150 means byte 300 of 'glyf'.
    return locFormat == 0 ? 2ull * b.U16(loca.begin + 2ull * g) : static_cast<uint64_t>(b.U32(loca.begin + 4ull * g));
  };
  std::vector<int64_t> points(glyphs, 0);
  std::vector<std::vector<uint16_t>> parts(glyphs);
  const uint64_t glyfSize = glyf.end - glyf.begin;
  for (uint32_t g = 0; g < glyphs; ++g) {
    const uint64_t from = location(g), to = location(g + 1);
    // Ascending and within the table, so the range given to CheckGlyph cannot be negative or leave
    // 'glyf'.
    if (from > to || to > glyfSize) return fail("glyph " + std::to_string(g) + " lies outside the 'glyf' table");
    // An empty range is a glyph without an outline, such as a space.
    if (from == to) continue;
    if (std::string why =
            CheckGlyph(b, glyf.begin + from, glyf.begin + to, MAX_GLYPH_EMS * unitsPerEm, points[g], parts[g]);
        !why.empty())
      return fail("glyph " + std::to_string(g) + " " + why);
  }
  // Components: no cycle, a bounded depth (the rasteriser recurses into them), and a bounded
  // number of points in all.
  std::vector<int> state(glyphs, 0);   // 0 not seen, 1 being summed, 2 summed
  std::vector<int> height(glyphs, 0);  // levels of components below a glyph
  // Walks the components depth first and remembers finished glyphs, so a part shared by many
  // glyphs is summed once.
  std::function<bool(uint32_t, int)> sum = [&](uint32_t g, int depth) {
    if (state[g] == 2) return true;
    // Meeting a glyph that is still being summed means it contains itself.
    if (state[g] == 1 || depth > MAX_COMPONENT_DEPTH) return false;
    state[g] = 1;
    for (uint16_t part : parts[g]) {
      if (part >= glyphs) continue;  // drawn as nothing
      if (!sum(part, depth + 1)) return false;
      // Capped one above the limit: the total still fails the test below, yet nested repeats
      // cannot make it overflow.
      points[g] = std::min(points[g] + points[part], MAX_GLYPH_POINTS + 1);
      // depth alone would miss a chain whose lower part was summed earlier, as that part is not
      // walked again. A glyph using a finished one of height 8 gets height 9 and is refused.
      height[g] = std::max(height[g], height[part] + 1);
    }
    // Marked as summed even if the limits below fail; that is sound because one false ends the
    // whole check.
    state[g] = 2;
    return points[g] <= MAX_GLYPH_POINTS && height[g] <= MAX_COMPONENT_DEPTH;
  };
  for (uint32_t g = 0; g < glyphs; ++g)
    if (!sum(g, 0))
      return fail("glyph " + std::to_string(g) +
                  " is made of components that repeat, nest too deeply or have too many points");

  check.numGlyphs = static_cast<int>(glyphs);
  const Table gpos = find(MakeTag("GPOS")), kern = find(MakeTag("kern"));
  // A font without the table gets false here too, but no note, since nothing was left out.
  check.gposUsable = gpos.found && GposUsable(b, gpos);
  check.kernUsable = kern.found && KernUsable(b, kern);
  if (gpos.found && !check.gposUsable) check.note = "the 'GPOS' table is damaged; its kerning is left out";
  if (kern.found && !check.kernUsable)
    check.note += std::string(check.note.empty() ? "" : "; ") + "the 'kern' table is damaged; its kerning is left out";
  return check;
}

}  // namespace engine::gl
