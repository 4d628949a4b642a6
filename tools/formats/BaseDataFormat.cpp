// BaseDataFormat.cpp: the base data layout, section by section.
#include "tools/formats/BaseDataFormat.h"

#include "tools/formats/ByteWriter.h"

namespace TamskFormats {

namespace {
// Flattens a BaseDataDesc into one big-endian byte stream, table after table. The small helpers
// fall into two kinds: those for std::array write bare values, since the length is fixed by the
// type, while the list helpers put a count before the values. writeBaseData calls them in the
// exact field order of the layout. Nothing in the stream names or delimits a field, so a reordered
// call or a changed array size shifts everything after it.
template <size_t N> void texts(ByteWriter& w, const std::array<std::string, N>& values) {
    for (const std::string& s : values) w.utf(s);
}
template <size_t N> void shorts(ByteWriter& w, const std::array<int16_t, N>& values) {
    for (int16_t v : values) w.i16(v);
}
template <size_t N> void pairs(ByteWriter& w, const std::array<std::pair<int16_t, int16_t>, N>& values) {
    for (const auto& p : values) { w.i16(p.first); w.i16(p.second); }
}
// The count keeps only the low eight bits of the size while the loop writes every value, so
// callers must stay within 255 entries; 256 would store a count of 0.
void byteList(ByteWriter& w, const Shorts& values) {
    w.byte(static_cast<unsigned>(values.size()));
    for (int16_t v : values) w.i16(v);
}
void bytePairList(ByteWriter& w, const ShortPairs& values) {
    w.byte(static_cast<unsigned>(values.size()));
    for (const auto& p : values) { w.i16(p.first); w.i16(p.second); }
}
// Same shape as byteList but with a two-byte count; the two are not interchangeable, as the count
// width is part of the layout.
void shortList(ByteWriter& w, const Shorts& values) {
    w.i16(static_cast<int>(values.size()));
    for (int16_t v : values) w.i16(v);
}
void shortPairList(ByteWriter& w, const ShortPairs& values) {
    w.i16(static_cast<int>(values.size()));
    for (const auto& p : values) { w.i16(p.first); w.i16(p.second); }
}
} // namespace

std::vector<uint8_t> writeBaseData(const BaseDataDesc& d) {
    ByteWriter w;
    // Handled apart because size() - 1 would wrap on an empty list. Otherwise the count is one
    // less than the offsets written: three offsets give count 2 and three 32-bit values.
    if (d.headerOffsets.empty()) {
        w.byte(0);
        w.i32(0);
    } else {
        w.byte(static_cast<unsigned>(d.headerOffsets.size() - 1));
        for (int32_t v : d.headerOffsets) w.i32(v);
    }
    w.byte(static_cast<unsigned>(d.headerByte));

    // The number of name lists is fixed at three and not stored; only each list's own length is.
    for (const auto& list : d.names) {
        w.byte(static_cast<unsigned>(list.size()));
        for (const std::string& s : list) w.utf(s);
    }
    w.byte(static_cast<unsigned>(d.states.size()));
    for (const auto& s : d.states) { w.utf(s.name); shorts(w, s.values); }

    w.byte(static_cast<unsigned>(d.skills.size()));
    for (const auto& s : d.skills) {
        texts(w, s.texts);
        shorts(w, s.values);
        byteList(w, s.elements);
        byteList(w, s.props);
        bytePairList(w, s.states);
    }
    w.byte(static_cast<unsigned>(d.equips.size()));
    for (const auto& e : d.equips) {
        texts(w, e.texts);
        shorts(w, e.values);
        byteList(w, e.elements);
        byteList(w, e.props);
    }
    w.byte(static_cast<unsigned>(d.goods.size()));
    for (const auto& g : d.goods) {
        texts(w, g.texts);
        shorts(w, g.values);
        byteList(w, g.props);
        bytePairList(w, g.states);
    }
    w.byte(static_cast<unsigned>(d.jobs.size()));
    for (const auto& j : d.jobs) {
        w.utf(j.name);
        shortList(w, j.list);
        shortPairList(w, j.pairs);
    }
    w.byte(static_cast<unsigned>(d.roles.size()));
    // The role's pairs, single value and 12 groups of four run on without counts; only the last
    // two lists carry one, two bytes for the pairs and one byte for the elements.
    for (const auto& r : d.roles) {
        texts(w, r.texts);
        shorts(w, r.values);
        pairs(w, r.pairs6);
        w.i16(r.dropped);
        for (const auto& q : r.quads) shorts(w, q);
        shorts(w, r.values5);
        shortPairList(w, r.pairs);
        byteList(w, r.elements);
    }
    w.byte(static_cast<unsigned>(d.dealers.size()));
    for (const auto& dl : d.dealers) {
        texts(w, dl.texts);
        shorts(w, dl.values);
        // An empty list still writes its zero count, which keeps the three lists in their
        // positions.
        for (const Shorts& list : dl.lists) shortList(w, list);
    }
    w.byte(static_cast<unsigned>(d.monsters.size()));
    // Values and pairs alternate here, so arrays of the same kind cannot be merged or moved
    // together.
    for (const auto& m : d.monsters) {
        texts(w, m.texts);
        shorts(w, m.values);
        pairs(w, m.pairs2);
        shorts(w, m.values2);
        pairs(w, m.pairs3);
        byteList(w, m.elements);
        byteList(w, m.elements2);
    }
    return w.take();
}

} // namespace TamskFormats
