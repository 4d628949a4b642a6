// ContactSheet.cpp: one PNG showing every picture the build made and every UI form's blocks,
// each with its name, so a person can review all the art at a glance.
#include "tools/content/ContactSheet.h"

#include <cairo.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

namespace TamskContent {
namespace {

// Decodes the build outputs that start with a PNG or JPEG signature into cairo surfaces, adds the
// UI forms from the layout source, and draws both into a grid of eight columns. writeContactSheet
// first gathers the entries in one list, pictures before forms, because the sheet's height depends
// on their number. It then draws each cell as a thumbnail or a wireframe with a caption below,
// freeing each picture once drawn. A cell is 14 pixels wider and 38 taller than its thumbnail box,
// which leaves room for the gaps and the caption.
constexpr int kCellW = 270, kCellH = 210, kThumbW = 256, kThumbH = 172, kColumns = 8;

// A read position over a vector it does not own; the vector must stay alive until the decode is
// over.
struct ByteReader {
    const std::vector<uint8_t>* bytes;
    size_t at;
};

// Cairo's stream callback has no way to report a short count, so it must deliver exactly the
// length asked for or return an error.
cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<ByteReader*>(closure);
    // Tested before the copy, so a truncated picture ends in an error and not in a read past the
    // vector. With 10 bytes and the position at 8, a request for 4 gives 12 > 10 and fails.
    if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes->data() + r->at, length);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// The caller owns the returned surface and must destroy it; null means the bytes did not decode.
cairo_surface_t* decodePng(const std::vector<uint8_t>& bytes) {
    ByteReader r{&bytes, 0};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readBytes, &r);
    // Cairo hands back an error surface, not a null pointer, so failure shows only in the status,
    // and the error surface is destroyed like a good one.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

struct JpegError {
    // Must stay the first member: libjpeg knows only the address of mgr, and jpegErrorExit casts
    // that address back to the whole JpegError.
    jpeg_error_mgr mgr;
    std::jmp_buf back;
};

// libjpeg requires that error_exit does not return, and its default ends the process. The jump
// lands at the setjmp in decodeJpeg instead.
void jpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->back, 1); }

