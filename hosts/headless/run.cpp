// run.cpp: tamsk-run: plays the library with no window: a script of touches and keys, a number of
// frames as fast as possible, PNG screenshots at chosen frames, a log of host and audio calls, a
// recording of the input delivered and a hash of the final state to compare replays by.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/common/HostArgs.h"
#include "hosts/common/PngFile.h"
#include "hosts/common/Resources.h"
#include "hosts/headless/lib/Script.h"
#include "hosts/headless/lib/TestHost.h"

namespace {

// The text is itself the format string, so a percent sign added to it has to be doubled.
void usage(std::FILE* out) {
    std::fprintf(out,
        "usage: tamsk-run [--res DIR] [--frames N] [--size WxH] [--date YYYYMMDD] [--script FILE]\n"
        "                 [--screenshot FRAME:FILE.png]... [--save DIR] [--no-music] [--no-logo]\n"
        "                 [--no-more-games] [--quiet] [--log] [--record FILE] [--hash] [--frame-times FILE]\n"
        "                 [--help] [--version]\n"
        "--res defaults to the resource folder beside the program (installed or built).\n"
        "--save DIR/ (an existing folder, or a name ending in '/') keeps the save folder between runs\n"
        "(default: a temporary one, removed afterwards); --save FILE copies the save file as the run\n"
        "left it (none: no file is written).\n"
        "--frame-times writes how long each frame took, in milliseconds, one line a frame.\n"
        "Script lines (frames count from 0; '#' starts a comment):\n"
        "  FRAME tap X Y | FRAME down ID X Y [ID X Y]... | FRAME move ID X Y [...] | FRAME up ID X Y [...]\n"
        "  FRAME cancel ID X Y [...] (a touch the system took away)\n"
        "  FRAME key back|menu | FRAME background | FRAME foreground | FRAME focus 0|1 | FRAME exit\n"
        "  FRAME size W H (the window becomes W x H pixels)\n"
        "X and Y are window pixels, origin top left.\n"
        "--record writes every input delivered, with its frame, as a script that replays it exactly\n"
        "(run it with the same --frames, --size, --date and switches).\n"
        "--hash prints a hash of the last frame's pixels, the save file and the frame count.\n"
        "Exit status: 0 done, 1 a failure (resources, files, a screenshot frame never reached),\n"
        "2 a bad command line.\n");
}

// Prints its own message for an unreadable file as well as for a bad line, so the caller just
// turns false into exit status 2.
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
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream out(to, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so an error that shows up late, such as a full disk, is still in
    // the stream's state when it is returned.
    out.close();
    return static_cast<bool>(out);
}

} // namespace

