// TextureCache.cpp: path-keyed texture cache and picture decoding.
#include "plat/TextureCache.h"

#include <vector>

#include "plat/FileUtils.h"
#include "plat/Log.h"

namespace plat {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    std::vector<unsigned char> bytes;
    if (!FileUtils::instance().readFile(name, bytes)) {
        log("[texture] missing picture %s", name.c_str());
        return nullptr;
    }
    Texture2D* tex = decode(bytes.data(), bytes.size(), name);
    if (tex) textures_[name] = tex;
    return tex;
}

Texture2D* TextureCache::decode(const unsigned char*, size_t, const std::string& nameForLog) {
    // Decoders arrive with the renderer work; until then every picture is unsupported.
    log("[texture] unsupported picture format %s", nameForLog.c_str());
    return nullptr;
}

void TextureCache::removeTextureForKey(const std::string& name) {
    auto it = textures_.find(name);
    if (it == textures_.end()) return;
    it->second->release();
    textures_.erase(it);
}

void TextureCache::removeAllTextures() {
    for (auto& entry : textures_) entry.second->release();
    textures_.clear();
}

} // namespace plat
