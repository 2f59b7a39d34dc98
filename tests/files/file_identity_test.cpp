// Which names are one file, which outputs cannot be files, reading inputs
// that are not files, names shown as text, and sets of files replaced all
// or none.
#include "files/file_identity.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/input_file.h"
#include "files/replace_file.h"
#include "tests/system/child_process.h"

namespace zq {
namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary folder and runs the file functions on real files, links, pipes
// and devices there. SetUp creates the folder, the helpers build paths and move whole files in and
// out, and TearDown deletes it all. Tests compare the reasons given for a refusal as well as the
// outcome, and use contents and inode numbers to show that a refused write left the old files in
// place.
class FileNames : public testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep parallel runs out of each other's folder. Process ids
        // are reused, so a leftover folder of the same name is removed first.
        dir_ = fs::path(testing::TempDir()) /
               ("zq_names_" + std::to_string(getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // Deleting entries needs write permission on the folder that holds them, so the owner's
        // rights are restored before the removal.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    std::string P(const std::string& name) const { return (dir_ / name).string(); }
    static void Write(const std::string& path, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are readable by
        // the next line. An existing file is truncated first.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Read(const std::string& path) {
        // A file that cannot be opened reads as "", the same as an empty one.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Follows links and returns 0 if the file cannot be examined. A rename over a name changes its
    // inode number while writing in place keeps it, so this tells the two apart.
    static ino_t Inode(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    }

    fs::path dir_;
};

TEST_F(FileNames, SameFileFollowsLinksAndJudgesNewFilesByFolderAndName) {
    Write(P("a.png"), "a");
    Write(P("b.png"), "b");
    fs::create_symlink(P("a.png"), P("link.png"));
    fs::create_hard_link(P("a.png"), P("hard.png"));
    fs::create_symlink(P("new.bin"), P("dangling.bin"));
    fs::create_directories(P("sub"));
    const std::string cwd = fs::current_path().string();
    // Relative names are judged against the working directory, which belongs to the whole process.
    // The loop uses EXPECT rather than ASSERT, so the test cannot return before the old directory
    // is restored.
    fs::current_path(dir_);
    struct Case {
        std::string a, b;
        bool same;
    } cases[] = {
        {P("a.png"), P("a.png"), true},
        {P("a.png"), P("link.png"), true},
        {P("a.png"), P("hard.png"), true},
        {P("a.png"), P("sub/../a.png"), true},
        {P("a.png"), P("b.png"), false},
        {"new.bin", "./new.bin", true},  // neither exists yet
        {P("new.bin"), "new.bin", true},
        {P("dangling.bin"), P("new.bin"), true},  // the link would create it
        {"new.bin", "new.h", false},
        {"new.bin", "sub/new.bin", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Same_File(c.a, c.b), c.same) << c.a << " / " << c.b;
    fs::current_path(cwd);
}

TEST_F(FileNames, OutputsThatCannotBeFilesAreNamedWithTheReason) {
    ASSERT_EQ(::mkfifo(P("fifo").c_str(), 0600), 0);
    fs::create_directories(P("folder"));
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // As /dev/stdout does when the output is piped on.
    fs::create_symlink("/proc/self/fd/" + std::to_string(ends[1]), P("stream"));
    Write(P("log"), "kept");
    // Opened for appending, as a shell does for ">>". The link made next leads to this open
    // descriptor, although a regular file lies behind it.
    const int log = ::open(P("log").c_str(), O_WRONLY | O_APPEND);
    fs::create_symlink("/proc/self/fd/" + std::to_string(log), P("logged"));
    struct Case {
        std::string path, says;
    } cases[] = {
        {P("fifo"), "it is a pipe"},
        {P("folder"), "it is a folder"},
        {"/dev/null", "it is a device"},
        {P("stream"), "open stream"},
        {P("logged"), "open stream"},  // a regular file behind it still is a stream
        {P("new.bin"), ""},
        {P("log"), ""},
        // Judged before the work, not after a read of minutes.
        {P("folder/"), "ends in '/'"},
        {P("missing/new.bin"), "No such file"},
        {P("log/new.bin"), "Not a directory"},
        {P(std::string(256, 'n')), "File name too long"},
        {P(std::string(255, 'n')), ""},
    };
    // Rows with an empty reason must be accepted. Searching for "" always succeeds, so for them
    // only the first check decides. The two long names mark the limit: 255 bytes pass and 256
    // fail.
    for (const Case& c : cases) {
        const Result<> output = Check_Output(c.path);
        EXPECT_EQ(output.ok(), c.says.empty()) << c.path;
        EXPECT_NE(output.reason().find(c.says), std::string::npos)
            << c.path << ": " << output.reason();
    }
    // The writer refuses the same targets, and the log behind the link is
    // left as it was (a rename would have put a new file in its place).
    const ino_t before = Inode(P("log"));
    EXPECT_FALSE(Replace_File(P("logged"), "new").ok);
    // Opening a pipe for writing normally waits for a reader, and none exists here, so the refusal
    // has to come without such a wait.
    EXPECT_FALSE(Replace_File(P("fifo"), "new").ok);
    EXPECT_EQ(Read(P("log")), "kept");
    EXPECT_EQ(Inode(P("log")), before);
    ::close(ends[0]);
    ::close(ends[1]);
    ::close(log);
}

TEST_F(FileNames, CheckOutputsNamesBothFilesOfAClash) {
    Write(P("in.png"), "p");
    fs::create_symlink(P("in.png"), P("alias.bin"));
    const std::vector<NamedFile> inputs{{"the picture", P("in.png")}};
    EXPECT_TRUE(Check_Outputs({{"--out", P("x.bin")}, {"--header", P("x.h")}}, inputs));
    // The clash is reported from the second output's side: --header is named with its path, then
    // --out as the one it collides with.
    const Result<> twice = Check_Outputs({{"--out", P("x.bin")}, {"--header", P("x.bin")}}, inputs);
    EXPECT_FALSE(twice);
    EXPECT_NE(twice.reason().find("--header " + P("x.bin") + " is the same file as --out"),
              std::string::npos)
        << twice.reason();
    // The output name differs from the input's but is a link to it, so writing would destroy the
    // picture. Comparing the names as text would miss this.
    const Result<> over = Check_Outputs({{"--out", P("alias.bin")}}, inputs);
    EXPECT_FALSE(over);
    EXPECT_NE(over.reason().find("the picture " + P("in.png")), std::string::npos) << over.reason();
}

TEST_F(FileNames, InputsThatAreNotFilesAreRefusedAtOnce) {
    ASSERT_EQ(::mkfifo(P("fifo").c_str(), 0600), 0);
    fs::create_directories(P("folder"));
    Write(P("small"), "12345");
    // Sparse: 3 GB long, nothing on disk.
    Write(P("huge"), "");
    // Extends the empty file without writing data. The length is beyond a signed 32-bit integer,
    // so the exact figure in the message also shows that the size is not cut short.
    ASSERT_EQ(::truncate(P("huge").c_str(), 3'000'000'000LL), 0);
    struct Case {
        std::string path, says;
    } cases[] = {
        {P("fifo"), "it is a pipe"},
        {P("folder"), "it is a folder"},
        {"/dev/zero", "it is a device"},
        {P("huge"), "it is 3000000000 bytes, more than the 100 bytes"},
        {P("none"), "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // In a child: a reader that waited on the pipe would hang the run.
        const test::ChildOutcome child = test::Run_In_Child(
            [&c] {
                // The child reports success only if the read was refused for the expected reason;
                // a refusal with another message gives 1.
                const auto read = Read_Input(c.path, 100);
                return !read && read.reason().find(c.says) != std::string::npos ? 0 : 1;
            },
            10);
        EXPECT_TRUE(child.finished) << "no answer in 10 s";
        EXPECT_EQ(child.code, 0);
    }
    // The limit is inclusive: five bytes pass with a limit of 5 and are refused with 4.
    const auto small = Read_Input(P("small"), 5);
    ASSERT_TRUE(small) << small.reason();
    EXPECT_EQ(*small, "12345");
    EXPECT_FALSE(Read_Input(P("small"), 4));
}

TEST(ShownName, BytesThatAreNotTextAreEscaped) {
    struct Case {
        std::string name, shown;
    } cases[] = {
        {"plain/pic.png", "plain/pic.png"},
        {"caf\xC3\xA9.png", "caf\xC3\xA9.png"},
        {"\xFF\xFE.png", "\\xFF\\xFE.png"},
        {"cut\xC3", "cut\\xC3"},
        {"over\xC0\xAF", "over\\xC0\\xAF"},  // an overlong '/'
        {"two\nlines", "two\\nlines"},
        {"tab\there", "tab\\there"},
        {"bell\a", "bell\\x07"},
    };
    // Valid UTF-8 passes unchanged, and bytes that do not form it appear as \x with two hex
    // digits, such as a lead byte 0xC3 with nothing after it. Newline and tab get their short
    // escapes, while the bell, value 7, becomes \x07.
    for (const Case& c : cases) EXPECT_EQ(Shown_Name(c.name), c.shown);
}

TEST_F(FileNames, ASetIsReplacedWholeOrNotAtAll) {
    Write(P("img.bin"), "old image");
    Write(P("img.h"), "old header");
    Write(P("img.csv"), "old map");
    ASSERT_TRUE(Replace_Files({{P("img.bin"), "new image"}, {P("img.h"), "new header"}}).ok);
    EXPECT_EQ(Read(P("img.bin")), "new image");
    EXPECT_EQ(Read(P("img.h")), "new header");

    fs::create_directories(P("folder.csv"));
    fs::create_directories(P("locked"));
    fs::permissions(P("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    // Permissions do not stop root, so the read-only row would succeed there and is skipped.
    // Asking access() covers any account that can write anyway.
    const bool can_lock = ::access(P("locked").c_str(), W_OK) != 0;  // root writes anyway
    struct Case {
        const char* what;
        std::string last;  // the target that cannot be written
    } cases[] = {
        {"a folder", P("folder.csv")},
        {"a device", "/dev/full"},
        {"a missing folder", P("gone/img.csv")},
        {"a read-only folder", P("locked/img.csv")},
    };
    for (const Case& c : cases) {
        if (c.last == P("locked/img.csv") && !can_lock) continue;
        SCOPED_TRACE(c.what);
        const ino_t image = Inode(P("img.bin")), header = Inode(P("img.h"));
        // The bad target comes last, so the two good ones have already been listed when the
        // failure turns up; neither may be changed.
        const SetOutcome out =
            Replace_Files({{P("img.bin"), "newer"}, {P("img.h"), "newer"}, {c.last, "newer"}});
        EXPECT_FALSE(out.ok);
        // The outcome names the target that failed, not merely the first of the set.
        EXPECT_EQ(out.path, c.last);
        EXPECT_EQ(Read(P("img.bin")), "new image");
        EXPECT_EQ(Read(P("img.h")), "new header");
        // An unchanged inode number shows that the original file is still there, not a new file
        // with the old text put back.
        EXPECT_EQ(Inode(P("img.bin")), image);
        EXPECT_EQ(Inode(P("img.h")), header);
    }
    // The iterator leaves out "." and "..", and the test creates no name with a leading dot, so
    // any such name is a leftover. Only the top folder is searched, not the ones inside it.
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_NE(e.path().filename().string()[0], '.')
            << "a temporary file was left: " << e.path();
}

}  // namespace
}  // namespace zq
