/*
 * Holds the constant tables that describe the commands and their options, and the small functions
 * that look things up in them. A row of kSubcommands ties a command's name and help texts to its
 * option table and to the function that runs it, so finding a row is enough to run or describe the
 * command. Option entries that several commands share are defined once and copied into each table.
 * Nothing here parses options: the texts have to be kept in step by hand with the code that does.
 */
#include "cli/subcommands.h"

#include "cli/flash_command.h"
#include "cli/help_text.h"
#include "cli/list_command.h"
#include "cli/pack_command.h"
#include "cli/read_command.h"

namespace zq::cli {

namespace {

// Options several commands share, said the same way in each.
constexpr OptionHelp kSimulateHelp = {
    "--simulate[=MODEL][,OPTION...]",
    "use the simulated board instead of USB (MODEL 5199, 5198, 5194 or 5192; OPTIONs as "
    "for the windows); each run starts with an erased flash"};
constexpr OptionHelp kDeviceHelp = {
    "--device BOARD",
    "the board at BUS/DEVICE (\"001/004\") or at a port path (\"1-1.4\"), as zqtool list "
    "shows them; needed when more than one board is on the bus (the command refuses to guess); "
    "the port path stays the same when the board is plugged in again at the same socket"};
constexpr OptionHelp kTraceHelp = {"--trace FILE",
                                   "append every transfer and connect step to FILE, one line each"};
constexpr OptionHelp kQuietHelp = {"--quiet", "print errors only"};
constexpr OptionHelp kSizeHelp = {"--size SIZE",
                                  "the flash's size: 32Mb, 64Mb, 128Mb, 256Mb or 512Mb"};
constexpr OptionHelp kCsHelp = {"--cs N", "the chip select of the flash: 0 or 1"};
// The limits are plain text here: 64, 128 and 16384 fit the description, 100 does not because it
// is no multiple of 64. A change to the accepted range or the default needs this text changed too.
constexpr OptionHelp kReadPieceHelp = {
    "--read-piece N",
    "read the flash back in transfers of at most N bytes (64 to 16384, a multiple of 64; "
    "default 16384); --read-piece 64 reads a packet per transfer, for a bridge that cannot "
    "send more at once"};

// The windows have their own --simulate and --trace entries in place of the shared ones: the trace
// also takes messages, and the simulate text lists the OPTION names. kSimulateHelp sends readers
// to that list with "as for the windows", so the names must stay spelled out here.
const OptionHelp kWindowOptions[] = {
    {"--simulate[=MODEL][,OPTION...]",
     "run against the simulated board instead of USB; MODEL is 5199, 5198 (default), 5194 "
     "or 5192; OPTIONs: host=xhci, host=ehci, host=frame, latency=usb, page-us=N, "
     "model-time, erase-ms=N, readback, timeout, erase-hang, bad-bit=ADDRESS, unplug-after=N, "
     "boards=N, no-access, kernel-driver, busy"},
    kDeviceHelp,
    kReadPieceHelp,
    {"--trace FILE", "append every transfer, connect step and message to FILE, one line each"},
    {"--script FILE", "run the automation script FILE, then exit 0 if every step held"},
    {"--record FILE", "on exit, write the run's operations as a script that replays them"},
    {"--help", "show this text"},
    {"--version", "show the version"},
};

const OptionHelp kListOptions[] = {
    {"--json",
     "print a JSON array, one object per board with the keys bus, device, port, model, "
     "firmware, state (ready, busy, no-access, not-answering or not-a-bridge) and reason"},
    kSimulateHelp,
    kTraceHelp,
};

// --start is written out here and again in kReadOptions, because the address is where writing
// begins for one command and where reading begins for the other.
const OptionHelp kFlashOptions[] = {
    kSizeHelp,
    kCsHelp,
    {"--start N", "the flash address to write from (decimal or 0x-hexadecimal; default 0)"},
    {"--verify", "read the flash back after programming and compare"},
    {"--verify-only", "only compare the flash with IMAGE.bin: no erase, nothing written"},
    kReadPieceHelp,
    kDeviceHelp,
    kSimulateHelp,
    kTraceHelp,
    kQuietHelp,
};

const OptionHelp kReadOptions[] = {
    kSizeHelp,
    kCsHelp,
    {"--start N", "the first flash address to read (default 0)"},
    {"--length N", "how many bytes to read (default: the size less the start)"},
    kReadPieceHelp,
    kDeviceHelp,
    kSimulateHelp,
    kTraceHelp,
    kQuietHelp,
};

// The defaults are repeated as words, not taken from the values the parser starts with. Black, for
// example, is PackArgs::background at 0x000000, so changing that field means changing this text.
const OptionHelp kPackOptions[] = {
    {"--depth 8|16|24", "the canvas colour depth of the pictures in the image"},
    {"--align BYTES",
     "each picture starts at the next multiple of BYTES (default 4; 4096 "
     "gives each its own sector)"},
    {"--start ADDRESS", "the flash address the image will be programmed at (default 0)"},
    {"--background COLOUR",
     "transparency is composed over COLOUR (#RRGGBB or a name; "
     "default black)"},
    {"--out IMAGE.bin", "the flash image to write"},
    {"--header FILE.h", "also write a C header with each picture's address, size and depth"},
    {"--map FILE.csv", "also write the picture map the DMA window reads"},
};

// COMMAND is an operand and not an option; listing it as an OptionHelp lets it share the type the
// other tables use.
const OptionHelp kHelpOptions[] = {
    {"COMMAND", "the command to describe; without one, the tool's whole help"},
};

// The rows are filled by position: name, summary, usage, options, description, run. Four of these
// are plain strings, so two swapped by mistake still compile. The usage line and the option table
// are separate texts, and a new option has to be added to both. The option tables must be defined
// above this one, since each row keeps a span onto its table and no copy.
const Subcommand kSubcommands[] = {
    {"list", "print every bridge board on the bus", "[--json] [--simulate[=...]] [--trace FILE]",
     kListOptions,
     "Prints each bridge board on the bus, by bus and port path: its bus/device, its port "
     "path, the controller it reports and its firmware, or why it cannot be used. Takes no "
     "board from a kernel driver or another program. Exit 0, or 1 when none is found or "
     "one is busy, not accessible or not answering.",
     Run_List},
    {"flash", "erase, program and verify a flash chip with an image",
     "--size SIZE --cs N [--start N] [--verify | --verify-only] [--read-piece N] "
     "[--device BOARD] "
     "[--simulate[=...]] [--trace FILE] [--quiet] IMAGE.bin",
     kFlashOptions,
     "Runs the SPI flash window's own erase, program and verify with no window. Prints "
     "progress and, on a failure, one sentence on the error output naming the step and, for "
     "a difference, the address, the byte expected and the byte found. Exit 0 on success, 1 "
     "on a failed step or no usable board, 2 on bad arguments, an image that cannot be used or "
     "several boards and no --device (before any transfer), 130 when stopped by Ctrl+C.",
     Run_Flash},
    {"read", "read a flash chip into a file",
     "--size SIZE --cs N [--start N] [--length N] [--read-piece N] [--device BOARD] "
     "[--simulate[=...]] "
     "[--trace FILE] [--quiet] OUT.bin",
     kReadOptions,
     "Reads the flash back as the SPI flash window's verify does, without erasing or writing, "
     "and writes the bytes to OUT.bin: the whole file or, on any failure, none of it. Exit 0 "
     "on success, 1 on a failed read or no usable board, 2 on bad arguments, a range past "
     "the end of the flash or several boards and no --device (before any transfer), 130 when "
     "stopped by Ctrl+C.",
     Run_Read},
    {"pack", "pack pictures into a flash image",
     "--depth 8|16|24 [--align BYTES] [--start ADDRESS] [--background COLOUR] --out IMAGE.bin "
     "[--header FILE.h] [--map FILE.csv] PICTURE...",
     kPackOptions,
     "Turns PNG, BMP and JPEG pictures into a flash image in the canvas format the MPU write "
     "tool sends, with an optional C header and picture map. Nothing is written unless every "
     "picture was read and the pack fits 512 Mb. Exit 0, or 2 naming the file.",
     Run_Pack},
    {"help", "show the help of a command", "[COMMAND]", kHelpOptions,
     "Shows what COMMAND does and its options; `zqtool COMMAND --help` shows the same.", Run_Help},
};

}  // namespace

// The span covers the whole array, so a new row is included without a count to update. The table
// is static, and pointers to its rows stay valid for the whole run.
std::span<const Subcommand> Subcommands() {
    return kSubcommands;
}

std::span<const OptionHelp> Window_Options() {
    return kWindowOptions;
}

// The match is exact and case matters: "pack" finds its row, "Pack" and "pac" give null. Callers
// that dereference the result directly rely on their name being in the table.
const Subcommand* Find_Subcommand(const std::string& name) {
    for (const Subcommand& s : kSubcommands)
        if (name == s.name) return &s;
    return nullptr;
}

const char* Version() {
    // ZQ_VERSION is a macro that must be defined as a string when this is compiled.
    return ZQ_VERSION;
}

// Looks at the words alone, without knowing which options take a value, so "--trace --help" asks
// for help and does not name a file.
bool Asks_For_Help(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        // Words after "--" are operands: "-- -h" leaves "-h" to the command as a file name, while
        // "-h --" has already returned true.
        if (a == "--") return false;
        if (a == "--help" || a == "-h") return true;
    }
    return false;
}

}  // namespace zq::cli
