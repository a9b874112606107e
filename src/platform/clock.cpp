/*
 * Keeps one replaceable process clock behind an atomic pointer, where null selects the monotonic
 * clock, and makes sleeping follow whichever clock is installed.
 */
#include "platform/clock.h"

#include <time.h>

#include <atomic>
#include <cerrno>

namespace platform {
namespace {

MonotonicClock& Monotonic() {
  static MonotonicClock clock;
  return clock;
}

std::atomic<Clock*> currentClock{nullptr};

}  // namespace

uint32_t MonotonicClock::NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Wraps like a 32-bit millisecond count: only differences are meaningful.
  uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

Clock& SystemClock() {
  Clock* c = currentClock.load(std::memory_order_acquire);
  return c ? *c : Monotonic();
}

// The pointer is stored without ownership, so the clock must outlive its installation.
void SetSystemClock(Clock* clock) { currentClock.store(clock, std::memory_order_release); }

void SleepMs(uint32_t ms) {
  if (auto* manual = dynamic_cast<ManualClock*>(&SystemClock())) {
    manual->Advance(ms);
    return;
  }
  // 1500 ms becomes 1 s and 500000000 ns. A signal resumes the sleep with the time left.
  timespec req{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  timespec rem;
  while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}

}  // namespace platform
