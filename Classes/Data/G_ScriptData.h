// G_ScriptData.h: a level's script data: dialogue texts, statements and the shared choices.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Tamsk {

class G_File;

class G_ScriptData {
public:
    struct DialogueGroup {
        short entryCount = 0;
        // Each text keeps the trailing bytes the file carries after it (two after a first
        // text, one after a second text); its byte count is the vector's size.
        std::vector<std::vector<char>> firstTexts;
        std::vector<std::vector<char>> secondTexts;
    };
    struct Statement {
        std::vector<short> words;
        std::string text;
    };
    struct ChoiceOption {
        std::vector<short> words;
        std::string text;
    };
    struct Choice {
        std::vector<short> words;
        std::string title;
        std::vector<ChoiceOption> options;
    };

    explicit G_ScriptData(int level);
    ~G_ScriptData();
    G_ScriptData(const G_ScriptData&) = delete;
    G_ScriptData& operator=(const G_ScriptData&) = delete;

    void script_load_SD();
    void script_load_ST();
    void script_load_Choice();
    void releaseData();

    int getLevel() const { return level_; }
    const std::vector<DialogueGroup>& getDialogueGroups() const { return groups_; }
    const std::vector<Statement>& getStatements() const { return statements_; }
    const std::vector<Choice>& getChoices() const { return choices_; }
    int getCounter(int i) const { return i >= 0 && i < 3 ? counters_[i] : 0; }

private:
    // One length-prefixed text of the dialogue file, `extra` bytes longer than its length field.
    static std::vector<char> readDialogueText(G_File& file, int extra);
    static std::vector<short> readWords(G_File& file, const char* what);
    static std::string readText(G_File& file);

    int level_;
    std::vector<DialogueGroup> groups_;
    std::vector<Statement> statements_;
    std::vector<Choice> choices_;
    int counters_[3] = {0, 0, 0};
};

} // namespace Tamsk
