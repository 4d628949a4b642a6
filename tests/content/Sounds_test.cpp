// The sounds tamsk-content synthesises: one MP3 per entry of the game's name table, each a clean
// MPEG stream that decodes to its recipe's length at a sane level, tracks that loop without a
// click, and bad recipes stopping the tool with the file, the place and what is wrong.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "Classes/Tools/G_Music.h"
#include "tests/content/ContentTool.h"

namespace tamsk_test {
namespace {

namespace fs = std::filesystem;

// Holds the built MP3 files against the JSON recipes they come from, then runs the content tool on
// altered sources to see what it reports. walkFrames checks a stream by its frame headers alone,
// while Mp3Decoder turns it into samples from which length, level, loop ends and frequency band
// are measured. The recipes supply the expected values. Tests that change a recipe do so in a
// SourceCopy, so the real sources stay as they are. The tests on built files need the music
// directory to be there first.
std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, which walkFrames then reports as having
    // no audio frames.
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Walks the MPEG frames of a file; every byte must belong to a frame of one format.
struct FrameWalk {
    // Turns true only when the walk has reached the exact end of the data; each earlier return
    // leaves it false and fills in the problem.
    bool ok = false;
    std::string problem;
    size_t frames = 0;
    bool infoFrame = false; // the first frame carries the encoder's delay and padding
    // Taken from the first frame; a later frame with another rate ends the walk.
    int kbps = 0;
};

FrameWalk walkFrames(const std::vector<unsigned char>& b) {
    // Kilobits per second by the header's four-bit rate index. Index 0 leaves the rate open and 15
    // is not allowed; as 0 and -1 both are refused by the test for rate <= 0.
    static const int rates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, -1};
    FrameWalk w;
    size_t at = 0;
    while (at < b.size()) {
        if (b.size() - at < 4) {
            w.problem = "a cut frame header at byte " + std::to_string(at);
            return w;
        }
        // The mask leaves out the lowest bit, which only tells whether a checksum follows, so 0xFA
        // and 0xFB are both accepted.
        if (b[at] != 0xFF || (b[at + 1] & 0xFE) != 0xFA) { // sync, MPEG-1, layer III
            w.problem = "no MPEG-1 layer III frame sync at byte " + std::to_string(at);
            return w;
        }
        int rate = rates[b[at + 2] >> 4];
        int sampleRate = (b[at + 2] >> 2) & 3;
        int padding = (b[at + 2] >> 1) & 1;
        int channels = b[at + 3] >> 6;
        // In an MPEG-1 header sample rate index 0 stands for 44100 Hz and channel mode 3 for a
        // single channel.
        if (rate <= 0 || sampleRate != 0 || channels != 3) {
            w.problem = "frame at byte " + std::to_string(at) + " is not 44100 Hz mono at a fixed rate";
            return w;
        }
        if (w.frames == 0) {
            w.kbps = rate;
            // In a mono MPEG-1 frame the tag comes after the 4-byte header and 17 bytes of side
            // information, so 64 bytes are enough to find it. The minimum keeps the copy inside a
            // very short file.
            std::string head(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(std::min(b.size(), at + 64)));
            w.infoFrame = head.find("Info") != std::string::npos || head.find("Xing") != std::string::npos;
        } else if (rate != w.kbps) {
            w.problem = "the bit rate changes at byte " + std::to_string(at);
            return w;
        }
        // A frame holds 1152 samples, hence 144 bytes times the bit rate over the sample rate,
        // rounded down, plus the padding byte. At 128 kbit/s that is 417 or 418 bytes, at 96 it is
        // 313 or 314. A wrong length would make the next sync check miss.
        size_t length = static_cast<size_t>(144000 * rate / 44100 + padding);
        // Ending exactly at the last byte is fine; only a frame reaching beyond it is cut.
        if (at + length > b.size()) {
            w.problem = "the last frame is cut short";
            return w;
        }
        at += length;
        ++w.frames;
    }
    // One frame is not enough, since the first may be the information frame, which carries no
    // sound.
    w.ok = w.frames > 1;
    if (!w.ok) w.problem = "no audio frames";
    return w;
}

// libmpg123 comes with the desktop host's SDL mixer; the tests open it at run time so that the
// game's own build does not link it.
class Mp3Decoder {
public:
    // Never fails loudly: without the library or one of its functions ready() stays false, and
    // callers must check it before they decode.
    Mp3Decoder() {
        lib_ = dlopen("libmpg123.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib_) return;
        init_ = reinterpret_cast<int (*)()>(dlsym(lib_, "mpg123_init"));
        new_ = reinterpret_cast<void* (*)(const char*, int*)>(dlsym(lib_, "mpg123_new"));
        delete_ = reinterpret_cast<void (*)(void*)>(dlsym(lib_, "mpg123_delete"));
        param_ = reinterpret_cast<int (*)(void*, int, long, double)>(dlsym(lib_, "mpg123_param2"));
        openFeed_ = reinterpret_cast<int (*)(void*)>(dlsym(lib_, "mpg123_open_feed"));
        decode_ = reinterpret_cast<int (*)(void*, const unsigned char*, size_t, void*, size_t, size_t*)>(
            dlsym(lib_, "mpg123_decode"));
        formatNone_ = reinterpret_cast<int (*)(void*)>(dlsym(lib_, "mpg123_format_none"));
        format_ = reinterpret_cast<int (*)(void*, long, int, int)>(dlsym(lib_, "mpg123_format"));
        // Falls back to the older function where the library does not offer mpg123_param2; both
        // are called with the same arguments.
        if (!param_) param_ = reinterpret_cast<int (*)(void*, int, long, double)>(dlsym(lib_, "mpg123_param"));
        // decode() calls these pointers without testing them, so a single missing one makes the
        // whole decoder unready.
        ready_ = init_ && new_ && delete_ && param_ && openFeed_ && decode_ && formatNone_ && format_;
        if (ready_) init_();
    }
    ~Mp3Decoder() {
        if (lib_) dlclose(lib_);
    }
    bool ready() const { return ready_; }

    // Decodes to floats with the encoder's delay and padding cut off (gapless).
    bool decode(const std::vector<unsigned char>& mp3, std::vector<float>& out) {
        // The library's header is not included, so the values of its constants are repeated here.
        const int ADD_FLAGS = 2, FLAG_GAPLESS = 0x40, FLAG_QUIET = 0x20, ENC_FLOAT_32 = 0x200;
        const int NEED_MORE = -10, NEW_FORMAT = -11, DONE = -12, OK = 0;
        int error = 0;
        void* h = new_(nullptr, &error);
        if (!h) return false;
        param_(h, ADD_FLAGS, FLAG_GAPLESS | FLAG_QUIET, 0);
        // First drops each output format the library would choose from, then allows a single one.
        // The bytes that come back are therefore mono floats at 44100 Hz and can be copied
        // straight into the vector.
        formatNone_(h);
        format_(h, 44100, 1, ENC_FLOAT_32);
        if (openFeed_(h) != OK) {
            delete_(h);
            return false;
        }
        // Room for 65536 samples, about one and a half seconds, so longer sounds take several
        // calls.
        std::vector<float> buf(1 << 16);
        size_t done = 0;
        // The whole file goes in with this call; the calls in the loop pass no input and only
        // fetch what is still waiting.
        int r = decode_(h, mp3.data(), mp3.size(), buf.data(), buf.size() * sizeof(float), &done);
        bool ok = true;
        for (;;) {
            // done counts bytes, so 4096 means 1024 samples. They are appended before the result
            // is looked at, because the call that ends the loop may deliver samples too. The
            // vector is not cleared first, so callers hand in an empty one.
            out.insert(out.end(), buf.begin(), buf.begin() + static_cast<long>(done / sizeof(float)));
            // With all input already fed, a request for more is the normal end of the stream.
            if (r == NEED_MORE || r == DONE) break;
            // A new format is only an announcement before the samples, so decoding goes on; other
            // codes are failures.
            if (r != OK && r != NEW_FORMAT) {
                ok = false;
                break;
            }
            r = decode_(h, nullptr, 0, buf.data(), buf.size() * sizeof(float), &done);
        }
        delete_(h);
        return ok;
    }

private:
    void* lib_ = nullptr;
    bool ready_ = false;
    int (*init_)() = nullptr;
    void* (*new_)(const char*, int*) = nullptr;
    void (*delete_)(void*) = nullptr;
    int (*param_)(void*, int, long, double) = nullptr;
    int (*openFeed_)(void*) = nullptr;
    int (*decode_)(void*, const unsigned char*, size_t, void*, size_t, size_t*) = nullptr;
    int (*formatNone_)(void*) = nullptr;
    int (*format_)(void*, long, int, int) = nullptr;
};

// Every recipe of the real sources by sound name.
std::map<std::string, Json> recipes() {
    // Keyed by name over all the files, so a sound can be looked up without knowing which file
    // holds it. Keys that begin with an underscore are left out and do not count as sounds.
    std::map<std::string, Json> out;
    for (const auto& entry : fs::directory_iterator(sourceDir() + "/sounds")) {
        if (entry.path().extension() != ".json") continue;
        Json j = readJson(entry.path().string());
        for (auto it = j["sounds"].begin(); it != j["sounds"].end(); ++it)
            if (it.key()[0] != '_') out[it.key()] = it.value();
    }
    return out;
}

std::string musicFile(const std::string& name) { return builtResDir() + "/music/" + name + ".mp3"; }

TEST(BuiltSounds, EveryNameOfTheGamesTableHasAnMp3AndNothingElseIsThere) {
    ASSERT_TRUE(fs::is_directory(builtResDir() + "/music")) << "build the tamsk_res target first";
    std::set<std::string> expected;
    for (int i = 0; i < Tamsk::MUSIC_NAME_COUNT; ++i) expected.insert(std::string(Tamsk::G_Music::getName(i)) + ".mp3");
    // A name listed twice in the game's table would merge in the set and show up here as a smaller
    // count.
    EXPECT_EQ(expected.size(), 71u);
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(builtResDir() + "/music")) found.insert(entry.path().filename().string());
    // Equal sets rule out both a missing file and a stray one.
    EXPECT_EQ(found, expected);
    EXPECT_EQ(recipes().size(), 71u);
}

TEST(BuiltSounds, EachIsACleanStreamThatDecodesToItsRecipeAtASaneLevel) {
    Mp3Decoder decoder;
    ASSERT_TRUE(decoder.ready()) << "libmpg123.so.0 could not be opened";
    for (const auto& [name, recipe] : recipes()) {
        SCOPED_TRACE(name);
        std::vector<unsigned char> bytes = readBytes(musicFile(name));
        FrameWalk walk = walkFrames(bytes);
        ASSERT_TRUE(walk.ok) << walk.problem;
        EXPECT_TRUE(walk.infoFrame);
        // A recipe without a bit rate gets 128 if its name begins with bg_, otherwise 96.
        EXPECT_EQ(walk.kbps, recipe.value("bitrate", name.compare(0, 3, "bg_") == 0 ? 128 : 96));

        std::vector<float> pcm;
        ASSERT_TRUE(decoder.decode(bytes, pcm));
        const double length = recipe["length"].get<double>();
        // Gapless decoding gives back the synthesised samples, one frame at most off.
        EXPECT_NEAR(pcm.size() / 44100.0, length, 1152 / 44100.0);
        ASSERT_FALSE(pcm.empty());
        // Three measures from one pass: the peak shows clipping, the mean a wave shifted off its
        // centre line, and the energy the loudness over the whole sound. The last is needed
        // because one loud click in silence would satisfy the peak alone.
        double peak = 0, sum = 0, energy = 0;
        for (float s : pcm) {
            peak = std::max(peak, static_cast<double>(std::fabs(s)));
            sum += s;
            energy += static_cast<double>(s) * s;
        }
        const double mean = sum / pcm.size(), rms = std::sqrt(energy / pcm.size());
        // Encoding can move peaks a little, so the limit is set on the decoded sound and not on
        // the recipe's own peak.
        EXPECT_LT(peak, 0.99) << "clips";
        EXPECT_GT(peak, 0.3) << "too quiet";
        EXPECT_GT(rms, 0.01) << "nearly silent";
        EXPECT_LT(std::fabs(mean), 0.01) << "DC offset";
    }
}

TEST(BuiltSounds, TracksLoopWithoutAClick) {
    Mp3Decoder decoder;
    ASSERT_TRUE(decoder.ready());
    for (const char* name : {"bg_ui", "bg_level0", "bg_level1"}) {
        SCOPED_TRACE(name);
        std::vector<float> pcm;
        ASSERT_TRUE(decoder.decode(readBytes(musicFile(name)), pcm));
        // Also keeps the index arithmetic below from going under zero, as it steps back a full
        // second from the end.
        ASSERT_GT(pcm.size(), 44100u * 10) << "a track should last a while";
        // Where the player wraps, the wave goes from the last sample to the first: both ends
        // sit near zero, so the jump is inaudible.
        for (size_t i = 0; i < 8; ++i) {
            EXPECT_LT(std::fabs(pcm[i]), 0.02f) << "sample " << i;
            EXPECT_LT(std::fabs(pcm[pcm.size() - 1 - i]), 0.02f) << "sample " << i << " from the end";
        }
        // Both ends can be within 0.02 of zero and still lie almost 0.04 apart on opposite sides,
        // so the jump itself is limited as well.
        EXPECT_LT(std::fabs(pcm.back() - pcm.front()), 0.02f);
        // And the track does not simply fade: its last second still plays.
        double energy = 0;
        // Leaves out the final tenth of a second, where the wave may sink towards zero for the
        // loop; 39690 samples remain, the number the energy is divided by.
        for (size_t i = pcm.size() - 44100; i < pcm.size() - 4410; ++i) energy += static_cast<double>(pcm[i]) * pcm[i];
        EXPECT_GT(std::sqrt(energy / (44100 - 4410)), 0.02);
    }
}

// Reads one file of the copied sources, lets the caller change it in memory and writes it back
// whole.
void edit(const SourceCopy& s, const std::string& rel, const std::function<void(Json&)>& change) {
    Json j = s.json(rel);
    change(j);
    s.put(rel, j);
}

// Share of a signal's energy outside lowHz..highHz, from short windowed spectra.
double energyOutsideBand(const std::vector<float>& pcm, double lowHz, double highHz) {
    // About 23 milliseconds per window, which sets the bins some 43 Hz apart.
    const size_t n = 1024;
    const double PI = 3.14159265358979323846;
    double inside = 0, outside = 0;
    std::vector<double> window(n);
    // A Hann window: it fades each piece to zero at both ends, so that cutting through a tone does
    // not smear its energy over bins outside the band.
    for (size_t i = 0; i < n; ++i) window[i] = 0.5 - 0.5 * std::cos(2 * PI * i / (n - 1));
    // Windows do not overlap, and a rest shorter than one window is not measured.
    for (size_t at = 0; at + n <= pcm.size(); at += n) {
        // Starts at 1 and stops before n / 2, so the constant offset and the topmost frequency
        // count for neither side.
        for (size_t k = 1; k < n / 2; ++k) { // Goertzel per bin
            const double c = 2 * std::cos(2 * PI * k / n);
            double s1 = 0, s2 = 0;
            // Each step needs just the two values before it; after the last sample they hold all
            // that the bin's power is computed from.
            for (size_t i = 0; i < n; ++i) {
                double s0 = pcm[at + i] * window[i] + c * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
            // Bin 10 lies at about 431 Hz. A bin belongs wholly to one side, decided by this
            // centre frequency.
            const double hz = k * 44100.0 / n;
            (hz >= lowHz && hz <= highHz ? inside : outside) += power;
        }
    }
    // The small floor avoids dividing by zero; silence, or a signal shorter than one window, gives
    // 0.
    return outside / std::max(1e-12, inside + outside);
}

TEST(BuiltSounds, SpokenLinesComeOverTheRadio) {
    Mp3Decoder decoder;
    ASSERT_TRUE(decoder.ready());
    const Json radios = readJson(sourceDir() + "/sounds/voices.json")["radios"];
    size_t lines = 0;
    for (const auto& [name, recipe] : recipes()) {
        const Json& layers = recipe["layers"];
        for (const Json& layer : layers) {
            if (layer["wave"] != "speech") continue;
            SCOPED_TRACE(name);
            // Asked of each spoken layer, before mixed sounds are passed over below.
            ASSERT_TRUE(layer.contains("radio")) << "a synthetic voice heard dry";
            const Json& radio = radios[layer["radio"].get<std::string>()];
            ASSERT_TRUE(radio.is_object());
            // Where the voice is the only thing heard, little is left outside the radio's band.
            if (layers.size() > 2 || (layers.size() == 2 && layers[1] != layer)) continue;
            std::vector<float> pcm;
            ASSERT_TRUE(decoder.decode(readBytes(musicFile(name)), pcm));
            // In a sound of two layers the spoken one is the second, so what plays before its
            // start is skipped: a start of 0.5 leaves out 22050 samples.
            const size_t from = static_cast<size_t>(layer.value("start", 0.0) * 44100);
            ASSERT_LT(from, pcm.size());
            std::vector<float> heard(pcm.begin() + static_cast<long>(from), pcm.end());
            // The band is widened before measuring, so energy just past its edges is not held
            // against the sound: a bottom of 350 Hz becomes 210 Hz.
            EXPECT_LT(energyOutsideBand(heard, radio["low"].get<double>() * 0.6, radio["high"].get<double>() * 1.6), 0.1);
            ++lines;
        }
    }
    // Sounds with other layers in the mix are not measured, so this makes sure that enough lines
    // really were.
    EXPECT_GE(lines, 40u);
}

// The spoken layer is the squelch, the voice and the squelch again: the tool's own measure of
// the layer grows by the radio's ends and nothing else.
TEST(SoundRadio, PutsASquelchBeforeAndAfterTheVoice) {
    // Gets a length out of the tool by provoking its error: the sound is made too short for its
    // speech, and the refusal states how long the speech lasts.
    auto spokenLength = [](const std::string& radio) {
        SourceCopy copy;
        edit(copy, "sounds/voices.json", [&](Json& j) {
            j["sounds"]["ef_h1_dlg0"]["length"] = 0.05;
            j["sounds"]["ef_h1_dlg0"]["layers"][0]["radio"] = radio;
        });
        RunResult r = runContent(copy.src(), copy.out());
        const std::string mark = "/sounds/ef_h1_dlg0/layers/0: the speech lasts ";
        size_t at = r.output.find(mark);
        EXPECT_NE(at, std::string::npos) << r.output;
        // std::stod stops at the first character that is not part of the number, so the rest of
        // the message does no harm. A missing message has already failed the test above, and 0
        // merely lets it finish.
        return at == std::string::npos ? 0.0 : std::stod(r.output.substr(at + mark.size()));
    };
    const Json field = readJson(sourceDir() + "/sounds/voices.json")["radios"]["field"];
    const Json cry = readJson(sourceDir() + "/sounds/voices.json")["radios"]["cry"];
    ASSERT_GT(field["squelch"].get<double>(), 0);
    // Both runs speak the same line, so the voice cancels out and only the ends differ. If one
    // radio opened and closed in 0.25 seconds together and the other in 0.05, the lengths would
    // have to differ by 0.2.
    const double ends = field["open"].get<double>() + field["close"].get<double>() - cry["open"].get<double>() -
                        cry["close"].get<double>();
    // The difference has to be far larger than the tolerance below, or two equal lengths could
    // pass.
    ASSERT_GT(ends, 0.05);
    EXPECT_NEAR(spokenLength("field") - spokenLength("cry"), ends, 0.0015);
}

TEST(SoundFrames, TheWalkerRefusesBrokenStreams) {
    std::vector<unsigned char> good = readBytes(musicFile("ef_button1"));
    ASSERT_TRUE(walkFrames(good).ok);
    // Ten bytes are less than a frame, so the headers all stay valid and only the last frame's
    // length gives the cut away.
    std::vector<unsigned char> cut(good.begin(), good.end() - 10);
    EXPECT_FALSE(walkFrames(cut).ok);
    std::vector<unsigned char> noSync = good;
    // Spoils the very first sync byte, so the walk ends before it has counted a frame.
    noSync[0] = 0;
    EXPECT_FALSE(walkFrames(noSync).ok);
}

TEST(SoundFrames, TheInspectorWalksTheFramesAndNamesACutStream) {
    TempDir dir;
    std::vector<unsigned char> bytes = readBytes(musicFile("ef_victory"));
    const std::string whole = dir.write("whole/ef_victory.mp3", bytes);
    // At 96 kbit/s a frame has 313 or 314 bytes, so taking off 100 cuts into the last one and
    // leaves those before it whole.
    bytes.resize(bytes.size() - 100);
    const std::string cut = dir.write("cut/ef_victory.mp3", bytes);
    Json got;
    ASSERT_EQ(runInspect({whole}, got).status, 0) << got.dump();
    EXPECT_EQ(got["kbps"], 96);
    EXPECT_EQ(got["channels"], 1);
    EXPECT_EQ(got["infoFrame"], true);
    // Whole frames, the encoder's delay and padding included.
    EXPECT_NEAR(got["seconds"].get<double>(), 2.6, 0.1);
    // A damaged stream is told by the exit status as well as by the reason in the report.
    ASSERT_EQ(runInspect({cut}, got).status, 1) << got.dump();
    // The empty default turns a report without this field into a failed comparison instead of an
    // exception.
    EXPECT_NE(got.value("damaged", "").find("is cut short"), std::string::npos) << got.dump();
}

// One way to spoil the sources and the answer expected from the tool. The change should break a
// single rule, so that the message can come from nothing else.
struct BadRecipe {
    const char* name;
    std::function<void(const SourceCopy&)> spoil;
    const char* message; // a line the tool must print
};

// Found by GoogleTest through the type's namespace; it shows the case's name in reports where the
// raw bytes of the struct would appear otherwise.
void PrintTo(const BadRecipe& bad, std::ostream* os) { *os << bad.name; }

// Messages are looked for inside the output, so one may stop early, as the last case does before
// the measured length. They give the file, the path within its JSON and the reason.
const BadRecipe CASES[] = {
    {"misspelt wave",
     [](const SourceCopy& s) { edit(s, "sounds/weapons.json", [](Json& j) { j["sounds"]["ef_hfire0"]["layers"][0]["wave"] = "nois"; }); },
     "tamsk-content: sounds/weapons.json: /sounds/ef_hfire0/layers/0/wave: unknown wave \"nois\" (known: sine, square, "
     "saw, triangle, noise, speech)"},
    {"sound without a recipe",
     [](const SourceCopy& s) { edit(s, "sounds/weapons.json", [](Json& j) { j["sounds"].erase("ef_miss"); }); },
     "tamsk-content: sounds: /: no recipe for the sound \"ef_miss\""},
    {"name outside the table",
     [](const SourceCopy& s) {
         // The recipe itself is a valid one copied from ef_button1, which leaves the name as the
         // only thing to object to.
         edit(s, "sounds/interface.json", [](Json& j) { j["sounds"]["ef_buton1"] = j["sounds"]["ef_button1"]; });
     },
     "tamsk-content: sounds/interface.json: /sounds/ef_buton1: \"ef_buton1\" is not a sound of the game's name table"},
    {"two recipes for one sound",
     [](const SourceCopy& s) {
         // The same recipe then stands in both files. The expected message blames interface.json,
         // so hits.json has to be taken first.
         Json button = s.json("sounds/interface.json")["sounds"]["ef_button1"];
         edit(s, "sounds/hits.json", [&](Json& j) { j["sounds"]["ef_button1"] = button; });
     },
     "tamsk-content: sounds/interface.json: /sounds/ef_button1: \"ef_button1\" already has a recipe in sounds/hits.json"},
    {"not a note",
     [](const SourceCopy& s) { edit(s, "sounds/music.json", [](Json& j) { j["sounds"]["bg_ui"]["layers"][2]["notes"][1] = "A4:6 H4"; }); },
     "tamsk-content: sounds/music.json: /sounds/bg_ui/layers/2/notes/1: \"H4\" is not a note (like C4, F#3, Bb2), \"x\" or "
     "a rest (\".\", \"-\")"},
    {"peak above clipping",
     [](const SourceCopy& s) { edit(s, "sounds/interface.json", [](Json& j) { j["sounds"]["ef_open"]["peak"] = 1.5; }); },
     "tamsk-content: sounds/interface.json: /sounds/ef_open/peak: 1.5 is out of range (0.05 to 0.97)"},
    {"envelope going back in time",
     [](const SourceCopy& s) {
         // The third point goes back from 0.2 to 0.1; the path ends in 2/0, which is point 2 and
         // its first value, the time.
         edit(s, "sounds/weapons.json", [](Json& j) { j["sounds"]["ef_shel0"]["layers"][1]["envelope"] = {{0, 1}, {0.2, 0.5}, {0.1, 0}}; });
     },
     "tamsk-content: sounds/weapons.json: /sounds/ef_shel0/layers/1/envelope/2/0: time 0.1 comes before the previous "
     "point's 0.2"},
    {"volume as a word",
     [](const SourceCopy& s) { edit(s, "sounds/weapons.json", [](Json& j) { j["sounds"]["ef_miss"]["layers"][1]["volume"] = "loud"; }); },
     "tamsk-content: sounds/weapons.json: /sounds/ef_miss/layers/1/volume: expected a number, found a string"},
    {"no such bit rate",
     [](const SourceCopy& s) { edit(s, "sounds/interface.json", [](Json& j) { j["sounds"]["ef_repair"]["bitrate"] = 100; }); },
     "tamsk-content: sounds/interface.json: /sounds/ef_repair/bitrate: 100 kbit/s is not an MP3 bit rate (32, 40, 48, 56, 64, "
     "80, 96, 112, 128, 160, 192, 224, 256 or 320)"},
    {"a tone without a pitch",
     [](const SourceCopy& s) { edit(s, "sounds/hits.json", [](Json& j) { j["sounds"]["ef_hhp_low"]["layers"][0].erase("pitch"); }); },
     "tamsk-content: sounds/hits.json: /sounds/ef_hhp_low/layers/0: missing field \"pitch\""},
    {"unknown field",
     [](const SourceCopy& s) { edit(s, "sounds/hits.json", [](Json& j) { j["sounds"]["ef_hdown"]["lenght"] = 1; }); },
     "tamsk-content: sounds/hits.json: /sounds/ef_hdown/lenght: unknown field \"lenght\" (known here: length, loop, peak, "
     "bitrate, seed, layers)"},
    {"silence",
     [](const SourceCopy& s) {
         edit(s, "sounds/interface.json", [](Json& j) {
             // All layers are muted, since a single one left audible would still make a sound.
             for (auto& l : j["sounds"]["ef_button1"]["layers"]) l["volume"] = 0;
         });
     },
     "tamsk-content: sounds/interface.json: /sounds/ef_button1: the recipe makes only silence"},
    {"unknown voice",
     [](const SourceCopy& s) { edit(s, "sounds/voices.json", [](Json& j) { j["sounds"]["ef_gogogo"]["layers"][0]["voice"] = "en+f3"; }); },
     "tamsk-content: sounds/voices.json: /sounds/ef_gogogo/layers/0/voice: unknown voice \"en+f3\" (known: slt, rms, awb)"},
    {"unknown radio",
     [](const SourceCopy& s) { edit(s, "sounds/voices.json", [](Json& j) { j["sounds"]["ef_e_dlg0"]["layers"][0]["radio"] = "walkie"; }); },
     "tamsk-content: sounds/voices.json: /sounds/ef_e_dlg0/layers/0/radio: no radio \"walkie\" in the sounds' \"radios\" "
     "(known: command, cry, enemy, field)"},
    {"radio band upside down",
     [](const SourceCopy& s) { edit(s, "sounds/voices.json", [](Json& j) { j["radios"]["field"]["high"] = 300; }); },
     "tamsk-content: sounds/voices.json: /radios/field/high: the band's top 300 Hz is not above its bottom 350 Hz"},
    {"speed out of range",
     [](const SourceCopy& s) { edit(s, "sounds/voices.json", [](Json& j) { j["sounds"]["ef_h1_dlg0"]["layers"][0]["speed"] = 450; }); },
     "tamsk-content: sounds/voices.json: /sounds/ef_h1_dlg0/layers/0/speed: 450 is out of range (50 to 200)"},
    {"speech longer than its sound",
     [](const SourceCopy& s) { edit(s, "sounds/voices.json", [](Json& j) { j["sounds"]["ef_countdown7"]["length"] = 0.2; }); },
     "tamsk-content: sounds/voices.json: /sounds/ef_countdown7/layers/1: the speech lasts "},
};

class BadRecipes : public ::testing::TestWithParam<BadRecipe> {};

TEST_P(BadRecipes, StopTheToolWithFilePlaceAndReasonAndWriteNothing) {
    SourceCopy copy;
    GetParam().spoil(copy);
    RunResult r = runContent(copy.src(), copy.out());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(GetParam().message), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("nothing was written"), std::string::npos) << r.output;
    // Even the output directory must be absent, so the tool has to find the mistake before it
    // creates anything.
    EXPECT_FALSE(fs::exists(copy.out()));
}

INSTANTIATE_TEST_SUITE_P(Sounds, BadRecipes, ::testing::ValuesIn(CASES),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "not a note" becomes not_a_note. Names must still differ
                             // after the change. The cast matters because isalnum is undefined for
                             // negative values, which a plain char can have.
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

} // namespace
} // namespace tamsk_test
