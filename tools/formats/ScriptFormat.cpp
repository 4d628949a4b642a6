// ScriptFormat.cpp: the dialogue, statement and choice layouts.
#include "tools/formats/ScriptFormat.h"

#include "tools/formats/ByteWriter.h"

namespace TamskFormats {

namespace {
// Writes the dialogue, statement and choice files from text and 16-bit word lists. The two helpers
// hold the shared pieces: a text with a 32-bit length and trailing zeros, and a word list with a
// 16-bit count. The stored text length leaves the zeros out, so "abc" with two of them takes 4 + 3
// + 2 = 9 bytes.
void dialogueText(ByteWriter& w, const std::string& text, int trailing) {
    w.i32(static_cast<int64_t>(text.size()));
    w.data(std::vector<uint8_t>(text.begin(), text.end()));
    for (int i = 0; i < trailing; ++i) w.byte(0);
}

void words(ByteWriter& w, const std::vector<int16_t>& values) {
    w.i16(static_cast<int>(values.size()));
    for (int16_t v : values) w.i16(v);
}
} // namespace

std::vector<uint8_t> writeDialogue(const std::vector<DialogueGroupDesc>& groups) {
    ByteWriter w;
    w.i16(static_cast<int>(groups.size()));
    for (const DialogueGroupDesc& group : groups) {
        const size_t n = group.firstTexts.size();
        w.i16(static_cast<int>(n));
        for (const std::string& text : group.firstTexts) dialogueText(w, text, 2);
        // The group stores one count for both lists, so this loop follows the first texts: missing
        // second texts become empty and surplus ones are left out.
        for (size_t i = 0; i < n; ++i)
            dialogueText(w, i < group.secondTexts.size() ? group.secondTexts[i] : std::string(), 1);
    }
    return w.take();
}

std::vector<uint8_t> writeStatements(const std::vector<StatementDesc>& statements) {
    ByteWriter w;
    w.i16(static_cast<int>(statements.size()));
    for (const StatementDesc& st : statements) {
        words(w, st.words);
        w.utf(st.text);
    }
    return w.take();
}

std::vector<uint8_t> writeChoices(const std::vector<ChoiceDesc>& choices) {
    // The offset table stands before the choices, so each body is encoded first to learn its size.
    // Bodies of 20 and 30 bytes give offsets 0, 20, 50.
    std::vector<std::vector<uint8_t>> bodies;
    for (const ChoiceDesc& choice : choices) {
        ByteWriter b;
        words(b, choice.words);
        b.utf(choice.title);
        b.i16(static_cast<int>(choice.options.size()));
        for (const ChoiceOptionDesc& option : choice.options) {
            words(b, option.words);
            b.utf(option.text);
        }
        bodies.push_back(b.take());
    }
    ByteWriter w;
    w.i16(static_cast<int>(choices.size()));
    int64_t offset = 0;
    w.i32(offset);
    for (const auto& body : bodies) {
        offset += static_cast<int64_t>(body.size());
        w.i32(offset);
    }
    for (const auto& body : bodies) w.data(body);
    return w.take();
}

} // namespace TamskFormats
