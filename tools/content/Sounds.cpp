// Sounds.cpp: "music/<name>.mp3" for every entry of the game's sound name table, synthesised
// from the recipes in content/sounds/*.json.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tools/content/Build.h"
#include "tools/content/SoundCodec.h"
#include "tools/content/SoundRecipe.h"

namespace TamskContent {

namespace {

// The game addresses its sounds by these names; every one must have a recipe.
const char* const SOUND_NAMES[] = {
    "bg_ui", "bg_level0", "bg_level1", "ef_hfire0", "ef_hfire1", "ef_hfire2", "ef_hfire3", "ef_hfire4",
    "ef_hhurt", "ef_hhp_low", "ef_hdown", "ef_efire0", "ef_efire1", "ef_efire2", "ef_ehurt", "ef_edie",
    "ef_button1", "ef_headshoot", "ef_combo0", "ef_combo1", "ef_combo2", "ef_combo3", "ef_combo4", "ef_combo5",
    "ef_combo6", "ef_countdown1", "ef_countdown2", "ef_countdown3", "ef_countdown4", "ef_countdown5",
    "ef_countdown6", "ef_countdown7", "ef_countdown8", "ef_countdown9", "ef_countdown10", "ef_shel0", "ef_shel1",
    "ef_shel2", "ef_gogogo", "ef_miss", "ef_bullet_no", "ef_bullet_swap", "ef_nvdie", "ef_open", "ef_repair",
    "ef_turntable", "ef_warning", "ef_victory", "ef_h1_dlg0", "ef_h1_dlg1", "ef_h1_dlg2", "ef_h1_dlg3",
    "ef_h1_dlg4", "ef_h1_dlg5", "ef_h1_dlg6", "ef_h1_succ", "ef_h1_fail", "ef_h2_dlg0", "ef_h2_dlg1",
    "ef_h2_dlg2", "ef_h2_dlg3", "ef_h2_dlg4", "ef_h2_dlg5", "ef_h2_dlg6", "ef_h2_dlg7", "ef_h2_succ",
    "ef_h2_fail", "ef_e_dlg0", "ef_e_dlg1", "ef_e_dlg2", "ef_e_dlg3",
};

// Always one decimal, so 83.26 gives "83.3 s". The size passed to snprintf makes an oversized
// value come out cut short instead of running past the buffer.
std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", s);
    return buf;
}

} // namespace

// Works in stages that share the diagnostics: gather the radio treatments, read the recipes, check
// that no name is left out, then render, encode and emit. Reading carries on past each problem, so
// one run reports the mistakes of all sound files before the ok() test stops it ahead of
// synthesis.
void buildSounds(Build& build) {
    // Used as a set: only the keys are looked up, the zeros are never read.
    std::map<std::string, int> table;
    for (const char* n : SOUND_NAMES) table.emplace(n, 0);

    // Radio treatments first: any sound file may use one that any of them defines.
    std::map<std::string, Radio> radios;
    // Remembers the defining file of each treatment, so that a second definition can name the
    // first one.
    std::map<std::string, std::string> radioWhere;
    for (const std::string& rel : build.sourcesIn("sounds", ".json")) {
        const SourceFile* file = build.source(rel);
        if (!file) continue;
        // A root that is not an object gives an absent node here and no message; the recipe pass
        // below reports it once through field().
        Node list = Node::root(*file, build.diag()).optional("radios");
        if (!list.present()) continue;
        if (!list.isObject()) {
            list.error("expected an object of radio treatments by name");
            continue;
        }
        for (auto it = list.raw()->begin(); it != list.raw()->end(); ++it) {
            if (!it.key().empty() && it.key()[0] == '_') continue;
            Node node = list.field(it.key());
            // The first definition in file order wins and a later one is only reported.
            if (radioWhere.count(it.key())) {
                node.error("the radio \"" + it.key() + "\" is already defined in " + radioWhere[it.key()]);
                continue;
            }
            // Registered even when readRadio reports problems, so a layer naming this treatment
            // still finds it.
            radioWhere[it.key()] = rel;
            radios[it.key()] = readRadio(node);
        }
    }

    std::vector<SoundRecipe> recipes;
    std::map<std::string, std::string> where; // name -> file that gave it
    for (const std::string& rel : build.sourcesIn("sounds", ".json")) {
        const SourceFile* file = build.source(rel);
        if (!file) continue;
        Node root = Node::root(*file, build.diag());
        root.allowOnly({"sounds", "radios"});
        // Required, unlike "radios": a file that holds only radio treatments still needs a
        // "sounds" object, which may be empty.
        Node sounds = root.field("sounds");
        if (!sounds.present()) continue;
        if (!sounds.isObject()) {
            sounds.error("expected an object of recipes by sound name");
            continue;
        }
        for (auto it = sounds.raw()->begin(); it != sounds.raw()->end(); ++it) {
            const std::string& name = it.key();
            if (!name.empty() && name[0] == '_') continue;
            Node node = sounds.field(name);
            if (!table.count(name)) {
                node.error("\"" + name + "\" is not a sound of the game's name table");
                continue;
            }
            if (where.count(name)) {
                node.error("\"" + name + "\" already has a recipe in " + where[name]);
                continue;
            }
            where[name] = rel;
            // The name is already in `where` at this point, so a recipe with mistakes is not
            // reported a second time as missing.
            SoundRecipe recipe = readSoundRecipe(node, name, radios);
            recipe.file = rel;
            recipes.push_back(std::move(recipe));
        }
    }
    for (const char* n : SOUND_NAMES)
        if (!where.count(n)) build.diag().error("sounds", "/", std::string("no recipe for the sound \"") + n + "\"");
    // Synthesis is the slow part of a run: a run that already failed writes nothing anyway.
    if (!build.diag().ok()) return;

    FliteSpeaker speaker;
    size_t bytes = 0, tracks = 0;
    double audio = 0;
    for (const SoundRecipe& r : recipes) {
        // Comparing error counts tells whether this one recipe failed. Testing ok() instead would
        // skip every recipe after the first failure, and their problems would go unreported.
        const size_t problems = build.diag().errors().size();
        std::vector<float> pcm = renderSound(r, speaker, build.diag());
        if (build.diag().errors().size() != problems) continue;
        std::string error;
        std::vector<uint8_t> mp3 = encodeMp3(pcm, SOUND_RATE, r.bitrate, error);
        // An empty result is the encoder's sign of failure; the reason is then in `error`.
        if (mp3.empty()) {
            build.diag().error(r.file, r.place, error);
            continue;
        }
        // The size has to be read before the emit below moves the buffer away.
        bytes += mp3.size();
        audio += r.length;
        if (r.name.compare(0, 3, "bg_") == 0) ++tracks;
        build.emit("music/" + r.name + ".mp3", std::move(mp3), r.file);
    }
    build.summary("sounds: " + countText(recipes.size(), "MP3 file") + " (" + countText(tracks, "track") + ", " +
                  seconds(audio) + " of audio), " + bytesText(bytes));
}

} // namespace TamskContent
