// Writes a file whole or not at all: the bytes go to a temporary file beside
// the target and replace it by a rename only once they are all on disk, so a
// full disk or a vanished folder never leaves half a file or loses the old.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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
// A target that is not a regular file, or that a link leads to a
// process's open stream (/dev/stdout), is refused before anything is
// written.
ReplaceOutcome Replace_File(const std::string& path, std::string_view bytes);

struct FileBytes {
    std::string path;
    std::string_view bytes;
};

struct SetOutcome {
    bool ok = false;
    std::string path;    // the file that failed
    std::string reason;  // why
};

// Replaces a set of files that belong together (an image with its header
// and map) all or none: every new text is written beside its target
// before any target is replaced. A file that must be rewritten in place
// (see above) is rewritten before the renames, as it is the one step that
// can still fail.
SetOutcome Replace_Files(const std::vector<FileBytes>& files);

}  // namespace zq
