// TextureCache.cpp: path-keyed texture cache, picture decoding (libpng, libjpeg-turbo) and the
// decoder thread that decodes prefetched pictures ahead of need.
// The format is told by the first bytes only; TIFF is recognised but not decoded.
#include "plat/TextureCache.h"

#include <algorithm>
#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(TAMSK_WEB)
#include "platform/web/StbDecode.h" // the web build has no libpng or libjpeg: stb_image decodes there
#else
#include <jpeglib.h>
#include <png.h>
#endif

#include "plat/FileUtils.h"
#include "plat/Log.h"
#include "platform/src/PixelLoop.h"

namespace plat {

namespace {

// Larger pictures are refused before any pixel memory is taken: a damaged header must not
// ask for gigabytes. 8192 leaves room above the 4096 textures the game can use.
constexpr unsigned kMaxSide = 8192;
constexpr unsigned long long kMaxPixels = 4096ull * 4096ull;
constexpr unsigned long long kDeflateMaxRatio = 1032;

enum class Format { Unknown, Png, Jpeg, Tiff };

Format sniff(const unsigned char* b, size_t n) {
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (n >= 8 && std::memcmp(b, png, 8) == 0) return Format::Png;
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xD8) return Format::Jpeg;
    if (n >= 4 && ((b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0) ||
                   (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42)))
        return Format::Tiff;
    return Format::Unknown;
}

TAMSK_PIXEL_LOOP void premultiply(std::vector<uint8_t>& px) {
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        const unsigned a = px[i + 3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c) px[i + c] = static_cast<uint8_t>((px[i + c] * a + 127) / 255);
    }
}

#if !defined(TAMSK_WEB)
// ---- PNG ----

struct PngSource {
    const unsigned char* bytes;
    size_t size;
    size_t pos;
};

struct PngError {
    std::jmp_buf jump;
    char message[200];
};

void pngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > src->size - src->pos) png_error(png, "truncated data");
    std::memcpy(out, src->bytes + src->pos, length);
    src->pos += length;
}

void pngFail(png_structp png, png_const_charp message) {
    auto* err = static_cast<PngError*>(png_get_error_ptr(png));
    std::snprintf(err->message, sizeof err->message, "%s", message ? message : "error");
    std::longjmp(err->jump, 1);
}

void pngWarn(png_structp, png_const_charp) {}

// No C++ object is created between setjmp and the calls that may jump: the buffers come from the
// caller, so a jump out of libpng leaves nothing half-built behind.
bool decodePng(const unsigned char* bytes, size_t size, int& w, int& h, std::vector<uint8_t>& out,
               std::vector<png_bytep>& rows, std::string& why) {
    PngError err{};
    PngSource src{bytes, size, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, pngFail, pngWarn);
    if (!png) { why = "out of memory"; return false; }
    png_infop info = png_create_info_struct(png);
    if (!info) { png_destroy_read_struct(&png, nullptr, nullptr); why = "out of memory"; return false; }
    if (setjmp(err.jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        why = err.message;
        return false;
    }
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_read_fn(png, &src, pngRead);
    png_read_info(png, info);
    png_uint_32 pw = 0, ph = 0;
    int depth = 0, type = 0;
    png_get_IHDR(png, info, &pw, &ph, &depth, &type, nullptr, nullptr, nullptr);
    if (static_cast<unsigned long long>(pw) * ph > kMaxPixels) png_error(png, "picture too large");
    // Deflate packs at most 1032 bytes into one, so a file this short cannot hold the rows its
    // header claims: it is cut short, and is refused before the pixel memory is taken.
    const unsigned long long rawBytes =
        (static_cast<unsigned long long>(png_get_rowbytes(png, info)) + 1) * ph;
    if (static_cast<unsigned long long>(size) * kDeflateMaxRatio < rawBytes)
        png_error(png, "truncated data");
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if ((type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(pw) * 4) png_error(png, "unexpected row layout");
    out.resize(static_cast<size_t>(pw) * ph * 4);
    rows.resize(ph);
    for (png_uint_32 y = 0; y < ph; ++y) rows[y] = out.data() + static_cast<size_t>(y) * pw * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    w = static_cast<int>(pw);
    h = static_cast<int>(ph);
    return true;
}

// ---- JPEG ----

struct JpegError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX + 40];
};

