// The platform clock over real time or the headless backend's virtual time.
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/backend.h"
#include "platform/kit.h"

namespace platform::clock {

namespace {

constexpr std::uint64_t kDayMs = 86400000;

// The virtual calendar starts on Monday, 1 January 1996.
constexpr int kBaseYear = 1996;

bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

DateTime FromVirtual(std::uint64_t ms) {
  DateTime d{};
  std::uint64_t days = ms / kDayMs;
  const std::uint64_t inDay = ms % kDayMs;
  d.dayOfWeek = static_cast<Word>((1 + days) % 7);  // 1 January 1996 was a Monday
  int year = kBaseYear;
  while (days >= static_cast<std::uint64_t>(IsLeap(year) ? 366 : 365)) {
    days -= IsLeap(year) ? 366 : 365;
    ++year;
  }
  static constexpr int kMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int month = 0;
  for (;;) {
    const int len = kMonth[month] + (month == 1 && IsLeap(year) ? 1 : 0);
    if (days < static_cast<std::uint64_t>(len)) break;
    days -= static_cast<std::uint64_t>(len);
    ++month;
  }
  d.year = static_cast<Word>(year);
  d.month = static_cast<Word>(month + 1);
  d.day = static_cast<Word>(days + 1);
  d.hour = static_cast<Word>(inDay / 3600000);
  d.minute = static_cast<Word>(inDay / 60000 % 60);
  d.second = static_cast<Word>(inDay / 1000 % 60);
  d.hundredths = static_cast<Word>(inDay / 10 % 100);
  return d;
}

}  // namespace

bool IsVirtual() {
  return kit::CurrentBackend() == kit::Backend::Headless;
}

std::uint32_t MsSinceMidnight() {
  if (IsVirtual()) return static_cast<std::uint32_t>(kit::VirtualNowMs() % kDayMs);
  const DateTime d = Now();
  return ((d.hour * 60u + d.minute) * 60u + d.second) * 1000u + d.hundredths * 10u;
}

std::uint64_t MonotonicMs() {
  if (IsVirtual()) return kit::VirtualNowMs();
  using namespace std::chrono;
  return static_cast<std::uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::uint32_t BiosTicks() {
  return static_cast<std::uint32_t>(std::uint64_t{MsSinceMidnight()} * 1193182 / 65536000);
}

void SleepMs(std::uint32_t ms) {
  if (IsVirtual()) {
    kit::AdvanceVirtualMs(ms);
  } else if (kit::sdl::IsOpen()) {
    kit::sdl::Idle(ms);  // the window keeps showing frames meanwhile
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}

DateTime Now() {
  if (IsVirtual()) return FromVirtual(kit::VirtualNowMs());
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  DateTime d{};
  d.year = static_cast<Word>(tm.tm_year + 1900);
  d.month = static_cast<Word>(tm.tm_mon + 1);
  d.day = static_cast<Word>(tm.tm_mday);
  d.dayOfWeek = static_cast<Word>(tm.tm_wday);
  d.hour = static_cast<Word>(tm.tm_hour);
  d.minute = static_cast<Word>(tm.tm_min);
  d.second = static_cast<Word>(tm.tm_sec);
  d.hundredths = static_cast<Word>(ms / 10);
  return d;
}

}  // namespace platform::clock
