// Source.h: JSON source files of the content tool and the checked reading of their values.
// Every problem is reported as "file: place: what is wrong", the place being a JSON pointer,
// and reading carries on so that one run lists every mistake of a source at once.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace TamskContent {

using Json = nlohmann::json;

// Collects the problems of a whole run; nothing is written when it holds any.
class Diagnostics {
public:
    void error(const std::string& file, const std::string& place, const std::string& what);
    bool ok() const { return errors_.empty(); }
    const std::vector<std::string>& errors() const { return errors_; }

private:
    std::vector<std::string> errors_;
};

// One parsed source file; `display` is the name used in messages (relative to the sources).
struct SourceFile {
    std::string path;
    std::string display;
    Json root;
    bool parsed = false;
};

// Reads and parses a file; on a syntax error reports line and column and returns parsed = false.
std::unique_ptr<SourceFile> loadSource(const std::string& path, const std::string& display, Diagnostics& diag);

// A checked view of one JSON value: a missing field or a wrong type is reported with the
// value's place and yields a harmless default, so callers simply go on.
class Node {
public:
    Node(const SourceFile* file, const Json* value, std::string pointer, Diagnostics* diag)
        : file_(file), value_(value), pointer_(std::move(pointer)), diag_(diag) {}
    static Node root(const SourceFile& file, Diagnostics& diag) { return Node(&file, &file.root, "", &diag); }

    bool present() const { return value_ != nullptr; }
    const std::string& pointer() const { return pointer_; }
    std::string place() const { return pointer_.empty() ? "/" : pointer_; }
    const Json* raw() const { return value_; }
    // A node over another value (for example a merged copy) reported under this node's file.
    Node over(const Json* value, const std::string& pointer) const { return Node(file_, value, pointer, diag_); }

    // Objects.
    bool isObject() const { return value_ && value_->is_object(); }
    bool has(const std::string& key) const;
    Node field(const std::string& key) const;        // required: reports "missing field"
    Node optional(const std::string& key) const;     // absent: a node that is not present
    // Reports every key outside `allowed` (keys starting with '_' are comments and always allowed).
    void allowOnly(std::initializer_list<const char*> allowed) const;

    // Arrays.
    bool isArray() const { return value_ && value_->is_array(); }
    // Checks the node is an array of min..max entries; returns its size (0 when it is not one).
    size_t array(size_t minCount, size_t maxCount, const std::string& what = "entries") const;
    Node at(size_t i) const;

    // Scalars, each checked for type and range.
    int integer(int64_t minValue, int64_t maxValue) const;
    int integerOr(int64_t minValue, int64_t maxValue, int fallback) const;
    bool boolean() const;
    bool booleanOr(bool fallback) const;
    std::string text(bool allowEmpty = false) const;
    std::string textOr(const std::string& fallback) const;
    // A list of whole numbers, each in range.
    std::vector<int> integers(size_t minCount, size_t maxCount, int64_t minValue, int64_t maxValue) const;

    // Reports a problem at this node's place.
    void error(const std::string& what) const;

private:
    std::string typeName() const;

    const SourceFile* file_;
    const Json* value_;
    std::string pointer_;
    Diagnostics* diag_;
};

// Escapes a key for use in a JSON pointer.
std::string pointerEscape(const std::string& key);

} // namespace TamskContent
