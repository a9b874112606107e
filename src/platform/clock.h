// Millisecond clocks: the monotonic one of the running program and a manual one for tests.
#pragma once

#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds, wrapping like a 32-bit count.
  virtual uint32_t NowMs() = 0;
};

// CLOCK_MONOTONIC milliseconds.
class MonotonicClock final : public Clock {
 public:
  uint32_t NowMs() override;
};

// Time moves only when told.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(uint32_t startMs = 0) : now_(startMs) {}
  uint32_t NowMs() override { return now_; }
  void Set(uint32_t ms) { now_ = ms; }
  void Advance(uint32_t ms) { now_ += ms; }

 private:
  uint32_t now_;
};

// The clock the program reads (the monotonic clock unless replaced). Tests install a manual one.
Clock& SystemClock();
void SetSystemClock(Clock* clock);  // nullptr restores the monotonic clock

// Sleeps the calling thread (the Sleep setting after a frame). With a manual clock installed it
// advances that clock instead, so tests never sleep.
void SleepMs(uint32_t ms);

}  // namespace platform
