// Fuzz target: a level's three script files (dialogue ".gametxt2", statements ".gametxt1" and the
// shared choices "7.gameres") from one input, read as a level load does, then every text walked.
#include <cstdint>
#include <vector>

#include "Classes/Data/G_ScriptData.h"
#include "fuzz/FuzzFiles.h"

// Input: the three files (see tamsk_fuzz::split).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<tamsk_fuzz::Part> parts = tamsk_fuzz::split(data, size, 3);
    tamsk_fuzz::putFile("0.gametxt2", parts[0].data, parts[0].size);
    tamsk_fuzz::putFile("0.gametxt1", parts[1].data, parts[1].size);
    tamsk_fuzz::putFile("7.gameres", parts[2].data, parts[2].size);

    Tamsk::G_ScriptData script(0);
    unsigned sum = 0;
    for (const auto& g : script.getDialogueGroups()) {
        for (const auto& t : g.firstTexts)
            sum += t.empty() ? 0u : static_cast<unsigned char>(t.back());
        for (const auto& t : g.secondTexts)
            sum += t.empty() ? 0u : static_cast<unsigned char>(t.front());
    }
    for (const auto& s : script.getStatements())
        sum += s.text.size() + (s.words.empty() ? 0 : s.words.back());
    for (const auto& c : script.getChoices()) {
        sum += c.title.size();
        for (const auto& o : c.options)
            sum += o.text.size() + (o.words.empty() ? 0 : o.words.front());
    }
    for (int i = -1; i < 4; ++i)
        sum += script.getCounter(i);
    // Loading again over what is there frees and replaces it.
    script.script_load_SD();
    script.script_load_ST();
    script.script_load_Choice();
    return sum == 0xFFFFFFFFu ? -1 : 0;
}
