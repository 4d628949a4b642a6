// TestHost.cpp: the headless host's callbacks, recording and frame stepping.
#include "hosts/headless/lib/TestHost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <time.h>

namespace headless {
namespace {
// Runs the library inside the process and records what it asks of its host. start() passes a table
// of static callbacks with this object as their user pointer, and those callbacks append to calls_
// and log_ or answer from methods_ and options_. Both step() and run() go through timedFrame(),
// which also collects the time that input calls have added up since the last frame. start() has to
// succeed before shutdown() does anything, and the destructor shuts the library down before it
// removes temporary folders.
const char* const kHostClass = "com/mossgate/tolbo/sdk/SdkManager";

// mkdtemp overwrites the six X characters in place, so it needs a writable, null-terminated buffer
// rather than the string itself. On failure the result is an empty string, which the destructor
// takes as nothing to remove.
std::string makeTempDir(const char* tag) {
    std::string tmpl = std::string("/tmp/tamsk-") + tag + "-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    const char* made = mkdtemp(buf.data());
    return made ? std::string(made) + "/" : std::string();
}

TestHost* self(void* user) { return static_cast<TestHost*>(user); }
} // namespace

TestHost::TestHost() : TestHost(Options{}) {}

TestHost::TestHost(const Options& options) : options_(options) {
    if (options_.saveDir.empty()) {
        writable_ = makeTempDir("save");
    } else {
        writable_ = options_.saveDir;
        // The trailing slash is a rule of writable_: stateHash appends the save file's name
        // directly to it.
        if (writable_.back() != '/') writable_ += '/';
        // A folder named by the caller outlives this object; only folders made here are deleted.
        ownsWritable_ = false;
    }
    if (options_.resourceDir.empty()) {
        ownedResourceDir_ = makeTempDir("res");
        // Stored back into the options so that start() and resourceDir() see the folder in use,
        // while ownedResourceDir_ remembers that it must be removed.
        options_.resourceDir = ownedResourceDir_;
    }
}

TestHost::~TestHost() {
    shutdown();
    // The error_code overloads report failure without throwing a filesystem error, which must not
    // leave a destructor.
    std::error_code ec;
    if (!writable_.empty() && ownsWritable_) std::filesystem::remove_all(writable_, ec);
    if (!ownedResourceDir_.empty()) std::filesystem::remove_all(ownedResourceDir_, ec);
}

// Lookup is by exact spelling, including the capital G that only the first name has. The zeros
// merely mark a method as present, unless it is called with a signature that returns an int.
void TestHost::setAllMethods(int musicEnabled, int logoEnabled, int moreGameEnabled) {
    methods_["GetMusicEnabled"] = musicEnabled;
    methods_["getLogoEnabled"] = logoEnabled;
    methods_["getMoreGameEnabled"] = moreGameEnabled;
    methods_["openUrl"] = 0;
    methods_["openAD"] = 0;
    methods_["exitGame"] = 0;
}

// True leaves a callback out. The flags are read only in start(), so a later change has no effect
// until the next start; audio covers all ten music, effect and audio-end callbacks together.
void TestHost::setNullCallbacks(bool log, bool today, bool callStatic, bool audio) {
    nullLog_ = log;
    nullToday_ = today;
    nullCall_ = callStatic;
    nullAudio_ = audio;
}

int TestHost::start() {
    // Value initialization nulls every callback, so the ones skipped below reach the library as
    // null.
    tamsk_config config{};
    config.abi_version = TAMSK_ABI_VERSION;
    config.width = options_.width;
    config.height = options_.height;
    config.resource_dir = options_.resourceDir.c_str();
    config.writable_dir = writable_.c_str();
    tamsk_host_callbacks& h = config.host;
    // This address comes back as the first argument of each callback, where self() casts it back,
    // so the object must stay in place while the library runs.
    h.user = this;
    if (!nullLog_) h.log = &onLog;
    if (!nullToday_) h.today = &onToday;
    if (!nullCall_) h.call_static = &onCall;
    if (!nullAudio_) {
        h.music_play = &onMusicPlay;
        h.music_stop = &onMusicStop;
        h.music_pause = &onMusicPause;
        h.music_resume = &onMusicResume;
        h.effect_play = &onEffectPlay;
        h.effect_stop = &onEffectStop;
        h.effect_stop_all = &onEffectStopAll;
        h.effect_pause_all = &onEffectPauseAll;
        h.effect_resume_all = &onEffectResumeAll;
        h.audio_end = &onAudioEnd;
    }
    const Clock::time_point begin = Clock::now();
    int rc = tamsk_init(&config);
    initMs_ = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    // After a failed init started_ stays false, and shutdown() then leaves the library alone.
    started_ = rc == TAMSK_OK;
    return rc;
}

int TestHost::timedFrame() {
    // The wait comes before the clocks are read, so pacing never counts as frame time.
    if (paced_) {
        const Clock::time_point now = Clock::now();
        if (nextSlot_ > now) std::this_thread::sleep_until(nextSlot_);
        // A late frame starts the next slot from now: a host does not hurry to catch up.
        nextSlot_ = std::max(nextSlot_, now) + std::chrono::microseconds(33333);
    }
    const Clock::time_point begin = Clock::now();
    const double cpuBegin = threadCpuMs();
    const int rc = tamsk_frame();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count() + inputMs_;
    const double cpuMs = threadCpuMs() - cpuBegin + inputCpuMs_;
    // Input time is charged to one frame only; without the reset it would be counted again in each
    // later frame.
    inputMs_ = inputCpuMs_ = 0;
    // Times are stored before the caller looks at rc, so a frame that fails has an entry here
    // although framesRun_ does not count it.
    frameMs_.push_back(static_cast<float>(ms));
    frameCpuMs_.push_back(static_cast<float>(cpuMs));
    return rc;
}

// Reads the clock of the calling thread, so a difference means something only when both readings
// come from the same thread.
double TestHost::threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A frame that does not answer TAMSK_OK ends the loop uncounted. Zero frames returns TAMSK_OK
// without calling the library.
int TestHost::step(int frames) {
    int rc = TAMSK_OK;
    for (int i = 0; i < frames; ++i) {
        rc = timedFrame();
        if (rc != TAMSK_OK) break;
        ++framesRun_;
    }
    return rc;
}

int TestHost::run(int frames, const std::vector<ScriptEvent>& script) {
    int rc = TAMSK_OK;
    for (int f = 0; f < frames; ++f) {
        // The whole script is scanned for each frame, so it need not be sorted; events of the same
        // frame go out in list order. Events at or past the frame count are not delivered: with
        // run(10), a tap at frame 9 sends its down but not its up at frame 10.
        for (const ScriptEvent& e : script)
            if (e.frame == f) deliver(e);
        rc = timedFrame();
        if (rc != TAMSK_OK) break;
        ++framesRun_;
    }
    return rc;
}

// The result of a resize is dropped here; call resize() directly when the code matters.
void TestHost::deliver(const ScriptEvent& e) {
    switch (e.kind) {
    case ScriptEvent::Touches: touches(e.phase, e.fingers); break;
    case ScriptEvent::Key: key(e.key); break;
    case ScriptEvent::Background: background(); break;
    case ScriptEvent::Foreground: foreground(); break;
    case ScriptEvent::Focus: focus(e.focus); break;
    case ScriptEvent::Exit: exitCallback(); break;
    case ScriptEvent::Size: resize(e.width, e.height); break;
    }
}

// Splits the fingers into three parallel arrays, where index i is the same finger in each, and
// passes them in a single call.
void TestHost::touches(int phase, const std::vector<Finger>& fingers) {
    std::vector<int32_t> ids;
    std::vector<float> xs, ys;
    for (const Finger& f : fingers) {
        ids.push_back(f.id);
        xs.push_back(f.x);
        ys.push_back(f.y);
    }
    // Started after the arrays are built, so only the library call is measured; its destructor
    // adds the time on return.
    InputTimer timer(*this);
    tamsk_touches(phase, static_cast<int32_t>(fingers.size()), ids.data(), xs.data(), ys.data());
}

// Both calls happen with no frame between them, unlike a script's tap, whose release comes one
// frame later.
void TestHost::tap(float x, float y) {
    touches(TAMSK_TOUCH_BEGAN, {Finger{0, x, y}});
    touches(TAMSK_TOUCH_ENDED, {Finger{0, x, y}});
}

// Being static, this has no host to charge, so its time does not appear in the frame times. The
// same holds for exitCallback().
void TestHost::focus(bool gained) { Java_com_mossgate_sound_GameJniSound_handleOnWindowFocusChanged(nullptr, nullptr, gained ? 1 : 0); }

void TestHost::exitCallback() { Java_com_mossgate_tolbo_sdk_SdkManager_exitGameCallBack(nullptr, nullptr); }

void TestHost::shutdown() {
    // Makes repeated calls harmless: a test may shut down early and the destructor will still call
    // this again.
    if (!started_) return;
    tamsk_shutdown();
    started_ = false;
}

std::vector<std::string> TestHost::audioCalls() const {
    std::vector<std::string> out;
    for (const std::string& c : calls_)
        if (c.rfind("call ", 0) != 0 && c.rfind("missing ", 0) != 0) out.push_back(c);
    return out;
}

std::vector<std::string> TestHost::hostCalls() const {
    std::vector<std::string> out;
    for (const std::string& c : calls_)
        if (c.rfind("call ", 0) == 0 || c.rfind("missing ", 0) == 0) out.push_back(c);
    return out;
}

bool TestHost::logContains(const std::string& part) const { return logCount(part) > 0; }

// Counts matching lines, not matches: a line holding the text twice adds one. An empty part
// matches every line.
int TestHost::logCount(const std::string& part) const {
    int n = 0;
    for (const std::string& l : log_)
        if (l.find(part) != std::string::npos) ++n;
    return n;
}

void TestHost::onLog(void* user, const char* line) {
    TestHost* h = self(user);
    h->log_.push_back(line ? line : "");
    if (h->options_.echoLog) std::fprintf(stderr, "[tamsk] %s\n", line ? line : "");
}

// Read anew at each request, so setDate() also works while the library is running.
int32_t TestHost::onToday(void* user) { return self(user)->options_.date; }

int32_t TestHost::onCall(void* user, const char* cls, const char* method, const char* sig, const int32_t* args,
                         int32_t argc, int32_t* result) {
    TestHost* h = self(user);
    std::string m = method ? method : "";
    std::string s = sig ? sig : "";
    auto it = h->methods_.find(m);
    // A wrong or null class is recorded as "missing" just like an unlisted method, and *result is
    // left untouched.
    if (!cls || std::string(cls) != kHostClass || it == h->methods_.end()) {
        h->calls_.push_back("missing " + m + " " + s);
        return 0;
    }
    std::string line = "call " + m + " " + s;
    for (int i = 0; i < argc && args; ++i) line += " " + std::to_string(args[i]);
    // The last character of the signature is the return type: "()I" writes the table's value and
    // logs the arrow, while "(I)V" does neither even though it takes an int.
    if (!s.empty() && s.back() == 'I') {
        if (result) *result = it->second;
        line += " -> " + std::to_string(it->second);
    }
    h->calls_.push_back(line);
    return 1;
}

void TestHost::onMusicPlay(void* user, const char* path, int32_t loop) {
    self(user)->calls_.push_back(std::string("music.play ") + (path ? path : "") + (loop ? " loop" : " once"));
}
// A nonzero release is logged as "release" and zero as "keep", so tests can tell the two kinds of
// stop apart.
void TestHost::onMusicStop(void* user, int32_t release) {
    self(user)->calls_.push_back(release ? "music.stop release" : "music.stop keep");
}
void TestHost::onMusicPause(void* user) { self(user)->calls_.push_back("music.pause"); }
void TestHost::onMusicResume(void* user) { self(user)->calls_.push_back("music.resume"); }
int32_t TestHost::onEffectPlay(void* user, const char* path, int32_t loop) {
    TestHost* h = self(user);
    // Ids start at 1 and keep rising for the life of the host; clearCalls() does not restart them.
    // The id is logged with the play so that a later "effect.stop" line can be matched to it.
    int id = h->nextEffectId_++;
    h->calls_.push_back(std::string("effect.play ") + (path ? path : "") + (loop ? " loop" : " once") + " -> " +
                        std::to_string(id));
    return id;
}
void TestHost::onEffectStop(void* user, int32_t id) { self(user)->calls_.push_back("effect.stop " + std::to_string(id)); }
void TestHost::onEffectStopAll(void* user) { self(user)->calls_.push_back("effect.stopAll"); }
void TestHost::onEffectPauseAll(void* user) { self(user)->calls_.push_back("effect.pauseAll"); }
void TestHost::onEffectResumeAll(void* user) { self(user)->calls_.push_back("effect.resumeAll"); }
void TestHost::onAudioEnd(void* user) { self(user)->calls_.push_back("audio.end"); }

} // namespace headless
