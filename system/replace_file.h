// Writes a file whole or not at all: the bytes go to a temporary file beside
// the target and replace it by a rename only once they are all on disk, so a
// full disk or a vanished folder never leaves half a file or loses the old.
#pragma once

#include <string>
#include <string_view>

namespace zq {

struct ReplaceOutcome {
    bool ok = false;
    bool target_existed = false;  // whether there was a file to keep
    std::string target;           // the file written (a symbolic link followed)
    std::string reason;           // why it failed, for the user
};

// A symbolic link is followed to the file it names, which is replaced and
// the link kept. A file the user may not write is refused as opening it for
// writing would be. An existing file keeps its owner, group and permission
// bits; a new one gets the usual 0666 less the umask. Where a renamed
// replacement could not be the same file (a read-only folder, other hard
// links, another owner) the file is rewritten in place once the whole text
// is ready and its space reserved. On failure the temporary file is removed
// and the target is as it was.
ReplaceOutcome Replace_File(const std::string& path, std::string_view bytes);

}  // namespace zq
