// The boiling points of a NASA Glenn file kept between runs: a command-line
// calculation names the products its result boils, and reading the whole
// file for that costs far more than the calculation.  The cache is one file
// in the user's cache folder, made from one version of one NASA file (its
// stamp) and ignored unless it is whole, our own and made from the very file
// now named.  A cache that cannot be read or written is as if there were
// none: it never changes a figure.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nasa/glenn.h"

namespace nasa {

// The boiling point of every family that has one, by composition: what
// BoilingPoint gives for the family FindFamily finds.
class BoilingTable {
 public:
  static BoilingTable Of(const Database& db);
  std::optional<double> Find(const std::vector<ElementAmount>& composition) const;
  // Composition key (see CompositionKey) -> K.
  std::map<std::string, double> entries;
  bool operator==(const BoilingTable&) const = default;
};

// One version of one file: its real path, device, inode, size, and its
// modification and change times in nanoseconds (the change time cannot be
// set back by a user's tool).
struct SourceStamp {
  std::string path;
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t mtimeNs = 0, ctimeNs = 0;
  bool operator==(const SourceStamp&) const = default;
};
// The stamp of the regular file path names now; none when there is none.
std::optional<SourceStamp> SourceStampOf(const std::string& path);

// The cache file's text, and its strict reading: none when the text is not
// a whole cache made from `source`.
std::string BoilingCacheText(const SourceStamp& source, const BoilingTable& table);
std::optional<BoilingTable> ParseBoilingCache(std::string_view text, const SourceStamp& source);

// $XDG_CACHE_HOME/pyroma/nasa-boiling-points, else under $HOME/.cache;
// empty when neither names a folder.
std::string BoilingCachePath();
// The table when the file at cachePath is a regular file of this user, not
// a link, of a cache's size, and a whole cache made from `source`.
std::optional<BoilingTable> LoadBoilingCache(const std::string& cachePath,
                                             const SourceStamp& source);
// Makes the cache's folders (0700) where missing and tells whether a cache
// could be written there: the folder ours to write, the name free or a file
// or link.  A run asks before it pays for the whole read that a cache needs.
bool BoilingCacheWritable(const std::string& cachePath);
// Writes the cache through a temporary file and a rename (folders as
// above).  Any failure leaves things as they were; false then.
bool StoreBoilingCache(const std::string& cachePath, const SourceStamp& source,
                       const BoilingTable& table);

}  // namespace nasa
