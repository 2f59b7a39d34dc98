#include "cli/read_command.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "cli/flash_session.h"

namespace zq::cli {

namespace {

// Writes the bytes beside the output file and renames it into place, so the
// file is either whole or not there (an older file of that name stays).
std::string Write_Whole(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string partial = path + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out) return "cannot create " + partial + ": " + std::strerror(errno);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.flush();
        if (!out) {
            const std::string why = std::strerror(errno);
            std::remove(partial.c_str());
            return "cannot write " + partial + ": " + why;
        }
    }
    std::error_code ec;
    std::filesystem::rename(partial, path, ec);
    if (ec) {
        std::remove(partial.c_str());
        return "cannot write " + path + ": " + ec.message();
    }
    return {};
}

}  // namespace

int Run_Read(const std::vector<std::string>& args, Console& console) {
    const auto parsed = Parse_Read_Args(args);
    return Run_On_Bus(
        "read", parsed ? &*parsed : nullptr, parsed.reason(), console,
        [&](UsbApi& usb, Trace* trace) { return Read_On(*parsed, usb, trace, console); });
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
    if (r.length && *r.length > size.rom_size - r.start) {
        std::fprintf(console.err, "zqtool read: %u bytes from %s go %s\n", *r.length,
                     Hex32(r.start).c_str(), flash_end.c_str());
        return kExitUsage;
    }
    const uint32_t length = r.length.value_or(size.rom_size - r.start);

    FlashSession session("read", r, usb, trace, console);
    if (!session.Connect()) return kExitFailed;
    session.Say(session.Board_Text() + ", " + Size_Text(length) + " from " + Hex32(r.start));
    std::vector<uint8_t> bytes;
    const flash::StepResult result = session.Run([&] {
        return session.engine().Read_Alone(static_cast<uint8_t>(r.chip_select), r.start, length,
                                           bytes);
    });
    if (const int code = session.Exit_Code(result, true); code != kExitOk) return code;
    if (const std::string problem = Write_Whole(r.out_path, bytes); !problem.empty()) {
        session.Complain(problem);
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace zq::cli
