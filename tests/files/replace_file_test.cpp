/*
 * Checks the whole-file save, Replace_File and its several-file form Replace_Files, on a real
 * folder: resulting bytes and modes, links, failures part-way, long names and stop signals. The
 * fixture gives each case an empty folder and a fixed umask, and its helpers read the files back
 * from disk, so a case compares what is there and not just the outcome returned. Many cases end by
 * listing the folder, where a left-over temporary file would show. The umask, the file size limit
 * and the signal handlers belong to the whole process, so they are put back after use.
 */
#include "files/replace_file.h"
#include "files/stop_signals.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zq {
namespace {

namespace fs = std::filesystem;

class SystemSave : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(testing::TempDir()) /
               ("zq_replace_" + std::to_string(getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // New files take their mode from the umask, so it is fixed here: 0666 less 022 gives the
        // 0644 that a case below expects.
        old_mask_ = umask(022);
    }
    void TearDown() override {
        umask(old_mask_);
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    static void Write(const std::string& path, const std::string& bytes, mode_t mode) {
        std::ofstream(path, std::ios::binary) << bytes;
        // Set after the writing, because the umask would cut a mode given at creation (0666 would
        // become 0644) and an ordinary user could not open a read-only file for writing.
        chmod(path.c_str(), mode);
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        // A missing file reads as an empty string, so comparing with a non-empty text also shows
        // that the file exists.
        s << in.rdbuf();
        return s.str();
    }
    static mode_t Mode(const std::string& path) {
        struct stat st {};
        stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }
    // Runs write while a file may grow to 100 bytes only: a longer write
    // fails part-way, as on a full disk.
    static void Under_A_Size_Limit(const std::function<void()>& write) {
        // A write past the limit raises SIGXFSZ, which by default ends the process; with the
        // signal ignored, the write call fails with an error instead.
        const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old_limit{};
        getrlimit(RLIMIT_FSIZE, &old_limit);
        // Only the soft limit goes down. The hard limit stays, so even an ordinary user may raise
        // the soft one again afterwards.
        rlimit small = old_limit;
        small.rlim_cur = 100;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        write();
        setrlimit(RLIMIT_FSIZE, &old_limit);
        std::signal(SIGXFSZ, old_handler);
    }
    // Replaces PATH with 4096 bytes under the limit.
    static void Replace_Past_A_Size_Limit(const std::string& path, ReplaceOutcome& out) {
        Under_A_Size_Limit([&] { out = Replace_File(path, std::string(4096, 'n')); });
    }
    // Names in the folder, so a left-over temporary file shows.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
        // Directory order is not specified, so the names are sorted to compare with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
    mode_t old_mask_ = 0;
};

TEST_F(SystemSave, NewFileGetsTheUmaskMode) {
    const auto out = Replace_File(Path("init.c"), "abc\r\n}");
    ASSERT_TRUE(out.ok) << out.reason;
    EXPECT_FALSE(out.target_existed);
    EXPECT_EQ(Read(Path("init.c")), "abc\r\n}");
    EXPECT_EQ(Mode(Path("init.c")), 0644u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"init.c"});
}

TEST_F(SystemSave, ReplacesAnExistingFileWholeKeepingItsMode) {
    // 0640 differs from the 0644 a new file gets, so the mode check below can pass only if the old
    // mode was carried over.
    Write(Path("init.c"), std::string(5000, 'x'), 0640);
    const auto out = Replace_File(Path("init.c"), "short");
    ASSERT_TRUE(out.ok) << out.reason;
    EXPECT_TRUE(out.target_existed);
    EXPECT_EQ(Read(Path("init.c")), "short");  // nothing of the longer old file remains
    EXPECT_EQ(Mode(Path("init.c")), 0640u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"init.c"});
}

