// FramePacer.h: the desktop's frame clock: frame k is due at start + k / fps seconds, computed
// from the frame count (no rounding carried from frame to frame), so the average is exactly fps.
#pragma once
#include <cstdint>

namespace desktop {

class FramePacer {
  public:
    // ticksPerSecond: the clock's resolution (SDL's performance counter frequency).
    FramePacer(uint64_t ticksPerSecond, int framesPerSecond, int maxLagFrames = 5);

    void start(uint64_t now);
    // After a frame: how many ticks to wait before the next one (0 when it is due or late). A run
    // more than maxLagFrames behind (a stall, a debugger) starts counting again from now instead
    // of rushing frames to catch up.
    uint64_t frameDone(uint64_t now);
    uint64_t nextDeadline() const { return due(count_); }
    uint64_t framesCounted() const { return count_; }

  private:
    uint64_t due(uint64_t k) const;

    uint64_t tps_;
    int fps_;
    int maxLag_;
    uint64_t base_ = 0;
    uint64_t count_ = 0;
};

} // namespace desktop
