// TestHost.h: the reference host: drives libtamsk through its C ABI with no window, answers the host
// methods from a table, pins the date, records every audio and host call, steps scripted frames.
// Depends on api/tamsk.h only; one TestHost at a time (the library is one game per process).
#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "api/tamsk.h"

namespace headless {

struct Finger {
    int id = 0;
    float x = 0; // view pixels, origin top left, y down
    float y = 0;
};

// One scripted input, delivered just before the frame it names (frames count from 0).
struct ScriptEvent {
    enum Kind { Touches, Key, Background, Foreground, Focus, Exit, Size };
    int frame = 0;
    Kind kind = Touches;
    int phase = TAMSK_TOUCH_BEGAN;
    std::vector<Finger> fingers;
    int key = TAMSK_KEY_BACK;
    bool focus = true;
    int width = 0, height = 0; // Size
};

class TestHost {
public:
    struct Options {
        int width = 800;
        int height = 480;
        std::string resourceDir; // empty: an empty temporary folder
        std::string saveDir;     // empty: a temporary folder, removed with the host; else kept
        int date = 20260301;     // pinned "today"
        bool echoLog = false;    // also print the library's log lines to stderr
    };

    TestHost();
    explicit TestHost(const Options& options);
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // Host methods of the SdkManager class: an "()I" method answers its value; "(I)V" and "()V"
    // methods are present when listed (value unused). Unlisted methods answer "not found".
    // Set before start(), or between calls: every call looks the method up anew.
    void setMethod(const std::string& method, int answer = 0) { methods_[method] = answer; }
    void removeMethod(const std::string& method) { methods_.erase(method); }
    // The full set the real host offers: music on, logo on, more games on, links, ads and exit.
    void setAllMethods(int musicEnabled = 1, int logoEnabled = 1, int moreGameEnabled = 1);
    void setDate(int ymd) { options_.date = ymd; }
    // Which host callbacks exist; a disabled one is handed to the library as null.
    void setNullCallbacks(bool log, bool today, bool callStatic, bool audio);

    // tamsk_init; the result code.
    int start();
    bool started() const { return started_; }
    // tamsk_frame, n times or until it stops answering TAMSK_OK; the last result.
    int step(int frames = 1);
    // One scripted input, now (its frame is not looked at).
    void deliver(const ScriptEvent& e);
    // Runs frames 0..frames-1 of a script, counting from this call.
    int run(int frames, const std::vector<ScriptEvent>& script);
    int framesRun() const { return framesRun_; }

    void touches(int phase, const std::vector<Finger>& fingers);
    void tap(float x, float y); // finger 0 down and up
    void key(int code) {
        InputTimer timer(*this);
        tamsk_key(code);
    }
    void background() {
        InputTimer timer(*this);
        tamsk_background();
    }
    void foreground() {
        InputTimer timer(*this);
        tamsk_foreground();
    }
    // tamsk_resize; the result code.
    int resize(int width, int height) {
        InputTimer timer(*this);
        return tamsk_resize(width, height);
    }
    // The host's own entry points (callable from any thread).
    static void focus(bool gained);
    static void exitCallback();
    bool quitRequested() const { return tamsk_quit_requested() != 0; }
    void shutdown();

    // Everything the library asked of the host, in order: "call GetMusicEnabled ()I -> 1",
    // "call openAD (I)V 4", "missing getLogoEnabled ()I", and the audio calls as
    // "music.play music/bg_ui.mp3 loop", "music.stop keep|release", "music.pause",
    // "music.resume", "effect.play music/ef_miss.mp3 once -> 3", "effect.stop 3",
    // "effect.stopAll", "effect.pauseAll", "effect.resumeAll", "audio.end".
    const std::vector<std::string>& calls() const { return calls_; }
    std::vector<std::string> audioCalls() const;
    std::vector<std::string> hostCalls() const;
    void clearCalls() { calls_.clear(); }
    const std::vector<std::string>& logLines() const { return log_; }
    bool logContains(const std::string& part) const;
    int logCount(const std::string& part) const;
    void clearLog() { log_.clear(); }

    // Frame-thread time, as a host's timer sees it: per frame run, the milliseconds spent inside
    // tamsk_frame plus the input calls delivered since the previous frame; and tamsk_init's own.
    // Set pace to run frames at most 30 a second in wall time, as a window does: what a picture
    // decoder may do beside the frames then gets the time it gets on a player's machine.
    const std::vector<float>& frameMs() const { return frameMs_; }
    // The same frames in the frame thread's own processor time: what the frame cost, whatever
    // else shares the machine (time spent waiting is not in it).
    const std::vector<float>& frameCpuMs() const { return frameCpuMs_; }
    double initMs() const { return initMs_; }
    void setPaced(bool pace) { paced_ = pace; }

    const std::string& writableDir() const { return writable_; }
    const std::string& resourceDir() const { return options_.resourceDir; }

private:
    static void onLog(void* user, const char* line);
    static int32_t onToday(void* user);
    static int32_t onCall(void* user, const char* cls, const char* method, const char* sig, const int32_t* args,
                          int32_t argc, int32_t* result);
    static void onMusicPlay(void* user, const char* path, int32_t loop);
    static void onMusicStop(void* user, int32_t release);
    static void onMusicPause(void* user);
    static void onMusicResume(void* user);
    static int32_t onEffectPlay(void* user, const char* path, int32_t loop);
    static void onEffectStop(void* user, int32_t id);
    static void onEffectStopAll(void* user);
    static void onEffectPauseAll(void* user);
    static void onEffectResumeAll(void* user);
    static void onAudioEnd(void* user);
    // Runs one frame under the timer; the tamsk_frame result.
    int timedFrame();
    using Clock = std::chrono::steady_clock;
    static double threadCpuMs();
    struct InputTimer { // adds the time of one input call to the next frame's
        explicit InputTimer(TestHost& h) : host(h), begin(Clock::now()), cpuBegin(threadCpuMs()) {}
        ~InputTimer() {
            host.inputMs_ += std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
            host.inputCpuMs_ += threadCpuMs() - cpuBegin;
        }
        TestHost& host;
        Clock::time_point begin;
        double cpuBegin;
    };

    Options options_;
    std::string writable_;
    bool ownsWritable_ = true;
    std::string ownedResourceDir_;
    std::map<std::string, int> methods_;
    std::vector<std::string> calls_;
    std::vector<std::string> log_;
    bool nullLog_ = false, nullToday_ = false, nullCall_ = false, nullAudio_ = false;
    bool started_ = false;
    int framesRun_ = 0;
    int nextEffectId_ = 1;
    std::vector<float> frameMs_;
    std::vector<float> frameCpuMs_;
    double inputMs_ = 0;
    double inputCpuMs_ = 0;
    double initMs_ = 0;
    bool paced_ = false;
    Clock::time_point nextSlot_{};
};

} // namespace headless
