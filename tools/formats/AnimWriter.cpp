// AnimWriter.cpp: byte layout of animation records and sprite-position files.
#include "tools/formats/AnimWriter.h"

namespace TamskFormats {

// Serialises an AnimDesc into one animation record, and its full offsets into a separate position
// stream. The pack functions squeeze fields into words by masking, so an oversized value loses its
// high bits without an error. appendAnimation writes the sections in a fixed order through a
// big-endian ByteWriter by default, with counts and start tables ahead of the data they describe.
// needsSpritePositions tells a caller whether the packed offsets lose information and
// writeSpritePositions is needed too.
uint32_t packPlacement(int transform, int moduleRef, int dx, int dy) {
    // Masking a negative offset keeps its low nine bits in two's complement: transform 1, module
    // reference 2, dx -1, dy 3 gives 0x100BFE03.
    return (static_cast<uint32_t>(transform & 7) << 28) | (static_cast<uint32_t>(moduleRef & 0x3FF) << 18) |
           (static_cast<uint32_t>(dx & 0x1FF) << 9) | static_cast<uint32_t>(dy & 0x1FF);
}

// The frame takes bits 0 to 9 and the duration bits 10 to 14, leaving bit 15 clear. Frame 3 for 2
// ticks gives 3 + 2048 = 0x0803.
uint16_t packFrameWord(int frame, int duration) {
    return static_cast<uint16_t>((frame & 0x3FF) | ((duration & 0x1F) << 10));
}

// One nibble per field, the hurt id lowest: 1, 2, 3, 4 packs to 0x4321. Four zeros pack to 0, the
// value that marks an ordinary frame.
uint16_t packKeyInfo(int hurtId, int skipNum, int moveDis, int reserve) {
    return static_cast<uint16_t>((hurtId & 0xF) | ((skipNum & 0xF) << 4) | ((moveDis & 0xF) << 8) |
                                 ((reserve & 0xF) << 12));
}

void appendAnimation(ByteWriter& out, const AnimDesc& anim) {
    const size_t sheets = anim.sheetIds.size();
    out.i16(static_cast<int>(sheets));
    for (int id : anim.sheetIds) out.i16(id);
    // The loop runs over the sheet ids, so each sheet gets a count even without a list, and lists
    // beyond the last sheet are not written.
    for (size_t s = 0; s < sheets; ++s) {
        const std::vector<int16_t>* list = s < anim.sheetWordLists.size() ? &anim.sheetWordLists[s] : nullptr;
        out.i16(list ? static_cast<int>(list->size()) : 0);
        if (list)
            for (int16_t v : *list) out.i16(v);
    }
    for (size_t s = 0; s < sheets; ++s) {
        const std::vector<int16_t>* list = s < anim.sheetByteLists.size() ? &anim.sheetByteLists[s] : nullptr;
        size_t n = list ? list->size() : 0;
        // Clamping n limits the count and the loop together; 300 values become a count of 255
        // followed by 255 values, and the next section still starts where a reader expects it.
        if (n > 255) n = 255; // the count is one byte
        out.byte(static_cast<unsigned>(n));
        for (size_t i = 0; i < n; ++i) out.i16((*list)[i]);
    }

    out.i16(static_cast<int>(anim.moduleRefs.size()));
    for (const AnimModuleRef& r : anim.moduleRefs)
        out.i32((static_cast<uint32_t>(r.sheetId & 0xFFFF) << 16) | static_cast<uint32_t>(r.module & 0xFFFF));

    const size_t frames = anim.frames.size();
    out.i16(static_cast<int>(frames));
    for (const AnimFrame& f : anim.frames) {
        out.byte(static_cast<unsigned>(f.colBox & 0xFF));
        out.byte(static_cast<unsigned>(f.attBox & 0xFF));
    }
    for (const AnimFrame& f : anim.frames) out.byte(static_cast<unsigned>(f.placements.size() & 0xFF));
    // Running sum of placements: frames holding 2, 0 and 3 store starts 0, 2, 2, then the closing
    // total 5. An override replaces only the stored number, not the sum.
    int first = 0;
    for (const AnimFrame& f : anim.frames) {
        out.i16(f.firstPlacementOverride ? *f.firstPlacementOverride : first);
        first += static_cast<int>(f.placements.size());
    }
    out.i16(first);

    // The same total again, this time as the count of the placement words that follow.
    out.i16(first);
    for (const AnimFrame& f : anim.frames)
        for (const AnimPlacement& p : f.placements) out.i32(packPlacement(p.transform, p.moduleRef, p.dx, p.dy));

    const size_t actions = anim.actions.size();
    out.i16(static_cast<int>(actions));
    for (const AnimAction& a : anim.actions) out.byte(static_cast<unsigned>(a.mech & 0xFF));
    for (const AnimAction& a : anim.actions) out.byte(static_cast<unsigned>(a.entries.size() & 0xFF));
    // Starts count 16-bit words, and an entry takes two, its frame word and its info. Actions with
    // 2 and 3 entries start at 0 and 4 and close at 10; the count after that is in entries, 5.
    int words = 0;
    for (const AnimAction& a : anim.actions) {
        out.i16(a.startOverride ? *a.startOverride : words);
        words += 2 * static_cast<int>(a.entries.size());
    }
    out.i16(words);

    out.i16(words / 2);
    for (const AnimAction& a : anim.actions)
        for (const AnimSeqEntry& e : a.entries) {
            out.i16(packFrameWord(e.frame, e.duration));
            out.i16(e.info);
        }

    // Both counts come before either table, so the box tables are written back to back.
    out.i16(static_cast<int>(anim.colBoxes.size()));
    out.i16(static_cast<int>(anim.attBoxes.size()));
    for (const std::vector<AnimBox>* table : {&anim.colBoxes, &anim.attBoxes})
        for (const AnimBox& b : *table) {
            out.i16(b.left);
            out.i16(b.top);
            out.i16(b.right);
            out.i16(b.bottom);
        }

    out.i16(static_cast<int>(anim.mechs.size()));
    for (const auto& m : anim.mechs)
        for (uint8_t b : m) out.byte(b);
}

std::vector<uint8_t> writeAnimation(const AnimDesc& anim) {
    ByteWriter out;
    appendAnimation(out, anim);
    return out.take();
}

bool needsSpritePositions(const AnimDesc& anim) {
    // Nine signed bits hold -256 to 255; 256 would be stored as 0x100, the same bits as -256.
    for (const AnimFrame& f : anim.frames)
        for (const AnimPlacement& p : f.placements)
            if (p.dx < -256 || p.dx > 255 || p.dy < -256 || p.dy > 255) return true;
    return false;
}

std::vector<uint8_t> writeSpritePositions(const AnimDesc& anim) {
    std::vector<std::pair<int, int>> offsets;
    // Walks frames and placements in the order appendAnimation does, so pair n belongs to
    // placement word n.
    for (const AnimFrame& f : anim.frames)
        for (const AnimPlacement& p : f.placements) offsets.emplace_back(p.dx, p.dy);
    return writeSpritePositions(offsets);
}

std::vector<uint8_t> writeSpritePositions(const std::vector<std::pair<int, int>>& offsets) {
    // There is no count in the output: each pair is eight bytes, so pair n starts at byte 8 * n.
    ByteWriter out;
    for (const auto& o : offsets) {
        out.i32(o.first);
        out.i32(o.second);
    }
    return out.take();
}

} // namespace TamskFormats