// The tool's own encoder made these files; a failure only leaves that thumbnail out.
cairo_surface_t* decodeJpeg(const std::vector<uint8_t>& bytes) {
    jpeg_decompress_struct info;
    JpegError err;
    cairo_surface_t* s = nullptr;
    info.err = jpeg_std_error(&err.mgr);
    // Set after jpeg_std_error, which fills in the default handlers and would overwrite this one.
    err.mgr.error_exit = jpegErrorExit;
    if (setjmp(err.back)) {
        jpeg_destroy_decompress(&info);
        if (s) cairo_surface_destroy(s);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    // The source reads straight from the vector, so bytes must outlive the decompression.
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Goes between the header, which sets the default colour space, and the start, which fixes the
    // output format. Three bytes a pixel is what the row buffer and the packing loop count on.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const int w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
    s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    unsigned char* base = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    while (info.output_scanline < info.output_height) {
        // Taken before the read, because jpeg_read_scanlines moves output_scanline on.
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
        // The stride counts bytes, so the row is found through the byte pointer before the cast to
        // 32-bit pixels.
        auto* out = reinterpret_cast<uint32_t*>(base + y * stride);
        // Packs each RGB triple into the 32-bit word cairo uses for RGB24: the bytes 10, 20, 30
        // become 0xFF0A141E.
        for (int x = 0; x < w; ++x)
            out[x] = 0xFF000000u | (uint32_t(row[x * 3]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) | row[x * 3 + 2];
    }
    // Cairo has to be told that the pixels were written behind its back, or it may use stale data.
    cairo_surface_mark_dirty(s);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return s;
}

// Both tests go by content, so the shipped endings such as ".gifppic" do not matter. The size is
// checked first, so a short file is not read past its end.
bool isPng(const std::vector<uint8_t>& b) { return b.size() > 8 && !std::memcmp(b.data(), "\x89PNG", 4); }
bool isJpeg(const std::vector<uint8_t>& b) { return b.size() > 3 && b[0] == 0xFF && b[1] == 0xD8; }

// A checkerboard under each thumbnail shows what is transparent.
void checker(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    // Cuts the last squares at the box edge: a width of 20 draws squares at 0, 8 and 16, and the
    // third would otherwise reach 24.
    cairo_clip(cr);
    for (int j = 0; j * 8 < h; ++j)
        for (int i = 0; i * 8 < w; ++i) {
            const double g = (i + j) % 2 ? 0.75 : 0.6;
            cairo_set_source_rgb(cr, g, g, g);
            cairo_rectangle(cr, x + i * 8, y + j * 8, 8, 8);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

// y is the baseline of the text, not its top, so callers pass a point below where the letters
// start.
void caption(cairo_t* cr, double x, double y, const std::string& text, double size) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.9);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

// The picture scaled to fit its thumbnail box, never enlarged past twice its size.
void thumbnail(cairo_t* cr, cairo_surface_t* pic, double x, double y) {
    const int w = cairo_image_surface_get_width(pic), h = cairo_image_surface_get_height(pic);
    // The tighter side decides: 512 x 172 gives min(0.5, 1, 2) = 0.5 and is drawn 256 x 86, while
    // 32 x 32 stops at 2 and is drawn 64 x 64.
    const double scale = std::min({double(kThumbW) / w, double(kThumbH) / h, 2.0});
    const double dw = w * scale, dh = h * scale;
    const double dx = x + (kThumbW - dw) / 2, dy = y + (kThumbH - dh) / 2;
    // Drawn before the scaling below, so its squares keep the same size under every picture.
    checker(cr, dx, dy, dw, dh);
    cairo_save(cr);
    cairo_translate(cr, dx, dy);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, pic, 0, 0);
    // The filter belongs to the current source pattern, so it can be set only after the source
    // surface.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

// A form as the 800 x 480 screen it lays out: every block's rectangle, number and look.
void formWireframe(cairo_t* cr, const nlohmann::json& form, double x, double y) {
    // min(0.32, 0.358) = 0.32, so the screen is drawn 256 x 153.6, centred with 9.2 pixels free
    // above and below.
    const double scale = std::min(kThumbW / 800.0, kThumbH / 480.0);
    cairo_save(cr);
    cairo_translate(cr, x + (kThumbW - 800 * scale) / 2, y + (kThumbH - 480 * scale) / 2);
    cairo_set_source_rgb(cr, 0.12, 0.14, 0.12);
    cairo_rectangle(cr, 0, 0, 800 * scale, 480 * scale);
    // Keeps the rectangle as the current path, so the clip can use it and blocks reaching past the
    // screen are cut off.
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    // value() returns a copy; binding it to a const reference keeps that copy alive for the loop.
    // A form without blocks gives an empty array.
    const nlohmann::json& blocks = form.value("blocks", nlohmann::json::array());
    for (size_t i = 0; i < blocks.size(); ++i) {
        const nlohmann::json& b = blocks[i];
        if (!b.is_object()) continue;
        const double l = b.value("left", 0.0) * scale, t = b.value("top", 0.0) * scale;
        const double w = b.value("width", 0.0) * scale, h = b.value("height", 0.0) * scale;
        // Blocks with an "anim" get a yellow outline and its text after their number; the others
        // are blue.
        const bool drawn = b.contains("anim");
        cairo_set_source_rgba(cr, drawn ? 0.9 : 0.5, drawn ? 0.8 : 0.7, drawn ? 0.3 : 0.9, 0.9);
        cairo_set_line_width(cr, 1);
        // Half a pixel in and one pixel less in size keeps the stroke inside the block. The lower
        // bound of 1 leaves a block of zero size visible.
        cairo_rectangle(cr, l + 0.5, t + 0.5, std::max(1.0, w - 1), std::max(1.0, h - 1));
        cairo_stroke(cr);
        // The number is the block's index in the array; entries skipped above still use up theirs.
        std::string label = std::to_string(i);
        if (drawn) label += " " + b["anim"].get<std::string>();
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 6);
        cairo_move_to(cr, l + 2, t + 7);
        cairo_show_text(cr, label.c_str());
    }
    cairo_restore(cr);
}

} // namespace

// Returns false, with error set, only when the PNG cannot be written. A picture that does not
// decode, or a layout file that cannot be opened or parsed, just leaves its cells out.
bool writeContactSheet(const Build& build, const std::string& path, std::string& error) {
    // One of the two pointers is set: picture is owned and destroyed after drawing, form points
    // into layout and is not.
    struct Entry {
        std::string name;
        cairo_surface_t* picture = nullptr;
        const nlohmann::json* form = nullptr;
    };
    std::vector<Entry> entries;
    for (const auto& [name, bytes] : build.outputs()) {
        cairo_surface_t* s = isPng(bytes) ? decodePng(bytes) : isJpeg(bytes) ? decodeJpeg(bytes) : nullptr;
        if (s) entries.push_back({name, s, nullptr});
    }
    // Declared outside the block that fills it, because the entries point at its elements until
    // drawing ends.
    nlohmann::json layout;
    if (FILE* f = std::fopen((build.sourceDir() + "/ui/layout.json").c_str(), "rb")) {
        std::string text;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
        // With exceptions off, bad JSON gives a discarded value, which is not an object and so
        // fails the test below.
        layout = nlohmann::json::parse(text, nullptr, false);
    }
    if (layout.is_object() && layout.contains("forms") && layout["forms"].is_array()) {
        const nlohmann::json& forms = layout["forms"];
        for (size_t i = 0; i < forms.size(); ++i) {
            std::string name = "form " + std::to_string(i);
            if (forms[i].contains("_comment") && forms[i]["_comment"].is_string())
                name = forms[i]["_comment"].get<std::string>();
            entries.push_back({name, nullptr, &forms[i]});
        }
    }
    // Rounds up: 17 entries give (17 + 7) / 8 = 3 rows.
    const int rows = (static_cast<int>(entries.size()) + kColumns - 1) / kColumns;
    // At least one row, so an empty build still makes a valid image; the extra 30 pixels hold the
    // heading.
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kColumns * kCellW, std::max(1, rows) * kCellH + 30);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.08, 0.09, 0.08);
    cairo_paint(cr);
    caption(cr, 8, 20, std::to_string(entries.size()) + " pictures and forms from " + build.sourceDir(), 14);
    for (size_t i = 0; i < entries.size(); ++i) {
        // Entry 10 falls in column 2 of row 1, at x = 547 and y = 244.
        const double x = static_cast<double>(i % kColumns) * kCellW + 7, y = static_cast<double>(i / kColumns) * kCellH + 34;
        std::string name = entries[i].name;
        if (entries[i].picture) {
            thumbnail(cr, entries[i].picture, x, y);
            name += "  " + std::to_string(cairo_image_surface_get_width(entries[i].picture)) + "x" +
                    std::to_string(cairo_image_surface_get_height(entries[i].picture));
            cairo_surface_destroy(entries[i].picture);
        } else {
            formWireframe(cr, *entries[i].form, x, y);
        }
        // Counted in bytes: 43 are kept and "~" makes 44. The picture size stands at the end, so
        // it is the first part lost.
        if (name.size() > 44) name = name.substr(0, 43) + "~";
        caption(cr, x, y + kThumbH + 16, name, 10.5);
    }
    cairo_destroy(cr);
    const cairo_status_t st = cairo_surface_write_to_png(sheet, path.c_str());
    cairo_surface_destroy(sheet);
    if (st != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path + ": " + cairo_status_to_string(st);
        return false;
    }
    return true;
}

} // namespace TamskContent
