// MapFormat.cpp: the map file layout: header, two unused tile layers, the physics layer.
#include "tools/formats/MapFormat.h"

#include "tools/formats/ByteWriter.h"

namespace TamskFormats {

std::vector<uint8_t> writeMap(const MapDesc& map) {
    ByteWriter w;
    w.i16(map.columns);
    w.i16(map.rows);
    w.byte(static_cast<unsigned>(map.tileWidth));
    w.byte(static_cast<unsigned>(map.tileHeight));
    w.byte(static_cast<unsigned>(map.spare6));
    w.byte(static_cast<unsigned>(map.spare7));
    const size_t cells = map.columns > 0 && map.rows > 0 ? static_cast<size_t>(map.columns) * map.rows : 0;
    for (const std::vector<uint8_t>* layer : {&map.tileLayer1, &map.tileLayer2, &map.physics}) {
        for (size_t i = 0; i < cells; ++i) w.byte(i < layer->size() ? (*layer)[i] : 0);
    }
    return w.take();
}

} // namespace TamskFormats
