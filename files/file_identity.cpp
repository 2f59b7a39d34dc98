#include "files/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "files/input_file.h"

namespace zq {

namespace {

constexpr long kProcFileSystem = 0x9fa0;

std::string Folder_Of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;  // the last name, for a file that does not exist yet
    bool operator==(const Identity&) const = default;
};

struct Followed {
    std::string path;             // the last link's target, or path itself
    bool through_stream = false;  // a link in /proc (an open file of a process)
};

// Follows symbolic links one by one, as the writer of outputs does, so a
// dangling link names the file it would create.
Followed Follow_Links(const std::string& path) {
    Followed f{path, false};
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(f.path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return f;
        struct statfs fs {};
        if (::statfs(Folder_Of(f.path).c_str(), &fs) == 0 && fs.f_type == kProcFileSystem)
            f.through_stream = true;
        std::string link(size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t len = ::readlink(f.path.c_str(), link.data(), link.size() - 1);
        if (len < 0) return f;
        link.resize(size_t(len));
        f.path = !link.empty() && link[0] == '/' ? link : Folder_Of(f.path) + "/" + link;
    }
    return f;
}

std::optional<Identity> Identify(const std::string& path) {
    struct stat st {};
    const std::string target = Follow_Links(path).path;
    if (::stat(target.c_str(), &st) == 0) return Identity{st.st_dev, st.st_ino, {}};
    if (errno != ENOENT) return std::nullopt;
    if (::stat(Folder_Of(target).c_str(), &st) != 0) return std::nullopt;
    const auto slash = target.rfind('/');
    return Identity{st.st_dev, st.st_ino,
                    slash == std::string::npos ? target : target.substr(slash + 1)};
}

}  // namespace

bool Same_File(const std::string& a, const std::string& b) {
    if (a == b) return true;
    const auto ia = Identify(a), ib = Identify(b);
    return ia && ib && *ia == *ib;
}

Result<> Check_Output(const std::string& path) {
    if (path.empty()) return Failure{"the name is empty"};
    if (path.back() == '/') return Failure{"the name ends in '/', so it names a folder"};
    const Followed f = Follow_Links(path);
    if (f.through_stream)
        return Failure{"it is not a regular file (it leads to an open stream of a process)"};
    auto system_says = [](int error) { return Failure{std::strerror(error)}; };
    struct stat st {};
    if (::stat(f.path.c_str(), &st) == 0) {
        if (std::string why = Not_A_File_Reason(st.st_mode); !why.empty())
            return Failure{std::move(why)};
        // Replaced by a rename or rewritten in place: either way the user
        // must be allowed to write the file itself.
        if (::faccessat(AT_FDCWD, f.path.c_str(), W_OK, AT_EACCESS) != 0) return system_says(errno);
        return {};
    }
    if (errno != ENOENT) return system_says(errno);
    // A new file: its folder must be there and writable, and its name (and
    // so the temporary name beside it) within the file system's limit.
    const std::string folder = Folder_Of(f.path);
    struct stat dir {};
    if (::stat(folder.c_str(), &dir) != 0) return system_says(errno);
    if (!S_ISDIR(dir.st_mode)) return system_says(ENOTDIR);
    const auto slash = f.path.rfind('/');
    const std::string name = slash == std::string::npos ? f.path : f.path.substr(slash + 1);
    const long name_max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (name.size() > size_t(name_max > 0 ? name_max : 255)) return system_says(ENAMETOOLONG);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return system_says(errno);
    return {};
}

Result<> Check_Outputs(const std::vector<NamedFile>& outputs,
                       const std::vector<NamedFile>& inputs) {
    for (const NamedFile& out : outputs)
        if (const Result<> output = Check_Output(out.path); !output)
            return Failure{"cannot write " + out.role + " " + Shown_Name(out.path) + ": " +
                           output.reason()};
    auto both = [](const NamedFile& a, const NamedFile& b) {
        return Failure{a.role + " " + Shown_Name(a.path) + " is the same file as " + b.role + " " +
                       Shown_Name(b.path)};
    };
    for (size_t i = 0; i < outputs.size(); ++i) {
        for (size_t j = 0; j < i; ++j)
            if (Same_File(outputs[i].path, outputs[j].path)) return both(outputs[i], outputs[j]);
        for (const NamedFile& in : inputs)
            if (Same_File(outputs[i].path, in.path)) return both(outputs[i], in);
    }
    return {};
}

}  // namespace zq
