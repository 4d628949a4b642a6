// Banner.h: the host's stand-in for an advertising slot: a small strip naming the slot for a while.
#pragma once
#include <string>

struct SDL_Renderer;

class Banner {
public:
    void show(int slot, unsigned nowMs) { text_ = "AD SLOT " + std::to_string(slot); untilMs_ = nowMs + 2500; }
    void draw(SDL_Renderer* renderer, int windowWidth, int windowHeight, unsigned nowMs) const;

private:
    std::string text_;
    unsigned untilMs_ = 0;
};
