// Where the program finds the shipped NASA Glenn file, read once on first use.
#pragma once

#include <optional>
#include <string>
#include <vector>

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
  // For a run that needs only the families of these compositions: the
  // first call reads only their records, a later one the whole file (one
  // calculation pays for its products, many pay one whole read).
  const Database* GetFor(const std::vector<std::vector<ElementAmount>>& compositions,
                         std::string& message);
  const std::string& path() const { return path_; }

 private:
  const Database* Result(const ReadResult& read, std::string& message) const;

  std::string path_;
  std::optional<ReadResult> read_;
  std::optional<ReadResult> partial_;
};

}  // namespace nasa
