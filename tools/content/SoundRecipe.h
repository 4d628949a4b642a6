// SoundRecipe.h: the sound recipes of content/sounds (layers of oscillators, noise, speech and
// note sequences with envelopes and filters), their checked reading, and rendering to PCM.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/content/Source.h"

namespace TamskContent {

constexpr int SOUND_RATE = 44100; // every sound is mono at this rate

// A value that moves from `from` to `to` over `over` seconds (the whole instance when 0).
struct Sweep {
    double from = 0, to = 0;
    bool exponential = true;
    double over = 0;
    double at(double t, double instanceLength) const;
};

// Either points (seconds, level) joined by straight lines, the last level held, or an
// attack-decay-sustain-release shape around the instance's gate.
struct Envelope {
    bool adsr = false;
    std::vector<std::pair<double, double>> points;
    double attack = 0.002, decay = 0, sustain = 1, release = 0.01;
};

struct Filter {
    enum Type { NONE, LOWPASS, HIGHPASS, BANDPASS } type = NONE;
    Sweep cutoff;
    double q = 0.7071;
};

// The treatment that makes a voice sound like it comes over a field radio: the band of a small
// speaker, light saturation, a hiss under the voice and a squelch at each end (the click and
// noise burst of the key going down before the voice and up after it).
struct Radio {
    double low = 300, high = 3000; // Hz, the band that passes
    double drive = 1.5;            // soft clipping after the band
    double hiss = 0.02;            // noise under the whole transmission
    double squelch = 0.5;          // level of the clicks and bursts at the ends
    double open = 0.05, close = 0.1; // seconds of squelch before and after the voice
};

struct SoundNote {
    double start = 0, duration = 0; // seconds from the layer's start
    std::vector<double> freqs;      // empty: the layer's own pitch ("x" in a pattern)
};

struct SoundLayer {
    enum Wave { SINE, SQUARE, SAW, TRIANGLE, NOISE, SPEECH } wave = SINE;
    double start = 0;
    double length = -1; // -1: to the end of the sound
    double volume = 1;
    Sweep pitch;
    bool hasPitch = false; // noise only: sample-and-hold rate when given
    double pulse = 0.5;
    double vibratoRate = 0, vibratoDepth = 0; // Hz, semitones
    double drive = 0;
    Envelope envelope;
    Filter filter;
    int repeatCount = 1;
    double repeatEvery = 0;
    uint32_t seed = 1;
    std::string place; // JSON pointer of the layer, for messages
    // Speech.
    std::string text, voice = "slt";
    double speed = 100;    // percent of the voice's own pace
    double voicePitch = 0; // semitones the voice's intonation is moved, its timbre kept
    double shift = 0;      // semitones the spoken samples are resampled (pitch and pace together)
    bool radio = false;
    Radio radioSettings;
    // A note sequence played with this layer as the instrument.
    bool sequence = false;
    double gate = 1;
    std::vector<SoundNote> notes;
};

struct SoundRecipe {
    std::string name;
    std::string file, place; // where the recipe was read, for messages
    double length = 1;
    bool loop = false;
    double peak = 0.89;
    int bitrate = 96;
    std::vector<SoundLayer> layers;
};

// Reads one radio treatment of a sound file's "radios".
Radio readRadio(const Node& node);

// Reads one recipe; problems are reported on the nodes and the result is then not rendered.
// A speech layer's "radio" names one of `radios`.
SoundRecipe readSoundRecipe(const Node& node, const std::string& name, const std::map<std::string, Radio>& radios);

// Speech is made by a speaker given to the renderer (the build uses flite); it returns
// mono samples at `rate` or false with a reason.
class Speaker;

// The voices a speech layer may name (the speaker's, compiled into the tool).
const std::vector<std::string>& speechVoices();

class Speaker {
public:
    virtual ~Speaker() = default;
    virtual bool speak(const SoundLayer& layer, std::vector<float>& samples, int& rate, std::string& error) = 0;
};

// Renders a recipe to samples in -1..1 at SOUND_RATE, normalised to its peak, free of DC and
// faded at both ends. Problems found only now (speech too long, silence) go to `diag`.
std::vector<float> renderSound(const SoundRecipe& recipe, Speaker& speaker, Diagnostics& diag);

// Frequency of a note name such as "A4", "C#5", "Bb2"; false when it is not one.
bool noteFrequency(const std::string& name, double& hz);

} // namespace TamskContent