TEST_F(SystemSave, ReadOnlyFileIsReplacedByRootAndStaysReadOnly) {
    // Root may write any file, so the save may too; the file's own bits
    // carry over. (What an ordinary user meets is in replace_file_user_test.)
    if (geteuid() != 0) GTEST_SKIP() << "only root may write a read-only file";
    Write(Path("init.c"), "old", 0444);
    const auto out = Replace_File(Path("init.c"), "new");
    ASSERT_TRUE(out.ok) << out.reason;
    EXPECT_EQ(Read(Path("init.c")), "new");
    EXPECT_EQ(Mode(Path("init.c")), 0444u);
}

TEST_F(SystemSave, FollowsSymbolicLinksToTheRealFile) {
    fs::create_directories(dir_ / "real");
    Write(Path("real/init.c"), "old", 0600);
    struct Case {
        const char* link;
        const char* points_to;
    };
    const Case cases[] = {
        {"relative.c", "real/init.c"},
        {"absolute.c", nullptr},  // filled with the absolute path below
        {"chain.c", "relative.c"},
    };
    for (const Case& c : cases) {
        // A relative link is resolved from the folder that holds it, not from the working
        // directory. chain.c goes through relative.c, so it has to come after it in the table.
        const std::string to = c.points_to ? c.points_to : Path("real/init.c");
        fs::create_symlink(to, dir_ / c.link);
        // The text differs for each link, so what an earlier pass wrote cannot satisfy this one.
        const std::string bytes = std::string("via ") + c.link;
        const auto out = Replace_File(Path(c.link), bytes);
        ASSERT_TRUE(out.ok) << c.link << ": " << out.reason;
        EXPECT_TRUE(fs::is_symlink(dir_ / c.link)) << c.link;
        EXPECT_EQ(Read(Path("real/init.c")), bytes) << c.link;
        EXPECT_EQ(Mode(Path("real/init.c")), 0600u) << c.link;
    }
    // The temporary file went beside the real file and is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "real"), fs::directory_iterator()), 1);
}

TEST_F(SystemSave, DanglingLinkCreatesItsTarget) {
    fs::create_symlink("made.c", dir_ / "link.c");
    const auto out = Replace_File(Path("link.c"), "new");
    ASSERT_TRUE(out.ok) << out.reason;
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.c"));
    EXPECT_EQ(Read(Path("made.c")), "new");
}

TEST_F(SystemSave, UnwritablePlacesFailAndLeaveNothing) {
    fs::create_directories(dir_ / "folder.c");
    Write(Path("plain"), "a file, not a folder", 0644);
    // In turn: the parent folder is missing, the parent is a plain file, and the target is itself
    // a folder.
    for (const char* name : {"missing/init.c", "plain/init.c", "folder.c"}) {
        const auto out = Replace_File(Path(name), "new");
        EXPECT_FALSE(out.ok) << name;
        EXPECT_FALSE(out.reason.empty()) << name;
    }
    EXPECT_EQ(Entries(), (std::vector<std::string>{"folder.c", "plain"}));
    EXPECT_TRUE(fs::is_empty(dir_ / "folder.c"));
    EXPECT_EQ(Read(Path("plain")), "a file, not a folder");
}

TEST_F(SystemSave, FailedWriteKeepsTheOldFile) {
    Write(Path("init.c"), "the old routine", 0644);
    ReplaceOutcome out;
    ASSERT_NO_FATAL_FAILURE(Replace_Past_A_Size_Limit(Path("init.c"), out));

    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.target_existed);
    EXPECT_FALSE(out.reason.empty());
    EXPECT_EQ(Read(Path("init.c")), "the old routine");
    EXPECT_EQ(Entries(), std::vector<std::string>{"init.c"});
}

