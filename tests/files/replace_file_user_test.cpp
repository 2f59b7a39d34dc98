// The save as an ordinary user meets it: files of other users, read-only
// files and folders, hard links. Each case sets its files up as the test's
// own user, then saves in a child process that runs as "nobody" when the
// test runs as root, so the permission checks are the real ones.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "files/replace_file.h"

namespace zq {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct stat Stat(const fs::path& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st;
}

// One row: setup runs as the test's own user, Save_As_User saves the fixed text "new" to save_as,
// then check looks at the files, again as the test's own user.
struct SaveCase {
    const char* name;
    // Lays out the folder; `user` is the uid the save will run as, `other`
    // another user's uid (root when the test is root).
    std::function<void(const fs::path& dir, uid_t user)> setup;
    const char* save_as;  // relative to the folder
    bool expect_ok;
    std::function<void(const fs::path& dir, uid_t user, const ReplaceOutcome&)> check;
    bool needs_root = false;  // sets up files of another user
};

void Write(const fs::path& path, const std::string& text, mode_t mode, uid_t owner) {
    std::ofstream(path, std::ios::binary) << text;
    // The mode and owner change after the writing, since either could take away the right to
    // write. A gid of -1 leaves the group as it is.
    chmod(path.c_str(), mode);
    [[maybe_unused]] int r = chown(path.c_str(), owner, static_cast<gid_t>(-1));
}

// Runs the save in a child that has dropped to "nobody" where the test is
// root; returns the outcome through a pipe.
ReplaceOutcome Save_As_User(const fs::path& target, const std::string& text) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::fflush(nullptr);  // the child must not print the parent's buffered output again
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (geteuid() == 0) {
            // The order matters: once setuid has given root up, the group calls would be refused.
            // The supplementary groups go as well, since root's could still grant access.
            if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
                _exit(3);
        }
        umask(022);
        const ReplaceOutcome out = Replace_File(target.string(), text);
        // One digit for ok, then the reason, as in "0Permission denied". target_existed does not
        // travel, so the checks cannot rely on it.
        const std::string msg = (out.ok ? "1" : "0") + out.reason;
        [[maybe_unused]] ssize_t w = write(fds[1], msg.data(), msg.size());
        _exit(0);
    }
    // While the parent holds the write end open, the read loop does not see the end of the data
    // and would wait for ever.
    close(fds[1]);
    std::string msg;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) msg.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    // Waits only after the pipe is drained, so a child blocked on a full pipe cannot hold both up.
    waitpid(pid, &status, 0);
    ReplaceOutcome out;
    // Even a failed save sends its digit, so no data at all means that the child ended earlier,
    // for example with _exit(3).
    if (msg.empty()) {
        out.reason = "the child could not run the save";
        return out;
    }
    out.ok = msg[0] == '1';
    out.reason = msg.substr(1);
    return out;
}

