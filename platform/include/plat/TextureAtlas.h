// plat/TextureAtlas.h: the quad batch: quads of one texture, stored by index and drawn in one call.
// Holds a reference to its texture; draws through Renderer::current().
#pragma once
#include <vector>

#include "plat/Quad.h"
#include "plat/Ref.h"
#include "plat/Texture2D.h"

namespace plat {

class TextureAtlas : public Ref {
public:
    // Null when the texture is missing.
    static TextureAtlas* createWithTexture(Texture2D* texture, int capacity);
    ~TextureAtlas() override;

    Texture2D* getTexture() const { return texture_; }
    int getCapacity() const { return static_cast<int>(quads_.capacity()); }
    int getTotalQuads() const { return static_cast<int>(quads_.size()); }
    const Quad* getQuads() const { return quads_.data(); }

    bool resizeCapacity(int capacity);
    // index may be at most the current count: an index equal to it appends (growing as needed).
    void updateQuad(const Quad& quad, int index);
    void insertQuad(const Quad& quad) { updateQuad(quad, getTotalQuads()); }
    void removeAllQuads() { quads_.clear(); }
    void drawQuads() const;

private:
    TextureAtlas() = default;
    Texture2D* texture_ = nullptr;
    std::vector<Quad> quads_;
};

} // namespace plat
