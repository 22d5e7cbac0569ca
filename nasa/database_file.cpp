#include "nasa/database_file.h"

#include <sys/stat.h>

#include <cstdlib>

namespace nasa {

std::string DefaultDatabasePath() {
  if (const char* env = std::getenv("PYROMA_NASA_DATA"); env != nullptr && *env != '\0') return env;
  struct stat st {};
  if (::stat(PYROMA_NASA_INSTALLED, &st) == 0) return PYROMA_NASA_INSTALLED;
  return PYROMA_NASA_SOURCE;
}

const Database* DatabaseFile::Get(std::string& message) {
  if (!read_) read_ = ReadDatabaseFile(path_);
  if (read_->ok()) return &read_->database;
  if (read_->error->line == 0) {
    message = read_->error->message;  // the file could not be read at all
  } else {
    message = "NASA Glenn data " + path_ + ", line " + std::to_string(read_->error->line) + ": " +
              read_->error->message;
  }
  return nullptr;
}

}  // namespace nasa