TEST_F(SystemSave, FailedRewriteInPlaceKeepsTheOldText) {
    // A file with two names is rewritten through its inode; when the space
    // cannot be had, neither name loses its text.
    Write(Path("init.c"), "the old routine", 0644);
    fs::create_hard_link(Path("init.c"), Path("other.c"));
    ReplaceOutcome out;
    ASSERT_NO_FATAL_FAILURE(Replace_Past_A_Size_Limit(Path("init.c"), out));

    EXPECT_FALSE(out.ok);
    EXPECT_FALSE(out.reason.empty());
    EXPECT_EQ(Read(Path("init.c")), "the old routine");
    EXPECT_EQ(Read(Path("other.c")), "the old routine");
}

TEST_F(SystemSave, HardLinkedSetIsKeptWholeWhenALaterFileFails) {
    // Both rewritten in place: the image's new text fits, the header's
    // does not; the image gets its old text back, and the message says why
    // the files were rewritten in place.
    Write(Path("img.bin"), "old image", 0644);
    Write(Path("img.h"), "old header", 0644);
    fs::create_hard_link(Path("img.bin"), Path("img2.bin"));
    fs::create_hard_link(Path("img.h"), Path("img2.h"));
    SetOutcome out;
    ASSERT_NO_FATAL_FAILURE(Under_A_Size_Limit([&] {
        // The 9 bytes of the first text fit under the limit of 100, the 4096 of the second do not,
        // so the failure comes from the second file.
        out = Replace_Files(
            {{Path("img.bin"), "new image"}, {Path("img.h"), std::string(4096, 'h')}});
    }));
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.path, Path("img.h"));
    EXPECT_NE(out.reason.find("other hard link"), std::string::npos) << out.reason;
    EXPECT_EQ(Read(Path("img.bin")), "old image");
    EXPECT_EQ(Read(Path("img2.h")), "old header");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"img.bin", "img.h", "img2.bin", "img2.h"}));
}

TEST_F(SystemSave, NamesUpToTheFileSystemsLimitAreWritten) {
    // The temporary name beside the target is cut short, not the target's.
    for (const size_t length : {248, 255}) {
        const std::string name(length, 'n');
        // The first pass creates the file and the second replaces it, so both ways meet the long
        // name. At 248 letters only 7 more fit into a name of 255.
        for (const char* text : {"first", "second"}) {
            const auto out = Replace_File(Path(name), text);
            ASSERT_TRUE(out.ok) << length << ": " << out.reason;
            EXPECT_EQ(Read(Path(name)), text);
        }
        EXPECT_EQ(Entries(), std::vector<std::string>{name});
        fs::remove(Path(name));
    }
}

TEST_F(SystemSave, AStopSignalGivesTheWriteUpLeavingTheOldFile) {
    Write(Path("out.bin"), "old", 0644);
    Write(Path("linked.bin"), "old linked", 0644);
    fs::create_hard_link(Path("linked.bin"), Path("second.bin"));
    // Must come before the raise: under the default action SIGTERM would end the test process.
    Catch_Stop_Signals();
    std::raise(SIGTERM);
    ASSERT_EQ(Stop_Signal(), SIGTERM);
    // An existing file, one with a second name and one not there yet. The signal stays recorded
    // until Forget_Stop_Signal, so a single raise stops the three saves and the set after them.
    for (const char* name : {"out.bin", "linked.bin", "new.bin"}) {
        const auto out = Replace_File(Path(name), std::string(3 << 20, 'n'));
        EXPECT_FALSE(out.ok) << name;
        EXPECT_NE(out.reason.find("SIGTERM"), std::string::npos) << out.reason;
    }
    const SetOutcome set = Replace_Files({{Path("out.bin"), "n"}, {Path("linked.bin"), "n"}});
    EXPECT_FALSE(set.ok);
    Forget_Stop_Signal();
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, SIG_DFL);
    EXPECT_EQ(Read(Path("out.bin")), "old");
    EXPECT_EQ(Read(Path("second.bin")), "old linked");
    // new.bin is not in the list: a save given up creates no file.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"linked.bin", "out.bin", "second.bin"}));
}

}  // namespace
}  // namespace zq
