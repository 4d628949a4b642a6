// Source.cpp: parsing source files and the checked value reading behind every loader.
#include "tools/content/Source.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace TamskContent {

// Messages are kept in the order they are reported, and a single one is enough to make ok() false
// for the rest of the run.
void Diagnostics::error(const std::string& file, const std::string& place, const std::string& what) {
    errors_.push_back(file + ": " + place + ": " + what);
}

// Each character is translated once, so the "~" written for a slash is not escaped again: "a/b~c"
// becomes "a~1b~0c".
std::string pointerEscape(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

namespace {

// Line and column (both from 1) of a byte position in the text.
void lineColumn(const std::string& text, size_t pos, size_t& line, size_t& column) {
    line = 1;
    column = 1;
    for (size_t i = 0; i < pos && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

// The parser's own explanation without its "[json.exception...] parse error at ...:" prefix.
std::string parseReason(const std::string& what) {
    // Cuts at the first ": " only, so later colons in the explanation survive; a message without
    // one is kept whole.
    size_t colon = what.find(": ");
    std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
    return reason;
}

} // namespace

// The result is never a null pointer. After a failure `parsed` is false and `root` is still JSON
// null, so callers must test `parsed` to tell a failure from a file that contains just null.
std::unique_ptr<SourceFile> loadSource(const std::string& path, const std::string& display, Diagnostics& diag) {
    auto file = std::make_unique<SourceFile>();
    file->path = path;
    file->display = display;
    // Binary mode keeps line endings untranslated, so the parser's byte positions match the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        diag.error(display, "/", "cannot be read");
        return file;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    try {
        file->root = Json::parse(text);
        // Reached only when parse did not throw.
        file->parsed = true;
    } catch (const Json::parse_error& e) {
        size_t line = 0, column = 0;
        // The parser reports the byte after the offending character.
        lineColumn(text, e.byte > 0 ? e.byte - 1 : 0, line, column);
        diag.error(display, "line " + std::to_string(line) + ", column " + std::to_string(column),
                   parseReason(e.what()));
    }
    return file;
}

std::string Node::typeName() const {
    // No value at all is different from a JSON null, which is a present value and is named "null"
    // below.
    if (!value_) return "nothing";
    switch (value_->type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "true/false";
    case Json::value_t::number_float: return "a fractional number";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "a whole number";
    default: return "an unknown value";
    }
}

// A node without diagnostics swallows the message; field() and at() hand out such nodes once a
// problem has been dealt with.
void Node::error(const std::string& what) const {
    if (diag_) diag_->error(file_ ? file_->display : "?", place(), what);
}

bool Node::has(const std::string& key) const {
    return value_ && value_->is_object() && value_->contains(key);
}

// Reports nothing itself. The absent node keeps its diagnostics, so a caller can still report at
// the place where the value would have been. A found node points into the parsed tree, which must
// outlive it.
Node Node::optional(const std::string& key) const {
    const std::string p = pointer_ + "/" + pointerEscape(key);
    if (!value_ || !value_->is_object()) return Node(file_, nullptr, p, diag_);
    auto it = value_->find(key);
    if (it == value_->end()) return Node(file_, nullptr, p, diag_);
    return Node(file_, &*it, p, diag_);
}

Node Node::field(const std::string& key) const {
    // Silence passes down the chain: if "a" is missing, field("a").field("b") reports only "a".
    if (!value_) return Node(file_, nullptr, pointer_ + "/" + pointerEscape(key), nullptr);
    if (!value_->is_object()) {
        error("expected an object, found " + typeName());
        // Only one message for the whole object: the fields below stay silent.
        return Node(file_, nullptr, pointer_ + "/" + pointerEscape(key), nullptr);
    }
    Node n = optional(key);
    if (!n.present()) {
        // Reported at the parent's place, since the missing field has none in the file.
        error("missing field \"" + key + "\"");
        return Node(file_, nullptr, n.pointer_, nullptr);
    }
    return n;
}

void Node::allowOnly(std::initializer_list<const char*> allowed) const {
    // A wrong type is left for field() to report, which avoids a second message for the same
    // value.
    if (!value_ || !value_->is_object()) return;
    for (auto it = value_->begin(); it != value_->end(); ++it) {
        const std::string& key = it.key();
        if (!key.empty() && key[0] == '_') continue;
        bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; });
        if (!known) {
            std::string list;
            for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
            // Built with this node's diagnostics so that the message points at the unknown key
            // itself, not at the object around it.
            Node(file_, &it.value(), pointer_ + "/" + pointerEscape(key), diag_)
                .error("unknown field \"" + key + "\" (known here: " + list + ")");
        }
    }
}

size_t Node::array(size_t minCount, size_t maxCount, const std::string& what) const {
    // Returning 0 for an absent value or a wrong type lets callers loop over the result without a
    // check of their own.
    if (!value_) return 0;
    if (!value_->is_array()) {
        error("expected an array, found " + typeName());
        return 0;
    }
    size_t n = value_->size();
    if (n < minCount || n > maxCount) {
        // With equal limits of 3, two entries read "2 values, expected 3"; with limits 1 and 4,
        // five read "5 values, expected 1 to 4".
        std::string range = minCount == maxCount ? std::to_string(minCount)
                                                 : std::to_string(minCount) + " to " + std::to_string(maxCount);
        error(std::to_string(n) + " " + what + ", expected " + range);
        // Reading the entries still checks each of them; the count error alone stops the run.
    }
    return n;
}

Node Node::at(size_t i) const {
    const std::string p = pointer_ + "/" + std::to_string(i);
    // An index past the end gives a silent absent node, whose readers return their defaults.
    if (!value_ || !value_->is_array() || i >= value_->size()) return Node(file_, nullptr, p, nullptr);
    return Node(file_, &(*value_)[i], p, diag_);
}

// The result is within the limits whatever the source holds, provided minValue is not above
// maxValue and both fit an int, because the value is narrowed at the end.
int Node::integer(int64_t minValue, int64_t maxValue) const {
    // The default is the value nearest to 0 in the range: 5 for 5 to 10, -1 for -10 to -1.
    if (!value_) return static_cast<int>(std::max<int64_t>(minValue, std::min<int64_t>(0, maxValue)));
    // True for signed and unsigned numbers alike; 3.0 is parsed as a fraction and is refused.
    if (!value_->is_number_integer()) {
        error("expected a whole number, found " + typeName());
        return static_cast<int>(std::max<int64_t>(minValue, std::min<int64_t>(0, maxValue)));
    }
    int64_t v = 0;
    if (value_->is_number_unsigned()) {
        uint64_t u = value_->get<uint64_t>();
        // Values above INT64_MAX are capped, as a plain cast would turn them negative; the range
        // message then shows the capped number.
        v = u > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(u);
    } else {
        v = value_->get<int64_t>();
    }
    if (v < minValue || v > maxValue) {
        error(std::to_string(v) + " is out of range (" + std::to_string(minValue) + " to " +
              std::to_string(maxValue) + ")");
        // The nearest limit stands in for the reported value: 300 in a range of 0 to 255 gives
        // 255.
        return static_cast<int>(std::max(minValue, std::min(v, maxValue)));
    }
    return static_cast<int>(v);
}

int Node::integerOr(int64_t minValue, int64_t maxValue, int fallback) const {
    // The fallback is for an absent field only and is not range checked. A JSON null counts as
    // present and is reported as a wrong type.
    return present() ? integer(minValue, maxValue) : fallback;
}

bool Node::boolean() const {
    if (!value_) return false;
    if (!value_->is_boolean()) {
        error("expected true or false, found " + typeName());
        return false;
    }
    return value_->get<bool>();
}

bool Node::booleanOr(bool fallback) const { return present() ? boolean() : fallback; }

std::string Node::text(bool allowEmpty) const {
    if (!value_) return std::string();
    if (!value_->is_string()) {
        error("expected a string, found " + typeName());
        return std::string();
    }
    std::string s = value_->get<std::string>();
    // Both checks only report; the text is still returned unchanged. The length is in bytes, not
    // characters.
    if (!allowEmpty && s.empty()) error("must not be empty");
    // The game stores texts with a 16-bit length.
    if (s.size() > 32767) error("text of " + std::to_string(s.size()) + " bytes is longer than 32767");
    return s;
}

// An empty string in the source is accepted and kept; it does not bring in the fallback.
std::string Node::textOr(const std::string& fallback) const { return present() ? text(true) : fallback; }

std::vector<int> Node::integers(size_t minCount, size_t maxCount, int64_t minValue, int64_t maxValue) const {
    std::vector<int> out;
    size_t n = array(minCount, maxCount, "values");
    // A bad entry still adds its default, so positions match the source array. The list can be
    // shorter or longer than the limits after a count error, so its size must be checked before
    // indexing.
    for (size_t i = 0; i < n; ++i) out.push_back(at(i).integer(minValue, maxValue));
    return out;
}

} // namespace TamskContent
