// ScriptFormat.h: writes a level's dialogue file (".gametxt2"), statement file (".gametxt1")
// and the shared choice file ("7.gameres").
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace TamskFormats {

// One group: all first texts are written before all second texts. Each first text is stored
// with its length and two trailing zero bytes, each second text with one; a group with fewer
// second texts than first texts gets empty ones.
struct DialogueGroupDesc {
    std::vector<std::string> firstTexts;
    std::vector<std::string> secondTexts;
};
std::vector<uint8_t> writeDialogue(const std::vector<DialogueGroupDesc>& groups);

struct StatementDesc {
    std::vector<int16_t> words;
    std::string text;
};
std::vector<uint8_t> writeStatements(const std::vector<StatementDesc>& statements);

struct ChoiceOptionDesc {
    std::vector<int16_t> words;
    std::string text;
};
struct ChoiceDesc {
    std::vector<int16_t> words;
    std::string title;
    std::vector<ChoiceOptionDesc> options;
};
// The offset table holds each choice's start counted from the end of the table, then the end.
std::vector<uint8_t> writeChoices(const std::vector<ChoiceDesc>& choices);

} // namespace TamskFormats
