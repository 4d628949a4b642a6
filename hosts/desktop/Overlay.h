// Overlay.h: the host's own words over the game's picture: brief notices (volume, screenshot,
// fullscreen), a warning shown once, the advertising slot strip when asked for, and the exit
// question when the system's message box cannot open. A tiny built-in block font (the host has
// no font library).
#pragma once
#include <string>

struct SDL_Renderer;

class Overlay {
  public:
    // A line at the top for a while (a newer notice replaces it).
    void notice(const std::string& text, unsigned nowMs, unsigned forMs = 1500);
    // A line at the bottom, for longer; the same text is shown only once per run.
    void warnOnce(const std::string& text, unsigned nowMs);
    void adSlot(int slot, unsigned nowMs);
    void setQuestion(const std::string& text) { question_ = text; }
    bool hasQuestion() const { return !question_.empty(); }
    void draw(SDL_Renderer* r, int outW, int outH, unsigned nowMs) const;

    // Draws text with its top left at (x, y) in cells of `cell` pixels; returns its width.
    static int drawText(SDL_Renderer* r, const std::string& text, int x, int y, int cell);
    static int textWidth(const std::string& text, int cell) {
        return static_cast<int>(text.size()) * cell * 4;
    }

  private:
    std::string notice_, warning_, warned_, ad_, question_;
    unsigned noticeUntil_ = 0, warningUntil_ = 0, adUntil_ = 0;
};
