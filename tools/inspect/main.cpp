// main.cpp: tamsk-inspect FILE..., which prints data files of the game as JSON.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plat/Log.h"
#include "tools/inspect/Inspect.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: tamsk-inspect [--tables FOLDER] [--kind KIND] FILE...\n"
                 "  Prints each data file of the game as JSON (an array when there are several).\n"
                 "  --tables FOLDER  the tables a save record was written with (weapon.bin, armour.bin,\n"
                 "                   level.bin, directly or under GameRes/)\n"
                 "  --kind KIND      read the files as KIND instead of recognising them by name\n"
                 "  Known files: %s.\n"
                 "  Exit status: 0 all read, 1 a file is damaged, unknown or unreadable, 2 usage.\n",
                 TamskInspect::kindNames().c_str());
    return 2;
}

// The stream logs every open; the inspector's output is the JSON alone.
void quietLog(void*, const char*) {}

using Json = TamskInspect::Json;

// Walker::utf hands over raw bytes, and a strict dump throws on invalid UTF-8. With replace, such
// bytes come out as the U+FFFD character instead.
std::string scalar(const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Like an indented dump, but arrays of plain values and small flat objects stay on one line:
// maps, actor records and table rows then read row by row.
void print(const Json& v, int indent, std::string& out) {
    // The pad indents the children; the closing bracket uses indent itself. The caller has already
    // written whatever precedes v on its line, so nothing is padded before the opening bracket and
    // no newline follows the closing one.
    const std::string pad(static_cast<size_t>(indent + 2), ' ');
    if (v.is_object()) {
        if (v.empty()) { out += "{}"; return; }
        // Six plain members still fit on one line; a seventh, or a single nested array or object,
        // spreads the object over several lines.
        bool small = v.size() <= 6 && std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_primitive(); });
        if (small) {
            out += "{";
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                // Wrapping the key in Json gives it the same quoting and escaping as a value.
                out += (first ? "" : ", ") + scalar(Json(it.key())) + ": " + scalar(it.value());
                first = false;
            }
            out += "}";
            return;
        }
        out += "{\n";
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) out += ",\n";
            first = false;
            out += pad + scalar(Json(it.key())) + ": ";
            print(it.value(), indent + 2, out);
        }
        out += "\n" + std::string(static_cast<size_t>(indent), ' ') + "}";
    } else if (v.is_array()) {
        // Arrays have no length limit here, unlike objects. An empty array also counts as flat and
        // prints as [].
        bool flat = std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_primitive(); });
        if (flat) {
            out += "[";
            for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + scalar(v[i]);
            out += "]";
            return;
        }
        out += "[\n";
        for (size_t i = 0; i < v.size(); ++i) {
            out += pad;
            print(v[i], indent + 2, out);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<size_t>(indent), ' ') + "]";
    } else {
        out += scalar(v);
    }
}

} // namespace

int main(int argc, char** argv) {
    TamskInspect::Options options;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        // An option given last, without its value, fails the i + 1 test, falls through to the
        // double-dash check and ends in usage().
        if (!std::strcmp(argv[i], "--tables") && i + 1 < argc) options.tablesDir = argv[++i];
        else if (!std::strcmp(argv[i], "--kind") && i + 1 < argc) options.kind = argv[++i];
        else if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) return usage();
        else if (argv[i][0] == '-' && argv[i][1] == '-') return usage();
        else files.push_back(argv[i]);
    }
    // Reached with options alone, such as --kind followed only by its value.
    if (files.empty()) return usage();
    // Must precede the first inspectFile call, or the log lines of its opens would not be
    // silenced.
    plat::setLogSink(quietLog, nullptr);

    int status = 0;
    TamskInspect::Json all = TamskInspect::Json::array();
    // A failure does not end the loop: the value of a failed file is kept as well, so the array
    // follows the order of the command line.
    for (const auto& f : files) {
        TamskInspect::Result r = TamskInspect::inspectFile(f, options);
        if (r.status != TamskInspect::Status::Ok) {
            status = 1;
            const auto& v = r.value;
            // A failed result must hold an object, because value() throws on other JSON types; a
            // "damaged" member must be a string.
            std::string why = v.contains("damaged") ? "damaged: " + v["damaged"].get<std::string>()
                                                    : v.value("error", std::string("not readable"));
            std::fprintf(stderr, "tamsk-inspect: %s: %s\n", f.c_str(), why.c_str());
        }
        // The move empties r.value, so the message above has to be built first.
        all.push_back(std::move(r.value));
    }
    // One file prints as its bare value; two or more print as an array.
    const auto& shown = files.size() == 1 ? all[0] : all;
    std::string text;
    print(shown, 0, text);
    std::printf("%s\n", text.c_str());
    return status;
}
