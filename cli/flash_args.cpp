#include "cli/flash_args.h"

#include "cli/bus_setup.h"
#include "system/file_identity.h"
#include "system/input_file.h"

namespace zq::cli {

namespace {

std::optional<int> Size_Index(const std::string& text) {
    const char* names[] = {"32mb", "64mb", "128mb", "256mb", "512mb"};
    std::string lower;
    for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (int i = 0; i < 5; ++i)
        if (lower == names[i]) return i;
    return std::nullopt;
}

// Digits alone, decimal or 0x-hexadecimal, of any length.
bool Is_Number(const std::string& text) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    return !digits.empty() && digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") ==
                                  std::string::npos;
}

}  // namespace

ParsedFlashArgs Parse_Flash_Args(const std::vector<std::string>& args) {
    FlashArgs f;
    bool have_cs = false;
    GivenOptions given;
    auto refuse = [](std::string why) { return ParsedFlashArgs{std::nullopt, std::move(why)}; };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string value;
        if (Take_Option(args, i, "--size", value)) {
            if (std::string e = given.Once("--size", value); !e.empty()) return refuse(e);
            const auto index = Size_Index(value);
            if (!index) return refuse("--size: '" + value + "' is not 32Mb, 64Mb, 128Mb, 256Mb or 512Mb");
            f.size_index = *index;
        } else if (Take_Option(args, i, "--cs", value)) {
            if (std::string e = given.Once("--cs", value); !e.empty()) return refuse(e);
            if (value != "0" && value != "1") return refuse("--cs: '" + value + "' is not 0 or 1");
            f.chip_select = value[0] - '0';
            have_cs = true;
        } else if (Take_Option(args, i, "--start", value)) {
            if (std::string e = given.Once("--start", value); !e.empty()) return refuse(e);
            const auto start = sim::Parse_Number(value);
            if (!start && Is_Number(value))
                return refuse("--start: '" + value + "' is too large (the largest flash ends at 0x03ffffff)");
            if (!start) return refuse("--start: '" + value + "' is not a decimal or 0x-hexadecimal address");
            f.start = *start;
        } else if (a == "--verify") {
            f.verify = true;
        } else if (Take_Option(args, i, "--device", value)) {
            if (std::string e = given.Once("--device", value); !e.empty()) return refuse(e);
            f.device = Parse_Device_Address(value);
            if (!f.device) return refuse("--device: '" + value + "' is not BUS/DEVICE (as `zqtool list` shows)");
        } else if (a == "--simulate" || a.rfind("--simulate=", 0) == 0) {
            if (std::string e = given.Once("--simulate", a); !e.empty()) return refuse(e);
            const sim::ParsedOptions p = sim::Parse_Options(a == "--simulate" ? "" : a.substr(11));
            if (!p.options) return refuse("--simulate: " + p.error);
            f.simulate = p.options;
        } else if (Take_Option(args, i, "--trace", value)) {
            if (std::string e = given.Once("--trace", value); !e.empty()) return refuse(e);
            if (value.empty()) return refuse("--trace needs a file name");
            f.trace_path = value;
        } else if (a.size() > 1 && a[0] == '-') {
            return refuse("unknown option '" + a + "'");
        } else {
            if (!f.image_path.empty()) return refuse("more than one image: '" + f.image_path + "' and '" + a + "'");
            f.image_path = a;
        }
    }
    if (f.size_index < 0) return refuse("--size is needed (the flash's size)");
    if (!have_cs) return refuse("--cs is needed (the chip select, 0 or 1)");
    if (f.image_path.empty()) return refuse("no image file named");
    // The trace is appended to: over the image it would become the next
    // image's content.
    if (!f.trace_path.empty() && Same_File(f.trace_path, f.image_path))
        return refuse("--trace " + Shown_Name(f.trace_path) + " is the image file " +
                      Shown_Name(f.image_path) + "; the trace would be appended to the image");
    return {f, {}};
}

}  // namespace zq::cli
