// SoundRecipe.cpp: reading the sound recipes and rendering them; every random value comes from
// a seeded generator of our own, so the same recipe gives the same samples everywhere.
#include "tools/content/SoundRecipe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace TamskContent {

namespace {

constexpr double PI = 3.14159265358979323846;

std::string numberText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Called once a value has failed the number check, so numbers have no branch here: one passed in
// would come back as "null".
const char* jsonTypeName(const Json& v) {
    if (v.is_string()) return "a string";
    if (v.is_boolean()) return "true/false";
    if (v.is_array()) return "an array";
    if (v.is_object()) return "an object";
    return "null";
}

// A whole or fractional number in range; the fallback when absent (only for optional values).
double number(const Node& n, double minValue, double maxValue, double fallback) {
    const Json* v = n.raw();
    if (!v) return fallback;
    if (!v->is_number()) {
        n.error(std::string("expected a number, found ") + jsonTypeName(*v));
        return fallback;
    }
    double d = v->get<double>();
    // Written as a negated "inside" test so that a NaN, for which both comparisons are false, is
    // rejected as well.
    if (!(d >= minValue && d <= maxValue)) {
        n.error(numberText(d) + " is out of range (" + numberText(minValue) + " to " + numberText(maxValue) + ")");
        return fallback;
    }
    return d;
}

// Gives the lower limit when the value is missing or bad, so the caller goes on with a number
// inside the range and the problem stands in the reports alone.
double requiredNumber(const Node& n, double minValue, double maxValue) {
    if (!n.present()) return minValue; // field() has reported it
    return number(n, minValue, maxValue, minValue);
}

// A constant (a number) or a sweep {"from", "to", "curve", "over"}.
Sweep readSweep(const Node& n, double minValue, double maxValue) {
    Sweep s;
    // raw() is null for a missing node, so it's tested before the type. Anything that isn't an
    // object, a missing node included, takes the constant branch below.
    if (n.raw() && n.raw()->is_object()) {
        n.allowOnly({"from", "to", "curve", "over"});
        s.from = requiredNumber(n.field("from"), minValue, maxValue);
        s.to = requiredNumber(n.field("to"), minValue, maxValue);
        std::string curve = n.optional("curve").textOr("exponential");
        if (curve == "linear") s.exponential = false;
        else if (curve != "exponential") n.optional("curve").error("unknown curve \"" + curve + "\" (known: exponential, linear)");
        // Zero stands for "as long as the sounding itself": Sweep::at then uses the instance's
        // length as the span.
        s.over = number(n.optional("over"), 0, 600, 0);
    } else {
        // Equal ends make Sweep::at return the constant at once, whatever the curve.
        s.from = s.to = requiredNumber(n, minValue, maxValue);
    }
    return s;
}

// Takes two forms: an object gives attack, decay, sustain and release, an array gives [time,
// level] points. envelopeAt and instanceLength tell them apart by the adsr flag, so each path that
// returns an ADSR envelope must set it.
Envelope readEnvelope(const Node& n) {
    Envelope e;
    if (!n.present()) {
        e.adsr = true; // a plain gate with short edges
        return e;
    }
    if (n.isObject()) {
        n.allowOnly({"attack", "decay", "sustain", "release"});
        e.adsr = true;
        e.attack = number(n.optional("attack"), 0, 60, 0.002);
        e.decay = number(n.optional("decay"), 0, 60, 0);
        e.sustain = number(n.optional("sustain"), 0, 1, 1);
        e.release = number(n.optional("release"), 0, 60, 0.01);
        return e;
    }
    size_t count = n.array(1, 256, "points");
    // Starts below the lowest allowed time, so a first point at 0 passes the order check.
    double last = -1;
    for (size_t i = 0; i < count; ++i) {
        Node p = n.at(i);
        // A malformed pair is left out without touching the last time, so the points after it are
        // still checked against the last good one.
        if (p.array(2, 2, "values") != 2) continue;
        double t = number(p.at(0), 0, 600, 0);
        double level = number(p.at(1), 0, 1, 0);
        if (t < last) p.at(0).error("time " + numberText(t) + " comes before the previous point's " + numberText(last));
        // Keeps the latest time seen, not the previous one: with times 0, 2, 1, 1.5 both 1 and 1.5
        // are reported. Equal times pass and make a jump in level.
        last = std::max(last, t);
        e.points.emplace_back(t, level);
    }
    return e;
}

Filter readFilter(const Node& n) {
    Filter f;
    if (!n.present()) return f;
    n.allowOnly({"type", "cutoff", "q"});
    std::string type = n.field("type").text();
    if (type == "lowpass") f.type = Filter::LOWPASS;
    else if (type == "highpass") f.type = Filter::HIGHPASS;
    else if (type == "bandpass") f.type = Filter::BANDPASS;
    else if (!type.empty()) n.field("type").error("unknown filter \"" + type + "\" (known: lowpass, highpass, bandpass)");
    f.cutoff = readSweep(n.field("cutoff"), 10, 20000);
    f.q = number(n.optional("q"), 0.1, 30, 0.7071);
    return f;
}

// Pattern tokens: a note ("C4", "F#3", "Bb2"), a chord ("C4+E4+G4"), "x" (the layer's own
// pitch) or a rest ("." or "-"), each optionally followed by ":steps".
void readNotes(const Node& n, double step, double transpose, std::vector<SoundNote>& out) {
    std::vector<Node> lines;
    if (n.raw() && n.raw()->is_string()) lines.push_back(n);
    else {
        size_t count = n.array(1, 4096, "lines");
        for (size_t i = 0; i < count; ++i) lines.push_back(n.at(i));
    }
    double t = 0;
    const double ratio = std::pow(2.0, transpose / 12.0);
    for (const Node& line : lines) {
        std::string text = line.text(true);
        size_t pos = 0;
        while (pos < text.size()) {
            while (pos < text.size() && (std::isspace(static_cast<unsigned char>(text[pos])) || text[pos] == '|')) ++pos;
            if (pos >= text.size()) break;
            size_t end = pos;
            while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != '|') ++end;
            std::string token = text.substr(pos, end - pos);
            pos = end;
            double steps = 1;
            size_t colon = token.find(':');
            if (colon != std::string::npos) {
                char* stop = nullptr;
                std::string count = token.substr(colon + 1);
                steps = std::strtod(count.c_str(), &stop);
                // strtod stops at the first character it can't use, so *stop catches leftovers as
                // in "2x", and the empty check catches "C4:". The negated range test also refuses
                // NaN. A bad length counts as one step, and reading goes on.
                if (count.empty() || *stop || !(steps > 0 && steps <= 256)) {
                    line.error("\"" + token + "\": the length after ':' must be a number of steps from 0 to 256");
                    steps = 1;
                }
                token = token.substr(0, colon);
            }
            if (token == "." || token == "-") {
                t += steps * step;
                continue;
            }
            SoundNote note;
            note.start = t;
            note.duration = steps * step;
            if (token != "x") {
                size_t from = 0;
                // The "<=" lets a trailing plus through once more: in "C4+" the next name is
                // empty, noteFrequency refuses it, and the mistake is reported instead of being
                // passed over.
                while (from <= token.size()) {
                    size_t plus = token.find('+', from);
                    std::string name = token.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
                    double hz = 0;
                    if (!noteFrequency(name, hz)) {
                        line.error("\"" + name + "\" is not a note (like C4, F#3, Bb2), \"x\" or a rest (\".\", \"-\")");
                        // Ends this chord only. The note is still added with the names read so
                        // far, and the time still moves on by its length.
                        break;
                    }
                    note.freqs.push_back(hz * ratio);
                    if (plus == std::string::npos) break;
                    from = plus + 1;
                }
            }
            // An "x" arrives here with no frequencies, which renderInstance takes as the layer's
            // own pitch. The transposition is applied to named notes alone, so it doesn't move an
            // "x".
            out.push_back(note);
            t += steps * step;
        }
    }
}

