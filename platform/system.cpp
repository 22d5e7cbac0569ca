/*
 * Reads the local clock and Linux's /proc/meminfo afresh at each call, keeping nothing between
 * calls.
 */
#include "platform/system.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace platform {

LocalTime RealSystemInfo::Now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm counts years from 1900 and months from 0.
  return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
}

std::uint64_t RealSystemInfo::FreeMemory() {
  std::FILE* f = std::fopen("/proc/meminfo", "r");
  if (!f) return 0;
  char line[256];
  std::uint64_t kb = 0;
  while (std::fgets(line, sizeof line, f)) {
    unsigned long long v = 0;
    if (std::sscanf(line, "MemAvailable: %llu kB", &v) == 1) {
      kb = v;
      break;
    }
  }
  std::fclose(f);
  // Still 0 when no MemAvailable line was found.
  return kb * 1024;
}

}  // namespace platform