// Options, resources, save folder, script and recording file are checked in that order before the
// host exists, so a mistake there costs no frames. The hash, the save copy and the other results
// are taken before shutdown, while the host still holds its state.
int main(int argc, char** argv) {
    headless::TestHost::Options options;
    long frames = 300;
    bool music = true, logo = true, moreGames = true, quiet = false;
    bool printHash = false;
    std::string scriptPath, recordPath, savePath, timesPath;
    // Keyed by frame, so a frame has one picture: a second --screenshot for the same frame
    // replaces the first.
    std::map<int, std::string> shots;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and moves `i` past it, so the loop does not read it as an
        // option. `a` is a copy, and messages still name the right option after the move.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tamsk-run: %s needs a value\n", a.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        auto number = [&](long min, long max, long& out) {
            std::string v;
            if (!value(v)) return false;
            if (hostcommon::parseLong(v, min, max, out)) return true;
            std::fprintf(stderr, "tamsk-run: %s takes a number from %ld to %ld, not '%s'\n", a.c_str(), min, max,
                         v.c_str());
            return false;
        };
        std::string v;
        long n = 0;
        // The comma prints the text and then returns 0. Options are handled in order, so a mistake
        // before --help is reported first.
        if (a == "--help" || a == "-h") return usage(stdout), 0;
        if (a == "--version") {
            std::printf("%s\n", hostcommon::versionLine("tamsk-run", tamsk_abi_version()).c_str());
            return 0;
        }
        if (a == "--res") {
            if (!value(options.resourceDir)) return 2;
        } else if (a == "--save") {
            // A folder to keep, or a file to copy the record to.
            if (!value(v)) return 2;
            std::error_code ec;
            // "out/" is a folder even if it does not exist yet, "out" is one if it exists as a
            // folder, and otherwise it names the file to copy to. The error code keeps
            // is_directory from throwing.
            if (v.back() == '/' || std::filesystem::is_directory(v, ec)) options.saveDir = v;
            else savePath = v;
        } else if (a == "--frame-times") {
            if (!value(timesPath)) return 2;
        } else if (a == "--frames") {
            // The upper limit fits an int, which the frame loop and the screenshot keys rely on.
            if (!number(0, 100000000, frames)) return 2;
        } else if (a == "--size") {
            if (!value(v)) return 2;
            if (!hostcommon::parseSize(v, 16, 16384, options.width, options.height)) {
                std::fprintf(stderr, "tamsk-run: --size takes WIDTHxHEIGHT (16 to 16384), not '%s'\n", v.c_str());
                return 2;
            }
        } else if (a == "--date") {
            if (!number(19000101, 29991231, n)) return 2;
            options.date = static_cast<int>(n);
        } else if (a == "--script") {
            if (!value(scriptPath)) return 2;
        } else if (a == "--record") {
            if (!value(recordPath)) return 2;
        } else if (a == "--hash") {
            printHash = true;
        } else if (a == "--screenshot") {
            if (!value(v)) return 2;
            // The first colon splits the value, so a file name may contain more of them:
            // "120:a:b.png" saves frame 120 as "a:b.png". Something has to follow the colon.
            const size_t colon = v.find(':');
            long frame = 0;
            if (colon == std::string::npos || colon + 1 >= v.size() ||
                !hostcommon::parseLong(v.substr(0, colon), 0, 100000000, frame)) {
                std::fprintf(stderr, "tamsk-run: --screenshot takes FRAME:FILE.png, not '%s'\n", v.c_str());
                return 2;
            }
            shots[static_cast<int>(frame)] = v.substr(colon + 1);
        } else if (a == "--no-music") {
            music = false;
        } else if (a == "--no-logo") {
            logo = false;
        } else if (a == "--no-more-games") {
            moreGames = false;
        } else if (a == "--quiet") {
            quiet = true;
        } else if (a == "--log") {
            options.echoLog = true;
        } else {
            std::fprintf(stderr, "tamsk-run: unknown option '%s' (tamsk-run --help lists them)\n", a.c_str());
            return 2;
        }
    }
    if (options.resourceDir.empty()) options.resourceDir = hostcommon::findResources(hostcommon::programDir());
    if (options.resourceDir.empty()) {
        std::fprintf(stderr, "tamsk-run: no resource folder beside the program; give one with --res DIR\n");
        return 1;
    }
    // A '/' is added so that file names can be appended to the folder directly.
    if (options.resourceDir.back() != '/') options.resourceDir += '/';
    const std::vector<std::string> missing = hostcommon::missingResources(options.resourceDir);
    if (!missing.empty()) {
        std::string list;
        for (const std::string& m : missing) list += (list.empty() ? "" : ", ") + m;
        std::fprintf(stderr, "tamsk-run: the resource folder %s is incomplete: missing %s\n",
                     options.resourceDir.c_str(), list.c_str());
        return 1;
    }
    if (!options.saveDir.empty()) {
        std::error_code ec;
        // The error is not looked at here; the check that follows decides, and it also covers a
        // folder that was there before.
        std::filesystem::create_directories(options.saveDir, ec);
        if (!std::filesystem::is_directory(options.saveDir, ec)) {
            std::fprintf(stderr, "tamsk-run: cannot make the save folder %s\n", options.saveDir.c_str());
            return 1;
        }
    }
    std::vector<headless::ScriptEvent> script;
    if (!scriptPath.empty() && !readScriptFile(scriptPath, script)) return 2;
    std::FILE* record = nullptr;
    if (!recordPath.empty()) {
        record = std::fopen(recordPath.c_str(), "w");
        if (!record) {
            std::fprintf(stderr, "tamsk-run: cannot write %s\n", recordPath.c_str());
            return 1;
        }
        // The header starts with '#', which scripts treat as a comment, so the recording can be
        // played back as it is while naming the switches the replay needs.
        std::fprintf(record, "# tamsk-run recording: --frames %ld --size %dx%d --date %d%s%s%s\n", frames,
                     options.width, options.height, options.date, music ? "" : " --no-music", logo ? "" : " --no-logo",
                     moreGames ? "" : " --no-more-games");
    }

    headless::TestHost host(options);
    // The switches are set before start, the same order the probe and the soak use.
    host.setAllMethods(music ? 1 : 0, logo ? 1 : 0, moreGames ? 1 : 0);
    if (host.start() != TAMSK_OK) {
        std::fprintf(stderr, "tamsk-run: the library refused to start\n");
        return 1;
    }
    // Index of the first host call not printed yet; the list keeps growing over the run.
    size_t seen = 0;
    std::vector<double> frameMs;
    // Stays TAMSK_OK when --frames is 0, so such a run ends normally with 0 frames.
    int last = TAMSK_OK;
    int status = 0;
    for (int frame = 0; frame < frames; ++frame) {
        // The whole script is searched for each frame, so its lines need not be sorted by frame.
        // Events of one frame keep their order in the script.
        std::vector<headless::ScriptEvent> now;
        for (const auto& e : script)
            if (e.frame == frame) now.push_back(e);
        for (auto& e : now) {
            // Written before the frame number is cleared on the next line. That run call covers a
            // single frame and counts from 0, so an event for frame 120 has to be handed over as
            // frame 0.
            if (record) std::fprintf(record, "%s\n", headless::formatEvent(e, frame).c_str());
            e.frame = 0;
        }
        // Just the host's run is timed; printing calls and writing pictures stay outside the
        // measurement.
        const auto began = std::chrono::steady_clock::now();
        last = host.run(1, now);
        if (!timesPath.empty())
            frameMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
        if (!quiet)
            for (; seen < host.calls().size(); ++seen) std::printf("[%d] %s\n", frame, host.calls()[seen].c_str());
        // The picture shows the frame after it ran. It comes before the check of `last`, so the
        // frame in which the game ends can still be saved.
        if (auto shot = shots.find(frame); shot != shots.end()) {
            int32_t w = 0, h = 0, stride = 0;
            const uint8_t* px = tamsk_framebuffer(&w, &h, &stride);
            if (!px) {
                std::fprintf(stderr, "tamsk-run: frame %d has no pixels to save\n", frame);
                // A frame without pixels marks the run as failed but lets it go on, while a
                // picture that cannot be written ends it at once.
                status = 1;
            } else if (!hostcommon::writePng(shot->second, w, h, px, stride)) {
                std::fprintf(stderr, "tamsk-run: cannot write %s\n", shot->second.c_str());
                host.shutdown();
                return 1;
            } else if (!quiet) {
                std::printf("[%d] screenshot %s\n", frame, shot->second.c_str());
            }
        }
        // Anything but TAMSK_OK stops the loop, not just the game's own exit.
        if (last != TAMSK_OK) break;
    }
    std::printf("tamsk-run: %d frames, %s\n", host.framesRun(), last == TAMSK_QUIT ? "the game ended" : "running");
    if (printHash) std::printf("hash %s\n", headless::hashText(headless::stateHash(host)).c_str());
    // Frames count from 0: a run of 300 frames reaches 0 to 299, so a picture asked for frame 300
    // is reported here.
    for (const auto& shot : shots)
        if (shot.first >= host.framesRun()) {
            std::fprintf(stderr, "tamsk-run: frame %d for %s was never reached (the run ended after %d frames)\n",
                         shot.first, shot.second.c_str(), host.framesRun());
            status = 1;
        }
    if (!timesPath.empty()) {
        std::ofstream times(timesPath);
        for (double ms : frameMs) times << ms << "\n";
        // One test is enough for opening and writing, since a stream that failed to open stays in
        // the failed state.
        if (!times) {
            std::fprintf(stderr, "tamsk-run: cannot write %s\n", timesPath.c_str());
            host.shutdown();
            return 1;
        }
    }
    // Copied before shutdown because the default save folder is a temporary one.
    if (!savePath.empty() && !copySave(host.writableDir() + "record.sav", savePath)) {
        std::fprintf(stderr, "tamsk-run: cannot write %s\n", savePath.c_str());
        host.shutdown();
        return 1;
    }
    // fclose writes out what is still buffered, so its result shows whether the end of the
    // recording reached the disk.
    if (record && std::fclose(record) != 0) {
        std::fprintf(stderr, "tamsk-run: cannot write %s\n", recordPath.c_str());
        host.shutdown();
        return 1;
    }
    host.shutdown();
    return status;
}