// Hashes the name byte by byte, with the products wrapping at 32 bits. It supplies the seed when a
// recipe gives none, so renaming such a sound changes its noise.
uint32_t nameSeed(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h ? h : 1;
}

} // namespace

// Accepts a letter in either case, one optional # or b, and exactly one octave digit; hz is left
// alone on failure. F#3 gives semitone 5 + 1 = 6 and MIDI note 12 * 4 + 6 = 54, 15 semitones below
// A4 at 440 Hz, so about 185 Hz. Accidentals may cross the octave: Cb4 is MIDI 59, the same as B3.
bool noteFrequency(const std::string& name, double& hz) {
    static const int semis[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (name.size() < 2) return false;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return false;
    int semi = semis[letter - 'A'];
    size_t i = 1;
    if (name[i] == '#') { ++semi; ++i; }
    else if (name[i] == 'b') { --semi; ++i; }
    // With the size check first, a name that ends after its accidental, like "C#", is refused
    // before its missing digit is looked at.
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    int octave = name[i] - '0';
    int midi = 12 * (octave + 1) + semi;
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

// Moves from one end to the other over the span and then stays at the far end. From 100 to 400
// over 2 s, the exponential curve is at 200 after 1 s and the linear one at 250. An end at zero
// falls back to the linear curve, as a ratio can't reach or leave zero. A span of zero gives the
// far end at once.
double Sweep::at(double t, double instanceLength) const {
    if (from == to) return from;
    double span = over > 0 ? over : instanceLength;
    double u = span > 0 ? std::min(1.0, std::max(0.0, t / span)) : 1.0;
    if (exponential && from > 0 && to > 0) return from * std::pow(to / from, u);
    return from + (to - from) * u;
}

// Each setting falls back to the value a new Radio already holds, so the defaults live in the
// struct and not here.
Radio readRadio(const Node& n) {
    Radio r;
    if (!n.isObject()) {
        n.error("expected an object (a radio treatment)");
        return r;
    }
    n.allowOnly({"low", "high", "drive", "hiss", "squelch", "open", "close"});
    r.low = number(n.optional("low"), 20, 8000, r.low);
    r.high = number(n.optional("high"), 200, 16000, r.high);
    // The two ranges overlap between 200 and 8000, so each value can be valid while the pair is
    // not. Checked after both are read, because a value given may also clash with the other's
    // default.
    if (r.high <= r.low) n.optional("high").error("the band's top " + numberText(r.high) + " Hz is not above its bottom " + numberText(r.low) + " Hz");
    r.drive = number(n.optional("drive"), 0, 20, r.drive);
    r.hiss = number(n.optional("hiss"), 0, 1, r.hiss);
    r.squelch = number(n.optional("squelch"), 0, 2, r.squelch);
    r.open = number(n.optional("open"), 0, 1, r.open);
    r.close = number(n.optional("close"), 0, 1, r.close);
    return r;
}

// Reads and checks a whole recipe without rendering anything. Problems are reported through the
// nodes and the reading goes on with fallbacks, so the returned recipe alone doesn't show whether
// it was valid.
SoundRecipe readSoundRecipe(const Node& node, const std::string& name, const std::map<std::string, Radio>& radios) {
    SoundRecipe r;
    r.name = name;
    r.place = node.place();
    if (!node.isObject()) {
        node.error("expected an object (a sound's recipe)");
        return r;
    }
    node.allowOnly({"length", "loop", "peak", "bitrate", "seed", "layers"});
    r.length = requiredNumber(node.field("length"), 0.05, 60);
    r.loop = node.optional("loop").booleanOr(false);
    r.peak = number(node.optional("peak"), 0.05, 0.97, 0.89);
    r.bitrate = node.optional("bitrate").integerOr(32, 320, r.loop ? 128 : 96);
    static const int rates[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    if (std::find(std::begin(rates), std::end(rates), r.bitrate) == std::end(rates))
        node.optional("bitrate").error(std::to_string(r.bitrate) + " kbit/s is not an MP3 bit rate (32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256 or 320)");
    // The mask clears the top bit so that the hashed name fits the int that integerOr takes and
    // stays within the range allowed for a written seed.
    uint32_t seed = static_cast<uint32_t>(node.optional("seed").integerOr(0, 2147483647, static_cast<int>(nameSeed(name) & 0x7fffffff)));

    Node layers = node.field("layers");
    size_t count = layers.array(1, 64, "layers");
    for (size_t i = 0; i < count; ++i) {
        Node l = layers.at(i);
        SoundLayer layer;
        layer.place = l.place();
        // Mixes in the layer's index so that layers of one sound get different noise. Inserting or
        // reordering layers therefore changes the seeds of those that move. The arithmetic wraps
        // at 32 bits, which is well defined for unsigned values.
        layer.seed = seed * 2654435761u + static_cast<uint32_t>(i) * 40503u + 1u;
        if (!l.isObject()) {
            l.error("expected an object (a layer)");
            continue;
        }
        l.allowOnly({"wave", "start", "length", "volume", "pitch", "pulse", "vibrato", "drive", "envelope", "filter",
                     "repeat", "text", "voice", "speed", "voicePitch", "shift", "radio", "notes", "step", "gate",
                     "transpose"});
        std::string wave = l.field("wave").text();
        // The index in this list is cast to SoundLayer::Wave, so the order must match the enum. A
        // new wave needs its name here, its enum value, and a higher limit in the loop below.
        static const char* const waves[] = {"sine", "square", "saw", "triangle", "noise", "speech"};
        bool known = false;
        for (int w = 0; w < 6; ++w)
            if (wave == waves[w]) { layer.wave = static_cast<SoundLayer::Wave>(w); known = true; }
        if (!known && !wave.empty())
            l.field("wave").error("unknown wave \"" + wave + "\" (known: sine, square, saw, triangle, noise, speech)");
        layer.start = number(l.optional("start"), 0, 60, 0);
        // The -1 lies outside the allowed range and marks a length not given; renderSound then
        // lets the layer run to the end of the sound.
        layer.length = number(l.optional("length"), 0.001, 60, -1);
        if (layer.start >= r.length && l.has("start"))
            l.optional("start").error("starts at " + numberText(layer.start) + " s, after the sound's end at " + numberText(r.length) + " s");
        layer.volume = number(l.optional("volume"), 0, 8, 1);
        // Fields that belong to the other kind of layer are reported in both branches, so a
        // setting that would have no effect isn't silently ignored.
        if (layer.wave == SoundLayer::SPEECH) {
            layer.text = l.field("text").text();
            layer.voice = l.optional("voice").textOr("slt");
            const auto& voices = speechVoices();
            if (std::find(voices.begin(), voices.end(), layer.voice) == voices.end()) {
                std::string known;
                for (const std::string& v : voices) known += (known.empty() ? "" : ", ") + v;
                l.optional("voice").error("unknown voice \"" + layer.voice + "\" (known: " + known + ")");
            }
            layer.speed = number(l.optional("speed"), 50, 200, 100);
            layer.voicePitch = number(l.optional("voicePitch"), -12, 12, 0);
            layer.shift = number(l.optional("shift"), -12, 12, 0);
            if (l.has("radio")) {
                std::string radio = l.optional("radio").text();
                auto found = radios.find(radio);
                if (found != radios.end()) {
                    layer.radio = true;
                    // Copies the settings into the layer, so rendering needs no access to the
                    // table of radios.
                    layer.radioSettings = found->second;
                } else if (!radio.empty()) {
                    std::string known;
                    for (const auto& [n, r] : radios) known += (known.empty() ? "" : ", ") + n;
                    l.optional("radio").error("no radio \"" + radio + "\" in the sounds' \"radios\" (known: " +
                                              (known.empty() ? "none" : known) + ")");
                }
            }
            // A voice lasts as long as it speaks.
            for (const char* k : {"pitch", "pulse", "vibrato", "notes", "length"})
                if (l.has(k)) l.optional(k).error(std::string("a speech layer has no \"") + k + "\"");
        } else {
            for (const char* k : {"text", "voice", "speed", "voicePitch", "shift", "radio"})
                if (l.has(k)) l.optional(k).error(std::string("only a speech layer has \"") + k + "\"");
            if (l.has("pitch")) {
                layer.pitch = readSweep(l.optional("pitch"), 1, 20000);
                // Lets renderInstance tell noise held at a rate from plain noise. The 440 set
                // below for a missing pitch leaves the flag off, and serves as the reference for
                // "x" notes and sweeps.
                layer.hasPitch = true;
            } else if (layer.wave != SoundLayer::NOISE && !l.has("notes")) {
                l.field("pitch"); // reports it missing
            } else {
                layer.pitch.from = layer.pitch.to = 440;
            }
            layer.pulse = number(l.optional("pulse"), 0.05, 0.95, 0.5);
            Node vib = l.optional("vibrato");
            if (vib.present()) {
                vib.allowOnly({"rate", "depth"});
                layer.vibratoRate = requiredNumber(vib.field("rate"), 0.1, 40);
                layer.vibratoDepth = requiredNumber(vib.field("depth"), 0, 12);
            }
        }
        layer.drive = number(l.optional("drive"), 0, 50, 0);
        layer.envelope = readEnvelope(l.optional("envelope"));
        layer.filter = readFilter(l.optional("filter"));
        Node rep = l.optional("repeat");
        if (rep.present()) {
            rep.allowOnly({"count", "every"});
            layer.repeatCount = rep.field("count").integer(1, 1000);
            layer.repeatEvery = requiredNumber(rep.field("every"), 0.001, 60);
        }
        if (l.has("notes")) {
            layer.sequence = true;
            double step = requiredNumber(l.field("step"), 0.01, 8);
            layer.gate = number(l.optional("gate"), 0.05, 4, 1);
            double transpose = number(l.optional("transpose"), -48, 48, 0);
            // The notes are stored in seconds, already stepped and transposed; the gate stays on
            // the layer and is applied to each note's duration when it's rendered.
            readNotes(l.optional("notes"), step, transpose, layer.notes);
        } else {
            for (const char* k : {"step", "gate", "transpose"})
                if (l.has(k)) l.optional(k).error(std::string("only a layer with \"notes\" has \"") + k + "\"");
        }
        r.layers.push_back(layer);
    }
    return r;
}

namespace {

// A xorshift generator: the same seed gives the same sequence on any platform, which the standard
// library's distributions don't promise. A state of zero would stay zero for good, so a zero seed
// becomes 1.
struct Random {
    uint32_t s;
    explicit Random(uint32_t seed) : s(seed ? seed : 1) {}
    double next() { // -1 .. 1
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (s / 2147483648.0) - 1.0;
    }
};

// Band-limited steps keep square and saw waves free of aliasing whistles at high pitches.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A second-order filter with its own memory of the last two inputs and outputs. Each signal and
// each stage in a chain needs its own object, and run must see the samples one by one in order.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void set(Filter::Type type, double hz, double q) {
        // Keeps the cutoff below half the sample rate, where these formulas stop making sense; a
        // cutoff sweep may ask for more. The memory isn't cleared here, so a sweep can set new
        // coefficients in mid-sound without a click.
        hz = std::min(hz, SOUND_RATE * 0.45);
        double w = 2 * PI * hz / SOUND_RATE, c = std::cos(w), alpha = std::sin(w) / (2 * q);
        double a0 = 1 + alpha;
        switch (type) {
        case Filter::LOWPASS: b0 = (1 - c) / 2; b1 = 1 - c; b2 = (1 - c) / 2; break;
        case Filter::HIGHPASS: b0 = (1 + c) / 2; b1 = -(1 + c); b2 = (1 + c) / 2; break;
        case Filter::BANDPASS: b0 = alpha; b1 = 0; b2 = -alpha; break;
        case Filter::NONE: b0 = a0; b1 = b2 = 0; break;
        }
        a1 = -2 * c;
        a2 = 1 - alpha;
        b0 /= a0; b1 /= a0; b2 /= a0; a1 /= a0; a2 /= a0;
    }
    double run(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1; x1 = x; y2 = y1; y1 = y;
        return y;
    }
};

// Level at t seconds into an instance, with the gate being the time the note is held. Points are
// joined by straight lines, and the first and last levels hold outside them; the gate plays no
// part in that form.
double envelopeAt(const Envelope& e, double t, double gate) {
    if (e.adsr) {
        double level;
        if (t < e.attack) level = e.attack > 0 ? t / e.attack : 1;
        else if (t < e.attack + e.decay) level = 1 - (1 - e.sustain) * (t - e.attack) / e.decay;
        else level = e.sustain;
        if (t > gate) {
            // The release starts from the level reached when the gate ended, not from the sustain
            // level. With attack 0.1, gate 0.05 and release 0.2, the held level is 0.5, and at t =
            // 0.15 it has fallen to 0.25. Passing gate + 1 as the inner gate keeps that call out
            // of this branch, so it goes one level deep. The values are given by position, so the
            // order of Envelope's fields matters.
            double held = envelopeAt(Envelope{true, {}, e.attack, e.decay, e.sustain, 0}, gate, gate + 1);
            level = e.release > 0 ? held * std::max(0.0, 1 - (t - gate) / e.release) : 0;
        }
        return level;
    }
    const auto& p = e.points;
    if (p.empty()) return 1;
    if (t <= p.front().first) return p.front().second;
    for (size_t i = 1; i < p.size(); ++i) {
        if (t <= p[i].first) {
            double span = p[i].first - p[i - 1].first;
            double u = span > 0 ? (t - p[i - 1].first) / span : 1;
            return p[i - 1].second + (p[i].second - p[i - 1].second) * u;
        }
    }
    return p.back().second;
}

// Seconds an instance sounds: ADSR adds its release to the gate; a point envelope that ends
// silent stops there (a struck note), otherwise it is held for the gate.
double instanceLength(const Envelope& e, double gate, bool struck) {
    if (e.adsr) return gate + e.release;
    if (struck && !e.points.empty() && e.points.back().second == 0) return e.points.back().first;
    return gate;
}

// One sounding of a layer: a note, a repeat or the layer itself, added into `out` at `offset`.
void renderInstance(const SoundLayer& l, size_t offset, double gate, bool struck, const std::vector<double>& freqs,
                    const std::vector<float>* speech, uint32_t seed, std::vector<double>& out) {
    double len = instanceLength(l.envelope, gate, struck);
    // Speech can't outlast its samples, which also keeps the loop from reading past their end.
    if (speech) len = std::min(len, speech->size() / static_cast<double>(SOUND_RATE));
    size_t n = static_cast<size_t>(std::llround(len * SOUND_RATE));
    // Must come before the subtraction below, which is unsigned and would wrap to a huge count. A
    // note starting past the end is dropped, and one that crosses it is cut off, also in a loop.
    if (offset >= out.size()) return;
    n = std::min(n, out.size() - offset);
    Random rng(seed);
    Biquad filter;
    const bool filtered = l.filter.type != Filter::NONE;
    // A chord has one voice per frequency. An "x" note or a plain layer has none listed but still
    // needs one voice, hence the minimum of 1.
    const size_t voices = l.wave == SoundLayer::NOISE || speech ? 1 : std::max<size_t>(1, freqs.size());
    std::vector<double> phase(voices, 0.0);
    // Each voice starts at a different point so that chords do not add up to one spike.
    for (size_t v = 0; v < voices; ++v) phase[v] = v * 0.37;
    // Starting at a full period makes the first sample draw a value at once instead of holding
    // zero.
    double held = 0, holdPhase = 1;
    const double driveNorm = l.drive > 0 ? std::tanh(l.drive) : 1;
    for (size_t i = 0; i < n; ++i) {
        double t = i / static_cast<double>(SOUND_RATE);
        // Recomputed every 16 samples, as the sines and cosines are costly and a sweep moves
        // little in that time. Sample 0 is included, so the coefficients are set before the first
        // run.
        if (filtered && i % 16 == 0) filter.set(l.filter.type, l.filter.cutoff.at(t, len), l.filter.q);
        double vib = l.vibratoDepth > 0 ? std::pow(2.0, l.vibratoDepth / 12.0 * std::sin(2 * PI * l.vibratoRate * t)) : 1;
        double x = 0;
        if (speech) {
            x = (*speech)[i];
        } else if (l.wave == SoundLayer::NOISE) {
            if (l.hasPitch) {
                // Each period of the pitch draws one new random value and holds it until the next,
                // so a lower pitch gives coarser noise: at 440 Hz the value changes 440 times a
                // second.
                holdPhase += l.pitch.at(t, len) * vib / SOUND_RATE;
                if (holdPhase >= 1) { holdPhase -= std::floor(holdPhase); held = rng.next(); }
                x = held;
            } else {
                x = rng.next();
            }
        } else {
            // The sweep is taken as a ratio to its starting pitch, so it bends each note of a
            // chord by the same interval. A pitch from 440 to 880 takes a C4 of 261.6 Hz up to
            // 523.3 Hz.
            double sweep = l.pitch.at(t, len) / (l.pitch.from > 0 ? l.pitch.from : 1);
            for (size_t v = 0; v < voices; ++v) {
                double hz = (freqs.empty() ? l.pitch.from : freqs[v]) * sweep * vib;
                double dt = std::min(0.49, hz / SOUND_RATE);
                double p = phase[v];
                double y = 0;
                switch (l.wave) {
                case SoundLayer::SINE: y = std::sin(2 * PI * p); break;
                case SoundLayer::TRIANGLE: y = 1 - 4 * std::fabs(p - 0.5); break;
                case SoundLayer::SAW: y = 2 * p - 1 - polyBlep(p, dt); break;
                case SoundLayer::SQUARE: {
                    // Shifts the phase so that its zero falls on the pulse's falling edge, letting
                    // polyBlep smooth that edge too. With pulse 0.25, p = 0.25 gives q = 0.
                    double q = p + 1 - l.pulse;
                    q -= std::floor(q);
                    y = (p < l.pulse ? 1.0 : -1.0) + polyBlep(p, dt) - polyBlep(q, dt);
                    break;
                }
                default: break;
                }
                x += y;
                p += dt;
                phase[v] = p - std::floor(p);
            }
            // Dividing by the root of the count, not the count itself, keeps a chord about as loud
            // as a single note, as voices at different pitches add up in power.
            if (voices > 1) x /= std::sqrt(static_cast<double>(voices));
        }
        if (filtered) x = filter.run(x);
        // The division keeps an input of 1 at 1, while quieter samples are raised: with drive 2,
        // 0.5 becomes about 0.79. It comes before the envelope, so the amount of distortion
        // doesn't fade with the note.
        if (l.drive > 0) x = std::tanh(l.drive * x) / driveNorm;
        out[offset + i] += x * envelopeAt(l.envelope, t, gate) * l.volume;
    }
}

// Speech at SOUND_RATE, pitched by `shift` semitones (faster and higher, or slower and lower).
std::vector<float> resample(const std::vector<float>& in, int rate, double shift) {
    double ratio = rate / static_cast<double>(SOUND_RATE) * std::pow(2.0, shift / 12.0);
    std::vector<float> out;
    if (in.empty()) return out;
    size_t n = static_cast<size_t>((in.size() - 1) / ratio) + 1;
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        double pos = i * ratio;
        size_t k = static_cast<size_t>(pos);
        double u = pos - k;
        // Both indexes are held at the last sample, as the final position may land on it and has
        // no neighbour to the right.
        float a = in[std::min(k, in.size() - 1)], b = in[std::min(k + 1, in.size() - 1)];
        out[i] = static_cast<float>(a + (b - a) * u);
    }
    return out;
}

// The voice between a squelch at each end, with a hiss under it all, through the radio's band
// and a soft clipper.
std::vector<float> overRadio(const std::vector<float>& voice, const Radio& radio, uint32_t seed) {
    const size_t open = static_cast<size_t>(std::llround(radio.open * SOUND_RATE));
    const size_t close = static_cast<size_t>(std::llround(radio.close * SOUND_RATE));
    const size_t end = open + voice.size(), total = end + close;
    std::vector<double> x(total, 0.0);
    Random rng(seed);
    for (size_t i = 0; i < total; ++i) x[i] = rng.next() * radio.hiss;
    for (size_t i = 0; i < voice.size(); ++i) x[open + i] += voice[i];
    // Key down: a click, then a burst of noise that the voice cuts short.
    const double click = radio.squelch * 1.5;
    if (total > 2) {
        x[0] += click;
        x[1] -= click;
    }
    // The burst falls from 0.7 of the squelch level towards 0.2 as the voice approaches.
    for (size_t i = 0; i < open; ++i) x[i] += rng.next() * radio.squelch * (0.7 - 0.5 * i / static_cast<double>(open));
    // Key up: the squelch tail, a full burst of noise that stops dead on a click.
    const size_t rise = static_cast<size_t>(SOUND_RATE * 0.002);
    for (size_t i = 0; i < close; ++i) x[end + i] += rng.next() * radio.squelch * std::min(1.0, i / static_cast<double>(rise + 1));
    if (close > 4) {
        x[total - 3] -= click;
        x[total - 2] += click;
    }
    // Two stages at each edge of the band double the steepness of one. All four are separate
    // objects because each keeps its own memory.
    Biquad hp1, hp2, lp1, lp2;
    hp1.set(Filter::HIGHPASS, radio.low, 0.7071);
    hp2.set(Filter::HIGHPASS, radio.low, 0.7071);
    lp1.set(Filter::LOWPASS, radio.high, 0.7071);
    lp2.set(Filter::LOWPASS, radio.high, 0.7071);
    // Starts just above zero so that the division below stays defined when there's no voice, hiss
    // or squelch at all.
    double peak = 1e-9;
    for (double& v : x) {
        v = lp2.run(lp1.run(hp2.run(hp1.run(v))));
        peak = std::max(peak, std::fabs(v));
    }
    // The band takes level away: the clipper sees the voice at full level whatever the band.
    const double norm = radio.drive > 0 ? std::tanh(radio.drive) : 1;
    std::vector<float> out(total);
    for (size_t i = 0; i < total; ++i) {
        double v = x[i] / peak;
        out[i] = static_cast<float>(radio.drive > 0 ? std::tanh(radio.drive * v) / norm : v);
    }
    return out;
}

} // namespace

