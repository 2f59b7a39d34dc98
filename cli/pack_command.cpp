#include "cli/pack_command.h"

#include "base/number_text.h"
#include "cli/help_text.h"
#include "cli/option_words.h"
#include "files/file_identity.h"
#include "files/input_file.h"
#include "tools/pack_pictures.h"

namespace zq::cli {

Result<PackArgs> Parse_Pack_Args(const std::vector<std::string>& args) {
    PackArgs p;
    bool have_depth = false;
    const std::vector<OptionRule> options = {
        {"--depth", Takes::Value, true,
         [&](const std::string& value) -> Result<> {
             if (value != "8" && value != "16" && value != "24")
                 return Failure{"--depth: '" + value + "' is not 8, 16 or 24"};
             p.options.bits_per_pixel = std::stoi(value);
             have_depth = true;
             return {};
         }},
        {"--align", Takes::Value, true,
         [&](const std::string& value) -> Result<> {
             const auto n = Parse_Number(value);
             if (!n || *n == 0 || *n > pack::kFlashBytes)
                 return Failure{"--align: '" + value +
                                "' is not a number of bytes from 1 to 67108864"};
             p.options.alignment = *n;
             return {};
         }},
        {"--start", Takes::Value, true,
         [&](const std::string& value) -> Result<> {
             const auto n = Parse_Number(value);
             if (!n || *n >= pack::kFlashBytes)
                 return Failure{"--start: '" + value +
                                "' is not a decimal or 0x-hexadecimal address below 512 Mb"};
             p.options.start = *n;
             return {};
         }},
        {"--background", Takes::Value, true,
         [&](const std::string& value) -> Result<> {
             const auto colour = pack::Parse_Colour(value);
             if (!colour) return Failure{"--background: '" + value + "' " + colour.reason()};
             p.background = *colour;
             return {};
         }},
        File_Name_Option("--out", p.out, true),
        File_Name_Option("--header", p.header, true),
        File_Name_Option("--map", p.map, true),
    };
    const Result<> words = Walk_Options(args, options, [&](const OtherWord& w) -> Result<> {
        if (w.kind == OtherWord::Unknown) return Failure{"unknown option '" + args[w.index] + "'"};
        if (w.kind == OtherWord::Operand) p.pictures.push_back(args[w.index]);
        return {};
    });
    if (!words) return Failure{words.reason()};
    if (!have_depth) return Failure{"--depth is needed (8, 16 or 24)"};
    if (p.out.empty()) return Failure{"--out is needed (the image file)"};
    if (p.pictures.empty()) return Failure{"no pictures named"};
    return p;
}

Result<> Check_Pack_Files(const PackArgs& a) {
    std::vector<NamedFile> outputs{{"--out", a.out}};
    if (!a.header.empty()) outputs.push_back({"--header", a.header});
    if (!a.map.empty()) outputs.push_back({"--map", a.map});
    std::vector<NamedFile> inputs;
    for (const std::string& picture : a.pictures) inputs.push_back({"the picture", picture});
    return Check_Outputs(outputs, inputs);
}

int Run_Pack(const std::vector<std::string>& args, Console& console) {
    const Result<PackArgs> parsed = Parse_Pack_Args(args);
    if (!parsed) {
        std::fprintf(console.err, "zqtool pack: %s\n%s", parsed.reason().c_str(),
                     Usage_Lines(*Find_Subcommand("pack")).c_str());
        return kExitUsage;
    }
    const PackArgs& a = *parsed;
    if (const Result<> files = Check_Pack_Files(a); !files) {
        std::fprintf(console.err, "zqtool pack: %s; nothing written\n", files.reason().c_str());
        return kExitUsage;
    }
    const Result<pack::Packed> packed = pack::Pack_Files(a.pictures, a.options, a.background);
    const Result<> written = packed ? pack::Write_Pack(*packed, a.out, a.header, a.map)
                                    : Failure{packed.reason() + "; nothing written"};
    if (!written) {
        std::fprintf(console.err, "zqtool pack: %s\n", written.reason().c_str());
        return kExitUsage;
    }
    for (const pack::Entry& e : packed->layout.entries)
        std::fprintf(console.out, "%-24s 0x%08llX  %d x %d  %llu bytes\n", e.name.c_str(),
                     static_cast<unsigned long long>(e.address), e.width, e.height,
                     static_cast<unsigned long long>(e.length));
    std::fprintf(console.out, "%s: %llu bytes from flash address 0x%08llX\n",
                 Shown_Name(a.out).c_str(),
                 static_cast<unsigned long long>(packed->layout.image_size),
                 static_cast<unsigned long long>(packed->layout.start));
    return kExitOk;
}

}  // namespace zq::cli
