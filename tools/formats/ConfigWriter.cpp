// ConfigWriter.cpp: byte layout of "0.gameres".
#include "tools/formats/ConfigWriter.h"

#include "tools/formats/ByteWriter.h"

namespace TamskFormats {

// Builds the config image front to back: scene count, offset table, six size values, sheet count,
// scene lists, class table. The offsets come first, so they are worked out before a byte is
// written.
std::vector<uint8_t> writeConfigData(const ConfigDesc& config) {
    // The count is stored in one byte, so scenes past the 255th are dropped here and in the loops
    // below.
    const size_t scenes = config.sceneAnims.size() > 255 ? 255 : config.sceneAnims.size();
    const size_t classes = config.classes.size() > 255 ? 255 : config.classes.size();

    std::vector<int32_t> offsets = config.offsets;
    if (offsets.size() != scenes + 1) {
        offsets.clear();
        // Offsets count from the file start. Two scenes give 1 + 12 + 12 + 2 = 27; lists of 3 and
        // 1 ids then put scene 1 at 35 and the classes at 39.
        int32_t at = static_cast<int32_t>(1 + 4 * (scenes + 1) + 2 * 6 + 2);
        for (size_t s = 0; s < scenes; ++s) {
            offsets.push_back(at);
            at += static_cast<int32_t>(2 + 2 * config.sceneAnims[s].size());
        }
        offsets.push_back(at);
    }

    ByteWriter out;
    out.byte(static_cast<unsigned>(scenes));
    for (int32_t o : offsets) out.i32(o);
    // The index other stands still at slot 4, so otherValues[4] lands in slot 5.
    for (int i = 0, other = 0; i < 6; ++i) out.i16(i == 4 ? config.animCount : config.otherValues[other++]);
    out.i16(config.sheetCount);
    for (size_t s = 0; s < scenes; ++s) {
        out.i16(static_cast<int>(config.sceneAnims[s].size()));
        for (int16_t id : config.sceneAnims[s]) out.i16(id);
    }
    out.byte(static_cast<unsigned>(classes));
    for (size_t k = 0; k < classes; ++k) {
        const ConfigClass& c = config.classes[k];
        out.i16(c.first);
        out.i16(c.actorType);
        out.byte(c.third);
        out.byte(c.flags);
        out.byte(c.fifth);
    }
    return out.take();
}

} // namespace TamskFormats
