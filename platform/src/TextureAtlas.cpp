// TextureAtlas.cpp: quad storage and one draw call per batch.
#include "plat/TextureAtlas.h"

#include "plat/Renderer.h"

namespace plat {

// Collects quads that share one texture and hands them to the current renderer in a single call.
// The atlas retains the texture when created and releases it when destroyed, so the texture
// outlives the quads drawn with it.
TextureAtlas* TextureAtlas::createWithTexture(Texture2D* texture, int capacity) {
    if (!texture) return nullptr;
    TextureAtlas* atlas = new TextureAtlas();
    atlas->texture_ = texture;
    texture->retain();
    atlas->quads_.reserve(capacity > 0 ? static_cast<size_t>(capacity) : 1);
    return atlas;
}

TextureAtlas::~TextureAtlas() {
    if (texture_) texture_->release();
}

bool TextureAtlas::resizeCapacity(int capacity) {
    if (capacity < getTotalQuads()) return false;
    quads_.reserve(static_cast<size_t>(capacity));
    return true;
}

void TextureAtlas::updateQuad(const Quad& quad, int index) {
    // Quads are added without gaps: with 3 held, index 3 appends and 4 is ignored.
    if (index < 0 || index > getTotalQuads()) return;
    if (index == getTotalQuads()) {
        quads_.push_back(quad);
    } else {
        quads_[static_cast<size_t>(index)] = quad;
    }
}

void TextureAtlas::drawQuads() const {
    if (quads_.empty()) return;
    Renderer::current()->drawQuads(texture_, quads_.data(), getTotalQuads());
}

} // namespace plat