void jpegFail(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Any warning (the data ending early, a damaged entropy stream) makes the picture refused, so the
// first one ends the decoding there: a damaged header claiming a large picture is not padded out
// to its full size first. Trace messages (levels 1 and up) are ignored.
void jpegWarn(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    char detail[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, detail);
    std::snprintf(err->message, sizeof err->message, "truncated or damaged data (%s)", detail);
    std::longjmp(err->jump, 1);
}

bool decodeJpeg(const unsigned char* bytes, size_t size, int& w, int& h, std::vector<uint8_t>& out,
                std::string& why) {
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = jpegFail;
    err.base.emit_message = jpegWarn;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        why = err.message;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.image_width > kMaxSide || cinfo.image_height > kMaxSide ||
        static_cast<unsigned long long>(cinfo.image_width) * cinfo.image_height > kMaxPixels) {
        std::snprintf(err.message, sizeof err.message, "picture too large (%ux%u)", cinfo.image_width,
                      cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        why = err.message;
        return false;
    }
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    const unsigned jw = cinfo.output_width, jh = cinfo.output_height;
    out.resize(static_cast<size_t>(jw) * jh * 4);
    while (cinfo.output_scanline < jh) {
        JSAMPROW row = out.data() + static_cast<size_t>(cinfo.output_scanline) * jw * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    // A missing end is a damaged file too: finishing reads up to it, and warns if it is not there.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    w = static_cast<int>(jw);
    h = static_cast<int>(jh);
    return true;
}

#endif // !TAMSK_WEB

} // namespace

// Pixels made from a picture's bytes, or why there are none; made on either thread, with no log.
struct TextureCache::Decoded {
    enum Outcome { Ok, Empty, Tiff, Unknown, Failed } outcome = Empty;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    std::string why;
    Texture2D* texture = nullptr; // the decoder's result made ready to draw: the pixels are in it

    static Decoded from(const unsigned char* bytes, size_t size) {
        Decoded d;
        if (!bytes || size == 0) return d;
        bool ok = false;
        switch (sniff(bytes, size)) {
        case Format::Png: {
            std::vector<png_bytep> rows;
            ok = decodePng(bytes, size, d.width, d.height, d.pixels, rows, d.why);
            break;
        }
        case Format::Jpeg: ok = decodeJpeg(bytes, size, d.width, d.height, d.pixels, d.why); break;
        case Format::Tiff: d.outcome = Tiff; return d;
        case Format::Unknown: d.outcome = Unknown; return d;
        }
        if (!ok) {
            d.outcome = Failed;
            d.pixels = std::vector<uint8_t>();
            return d;
        }
        premultiply(d.pixels);
        d.outcome = Ok;
        return d;
    }
};

struct TextureCache::Job {
    enum Stage { Queued, Decoding, Done, Dropped } stage = Queued;
    std::vector<unsigned char> bytes;
    Decoded result;
};

namespace {
// The decoder's work on one job: the pixels, and the texture's run tables too, so that the first
// frame drawing the picture does not work them out.
void decodeAhead(TextureCache::Job& job) {
    TextureCache::Decoded d = TextureCache::Decoded::from(job.bytes.data(), job.bytes.size());
    if (d.outcome == TextureCache::Decoded::Ok) {
        d.texture = Texture2D::createPrepared(d.width, d.height, std::move(d.pixels));
        d.pixels = std::vector<uint8_t>();
    }
    job.result = std::move(d);
}
} // namespace

// One thread, one queue, first in first out. The frame thread may take a queued job back to decode
// it itself, wait for the job being decoded, or drop jobs; the thread never touches anything else.
// Without a thread (the web build has none) the queue waits for decodeNext, called on the frame
// thread between frames.
class TextureCache::Decoder {
public:
    explicit Decoder(bool threaded) {
        if (threaded) thread_ = std::thread([this] { loop(); });
    }
    ~Decoder() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            for (const std::shared_ptr<Job>& job : queue_) job->stage = Job::Dropped;
            queue_.clear();
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
        bury();
    }

    // Decodes the oldest queued job here and now; false when none waits.
    bool decodeNext() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (queue_.empty()) return false;
        decodeFront(lock);
        return true;
    }

    void add(const std::shared_ptr<Job>& job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(job);
        }
        wake_.notify_all();
    }

    // The job's pixels for the frame thread: decoded here if the thread has not started on it.
    Decoded take(const std::shared_ptr<Job>& job) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (job->stage == Job::Queued) {
            queue_.erase(std::remove(queue_.begin(), queue_.end(), job), queue_.end());
            job->stage = Job::Dropped;
            lock.unlock();
            return Decoded::from(job->bytes.data(), job->bytes.size());
        }
        done_.wait(lock, [&] { return job->stage != Job::Decoding; });
        job->stage = Job::Dropped;
        return std::move(job->result);
    }

    // Frees what the thread finished for jobs dropped meanwhile (on the frame thread).
    void bury() {
        std::vector<Texture2D*> dead;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            dead.swap(graveyard_);
        }
        for (Texture2D* t : dead) t->release();
    }

    // Forgets the job; pixels decoded for it are freed, now or once the thread finishes it.
    void drop(const std::shared_ptr<Job>& job) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (job->stage == Job::Queued) queue_.erase(std::remove(queue_.begin(), queue_.end(), job), queue_.end());
        if (job->stage == Job::Done) release(*job);
        job->stage = Job::Dropped;
    }

