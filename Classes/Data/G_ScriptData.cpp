// G_ScriptData.cpp: reading the dialogue file, the statement file and the choice file.
#include "Classes/Data/G_ScriptData.h"

#include <cstdio>

#include "Classes/Data/G_DataGuard.h"
#include "Classes/Tools/G_File.h"
#include "Classes/Tools/G_Log.h"

namespace Tamsk {

// Loads a level's scripts during construction: dialogue and statements from two files named after
// the level number, then choices from a file whose name does not depend on the level. The loaders
// read front to back, so the order of the read calls is the file format and must not change.
// Element counts pass through fitCount, along with the smallest byte size an element can take,
// before a list is sized. A missing file is logged and the other loaders still run.
G_ScriptData::G_ScriptData(int level) : level_(level) {
    releaseData();
    script_load_SD();
    script_load_ST();
    script_load_Choice();
}

G_ScriptData::~G_ScriptData() { releaseData(); }

void G_ScriptData::releaseData() {
    groups_.clear();
    statements_.clear();
    choices_.clear();
    counters_[0] = counters_[1] = counters_[2] = 0;
}

std::vector<char> G_ScriptData::readDialogueText(G_File& file, int extra) {
    // Summed as long long so that a length near the int limit cannot overflow when extra is added.
    // Length 10 with extra 2 asks for 12 bytes.
    const long long wanted = static_cast<long long>(file.readInt()) + extra;
    const long long left = fileBytesLeft(file);
    // The request is cut to what the file still holds before the buffer is allocated; a zero or
    // negative total gives an empty text.
    const long long take = wanted <= 0 ? 0 : (wanted < left ? wanted : left);
    std::vector<char> text(static_cast<size_t>(take));
    const int got = take > 0 ? file.readData(text.data(), static_cast<int>(take)) : -1;
    if (got != wanted) {
        G_ASSERT(false, "false");
        // Keeps just the bytes that were read: 12 wanted but 5 read leaves a vector of 5.
        text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    return text;
}

std::vector<short> G_ScriptData::readWords(G_File& file, const char* what) {
    std::vector<short> words(static_cast<size_t>(fitCount(file, file.readShort(), 2, what)));
    for (short& w : words) w = file.readShort();
    return words;
}

// The buffer from readUTF is released here with delete[], so the text is copied first; null
// becomes an empty string.
std::string G_ScriptData::readText(G_File& file) {
    char* text = file.readUTF();
    std::string s = text ? text : "";
    delete[] text;
    return s;
}

void G_ScriptData::script_load_SD() {
    char path[64];
    std::snprintf(path, sizeof path, "%s%d%s", "GameRes/", level_, ".gametxt2");
    G_File file(path, G_File::FILE_OPEN_READ);
    if (!file.getOpenSucc()) {
        G_LOG("G_ScriptData: dialogue file %s is missing", path);
        return;
    }
    // A group is at least its count; an entry at least its two length fields.
    groups_.assign(static_cast<size_t>(fitCount(file, file.readShort(), 2, "dialogue group")), {});
    for (DialogueGroup& group : groups_) {
        const int entries = fitCount(file, file.readShort(), 8, "dialogue entry");
        group.entryCount = static_cast<short>(entries);
        group.firstTexts.reserve(static_cast<size_t>(entries));
        group.secondTexts.reserve(static_cast<size_t>(entries));
        // A group's first texts all lie ahead of its second texts, so the two loops cannot be
        // merged; texts with the same i belong to one entry.
        for (int i = 0; i < entries; ++i) group.firstTexts.push_back(readDialogueText(file, 2));
        for (int i = 0; i < entries; ++i) group.secondTexts.push_back(readDialogueText(file, 1));
    }
}

void G_ScriptData::script_load_ST() {
    char path[64];
    std::snprintf(path, sizeof path, "%s%d%s", "GameRes/", level_, ".gametxt1");
    G_File file(path, G_File::FILE_OPEN_READ);
    if (!file.getOpenSucc()) {
        G_LOG("G_ScriptData: statement file %s is missing", path);
        return;
    }
    statements_.assign(static_cast<size_t>(fitCount(file, file.readShort(), 4, "statement")), {});
    for (Statement& st : statements_) {
        st.words = readWords(file, "statement word");
        st.text = readText(file);
    }
}

void G_ScriptData::script_load_Choice() {
    char path[64];
    std::snprintf(path, sizeof path, "%s%s", "GameRes/", "7.gameres");
    G_File file(path, G_File::FILE_OPEN_READ);
    if (!file.getOpenSucc()) {
        G_LOG("G_ScriptData: choice file %s is missing", path);
        return;
    }
    // A choice takes its offset and at least three 2-byte fields.
    const int count = fitCount(file, file.readShort(), 10, "choice");
    // The loop runs count + 1 times, so 3 choices mean 4 ints. Their values are dropped, but they
    // must be consumed for the stream to reach the first choice.
    for (int i = 0; i <= count; ++i) file.readInt(); // the choices are read in sequence
    choices_.assign(static_cast<size_t>(count), {});
    for (Choice& choice : choices_) {
        choice.words = readWords(file, "choice word");
        choice.title = readText(file);
        choice.options.assign(static_cast<size_t>(fitCount(file, file.readShort(), 4, "choice option")), {});
        for (ChoiceOption& option : choice.options) {
            option.words = readWords(file, "choice option word");
            option.text = readText(file);
        }
    }
}

} // namespace Tamsk
