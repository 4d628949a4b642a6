// plat/TextureCache.h: one texture per path; pictures decoded by their content (PNG, JPEG), never by name.
#pragma once
#include <map>
#include <set>
#include <string>

#include "plat/Texture2D.h"

namespace plat {

class TextureCache {
public:
    static TextureCache& instance();
    // The cache's references go with it; textures still held elsewhere live on.
    ~TextureCache() { removeAllTextures(); }
    // The cached texture of a resource name (looked up like FileUtils), or null when missing or
    // undecodable: logged the first time, and remembered so that later asks stay quiet. The
    // cache holds one reference.
    Texture2D* addImage(const std::string& name);
    // Decodes picture bytes into a new texture (reference count 1), or null.
    static Texture2D* decode(const unsigned char* bytes, size_t size, const std::string& nameForLog);
    // Both also forget failed names, so a picture put in place later is read again.
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    size_t size() const { return textures_.size(); }

private:
    std::map<std::string, Texture2D*> textures_;
    std::set<std::string> failed_;
};

} // namespace plat
