// plat/TextureCache.h: one texture per path while it is used; pictures decoded by their content
// (PNG, JPEG), never by name, on the frame thread or ahead of need on a decoder thread (or, where
// there are no threads, in the frame thread's idle time).
// The decoder thread only turns file bytes into pixels; the frame thread makes every texture,
// writes every log line and decides what is kept, so what the game sees never depends on timing.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "plat/Texture2D.h"

namespace plat {

class TextureCache {
public:
    static TextureCache& instance();
    // The cache's references go with it; textures still held elsewhere live on.
    ~TextureCache();
    // The cached texture of a resource name (looked up like FileUtils), or null when missing or
    // undecodable: logged the first time, and remembered so that later asks stay quiet. The
    // cache holds one reference. A picture prefetched is taken as decoded, waited for while the
    // decoder is on it, or decoded here when it has not started: the result is the same.
    Texture2D* addImage(const std::string& name);
    // Decodes picture bytes into a new texture (reference count 1), or null.
    static Texture2D* decode(const unsigned char* bytes, size_t size, const std::string& nameForLog);

    // Reads the picture's file now and has the decoder thread decode it, for an addImage to come
    // (without a thread, it waits for decodeNextPrefetched).
    // Does nothing for a name cached, failed before, already prefetched or without a file (the
    // addImage that needs it reports it). Nothing is logged and nothing cached by it.
    void prefetch(const std::string& name);
    // Where no decoder thread is (the web build), prefetched pictures wait for this: it decodes
    // the oldest one now, for the host to call in the idle time between frames. False when none
    // waits, or a thread decodes them.
    bool decodeNextPrefetched();
    // A decoder thread or none (off: decodeNextPrefetched serves the prefetches); drops the
    // prefetches waiting. On by default but in the web build, which has no threads.
    void setDecoderThread(bool on);
    bool isPrefetched(const std::string& name) const { return jobs_.count(name) != 0; }
    bool isCached(const std::string& name) const { return textures_.count(name) != 0; }
    // Releases the textures no one but the cache holds and drops the prefetches, except those
    // named in keep.
    void removeUnusedTextures(const std::set<std::string>& keep);

    // Both also forget failed names and drop the prefetches, so a picture put in place later is
    // read again.
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    size_t size() const { return textures_.size(); }

    // Pictures addImage decoded itself although they had not been prefetched, and those it took
    // from a prefetch, since the last reset: what was not asked for ahead of time.
    struct Counts {
        int decodedOnDemand = 0;
        int takenFromPrefetch = 0;
        std::vector<std::string> onDemand; // their names, in order
    };
    const Counts& counts() const { return counts_; }
    void resetCounts() { counts_ = Counts{}; }

    struct Decoded; // pixels or the reason there are none
    struct Job;     // one prefetched picture
    class Decoder;  // the decoder thread and its queue

private:
    TextureCache();
    static Texture2D* adopt(Decoded& decoded, const std::string& name);
    void dropJob(const std::string& name);

    std::map<std::string, Texture2D*> textures_;
    std::set<std::string> failed_;
    std::map<std::string, std::shared_ptr<Job>> jobs_;
    std::unique_ptr<Decoder> decoder_;
#if defined(TAMSK_WEB)
    bool decoderThread_ = false;
#else
    bool decoderThread_ = true;
#endif
    Counts counts_;
};

} // namespace plat