const SaveCase kCases[] = {
    {"ordinary file keeps its mode and owner",
     [](const fs::path& d, uid_t u) { Write(d / "init.c", "old", 0640, u); }, "init.c", true,
     [](const fs::path& d, uid_t u, const ReplaceOutcome&) {
         EXPECT_EQ(Read(d / "init.c"), "new");
         EXPECT_EQ(Stat(d / "init.c").st_mode & 07777, 0640u);
         EXPECT_EQ(Stat(d / "init.c").st_uid, u);
     }},
    {"read-only file is refused",
     [](const fs::path& d, uid_t u) { Write(d / "init.c", "old", 0444, u); }, "init.c", false,
     [](const fs::path& d, uid_t, const ReplaceOutcome& out) {
         // The folder belongs to the user, so putting a new file over this name would be allowed;
         // the refusal has to come from the file's own 0444.
         EXPECT_EQ(out.reason, "Permission denied");
         EXPECT_EQ(Read(d / "init.c"), "old");
         EXPECT_EQ(Stat(d / "init.c").st_mode & 07777, 0444u);
     }},
    {"another user's read-only file is refused",
     [](const fs::path& d, uid_t) { Write(d / "init.c", "old", 0644, 0); }, "init.c", false,
     [](const fs::path& d, uid_t, const ReplaceOutcome& out) {
         EXPECT_EQ(out.reason, "Permission denied");
         EXPECT_EQ(Read(d / "init.c"), "old");
         EXPECT_EQ(Stat(d / "init.c").st_uid, 0u);
     },
     true},
    {"another user's writable file stays theirs",
     [](const fs::path& d, uid_t) { Write(d / "init.c", "old text", 0666, 0); }, "init.c", true,
     [](const fs::path& d, uid_t, const ReplaceOutcome&) {
         EXPECT_EQ(Read(d / "init.c"), "new");
         // A file created by an ordinary user would belong to that user. Owner 0 shows that the
         // existing file was rewritten and not exchanged for a new one.
         EXPECT_EQ(Stat(d / "init.c").st_uid, 0u);
         EXPECT_EQ(Stat(d / "init.c").st_mode & 07777, 0666u);
     },
     true},
    {"writable file in a read-only folder is rewritten in place",
     [](const fs::path& d, uid_t u) {
         fs::create_directory(d / "ro");
         Write(d / "ro" / "init.c", "the old routine", 0644, u);
         [[maybe_unused]] int r = chown((d / "ro").c_str(), u, static_cast<gid_t>(-1));
         // Closed last, since an ordinary user could not create init.c in a folder of mode 0555.
         // With no temporary file possible beside it, the save has to write into the file itself.
         chmod((d / "ro").c_str(), 0555);
     },
     "ro/init.c", true,
     [](const fs::path& d, uid_t, const ReplaceOutcome&) {
         EXPECT_EQ(Read(d / "ro" / "init.c"), "new");
         EXPECT_EQ(std::distance(fs::directory_iterator(d / "ro"), fs::directory_iterator{}), 1);
     }},
    {"new file in a read-only folder is refused",
     [](const fs::path& d, uid_t u) {
         fs::create_directory(d / "ro");
         [[maybe_unused]] int r = chown((d / "ro").c_str(), u, static_cast<gid_t>(-1));
         chmod((d / "ro").c_str(), 0555);
     },
     "ro/init.c", false,
     [](const fs::path& d, uid_t, const ReplaceOutcome& out) {
         EXPECT_EQ(out.reason, "Permission denied");
         EXPECT_FALSE(fs::exists(d / "ro" / "init.c"));
     }},
    {"a file with two names shows the new text under both",
     [](const fs::path& d, uid_t u) {
         Write(d / "init.c", "old", 0644, u);
         fs::create_hard_link(d / "init.c", d / "copy.c");
     },
     "init.c", true,
     [](const fs::path& d, uid_t, const ReplaceOutcome&) {
         EXPECT_EQ(Read(d / "init.c"), "new");
         EXPECT_EQ(Read(d / "copy.c"), "new");
         // Still two links to one inode; a new file renamed over init.c would have one link and
         // leave copy.c with the old text.
         EXPECT_EQ(Stat(d / "init.c").st_nlink, 2u);
     }},
};

class SaveAsUser : public testing::TestWithParam<SaveCase> {};

TEST_P(SaveAsUser, KeepsWhatACarefulEditorKeeps) {
    const SaveCase& c = GetParam();
    const bool root = geteuid() == 0;
    if (c.needs_root && !root) GTEST_SKIP() << "needs a second user's files";
    // Without root there is no change of user in the child, so the files are laid out for the
    // test's own uid.
    const uid_t user = root ? kNobody : geteuid();

    std::string tmpl = (fs::path(testing::TempDir()) / "zq_save_user_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl;
    chmod(dir.c_str(), 0755);
    [[maybe_unused]] int r = chown(dir.c_str(), user, static_cast<gid_t>(-1));

    c.setup(dir, user);
    const ReplaceOutcome out = Save_As_User(dir / c.save_as, "new");
    EXPECT_EQ(out.ok, c.expect_ok) << out.reason;
    c.check(dir, user, out);

    // Folders left at 0555 get their owner's write right back, or an ordinary user could not
    // remove what is in them.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_directory())
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveAsUser, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SaveCase>& row) {
                             std::string name;
                             // Test names may hold only letters, digits and underscores:
                             // "read-only file is refused" becomes read_only_file_is_refused. Two
                             // rows must not come out the same.
                             for (const char* p = row.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

}  // namespace
}  // namespace zq
