// Where the program finds the shipped NASA Glenn file, read once on first use.
#pragma once

#include <optional>
#include <string>

#include "nasa/glenn.h"

namespace nasa {

// PYROMA_NASA_DATA when set, else the installed copy, else the source tree's
// (a program run from its build folder).
std::string DefaultDatabasePath();

// The database of one file, read at the first Get.
class DatabaseFile {
 public:
  explicit DatabaseFile(std::string path = DefaultDatabasePath()) : path_(std::move(path)) {}
  // nullptr when the file cannot be read or is refused; message then says why.
  const Database* Get(std::string& message);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::optional<ReadResult> read_;
};

}  // namespace nasa
