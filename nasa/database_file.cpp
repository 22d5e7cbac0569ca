/*
 * Picks the data file's path and reads it on demand, holding the partial and the whole read
 * separately so that pointers into the first survive the second.
 */
#include "nasa/database_file.h"

#include <sys/stat.h>

#include <cstdlib>

namespace nasa {

std::string DefaultDatabasePath() {
  // An empty value counts as unset; a set path is returned without checking that it exists.
  if (const char* env = std::getenv("PYROMA_NASA_DATA"); env != nullptr && *env != '\0') return env;
  struct stat st {};
  if (::stat(PYROMA_NASA_INSTALLED, &st) == 0) return PYROMA_NASA_INSTALLED;
  return PYROMA_NASA_SOURCE;
}

const Database* DatabaseFile::Get(std::string& message) {
  // A failed read is kept too, so later calls repeat its message without retrying.
  if (!read_) read_ = ReadDatabaseFile(path_);
  return Result(*read_, message);
}

const Database* DatabaseFile::GetFor(const std::vector<std::vector<ElementAmount>>& compositions,
                                     std::string& message) {
  // Even the same compositions asked for twice lead to the whole read.
  if (read_ || partial_) return Get(message);
  partial_ = ReadDatabaseFile(path_, &compositions);
  return Result(*partial_, message);
}

const Database* DatabaseFile::Result(const ReadResult& read, std::string& message) const {
  if (read.ok()) return &read.database;
  if (read.error->line == 0) {
    message = read.error->message;  // the file could not be read at all
  } else {
    message = "NASA Glenn data " + path_ + ", line " + std::to_string(read.error->line) + ": " +
              read.error->message;
  }
  return nullptr;
}

}  // namespace nasa
