// The clock and the free memory, as the main window shows them.  An interface
// so that tests can give a fixed time and memory figure.
#pragma once

#include <cstdint>

namespace platform {

struct LocalTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0;
};

class SystemInfo {
 public:
  virtual ~SystemInfo() = default;
  virtual LocalTime Now() = 0;
  // Bytes the program can still allocate (on Linux: MemAvailable).
  virtual std::uint64_t FreeMemory() = 0;
};

// The real machine: local time and /proc/meminfo.
class RealSystemInfo : public SystemInfo {
 public:
  LocalTime Now() override;
  std::uint64_t FreeMemory() override;
};

class FixedSystemInfo : public SystemInfo {
 public:
  FixedSystemInfo(LocalTime t, std::uint64_t mem) : time(t), memory(mem) {}
  LocalTime Now() override { return time; }
  std::uint64_t FreeMemory() override { return memory; }
  LocalTime time;
  std::uint64_t memory;
};

}  // namespace platform
