// main.cpp: tamsk-content, which compiles the sources under content/ into a resource folder.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/content/Build.h"
#include "tools/content/ContactSheet.h"
#include "tools/content/PictureSeeds.h"

namespace {

// Reads the command line, runs the content build and delivers the one result the options ask for.
// The two seed modes work without a source folder and return before a build exists. Otherwise a
// single Build and its Diagnostics are shared by each later step: runStages fills them, recorded
// errors end the run, and only then may the file list, contact sheet or resource folder be
// produced. The exit status is 0 on success, 1 when the work fails and 2 when the arguments are
// unusable.
int usage() {
    std::fprintf(stderr,
                 "usage: tamsk-content --src CONTENT_DIR (--out RES_DIR | --contact-sheet FILE.png) [--quiet]\n"
                 "       tamsk-content --src CONTENT_DIR --game-files\n"
                 "       tamsk-content --picture-seeds DIR | --record-seeds DIR\n"
                 "  Compiles the human-readable sources into GameRes/, uiRes/ and music/ under RES_DIR.\n"
                 "  --contact-sheet draws every picture and UI form, each with its name, into one PNG.\n"
                 "  --game-files builds in memory and lists the files the game opens (music aside).\n"
                 "  --picture-seeds writes small PNG and JPEG pictures for the picture fuzz target,\n"
                 "  --record-seeds save records for the record fuzz target.\n"
                 "  Nothing is written when a source has a problem; every problem is listed.\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string src, out, sheet;
    bool quiet = false, listGameFiles = false;
    // The seed modes need exactly this shape; with an extra argument such as --quiet, the loop
    // below finds the option unknown and prints the usage.
    if (argc == 3 && !std::strcmp(argv[1], "--picture-seeds")) {
        std::string error;
        if (TamskContent::writePictureSeeds(argv[2], &error)) return 0;
        std::fprintf(stderr, "tamsk-content: %s\n", error.c_str());
        return 1;
    }
    if (argc == 3 && !std::strcmp(argv[1], "--record-seeds")) {
        std::string error;
        if (TamskContent::writeRecordSeeds(argv[2], &error)) return 0;
        std::fprintf(stderr, "tamsk-content: %s\n", error.c_str());
        return 1;
    }
    for (int i = 1; i < argc; ++i) {
        // An option that takes a value matches only if an argument follows, so a trailing --src
        // ends in usage(). A repeated option keeps its last value.
        if (!std::strcmp(argv[i], "--src") && i + 1 < argc) src = argv[++i];
        else if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
        else if (!std::strcmp(argv[i], "--contact-sheet") && i + 1 < argc) sheet = argv[++i];
        else if (!std::strcmp(argv[i], "--quiet")) quiet = true;
        else if (!std::strcmp(argv[i], "--game-files")) listGameFiles = true;
        else return usage();
    }
    if (src.empty() || (out.empty() && sheet.empty() && !listGameFiles)) return usage();

    TamskContent::Diagnostics diag;
    TamskContent::Build build(src, diag);
    TamskContent::runStages(build);
    // This check must stay ahead of the output steps, because it is what keeps the promise that
    // nothing is written when a source has a problem.
    if (!diag.ok()) {
        for (const auto& e : diag.errors()) std::fprintf(stderr, "tamsk-content: %s\n", e.c_str());
        std::fprintf(stderr, "tamsk-content: %zu problem%s in the sources; nothing was written\n",
                     diag.errors().size(), diag.errors().size() == 1 ? "" : "s");
        return 1;
    }
    // Listing wins over the other outputs: with --out or --contact-sheet also given, neither is
    // written.
    if (listGameFiles) {
        for (const auto& f : TamskContent::gameFiles(build)) std::printf("%s\n", f.c_str());
        return 0;
    }
    std::string error;
    if (!sheet.empty()) {
        if (!TamskContent::writeContactSheet(build, sheet, error)) {
            std::fprintf(stderr, "tamsk-content: %s\n", error.c_str());
            return 1;
        }
        if (!quiet) std::printf("tamsk-content: contact sheet in %s\n", sheet.c_str());
        // With both outputs requested the run continues, so the contact sheet is already on disk
        // if the commit below fails.
        if (out.empty()) return 0;
    }
    if (!TamskContent::commitOutputs(build, out, error)) {
        std::fprintf(stderr, "tamsk-content: %s; the resource folder was left as it was\n", error.c_str());
        return 1;
    }
    if (!quiet) {
        for (const auto& line : build.summaryLines()) std::printf("tamsk-content: %s\n", line.c_str());
        std::printf("tamsk-content: %zu files in %s\n", build.outputs().size(), out.c_str());
    }
    return 0;
}
