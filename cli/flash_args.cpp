/*
 * Parses the words of both flash commands into a BoardArgs plus the few fields that each command
 * adds. Parse_Flash_Args and Parse_Read_Args hand their own option rules, and the string for their
 * one file name, to Parse_Board_Words, which joins those rules to the shared ones and walks the
 * words. Callbacks write into the caller's struct as the words go by. Needed options and the file
 * name are checked after the walk, and clashes between options or files last of all.
 */
#include "cli/flash_args.h"

#include "base/number_text.h"
#include "cli/bus_setup.h"
#include "cli/option_words.h"
#include "files/file_identity.h"
#include "files/input_file.h"

namespace zq::cli {

namespace {

// The result is used as an index into flash::kSizes, so the order of the names must match that
// table. Case is ignored by lowering ASCII letters alone: "64Mb" becomes "64mb" and gives 1.
std::optional<int> Size_Index(const std::string& text) {
    const char* names[] = {"32mb", "64mb", "128mb", "256mb", "512mb"};
    std::string lower;
    for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (int i = 0; i < 5; ++i)
        if (lower == names[i]) return i;
    return std::nullopt;
}

// Walks the words: the options both commands share, then the command's
// own, and the one file name. After "--" every word is a file name.
Result<> Parse_Board_Words(const std::vector<std::string>& args, BoardArgs& b, std::string& file,
                           const char* file_kind, const std::vector<OptionRule>& own) {
    // chip_select starts at 0, which is also a valid choice, so this flag is what tells a missing
    // --cs from "--cs 0". The size needs no flag, as its -1 cannot come from Size_Index.
    bool have_cs = false;
    std::vector<OptionRule> options = {
        {"--size", Takes::Value, true,
         [&](const std::string& value) -> Result<> {
             const auto index = Size_Index(value);
             if (!index)
                 return Failure{"--size: '" + value + "' is not 32Mb, 64Mb, 128Mb, 256Mb or 512Mb"};
             b.size_index = *index;
             return {};
         }},
        {"--cs", Takes::Value, true,
         [&](const std::string& value) -> Result<> {
             if (value != "0" && value != "1")
                 return Failure{"--cs: '" + value + "' is not 0 or 1"};
             b.chip_select = value[0] - '0';
             have_cs = true;
             return {};
         }},
        {"--start", Takes::Value, true,
         [&](const std::string& value) -> Result<> {
             // Parse_Number gives nothing both for text that is no number and for a number it
             // cannot hold; Is_Number_Text separates the two so that each gets its own message.
             const auto start = Parse_Number(value);
             if (!start && Is_Number_Text(value))
                 return Failure{"--start: '" + value +
                                "' is too large (the largest flash ends at 0x03ffffff)"};
             if (!start)
                 return Failure{"--start: '" + value +
                                "' is not a decimal or 0x-hexadecimal address"};
             b.start = *start;
             return {};
         }},
        {"--device", Takes::Value, true,
         [&](const std::string& value) -> Result<> {
             if (!Parse_Board_Choice(value, b.device, b.port))
                 return Failure{"--device: '" + value +
                                "' is not BUS/DEVICE nor a port path such as 1-1.4 (as `zqtool "
                                "list` shows them)"};
             return {};
         }},
        Read_Piece_Option(b.read_piece, true),
        Simulate_Option(b.simulate, true),
        File_Name_Option("--trace", b.trace_path, true),
        Flag_Option("--quiet", b.quiet),
    };
    // The command's rules are copied in, but their callbacks still refer to the caller's struct,
    // which must outlive the walk.
    options.insert(options.end(), own.begin(), own.end());
    Result<> walked = Walk_Options(args, options, [&](const OtherWord& w) -> Result<> {
        const std::string& a = args[w.index];
        if (w.kind == OtherWord::Unknown) return Failure{"unknown option '" + a + "'"};
        if (w.kind == OtherWord::End) return {};
        // A non-empty file marks the name as taken. An empty word leaves it empty, so it ends
        // below as no file named.
        if (!file.empty())
            return Failure{"more than one " + std::string(file_kind) + ": '" + file + "' and '" +
                           a + "'"};
        file = a;
        return {};
    });
    // The needed options are looked for once the walk is over, so they may come in any order, and
    // a bad word is reported ahead of a missing option.
    if (!walked) return walked;
    if (b.size_index < 0) return Failure{"--size is needed (the flash's size)"};
    if (!have_cs) return Failure{"--cs is needed (the chip select, 0 or 1)"};
    if (file.empty()) return Failure{std::string("no ") + file_kind + " named"};
    return {};
}

}  // namespace

OptionRule Read_Piece_Option(int& into, bool once) {
    return {"--read-piece", Takes::Value, once, [&into](const std::string& value) -> Result<> {
                const auto bytes = Parse_Number(value);
                // The check comes before the cast, so the value is known to fit an int. 128 is
                // accepted, while 100 is refused for not being a multiple of 64.
                if (!bytes || !flash::Is_Read_Piece(*bytes))
                    return Failure{"--read-piece: '" + value +
                                   "' is not a read size of 64 to 16384 bytes in steps of 64"};
                into = static_cast<int>(*bytes);
                return {};
            }};
}

bool Parse_Board_Choice(const std::string& text, std::optional<DeviceAddress>& device,
                        std::string& port) {
    // Both outputs are written whatever the text is, so an earlier choice does not linger.
    // BUS/DEVICE is tried first and at most one of the two ends up set: "1-1.4" clears device and
    // fills port.
    device = Parse_Device_Address(text);
    port = !device && Is_Port_Path(text) ? text : "";
    return device || !port.empty();
}

Result<FlashArgs> Parse_Flash_Args(const std::vector<std::string>& args) {
    FlashArgs f;
    const Result<> words = Parse_Board_Words(
        args, f, f.image_path, "image file",
        {Flag_Option("--verify", f.verify), Flag_Option("--verify-only", f.verify_only)});
    if (!words) return Failure{words.reason()};
    // Each flag is valid alone, so the clash can be seen only when all the words have been read.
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
    const OptionRule length = {"--length", Takes::Value, true,
                               [&](const std::string& value) -> Result<> {
                                   const auto bytes = Parse_Number(value);
                                   // Zero is refused rather than taken as "everything": reading to
                                   // the end of the flash is asked for by leaving --length out.
                                   if (!bytes || *bytes == 0)
                                       return Failure{"--length: '" + value +
                                                      "' is not a decimal or 0x-hexadecimal "
                                                      "number of bytes above 0"};
                                   r.length = *bytes;
                                   return {};
                               }};
    const Result<> words = Parse_Board_Words(args, r, r.out_path, "output file", {length});
    if (!words) return Failure{words.reason()};
    if (!r.trace_path.empty() && Same_File(r.trace_path, r.out_path))
        return Failure{"--trace " + Shown_Name(r.trace_path) + " is the output file " +
                       Shown_Name(r.out_path) + "; the trace would be appended to it"};
    return r;
}

}  // namespace zq::cli
