// Inspect.h: recognises a data file of the game by its name and prints its values as JSON.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace TamskInspect {

using Json = nlohmann::ordered_json;

struct Options {
    // Folder holding weapon.bin, armour.bin and level.bin (or a resource folder with GameRes/);
    // a save record is only readable against the tables it was written with.
    std::string tablesDir;
    // Forces a kind instead of recognising it by name (the names of kindNames()).
    std::string kind;
    // Set by inspectFile for the layouts that read a file beside the one inspected.
    std::string currentPath;
};

enum class Status { Ok = 0, Damaged = 1, Unknown = 2, Unreadable = 3 };

struct Result {
    Status status = Status::Ok;
    Json value;
};

Result inspectFile(const std::string& path, const Options& options);

// The kinds this inspector knows, with the file names that select them.
std::string kindNames();

} // namespace TamskInspect
