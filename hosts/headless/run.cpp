// run.cpp: tamsk-run: plays the library with no window: a script of touches and keys, a number of
// frames as fast as possible, PNG screenshots at chosen frames, a log of host and audio calls, a
// recording of the input delivered and a hash of the final state to compare replays by.
#include <png.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/headless/lib/Script.h"
#include "hosts/headless/lib/TestHost.h"

namespace {

void usage() {
    std::printf(
        "usage: tamsk-run --res DIR [--frames N] [--size WxH] [--date YYYYMMDD] [--script FILE]\n"
        "                 [--screenshot FRAME:FILE.png]... [--no-music] [--no-logo] [--quiet] [--log]\n"
        "                 [--record FILE] [--hash] [--save FILE] [--frame-times FILE]\n"
        "Script lines (frames count from 0; '#' starts a comment):\n"
        "  FRAME tap X Y | FRAME down ID X Y [ID X Y]... | FRAME move ID X Y [...] | FRAME up ID X Y [...]\n"
        "  FRAME key back|menu | FRAME background | FRAME foreground | FRAME focus 0|1 | FRAME exit\n"
        "X and Y are window pixels, origin top left.\n"
        "--record writes every input delivered, with its frame, as a script that replays it exactly\n"
        "(run it with the same --frames, --size, --date and switches).\n"
        "--hash prints a hash of the last frame's pixels, the save file and the frame count.\n"
        "--save copies the save file as the run left it (none: no file is written).\n"
        "--frame-times writes how long each frame took, in milliseconds, one line a frame.\n");
}

bool writePng(const std::string& path, int w, int h, const uint8_t* rgba, int stride) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, const_cast<png_bytep>(rgba + static_cast<size_t>(y) * stride));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

bool readScriptFile(const std::string& path, std::vector<headless::ScriptEvent>& out) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "tamsk-run: cannot read script %s\n", path.c_str());
        return false;
    }
    std::string error;
    if (!headless::parseScript(in, out, &error)) {
        std::fprintf(stderr, "tamsk-run: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// The run's save file, byte for byte; a run that saved nothing leaves no copy (and no stale one).
bool copySave(const std::string& from, const std::string& to) {
    std::remove(to.c_str());
    std::ifstream in(from, std::ios::binary);
    if (!in) return true;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream out(to, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    headless::TestHost::Options options;
    int frames = 300;
    bool music = true, logo = true, quiet = false;
    bool printHash = false;
    std::string scriptPath, recordPath, savePath, timesPath;
    std::map<int, std::string> shots;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--res" && hasValue) options.resourceDir = argv[++i];
        else if (a == "--frames" && hasValue) frames = std::atoi(argv[++i]);
        else if (a == "--size" && hasValue) {
            if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2) return usage(), 2;
        } else if (a == "--date" && hasValue) options.date = std::atoi(argv[++i]);
        else if (a == "--script" && hasValue) scriptPath = argv[++i];
        else if (a == "--record" && hasValue) recordPath = argv[++i];
        else if (a == "--hash") printHash = true;
        else if (a == "--save" && hasValue) savePath = argv[++i];
        else if (a == "--frame-times" && hasValue) timesPath = argv[++i];
        else if (a == "--screenshot" && hasValue) {
            std::string v = argv[++i];
            size_t colon = v.find(':');
            if (colon == std::string::npos) return usage(), 2;
            shots[std::atoi(v.substr(0, colon).c_str())] = v.substr(colon + 1);
        } else if (a == "--no-music") music = false;
        else if (a == "--no-logo") logo = false;
        else if (a == "--quiet") quiet = true;
        else if (a == "--log") options.echoLog = true;
        else return usage(), 2;
    }
    if (options.resourceDir.empty()) {
        usage();
        return 2;
    }
    if (options.resourceDir.back() != '/') options.resourceDir += '/';
    std::vector<headless::ScriptEvent> script;
    if (!scriptPath.empty() && !readScriptFile(scriptPath, script)) return 2;
    std::FILE* record = nullptr;
    if (!recordPath.empty()) {
        record = std::fopen(recordPath.c_str(), "w");
        if (!record) {
            std::fprintf(stderr, "tamsk-run: cannot write %s\n", recordPath.c_str());
            return 1;
        }
        std::fprintf(record, "# tamsk-run recording: --frames %d --size %dx%d --date %d%s%s\n", frames,
                     options.width, options.height, options.date, music ? "" : " --no-music", logo ? "" : " --no-logo");
    }

    headless::TestHost host(options);
    host.setAllMethods(music ? 1 : 0, logo ? 1 : 0, 1);
    if (host.start() != TAMSK_OK) {
        std::fprintf(stderr, "tamsk-run: the library refused to start\n");
        return 1;
    }
    size_t seen = 0;
    std::vector<double> frameMs;
    int last = TAMSK_OK;
    for (int frame = 0; frame < frames; ++frame) {
        std::vector<headless::ScriptEvent> now;
        for (const auto& e : script)
            if (e.frame == frame) now.push_back(e);
        for (auto& e : now) {
            if (record) std::fprintf(record, "%s\n", headless::formatEvent(e, frame).c_str());
            e.frame = 0;
        }
        const auto began = std::chrono::steady_clock::now();
        last = host.run(1, now);
        if (!timesPath.empty())
            frameMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
        if (!quiet)
            for (; seen < host.calls().size(); ++seen) std::printf("[%d] %s\n", frame, host.calls()[seen].c_str());
        if (auto shot = shots.find(frame); shot != shots.end()) {
            int32_t w = 0, h = 0, stride = 0;
            const uint8_t* px = tamsk_framebuffer(&w, &h, &stride);
            if (!px) {
                std::fprintf(stderr, "tamsk-run: frame %d has no pixels to save\n", frame);
            } else if (!writePng(shot->second, w, h, px, stride)) {
                std::fprintf(stderr, "tamsk-run: cannot write %s\n", shot->second.c_str());
                return 1;
            } else if (!quiet) {
                std::printf("[%d] screenshot %s\n", frame, shot->second.c_str());
            }
        }
        if (last != TAMSK_OK) break;
    }
    std::printf("tamsk-run: %d frames, %s\n", host.framesRun(), last == TAMSK_QUIT ? "the game ended" : "running");
    if (printHash) std::printf("hash %s\n", headless::hashText(headless::stateHash(host)).c_str());
    if (!timesPath.empty()) {
        std::ofstream times(timesPath);
        for (double ms : frameMs) times << ms << "\n";
        if (!times) {
            std::fprintf(stderr, "tamsk-run: cannot write %s\n", timesPath.c_str());
            host.shutdown();
            return 1;
        }
    }
    if (!savePath.empty() && !copySave(host.writableDir() + "record.sav", savePath)) {
        std::fprintf(stderr, "tamsk-run: cannot write %s\n", savePath.c_str());
        host.shutdown();
        return 1;
    }
    if (record && std::fclose(record) != 0) {
        std::fprintf(stderr, "tamsk-run: cannot write %s\n", recordPath.c_str());
        host.shutdown();
        return 1;
    }
    host.shutdown();
    return 0;
}