// Adds all layers into one buffer of doubles, removes the constant offset, then scales to the
// recipe's peak and fades the ends. The buffer may go far above 1 on the way, as the level is
// settled at the end. A failed speech layer is reported and left out, and the remaining layers are
// still rendered.
std::vector<float> renderSound(const SoundRecipe& r, Speaker& speaker, Diagnostics& diag) {
    const size_t total = static_cast<size_t>(std::llround(r.length * SOUND_RATE));
    std::vector<double> mix(total, 0.0);
    // Remembered so that the silence check below can tell whether this render has already reported
    // something.
    const size_t problems = diag.errors().size();
    for (const SoundLayer& l : r.layers) {
        double layerLength = l.length > 0 ? l.length : r.length - l.start;
        std::vector<float> speech;
        if (l.wave == SoundLayer::SPEECH) {
            std::vector<float> raw;
            int rate = 0;
            std::string error;
            if (!speaker.speak(l, raw, rate, error)) {
                diag.error(r.file, l.place, error);
                continue;
            }
            speech = resample(raw, rate, l.shift);
            // The changed seed keeps the radio's noise apart from the sequence that starts at the
            // layer's own seed.
            if (l.radio) speech = overRadio(speech, l.radioSettings, l.seed ^ 0x9e3779b9u);
            double spoken = speech.size() / static_cast<double>(SOUND_RATE);
            // The last repeat has the least time left, so it sets the limit. In a 3 s sound, a
            // start at 0.5 with two repeats 1 s apart leaves 1.5 s. Speech that doesn't fit is
            // refused, where other layers are simply cut at the end.
            double room = r.length - l.start - (l.repeatCount - 1) * l.repeatEvery;
            if (spoken > room + 1e-9) {
                diag.error(r.file, l.place, "the speech lasts " + numberText(std::round(spoken * 1000) / 1000) +
                                                " s, longer than the " + numberText(std::round(room * 1000) / 1000) +
                                                " s left in the sound");
                continue;
            }
            layerLength = spoken;
        }
        for (int rep = 0; rep < l.repeatCount; ++rep) {
            double at = l.start + rep * l.repeatEvery;
            // Each repeat and each note gets its own seed, so repeated noise hits don't sound like
            // exact copies.
            uint32_t seed = l.seed + static_cast<uint32_t>(rep) * 7919u;
            if (l.sequence) {
                for (size_t k = 0; k < l.notes.size(); ++k) {
                    const SoundNote& note = l.notes[k];
                    size_t offset = static_cast<size_t>(std::llround((at + note.start) * SOUND_RATE));
                    // A gate above 1 holds a note past its step, so that it overlaps the next;
                    // below 1 it leaves a gap.
                    renderInstance(l, offset, note.duration * l.gate, true, note.freqs, nullptr,
                                   seed + static_cast<uint32_t>(k) * 104729u, mix);
                }
            } else {
                size_t offset = static_cast<size_t>(std::llround(at * SOUND_RATE));
                renderInstance(l, offset, layerLength, false, {}, speech.empty() ? nullptr : &speech, seed, mix);
            }
        }
    }

    // DC blocker; a loop runs through it twice so that its state at the start is the one it
    // has at the end, and the seam stays continuous.
    std::vector<double> clean(total);
    double x1 = 0, y1 = 0;
    // Puts the filter's corner at about 8 Hz, below what can be heard, so it removes offset and
    // slow drift and leaves the sound alone.
    const double R = 1 - 2 * PI * 8.0 / SOUND_RATE;
    for (int pass = 0; pass < (r.loop ? 2 : 1); ++pass)
        for (size_t i = 0; i < total; ++i) {
            double y = mix[i] - x1 + R * y1;
            x1 = mix[i];
            y1 = y;
            clean[i] = y;
        }
    double peak = 0;
    // Measured after the offset is gone, as removing it changes the highest level. The fades below
    // can only lower samples, so the recipe's peak is never exceeded.
    for (double v : clean) peak = std::max(peak, std::fabs(v));
    std::vector<float> out(total, 0.0f);
    // Guards the division below against a silent mix. The error is left out if a layer has already
    // reported one, since that failure may be what caused the silence.
    if (peak < 1e-6) {
        if (diag.errors().size() == problems) diag.error(r.file, r.place, "the recipe makes only silence");
        return out;
    }
    double gain = r.peak / peak;
    // Short fades at both ends: no click where an effect starts or stops or a track wraps.
    const size_t fadeIn = std::min(total / 4, static_cast<size_t>(SOUND_RATE * 0.003));
    // A one-shot gets a longer fade-out than a loop, whose gap at the seam should stay short. The
    // first and last samples both come out as zero, so the two ends of a loop meet at the same
    // level.
    const size_t fadeOut = std::min(total / 4, static_cast<size_t>(SOUND_RATE * (r.loop ? 0.003 : 0.008)));
    for (size_t i = 0; i < total; ++i) {
        double g = gain;
        if (i < fadeIn) g *= i / static_cast<double>(fadeIn);
        if (total - 1 - i < fadeOut) g *= (total - 1 - i) / static_cast<double>(fadeOut);
        out[i] = static_cast<float>(clean[i] * g);
    }
    return out;
}

} // namespace TamskContent
