#include "files/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "files/file_identity.h"
#include "files/run_files.h"
#include "files/stop_signals.h"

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

// Written a piece at a time so a stop signal gives the file up within a
// piece (the caller removes it) instead of after the whole of it.
constexpr size_t kWritePiece = 1 << 20;

bool Write_All(int fd, std::string_view bytes, std::string& reason) {
    while (!bytes.empty()) {
        if (const int signal = Stop_Signal()) {
            reason = Stop_Text(signal);
            return false;
        }
        const ssize_t n = write(fd, bytes.data(), std::min(bytes.size(), kWritePiece));
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = Reason(errno);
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

bool Folder_Writable(const std::string& folder) {
    return faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// ".NAME.XXXXXX" beside the target, the name cut short where the whole
// would pass the file system's limit: a target whose own name is at the
// limit can still be written.
std::string Temporary_Name(const std::string& target) {
    const std::string folder = Directory_Of(target);
    const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    const size_t room = size_t(limit > 0 ? limit : 255) - 8;  // "." and ".XXXXXX"
    const std::string name = Name_Of(target);
    return folder + "/." + name.substr(0, std::min(name.size(), room)) + ".XXXXXX";
}

// Why a file is rewritten through its own inode rather than replaced by a
// rename, for the messages of a rewrite that failed.
std::string In_Place_Reason(const struct stat& st) {
    if (st.st_nlink > 1)
        return "it has " + std::to_string(st.st_nlink - 1) +
               " other hard link(s), so it is rewritten in place";
    return "it is rewritten in place (its folder is read-only or its owner is another user)";
}

}  // namespace

namespace {

// A replacement made ready: either a temporary file beside the target
// holding all the bytes, or the target opened for a rewrite in place with
// its space reserved and its old bytes kept in memory.
struct Prepared {
    ReplaceOutcome outcome;
    std::string_view bytes;
    bool in_place = false;
    int fd = -1;            // the target, for a rewrite in place
    std::string old;        // its bytes before, put back if the rewrite fails
    bool reserved = false;  // space past its old end reserved
    std::string why_here;   // why in place, for the messages
    std::string temp;       // empty once renamed or removed
};

void Discard(Prepared& p) {
    if (!p.temp.empty()) unlink(p.temp.c_str());
    p.temp.clear();
    if (p.fd >= 0) {
        // Gives back the space reserved past the old end; the bytes are
        // the old ones either way.
        const bool given_back =
            p.reserved && ftruncate(p.fd, static_cast<off_t>(p.old.size())) == 0;
        static_cast<void>(given_back);
        close(p.fd);
    }
    p.fd = -1;
    p.reserved = false;
}

bool Fail_In_Place(Prepared& p, const std::string& why) {
    p.outcome.reason = why + " (" + p.why_here + "; its old bytes are kept)";
    Discard(p);
    return false;
}

bool Read_Old_Bytes(int fd, std::string& old, std::string& reason) {
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        reason = Reason(errno);
        return false;
    }
    old.resize(size_t(st.st_size));
    size_t done = 0;
    while (done < old.size()) {
        const ssize_t n = pread(fd, old.data() + done, old.size() - done, off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            reason = n < 0 ? Reason(errno) : "it became shorter while being read";
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// Opens the target for a rewrite in place: the space for the new text is
// reserved without changing a byte (a full disk fails here, with the old
// text intact), and the old text is kept to be put back should the
// rewrite itself fail.
bool Prepare_In_Place(Prepared& p, const struct stat& st) {
    p.in_place = true;
    p.why_here = In_Place_Reason(st);
    p.fd = open(p.outcome.target.c_str(), O_RDWR | O_CLOEXEC);
    if (p.fd < 0) return Fail_In_Place(p, Reason(errno));
    std::string reason;
    if (!Read_Old_Bytes(p.fd, p.old, reason)) return Fail_In_Place(p, reason);
    if (!p.bytes.empty()) {
        const int error =
            fallocate(p.fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(p.bytes.size())) == 0
                ? 0
                : errno;
        // A file system without reservation still gets the rewrite; a
        // failure there puts the old bytes back.
        if (error != 0 && error != EOPNOTSUPP && error != ENOSYS && error != EINVAL)
            return Fail_In_Place(p, Reason(error));
        p.reserved = error == 0;
    }
    return true;
}

// Writes text over the file from its start and cuts it to that length.
bool Overwrite(int fd, std::string_view text, std::string& reason) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = pwrite(fd, text.data() + done, text.size() - done, off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            reason = Reason(errno);
            return false;
        }
        done += size_t(n);
    }
    if (ftruncate(fd, static_cast<off_t>(text.size())) != 0) {
        reason = Reason(errno);
        return false;
    }
    return true;
}

bool Prepare(const std::string& path, std::string_view bytes, Prepared& p) {
    ReplaceOutcome& outcome = p.outcome;
    p.bytes = bytes;
    for (const Result<>& check : {Check_Output(path), run_files().Check_Write(path)}) {
        if (!check) {
            outcome.reason = check.reason();
            return false;
        }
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
        if (st.st_nlink > 1 || other_owner || !Folder_Writable(Directory_Of(outcome.target)))
            return Prepare_In_Place(p, st);
    }

    // Beside the target, so the rename stays within one file system.
    std::string temp = Temporary_Name(outcome.target);
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        outcome.reason = Reason(errno);
        return false;
    }
    p.temp = temp;

    auto fail = [&](const std::string& why) {
        outcome.reason = why;
        close(fd);
        Discard(p);
        return false;
    };

    std::string reason;
    if (!Write_All(fd, bytes, reason)) return fail(reason);
    if (fsync(fd) != 0) return fail(Reason(errno));
    if (outcome.target_existed) {
        // The replacement must be the same file to its owner and group: a
        // group that cannot be kept stops the save with the reason, rather
        // than silently handing the file to another group.
        if ((st.st_uid != geteuid() || st.st_gid != getegid()) &&
            fchown(fd, st.st_uid, st.st_gid) != 0) {
            close(fd);
            Discard(p);
            // The file itself is writable: keep its inode and so its owner.
            return Prepare_In_Place(p, st);
        }
        if (fchmod(fd, st.st_mode & 07777) != 0) return fail(Reason(errno));
    } else if (fchmod(fd, New_File_Mode()) != 0) {
        return fail(Reason(errno));
    }
    if (close(fd) != 0) {
        outcome.reason = Reason(errno);
        Discard(p);
        return false;
    }
    return true;
}

// The rewrite in place, with the stop signals held off by the caller: the
// whole new text, or (should a write fail) the old text put back.
bool Commit_In_Place(Prepared& p) {
    std::string reason;
    if (Overwrite(p.fd, p.bytes, reason) && fsync(p.fd) == 0) {
        close(p.fd);
        p.fd = -1;
        return p.outcome.ok = true;
    }
    if (reason.empty()) reason = Reason(errno);
    std::string ignored;
    Overwrite(p.fd, p.old, ignored);
    return Fail_In_Place(p, reason);
}

bool Commit(Prepared& p) {
    ReplaceOutcome& outcome = p.outcome;
    if (p.in_place) return Commit_In_Place(p);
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

// A stop signal that came while the new texts were being made ready: the
// replacement is given up before anything is replaced.
bool Stopped_Before_Commit(Prepared& p) {
    const int signal = Stop_Signal();
    if (signal == 0) return false;
    p.outcome.reason = Stop_Text(signal);
    return true;
}

}  // namespace

ReplaceOutcome Replace_File(const std::string& path, std::string_view bytes) {
    Prepared p;
    if (Prepare(path, bytes, p)) {
        const StopSignalsHeld held;
        if (Stopped_Before_Commit(p))
            Discard(p);
        else
            Commit(p);
    }
    return p.outcome;
}

SetOutcome Replace_Files(const std::vector<FileBytes>& files) {
    std::vector<Prepared> ready(files.size());
    auto fail = [&](size_t at) {
        for (Prepared& p : ready) Discard(p);
        return SetOutcome{false, files[at].path, ready[at].outcome.reason};
    };
    // Every file made ready first (temporary files written, in-place
    // targets' space reserved), so a full disk stops the set before any
    // file of it changes.
    for (size_t i = 0; i < files.size(); ++i)
        if (!Prepare(files[i].path, files[i].bytes, ready[i])) return fail(i);
    const StopSignalsHeld held;
    if (!files.empty() && Stopped_Before_Commit(ready[0])) return fail(0);
    // In-place rewrites are the steps that can still fail (putting their
    // old bytes back), so they go before any rename; a later one that
    // fails puts the earlier ones' old bytes back too.
    for (size_t i = 0; i < files.size(); ++i) {
        if (!ready[i].in_place || Commit(ready[i])) continue;
        for (size_t j = 0; j < i; ++j) {
            if (!ready[j].in_place) continue;
            const int fd = open(ready[j].outcome.target.c_str(), O_WRONLY | O_CLOEXEC);
            std::string ignored;
            if (fd >= 0 && Overwrite(fd, ready[j].old, ignored)) fsync(fd);
            if (fd >= 0) close(fd);
        }
        return fail(i);
    }
    for (size_t i = 0; i < files.size(); ++i)
        if (!ready[i].in_place && !Commit(ready[i])) return fail(i);
    return {true, {}, {}};
}

}  // namespace zq