private:
    static void release(Job& job) {
        if (job.result.texture) job.result.texture->release();
        job.result = Decoded{};
        job.bytes = std::vector<unsigned char>();
    }

    void loop() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            decodeFront(lock);
        }
    }

    // The first queued job, decoded with the lock let go meanwhile.
    void decodeFront(std::unique_lock<std::mutex>& lock) {
        std::shared_ptr<Job> job = queue_.front();
        queue_.pop_front();
        job->stage = Job::Decoding;
        lock.unlock();
        decodeAhead(*job);
        lock.lock();
        if (job->stage == Job::Decoding) {
            job->stage = Job::Done;
        } else if (job->result.texture) {
            // Dropped while it was decoded: a texture's last release is the frame thread's.
            graveyard_.push_back(job->result.texture);
            job->result.texture = nullptr;
        }
        done_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::vector<Texture2D*> graveyard_;
    bool stop_ = false;
    std::thread thread_; // started in the body: once the rest is built
};

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    removeAllTextures();
    decoder_.reset();
}

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    if (failed_.count(name)) return nullptr;
    Texture2D* tex = nullptr;
    auto job = jobs_.find(name);
    if (job != jobs_.end()) {
        std::shared_ptr<Job> j = job->second;
        jobs_.erase(job);
        Decoded d = decoder_->take(j);
        tex = adopt(d, name);
        ++counts_.takenFromPrefetch;
    } else {
        std::vector<unsigned char> bytes;
        if (!FileUtils::instance().readFile(name, bytes)) {
            log("[texture] missing picture %s", name.c_str());
            failed_.insert(name);
            return nullptr;
        }
        Decoded d = Decoded::from(bytes.data(), bytes.size());
        tex = adopt(d, name);
        ++counts_.decodedOnDemand;
        counts_.onDemand.push_back(name);
    }
    if (tex) textures_[name] = tex;
    else failed_.insert(name);
    return tex;
}

Texture2D* TextureCache::decode(const unsigned char* bytes, size_t size, const std::string& nameForLog) {
    Decoded d = Decoded::from(bytes, size);
    return adopt(d, nameForLog);
}

Texture2D* TextureCache::adopt(Decoded& d, const std::string& name) {
    switch (d.outcome) {
    case Decoded::Ok:
        if (d.texture) {
            Texture2D* ready = d.texture;
            d.texture = nullptr;
            return ready;
        }
        break;
    case Decoded::Empty: log("[texture] empty picture %s", name.c_str()); return nullptr;
    case Decoded::Tiff:
        log("[texture] unsupported picture format (TIFF is not decoded) %s", name.c_str());
        return nullptr;
    case Decoded::Unknown: log("[texture] unsupported picture format %s", name.c_str()); return nullptr;
    case Decoded::Failed: log("[texture] cannot decode picture %s: %s", name.c_str(), d.why.c_str()); return nullptr;
    }
    auto* tex = new Texture2D();
    if (!tex->initWithPixels(d.width, d.height, std::move(d.pixels))) {
        log("[texture] cannot decode picture %s: empty picture", name.c_str());
        tex->release();
        return nullptr;
    }
    return tex;
}

void TextureCache::prefetch(const std::string& name) {
    if (decoder_) decoder_->bury();
    if (textures_.count(name) || failed_.count(name) || jobs_.count(name)) return;
    auto job = std::make_shared<Job>();
    if (!FileUtils::instance().readFile(name, job->bytes)) return;
    if (!decoder_) {
        try {
            decoder_ = std::make_unique<Decoder>(decoderThread_);
        } catch (const std::system_error&) {
            return;
        }
    }
    jobs_[name] = job;
    decoder_->add(job);
}

bool TextureCache::decodeNextPrefetched() {
    return decoder_ && !decoderThread_ && decoder_->decodeNext();
}

void TextureCache::setDecoderThread(bool on) {
    for (auto& entry : jobs_) decoder_->drop(entry.second);
    jobs_.clear();
    decoder_.reset();
    decoderThread_ = on;
}

void TextureCache::dropJob(const std::string& name) {
    auto it = jobs_.find(name);
    if (it == jobs_.end()) return;
    decoder_->drop(it->second);
    jobs_.erase(it);
}

void TextureCache::removeUnusedTextures(const std::set<std::string>& keep) {
    if (decoder_) decoder_->bury();
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1 && !keep.count(it->first)) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if (keep.count(it->first)) {
            ++it;
            continue;
        }
        decoder_->drop(it->second);
        it = jobs_.erase(it);
    }
}

void TextureCache::removeTextureForKey(const std::string& name) {
    failed_.erase(name);
    dropJob(name);
    auto it = textures_.find(name);
    if (it == textures_.end()) return;
    it->second->release();
    textures_.erase(it);
}

void TextureCache::removeAllTextures() {
    if (decoder_) decoder_->bury();
    for (auto& entry : textures_) entry.second->release();
    textures_.clear();
    failed_.clear();
    for (auto& entry : jobs_) decoder_->drop(entry.second);
    jobs_.clear();
}

} // namespace plat
