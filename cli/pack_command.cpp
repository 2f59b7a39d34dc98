/*
 * Turns the words after the command name into a PackArgs, checks the named files against each
 * other, then hands pictures and options to the packer and prints where each picture landed. A
 * stage runs only when the one before it found nothing wrong, so a bad argument or file name ends
 * the run before the packer is called. Parsing reports through a Result, the later stages through
 * a string that is empty when all is well.
 */
#include "cli/pack_command.h"

#include "base/number_text.h"
#include "cli/bus_setup.h"
#include "cli/help_text.h"
#include "files/file_identity.h"
#include "files/input_file.h"
#include "tools/pack_pictures.h"

namespace zq::cli {

Result<PackArgs> Parse_Pack_Args(const std::vector<std::string>& args) {
    PackArgs p;
    bool have_depth = false;
    GivenOptions given;
    auto refuse = [](std::string why) { return Result<PackArgs>(Failure{std::move(why)}); };
    bool options_ended = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string value;
        // Only the first "--" is a marker. A second one fails this test and is taken as a picture,
        // so "-- --" names one picture called "--".
        if (!options_ended && a == "--") {
            options_ended = true;
            continue;
        }
        // After "--", and for "-" or any word not starting with '-': a picture.
        if (options_ended || a.size() < 2 || a[0] != '-') {
            p.pictures.push_back(a);
            continue;
        }
        if (Take_Option(args, i, "--depth", value)) {
            // An empty answer from Once lets the walk go on; other text becomes the refusal. The
            // later branches start with the same check, ahead of their own.
            if (std::string e = given.Once("--depth", value); !e.empty()) return refuse(e);
            if (value != "8" && value != "16" && value != "24")
                return refuse("--depth: '" + value + "' is not 8, 16 or 24");
            // The comparison above leaves only "8", "16" or "24", so stoi cannot throw here.
            p.options.bits_per_pixel = std::stoi(value);
            have_depth = true;
        } else if (Take_Option(args, i, "--align", value)) {
            if (std::string e = given.Once("--align", value); !e.empty()) return refuse(e);
            // Both ends count: 1 and kFlashBytes itself are accepted, while 0 and text that
            // Parse_Number cannot read are refused.
            const auto n = Parse_Number(value);
            if (!n || *n == 0 || *n > pack::kFlashBytes)
                return refuse("--align: '" + value +
                              "' is not a number of bytes from 1 to 67108864");
            p.options.alignment = *n;
        } else if (Take_Option(args, i, "--start", value)) {
            if (std::string e = given.Once("--start", value); !e.empty()) return refuse(e);
            // Unlike --align, zero is accepted and the upper end is not: an address must lie
            // inside the flash, so 67108863 passes and 67108864 is refused.
            const auto n = Parse_Number(value);
            if (!n || *n >= pack::kFlashBytes)
                return refuse("--start: '" + value +
                              "' is not a decimal or 0x-hexadecimal address below 512 Mb");
            p.options.start = *n;
        } else if (Take_Option(args, i, "--background", value)) {
            if (std::string e = given.Once("--background", value); !e.empty()) return refuse(e);
            const auto colour = pack::Parse_Colour(value);
            if (!colour) return refuse("--background: '" + value + "' " + colour.reason());
            p.background = *colour;
        } else if (Take_Option(args, i, "--out", value)) {
            if (std::string e = given.Once("--out", value); !e.empty()) return refuse(e);
            // With empty names refused here, an empty p.out after the loop means --out was not
            // given. For header and map, empty likewise means the file was not asked for.
            if (value.empty()) return refuse("--out needs a file name");
            p.out = value;
        } else if (Take_Option(args, i, "--header", value)) {
            if (std::string e = given.Once("--header", value); !e.empty()) return refuse(e);
            if (value.empty()) return refuse("--header needs a file name");
            p.header = value;
        } else if (Take_Option(args, i, "--map", value)) {
            if (std::string e = given.Once("--map", value); !e.empty()) return refuse(e);
            if (value.empty()) return refuse("--map needs a file name");
            p.map = value;
        } else {
            return refuse("unknown option '" + a + "'");
        }
    }
    if (!have_depth) return refuse("--depth is needed (8, 16 or 24)");
    if (p.out.empty()) return refuse("--out is needed (the image file)");
    if (p.pictures.empty()) return refuse("no pictures named");
    return Result<PackArgs>(p);
}

// Returns an empty string when the names can be used. Header and map join the outputs only when
// named, so an empty name is not compared with the others.
std::string Pack_Files_Problem(const PackArgs& a) {
    std::vector<NamedFile> outputs{{"--out", a.out}};
    if (!a.header.empty()) outputs.push_back({"--header", a.header});
    if (!a.map.empty()) outputs.push_back({"--map", a.map});
    std::vector<NamedFile> inputs;
    for (const std::string& picture : a.pictures) inputs.push_back({"the picture", picture});
    return Outputs_Problem(outputs, inputs);
}

int Run_Pack(const std::vector<std::string>& args, Console& console) {
    const Result<PackArgs> parsed = Parse_Pack_Args(args);
    if (!parsed) {
        // Find_Subcommand returns null for an unknown name and its result is dereferenced here, so
        // "pack" must stay the name of a row in kSubcommands.
        std::fprintf(console.err, "zqtool pack: %s\n%s", parsed.reason().c_str(),
                     Usage_Lines(*Find_Subcommand("pack")).c_str());
        return kExitUsage;
    }
    const PackArgs& a = *parsed;
    if (const std::string problem = Pack_Files_Problem(a); !problem.empty()) {
        std::fprintf(console.err, "zqtool pack: %s; nothing written\n", problem.c_str());
        return kExitUsage;
    }
    const pack::Packed packed = pack::Pack_Files(a.pictures, a.options, a.background);
    // Without a layout the packing failed, packed.error says why and Write_Pack is not called.
    // Past the check below, layout is present and may be dereferenced.
    const std::string problem = packed.layout ? pack::Write_Pack(packed, a.out, a.header, a.map)
                                              : packed.error + "; nothing written";
    if (!problem.empty()) {
        std::fprintf(console.err, "zqtool pack: %s\n", problem.c_str());
        return kExitUsage;
    }
    for (const pack::Entry& e : packed.layout->entries)
        std::fprintf(console.out, "%-24s 0x%08llX  %d x %d  %llu bytes\n", e.name.c_str(),
                     static_cast<unsigned long long>(e.address), e.width, e.height,
                     static_cast<unsigned long long>(e.length));
    std::fprintf(console.out, "%s: %llu bytes from flash address 0x%08llX\n",
                 Shown_Name(a.out).c_str(),
                 static_cast<unsigned long long>(packed.layout->image_size),
                 static_cast<unsigned long long>(packed.layout->start));
    return kExitOk;
}

}  // namespace zq::cli
