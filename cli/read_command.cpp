/*
 * Reads a range of the flash into memory, then writes it out as one file. Run_Read checks the
 * words and the file name and gives Run_On_Bus a callback that leads to Read_On. Read_On checks
 * the range against the chosen size, connects through a FlashSession, reads, and replaces the
 * output file only once the read has ended with kExitOk.
 */
#include "cli/read_command.h"

#include <string_view>

#include "cli/command_files.h"
#include "cli/flash_session.h"
#include "files/input_file.h"
#include "files/replace_file.h"

namespace zq::cli {

int Run_Read(const std::vector<std::string>& args, Console& console) {
    const Result<ReadArgs> words = Parse_Read_Args(args);
    // Words that failed to parse skip the file check and go on to Run_On_Bus, which receives the
    // failure in the same Result.
    if (words)
        if (const Result<> files = Check_Read_Files(*words); !files)
            return Refuse_Files("read", files, console);
    return Run_On_Bus("read", words, console,
                      [&](const ReadArgs& parsed, UsbApi& usb, Trace* trace) {
                          return Read_On(parsed, usb, trace, console);
                      });
}

int Read_On(const ReadArgs& r, UsbApi& usb, Trace* trace, Console& console) {
    const flash::SizeInfo& size = flash::kSizes[size_t(r.size_index)];
    const std::string flash_end = std::string("past the end of the ") + size.caption + " flash (" +
                                  std::to_string(size.rom_size) + " bytes)";
    if (r.start >= size.rom_size) {
        std::fprintf(console.err, "zqtool read: --start %s is %s\n", Hex32(r.start).c_str(),
                     flash_end.c_str());
        return kExitUsage;
    }
    // The start is below rom_size by now, so the subtraction cannot wrap. With 4194304 bytes and a
    // start of 4194048, a length of 256 fits and 257 is refused.
    if (r.length && *r.length > size.rom_size - r.start) {
        std::fprintf(console.err, "zqtool read: %u bytes from %s go %s\n", *r.length,
                     Hex32(r.start).c_str(), flash_end.c_str());
        return kExitUsage;
    }
    // Without a length the rest of the flash is read, which is at least one byte after the start
    // check.
    const uint32_t length = r.length.value_or(size.rom_size - r.start);

    FlashSession session("read", r, usb, trace, console);
    if (const int code = session.Connect(); code != kExitOk) return code;
    session.Say(session.Board_Text() + ", " + Size_Text(length) + " from " + Hex32(r.start));
    std::vector<uint8_t> bytes;
    const flash::StepResult result = session.Run([&] {
        return session.engine().Read_Alone(static_cast<uint8_t>(r.chip_select), r.start, length,
                                           bytes);
    });
    if (const int code = session.Exit_Code(result, true); code != kExitOk) return code;
    // Whole or not at all: a failed write keeps an older file of that name.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (const ReplaceOutcome written = Replace_File(r.out_path, text); !written.ok) {
        session.Complain("cannot write " + Shown_Name(r.out_path) + ": " + written.reason +
                         "; nothing written");
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace zq::cli
