#include "cli/flash_args.h"

#include <functional>

#include "base/number_text.h"
#include "cli/bus_setup.h"
#include "files/file_identity.h"
#include "files/input_file.h"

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
// Walks the words: the options both commands share, then the command's
// own through `own` (true when it took the word; error set when it refused
// it), then the one file name. After "--" every word is a file name.
// Returns why the words were refused, empty when they were not.
std::string Parse_Board_Words(const std::vector<std::string>& args, BoardArgs& b, std::string& file,
                              const char* file_kind,
                              const std::function<bool(size_t& i, std::string& error)>& own) {
    bool have_cs = false;
    bool options_ended = false;
    GivenOptions given;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string value, error;
        if (options_ended || a == "-" || a.empty() || a[0] != '-') {
            if (!file.empty())
                return "more than one " + std::string(file_kind) + ": '" + file + "' and '" + a +
                       "'";
            file = a;
        } else if (a == "--") {
            options_ended = true;
        } else if (Take_Option(args, i, "--size", value)) {
            if (std::string e = given.Once("--size", value); !e.empty()) return e;
            const auto index = Size_Index(value);
            if (!index) return "--size: '" + value + "' is not 32Mb, 64Mb, 128Mb, 256Mb or 512Mb";
            b.size_index = *index;
        } else if (Take_Option(args, i, "--cs", value)) {
            if (std::string e = given.Once("--cs", value); !e.empty()) return e;
            if (value != "0" && value != "1") return "--cs: '" + value + "' is not 0 or 1";
            b.chip_select = value[0] - '0';
            have_cs = true;
        } else if (Take_Option(args, i, "--start", value)) {
            if (std::string e = given.Once("--start", value); !e.empty()) return e;
            const auto start = Parse_Number(value);
            if (!start && Is_Number_Text(value))
                return "--start: '" + value +
                       "' is too large (the largest flash ends at 0x03ffffff)";
            if (!start)
                return "--start: '" + value + "' is not a decimal or 0x-hexadecimal address";
            b.start = *start;
        } else if (Take_Option(args, i, "--device", value)) {
            if (std::string e = given.Once("--device", value); !e.empty()) return e;
            if (!Parse_Board_Choice(value, b.device, b.port))
                return "--device: '" + value +
                       "' is not BUS/DEVICE nor a port path such as 1-1.4 (as `zqtool list` shows "
                       "them)";
        } else if (const auto p = sim::Simulate_Word(a)) {
            if (std::string e = given.Once("--simulate", a); !e.empty()) return e;
            if (!*p) return p->reason();
            b.simulate = **p;
        } else if (Take_Option(args, i, "--trace", value)) {
            if (std::string e = given.Once("--trace", value); !e.empty()) return e;
            if (value.empty()) return "--trace needs a file name";
            b.trace_path = value;
        } else if (a == "--quiet") {
            b.quiet = true;
        } else if (own(i, error)) {
            if (!error.empty()) return error;
        } else {
            return "unknown option '" + a + "'";
        }
    }
    if (b.size_index < 0) return "--size is needed (the flash's size)";
    if (!have_cs) return "--cs is needed (the chip select, 0 or 1)";
    if (file.empty()) return std::string("no ") + file_kind + " named";
    return {};
}

}  // namespace

bool Parse_Board_Choice(const std::string& text, std::optional<DeviceAddress>& device,
                        std::string& port) {
    device = Parse_Device_Address(text);
    port = !device && Is_Port_Path(text) ? text : "";
    return device || !port.empty();
}

Result<FlashArgs> Parse_Flash_Args(const std::vector<std::string>& args) {
    FlashArgs f;
    const std::string error =
        Parse_Board_Words(args, f, f.image_path, "image file", [&](size_t& i, std::string&) {
            if (args[i] == "--verify") return f.verify = true;
            if (args[i] == "--verify-only") return f.verify_only = true;
            return false;
        });
    if (!error.empty()) return Failure{error};
    if (f.verify && f.verify_only) return Failure{"--verify and --verify-only exclude each other"};
    // The trace is appended to: over the image it would become the next
    // image's content.
    if (!f.trace_path.empty() && Same_File(f.trace_path, f.image_path))
        return Failure{"--trace " + Shown_Name(f.trace_path) + " is the image file " +
                       Shown_Name(f.image_path) + "; the trace would be appended to the image"};
    return f;
}

Result<ReadArgs> Parse_Read_Args(const std::vector<std::string>& args) {
    ReadArgs r;
    const std::string error =
        Parse_Board_Words(args, r, r.out_path, "output file", [&](size_t& i, std::string& why) {
            std::string value;
            if (!Take_Option(args, i, "--length", value)) return false;
            const auto length = Parse_Number(value);
            if (!length || *length == 0)
                why = "--length: '" + value +
                      "' is not a decimal or 0x-hexadecimal number of bytes above 0";
            else
                r.length = *length;
            return true;
        });
    if (!error.empty()) return Failure{error};
    if (!r.trace_path.empty() && Same_File(r.trace_path, r.out_path))
        return Failure{"--trace " + Shown_Name(r.trace_path) + " is the output file " +
                       Shown_Name(r.out_path) + "; the trace would be appended to it"};
    return r;
}

}  // namespace zq::cli
