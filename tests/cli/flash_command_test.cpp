// The headless flash command and the bridge listing against the simulated
// bus: exit codes, what they print, and what lands in which flash.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cli/flash_command.h"
#include "cli/list_command.h"
#include "link/bridge_link.h"
#include "link/trace.h"
#include "sim/usb_sim.h"
#include "tests/cli/captured_console.h"
#include "tests/cli/command_test_files.h"
#include "tools/flash_engine.h"

namespace zq::cli {
namespace {

using sim::SimulatedUsb;

// Runs the flash command and the listing in-process on simulated boards. A flash test writes an
// image file, builds a bus from an option string and hands both to Flash_On with a console that
// keeps what is printed. The result is then read straight from the board's flash object, not
// through the command, so a wrong write cannot be hidden by an equally wrong read. One test also
// compares recorded transfers with those of the engine driven directly. The listing test checks
// List_Bridges entry by entry, then the exit codes of Run_List.
class FlashCommand : public test::CommandTestFiles {
protected:
    FlashCommand() : CommandTestFiles("flash_cli_") {}
    // Chip select and start address keep their FlashArgs defaults unless a test sets them. Size
    // index 0 is the 4 MB flash named in the messages below; the default of 1 has room for the 8
    // MiB image of the first test. Verify is on, so a run that ends with kExitOk has also read its
    // data back.
    static FlashArgs Args(const std::string& image, int size_index = 1) {
        FlashArgs f;
        f.size_index = size_index;
        f.image_path = image;
        f.verify = true;
        return f;
    }
    // Reads the simulated memory itself and sends nothing over the bus. n is cast to int, so it
    // must stay within int's range; the largest read here is 8 MiB.
    static std::vector<uint8_t> Flash_Bytes(sim::SimulatedBoard* board, int cs, uint32_t at,
                                            size_t n) {
        std::vector<uint8_t> v(n);
        board->flash(cs).read(at, v.data(), static_cast<int>(n));
        return v;
    }
};

TEST_F(FlashCommand, ProgramsAndVerifiesARandomImage) {
    // 8u << 20 is 8388608 bytes, exactly the "8.0 MiB" looked for in the output below.
    const auto bytes = Random_Bytes(8u << 20, 1);
    const std::string image = Write_File("random8.bin", bytes);
    auto usb = Bus("erase-ms=1");
    test::CapturedConsole c;
    FlashArgs f = Args(image);
    // Chip 1 rather than the default, so a command that ignored the chip select would leave this
    // chip without the image and fail the comparison.
    f.chip_select = 1;
    f.start = 0;
    EXPECT_EQ(Flash_On(f, *usb, nullptr, c.console), kExitOk) << c.Err();
    EXPECT_EQ(Flash_Bytes(usb->board(), 1, 0, bytes.size()), bytes);
    const std::string out = c.Out();
    // Only fragments are matched, because the times and the rate differ from run to run.
    for (const char* line :
         {"Erase: done in", "Program: 8.0 MiB in", "Verify: 8.0 MiB in", "MiB/s"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}

TEST_F(FlashCommand, AStuckBitFailsVerifyAndNamesTheAddress) {
    auto bytes = Random_Bytes(64 << 10, 2);
    bytes[0x1234] = 0x5A;  // bit 0 clear, so the stuck bit shows
    const std::string image = Write_File("stuck.bin", bytes);
    // The simulated cell at 0x1234 reads with bit 0 set, so 0x5A comes back as 0x5B. The run
    // starts at flash address 0, so the offset in the image is also the address in the message.
    auto usb = Bus("erase-ms=1,bad-bit=0x1234");
    test::CapturedConsole c;
    EXPECT_EQ(Flash_On(Args(image), *usb, nullptr, c.console), kExitFailed);
    // Said once, on the error output, as a sentence.
    EXPECT_EQ(
        c.Err(),
        "zqtool flash: verify found a difference at 0x00001234: expected 0x5a, found 0x5b.\n");
    EXPECT_EQ(c.Out().find("0x00001234"), std::string::npos) << c.Out();
}

TEST_F(FlashCommand, UnusableImagesStopBeforeAnyTransfer) {
    const std::string fits = Write_File("4k.bin", Random_Bytes(4096, 3));
    // One byte more than 4 MiB, the smallest image that is too large for the flash of size index
    // 0.
    const std::string big = Write_File("over4m.bin", Random_Bytes((4u << 20) + 1, 4));
    const std::string empty = Write_File("empty.bin", {});
    // The name is unlinked before mkfifo, which fails if a file left by an earlier run still has
    // it.
    const std::string fifo = ::testing::TempDir() + "flash_fifo.bin";
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // 5 GiB with nothing on disk: its size must show whole, not cut to 32 bits.
    const std::string huge = Write_File("5g.bin", {});
    // The LL matters: 5 << 30 does not fit an int. The size is 5368709120 bytes; cut to 32 bits it
    // would read 1073741824, which is 1 GiB.
    ASSERT_EQ(::truncate(huge.c_str(), 5LL << 30), 0);
    struct Case {
        const char* name;
        std::string image;
        int size_index;
        uint32_t start;
        const char* says;
    };
    // The second row misses by one byte: 4194304 - 4095 is 0x3FF001, and 4096 bytes from there end
    // at 0x400001, while the flash ends at 0x400000. The rows with size index 4 use a larger
    // flash, so that the kind of file or its full size is what gets reported.
    const Case cases[] = {
        {"larger than the flash", big, 0, 0, "does not fit the 32Mb (4MB) flash"},
        {"fits, but not from the start address", fits, 0, (4u << 20) - 4095,
         "from start address 0x003ff001"},
        {"missing file", ::testing::TempDir() + "no_such_image.bin", 0, 0, "No such file"},
        {"a folder", ::testing::TempDir(), 0, 0, "it is a folder"},
        {"a pipe (no writer: opening it must not wait)", fifo, 0, 0, "it is a pipe"},
        {"a device that never ends", "/dev/zero", 4, 0, "it is a device"},
        {"5 GiB", huge, 4, 0, "(5368709120 bytes)"},
        {"empty file", empty, 0, 0, "is empty"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // A new bus for each row, so the transfer count checked at the end of the row belongs to
        // that row alone.
        auto usb = Bus("erase-ms=1");
        test::CapturedConsole c;
        FlashArgs f = Args(k.image, k.size_index);
        f.start = k.start;
        EXPECT_EQ(Flash_On(f, *usb, nullptr, c.console), kExitUsage);
        EXPECT_NE(c.Err().find(k.says), std::string::npos) << c.Err();
        EXPECT_EQ(usb->transfers, 0);
    }
    ::unlink(fifo.c_str());
    ::unlink(huge.c_str());
    // Bad arguments end the same way, before any bus is opened.
    test::CapturedConsole c;
    // The image is one that fits, which leaves the chip select 7 as the only thing to refuse.
    EXPECT_EQ(Run_Flash({"--size", "32Mb", "--cs", "7", fits}, c.console), kExitUsage);
    EXPECT_NE(c.Err().find("Usage: zqtool flash"), std::string::npos);
}

TEST_F(FlashCommand, DeviceChoosesTheBoardAndLeavesTheOthersAlone) {
    const auto bytes = Random_Bytes(256 << 10, 5);
    const std::string image = Write_File("second.bin", bytes);
    auto usb = Bus("boards=3,erase-ms=1");
    test::CapturedConsole listing;
    const auto bridges = List_Bridges(*usb, nullptr);
    ASSERT_EQ(bridges.size(), 3u);
    FlashArgs f = Args(image);
    // The address comes from the listing in the form it is shown to a user, so this also checks
    // that Parse_Device_Address reads what List_Bridges writes.
    f.device = Parse_Device_Address(bridges[1].device);
    // A start other than 0 shows that the address is applied on the chosen board.
    f.start = 0x1000;
    test::CapturedConsole c;
    ASSERT_EQ(Flash_On(f, *usb, nullptr, c.console), kExitOk) << c.Err();
    EXPECT_EQ(Flash_Bytes(usb->board(1), 0, 0x1000, bytes.size()), bytes);
    // Both chips of the two other boards must still read 0xFF, the erased state. The range runs
    // from 0 to the end of the written area, 0x1000 + 0x40000 = 0x41000 bytes, so a write that
    // went to the wrong board is caught with or without its start offset.
    for (int other : {0, 2})
        for (int cs : {0, 1})
            EXPECT_EQ(Flash_Bytes(usb->board(other), cs, 0, 0x1000 + bytes.size()),
                      std::vector<uint8_t>(0x1000 + bytes.size(), 0xFF))
                << "board " << other << " cs " << cs;
    // By port path: the third socket, whatever its device number.
    f.device.reset();
    // The device choice is cleared first, so that the port alone decides. Port 1-3 is board(2),
    // since boards are counted from 0 and ports from 1.
    f.port = "1-3";
    test::CapturedConsole by_port;
    ASSERT_EQ(Flash_On(f, *usb, nullptr, by_port.console), kExitOk) << by_port.Err();
    EXPECT_EQ(Flash_Bytes(usb->board(2), 0, 0x1000, bytes.size()), bytes);
    EXPECT_EQ(Flash_Bytes(usb->board(0), 0, 0, 0x1000 + bytes.size()),
              std::vector<uint8_t>(0x1000 + bytes.size(), 0xFF));
}

TEST_F(FlashCommand, NoUsableBoardEndsWithOne) {
    const std::string image = Write_File("small.bin", Random_Bytes(4096, 6));
    struct Case {
        const char* options;
        // nullptr makes no choice, which is enough in those rows because their bus has a single
        // board.
        const char* device;
        const char* says;
    };
    // Two rows repeat the same unplugged run because a row holds one text to find: the first looks
    // for the step that stopped, the second for the cause. The unplug-after value decides which
    // step meets the loss, 29 in verify and 10 during the longer erase. A change in how the
    // command talks to the board can move the loss to another step and make these rows fail.
    const Case cases[] = {
        {"busy", nullptr, "is busy: another program"},
        {"no-access", nullptr, "70-zqtool.rules"},
        {"boards=2", "1/3", "no bridge board at USB bus/device 001/003"},
        // An unknown board names the ones there are.
        {"boards=2", "1-3",
         "no bridge board at port 1-3 (device numbers change when a board is "
         "plugged in again); the boards on the bus:\n  001/001  1-1  ZQ5198  "
         "firmware v1.3\n  001/002  1-2  ZQ5198  firmware v1.3\n"},
        // The board leaves the bus in the middle of the run.
        {"erase-ms=1,unplug-after=29", nullptr,
         "zqtool flash: verify stopped: reading 4096 bytes at"},
        // The cause is named, whatever step met it.
        {"erase-ms=1,unplug-after=29", nullptr, "The board left the bus."},
        {"erase-ms=50,unplug-after=10", nullptr,
         "erase stopped: the flash status could not be read. The board left the bus."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.options);
        auto usb = Bus(k.options);
        test::CapturedConsole c;
        FlashArgs f = Args(image);
        if (k.device) {
            // One parser takes both forms and fills one of the two fields: "1/3" is a bus and
            // device number, "1-3" a port path.
            ASSERT_TRUE(Parse_Board_Choice(k.device, f.device, f.port));
        }
        EXPECT_EQ(Flash_On(f, *usb, nullptr, c.console), kExitFailed);
        EXPECT_NE(c.Err().find(k.says), std::string::npos) << c.Err();
    }
    // A bus made without options has no board at all. That ends with kExitFailed, while several
    // boards with none chosen end with kExitUsage.
    auto empty = std::make_unique<SimulatedUsb>();
    test::CapturedConsole c;
    EXPECT_EQ(Flash_On(Args(image), *empty, nullptr, c.console), kExitFailed);
    EXPECT_NE(c.Err().find("no bridge board (USB 0483:5740) found"), std::string::npos);
}

// With several boards and none chosen nothing tells which one the person
// means: the command refuses before a byte is sent and names them all.
TEST_F(FlashCommand, SeveralBoardsAndNoneChosenAreRefused) {
    const std::string image = Write_File("which.bin", Random_Bytes(4096, 8));
    // The busy row shows that the choice is demanded before any board is opened; opening one first
    // would end with kExitFailed.
    for (const char* options : {"boards=2", "boards=3,busy"}) {
        SCOPED_TRACE(options);
        auto usb = Bus(options);
        test::CapturedConsole c;
        EXPECT_EQ(Flash_On(Args(image), *usb, nullptr, c.console), kExitUsage);
        const std::string err = c.Err();
        EXPECT_NE(err.find("bridge boards are on the bus; choose one with --device"),
                  std::string::npos)
            << err;
        // Only address and port are listed, without the model and firmware that the message for an
        // unknown board shows, because no transfer has been made to ask for them.
        EXPECT_NE(err.find("\n  001/001  1-1\n  001/002  1-2"), std::string::npos) << err;
        EXPECT_EQ(usb->transfers, 0);
    }
    // Serial-port firmware beside one bridge is no second board to choose.
    sim::SimulatedBoard board(sim::Model::M5198);
    SimulatedUsb usb;
    // Both entries carry the same USB ids, so the ids cannot tell them apart; only the second has
    // a bridge board behind it.
    usb.set_layout({{{0x0483, 0x5740, nullptr}, {0x0483, 0x5740, &board}}});
    test::CapturedConsole c;
    EXPECT_NE(Flash_On(Args(image), usb, nullptr, c.console), kExitUsage) << c.Err();
}

TEST_F(FlashCommand, SendsWhatTheEngineSendsForTheWindow) {
    // The headless run and the window's Auto share the engine; from the
    // chip select on, their transfers must be the same.
    const auto bytes = Random_Bytes(3000, 7);
    const std::string image = Write_File("same.bin", bytes);
    // Keeps the trace from the first req=0x27 line on, that line included, and drops disconnect
    // lines. A req=0x35 line equal to the last kept line is dropped too, so the two runs may
    // repeat that request a different number of times: A, P, P, P, B becomes A, P, B. Repeats of
    // other requests stay and must match.
    auto trace_of = [](const std::string& path) {
        std::ifstream in(path);
        std::string all, line;
        bool started = false;
        std::string last;
        while (std::getline(in, line)) {
            started = started || line.rfind("ctrl-out req=0x27", 0) == 0;
            if (!started || line.rfind("disconnect", 0) == 0) continue;
            if (line == last && line.find("req=0x35") != std::string::npos) continue;
            last = line;
            all += line + "\n";
        }
        return all;
    };
    const std::string cli_path = ::testing::TempDir() + "flash_cli_trace.txt";
    const std::string engine_path = ::testing::TempDir() + "flash_engine_trace.txt";
    // Traces left by an earlier run are removed, so only lines of this run can be compared.
    std::remove(cli_path.c_str());
    std::remove(engine_path.c_str());
    {
        auto usb = Bus("erase-ms=3");
        // Lives only in this block, so the trace is closed before trace_of reads its file.
        Trace trace;
        ASSERT_TRUE(trace.open(cli_path));
        test::CapturedConsole c;
        FlashArgs f = Args(image);
        // The engine run below must make the same choices by hand: size index 1, chip select 0,
        // start 77 and verify on. The 3000 bytes then cover addresses 77 to 3076.
        f.start = 77;
        ASSERT_EQ(Flash_On(f, *usb, &trace, c.console), kExitOk) << c.Err();
    }
    {
        auto usb = Bus("erase-ms=3");
        Trace trace;
        ASSERT_TRUE(trace.open(engine_path));
        BridgeLink link(*usb, &trace);
        // What connecting sends comes before the chip select and is cut off by trace_of, so it
        // takes no part in the comparison.
        link.Connect();
        flash::FlashEngine engine(link);
        engine.Choose_Size(1);
        engine.Take_Image(flash::Read_Image(image));
        engine.Check_Size();
        ASSERT_EQ(engine.Auto(0, 77, true).outcome, flash::Outcome::Complete);
    }
    const std::string cli = trace_of(cli_path), window = trace_of(engine_path);
    // Two empty traces would be equal, for instance if neither file held a req=0x27 line, so the
    // comparison needs this check first.
    EXPECT_FALSE(cli.empty());
    EXPECT_EQ(cli, window);
    std::remove(cli_path.c_str());
    std::remove(engine_path.c_str());
}

TEST(ListCommand, NamesEveryBridgeAndItsProblem) {
    struct Case {
        const char* options;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"5194,boards=3",
         {"001/001  1-1  ZQ5194  firmware v1.3", "001/002  1-2  ZQ5194  firmware v1.3",
          "001/003  1-3  ZQ5194  firmware v1.3"}},
        {"busy",
         {"001/001  1-1  The bridge board on USB bus/device 001/001 is busy: another program is "
          "using it. Close that program and try again."}},
        // Listing detaches no driver.
        {"kernel-driver",
         {"001/001  1-1  The bridge board on USB bus/device 001/001 is held by the kernel driver "
          "cdc_acm (zqtool flash, read and the windows detach it for their run)."}},
        {"timeout",
         {"001/001  1-1  does not answer the identity request (result -110: Connection timed "
          "out)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        auto usb = SimulatedUsb::With_Board(*sim::Parse_Options(c.options));
        std::vector<std::string> lines;
        for (const auto& b : List_Bridges(*usb, nullptr)) lines.push_back(Listing_Line(b));
        // Comparing whole vectors fixes the number and order of the lines as well as their text.
        EXPECT_EQ(lines, c.lines);
    }
    // Bus order, then port order as numbers; serial-port firmware is not
    // opened, and beside a ready board it fails nothing.
    sim::SimulatedBoard a(sim::Model::M5192), b(sim::Model::M5194);
    SimulatedUsb mixed;
    mixed.set_layout({{{0x0483, 0x5740, &a, false, false, false, 10},
                       {0x0483, 0x5740, nullptr, false, true},
                       {0x0483, 0x5740, &b, false, false, true, 3}}});
    std::vector<std::string> states, lines;
    for (const auto& e : List_Bridges(mixed, nullptr)) {
        states.push_back(e.state);
        lines.push_back(Listing_Line(e));
    }
    // In entry order: the first board answers, the entry without a board is no bridge, and the
    // last is busy although a board is behind it.
    EXPECT_EQ(states, (std::vector<std::string>{"ready", "not-a-bridge", "busy"}));
    EXPECT_EQ(lines[1], "001/002  1-2  not a bridge (serial-port firmware?)");
    // No board: an empty array, which a script can still parse.
    EXPECT_EQ(Listing_Json({}), "[]");
    ListedBridge odd;
    odd.bus = 1;
    odd.device_number = 2;
    odd.port = "1-2";
    odd.problem = "x";
    odd.state = "busy";
    // Holds a quote, a backslash and a line break, the characters that would break a JSON string
    // if printed raw. The line break is expected as a u000a escape.
    odd.firmware = "v\"1\\\n";
    // The model was never set and still appears, as an empty string, so a script finds the same
    // keys in each object.
    EXPECT_EQ(Listing_Json({odd}),
              "[{\"bus\": 1, \"device\": 2, \"port\": \"1-2\", \"model\": \"\", "
              "\"firmware\": \"v\\\"1\\\\\\u000a\", \"state\": \"busy\", \"reason\": \"x\"}]");
    // Exit codes of the whole command.
    struct Run {
        std::vector<std::string> args;
        int exit;
    };
    // A board that cannot be used gives kExitFailed, words that cannot be understood give
    // kExitUsage. An unknown simulation value belongs to the second kind, since no bus can be
    // built from it.
    const Run runs[] = {
        {{"--simulate=boards=3"}, kExitOk},
        {{"--simulate=busy"}, kExitFailed},
        {{"--simulate=no-access"}, kExitFailed},
        {{"--simulate=9999"}, kExitUsage},
        {{"--frob"}, kExitUsage},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.args[0]);
        test::CapturedConsole c;
        EXPECT_EQ(Run_List(r.args, c.console), r.exit) << c.Err();
    }
}

}  // namespace
}  // namespace zq::cli
