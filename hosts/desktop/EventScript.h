// EventScript.h: --events FILE: keyboard, mouse and window events put into SDL's own queue at
// chosen frames, so a test plays the desktop host through exactly the path a player's input takes.
#pragma once
#include <SDL.h>

#include <map>
#include <string>
#include <vector>

// Lines (frames count from 0, '#' starts a comment):
//   FRAME key NAME [down|up] [shift|alt|ctrl]   NAME as SDL names keys; no down/up: a press (down
//                                               in this frame, up in the next)
//   FRAME click X Y [left|right]                a press of a mouse button at window point (X, Y)
//   FRAME mouse down|up|move X Y [left|right]
//   FRAME finger down|move|up ID X Y            a touch screen's finger ID (0-99) at window point (X, Y)
//   FRAME wheel N                               notches, positive away from the player
//   FRAME pad a|b|x|y|start|up|down|left|right down|up      a gamepad's button
//   FRAME pad removed                           the gamepad unplugged
//   FRAME padaxis leftx|lefty|lefttrigger|righttrigger VALUE   -32768 to 32767
//   FRAME focus 0|1 | FRAME quit
class EventScript {
  public:
    // False with *error naming the line.
    bool load(const std::string& path, std::string* error);
    // Pushes the events due before frame `frame` into SDL's queue for the window.
    void push(long frame, Uint32 windowId) const;
    long lastFrame() const { return events_.empty() ? -1 : events_.rbegin()->first; }

  private:
    std::multimap<long, SDL_Event> events_;
};
