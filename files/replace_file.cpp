#include "files/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "files/file_identity.h"

namespace zq {

namespace {

std::string Directory_Of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string Name_Of(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Reason(int error) {
    return std::strerror(error);
}

// Follows symbolic links one by one (the last one may dangle: its target
// is then the new file). Fills outcome.target, or the reason on failure.
bool Resolve_Target(const std::string& path, ReplaceOutcome& outcome, struct stat& st) {
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        if (lstat(target.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                outcome.reason = Reason(errno);
                return false;
            }
            outcome.target = target;
            outcome.target_existed = false;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            outcome.target = target;
            outcome.target_existed = true;
            if (!S_ISREG(st.st_mode)) {
                outcome.reason = "it is not a regular file";
                return false;
            }
            return true;
        }
        std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t len = readlink(target.c_str(), buf.data(), buf.size() - 1);
        if (len < 0) {
            outcome.reason = Reason(errno);
            return false;
        }
        const std::string link(buf.data(), static_cast<size_t>(len));
        target = link.starts_with('/') ? link : Directory_Of(target) + "/" + link;
    }
    outcome.reason = Reason(ELOOP);
    return false;
}

bool Write_All(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

mode_t New_File_Mode() {
    const mode_t mask = umask(0);  // the only way to read it; put back at once
    umask(mask);
    return 0666 & ~mask;
}

// Rewrites the existing file through its own inode, for the cases where a
// new file renamed over it would not be the same file to everyone: its
// folder is read-only, other names link to it, or it belongs to someone
// else. The whole new text is in memory already; the space is reserved
// before the first byte changes, so a full disk fails with the old text
// intact.
bool Rewrite_In_Place(const std::string& target, std::string_view bytes, ReplaceOutcome& outcome) {
    const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        outcome.reason = Reason(errno);
        return false;
    }
    const off_t size = static_cast<off_t>(bytes.size());
    int error = size > 0 ? posix_fallocate(fd, 0, size) : 0;
    // A file system without preallocation still gets the rewrite.
    if (error == EOPNOTSUPP || error == EINVAL) error = 0;
    if (error == 0 && (!Write_All(fd, bytes) || ftruncate(fd, size) != 0 || fsync(fd) != 0))
        error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        outcome.reason = Reason(error);
        return false;
    }
    return true;
}

bool Folder_Writable(const std::string& folder) {
    return faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace

namespace {

// A replacement made ready: either a temporary file beside the target
// holding all the bytes, or the decision to rewrite the target in place.
struct Prepared {
    ReplaceOutcome outcome;
    std::string_view bytes;
    bool in_place = false;
    std::string temp;  // empty once renamed or removed
};

void Discard(Prepared& p) {
    if (!p.temp.empty()) unlink(p.temp.c_str());
    p.temp.clear();
}

bool Prepare(const std::string& path, std::string_view bytes, Prepared& p) {
    ReplaceOutcome& outcome = p.outcome;
    p.bytes = bytes;
    if (const Result<> output = Check_Output(path); !output) {
        outcome.reason = output.reason();
        return false;
    }
    struct stat st {};
    if (!Resolve_Target(path, outcome, st)) return false;

    if (outcome.target_existed) {
        // A file the user may not write is refused, exactly as opening it
        // for writing would be; replacing it by rename would get round that.
        if (faccessat(AT_FDCWD, outcome.target.c_str(), W_OK, AT_EACCESS) != 0) {
            outcome.reason = Reason(errno);
            return false;
        }
        const bool other_owner = st.st_uid != geteuid() && geteuid() != 0;
        if (st.st_nlink > 1 || other_owner || !Folder_Writable(Directory_Of(outcome.target))) {
            p.in_place = true;
            return true;
        }
    }

    // Beside the target, so the rename stays within one file system.
    std::string temp = Directory_Of(outcome.target) + "/." + Name_Of(outcome.target) + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        outcome.reason = Reason(errno);
        return false;
    }
    p.temp = temp;

    auto fail = [&](int error) {
        outcome.reason = Reason(error);
        close(fd);
        Discard(p);
        return false;
    };

    if (!Write_All(fd, bytes) || fsync(fd) != 0) return fail(errno);
    if (outcome.target_existed) {
        // The replacement must be the same file to its owner and group: a
        // group that cannot be kept stops the save with the reason, rather
        // than silently handing the file to another group.
        if ((st.st_uid != geteuid() || st.st_gid != getegid()) &&
            fchown(fd, st.st_uid, st.st_gid) != 0) {
            close(fd);
            Discard(p);
            // The file itself is writable: keep its inode and so its owner.
            p.in_place = true;
            return true;
        }
        if (fchmod(fd, st.st_mode & 07777) != 0) return fail(errno);
    } else if (fchmod(fd, New_File_Mode()) != 0) {
        return fail(errno);
    }
    if (close(fd) != 0) {
        outcome.reason = Reason(errno);
        Discard(p);
        return false;
    }
    return true;
}

bool Commit(Prepared& p) {
    ReplaceOutcome& outcome = p.outcome;
    if (p.in_place) return outcome.ok = Rewrite_In_Place(outcome.target, p.bytes, outcome);
    if (rename(p.temp.c_str(), outcome.target.c_str()) != 0) {
        outcome.reason = Reason(errno);
        Discard(p);
        return false;
    }
    p.temp.clear();
    // Make the rename itself durable; the data is already safe either way.
    const int dir = open(Directory_Of(outcome.target).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return outcome.ok = true;
}

}  // namespace

ReplaceOutcome Replace_File(const std::string& path, std::string_view bytes) {
    Prepared p;
    if (Prepare(path, bytes, p)) Commit(p);
    return p.outcome;
}

SetOutcome Replace_Files(const std::vector<FileBytes>& files) {
    std::vector<Prepared> ready(files.size());
    auto fail = [&](size_t at) {
        for (Prepared& p : ready) Discard(p);
        return SetOutcome{false, files[at].path, ready[at].outcome.reason};
    };
    for (size_t i = 0; i < files.size(); ++i)
        if (!Prepare(files[i].path, files[i].bytes, ready[i])) return fail(i);
    // In-place rewrites are the steps that can still fail, so they go
    // before any rename; each reserves its space before changing a byte.
    for (size_t i = 0; i < files.size(); ++i)
        if (ready[i].in_place && !Commit(ready[i])) return fail(i);
    for (size_t i = 0; i < files.size(); ++i)
        if (!ready[i].in_place && !Commit(ready[i])) return fail(i);
    return {true, {}, {}};
}

}  // namespace zq
