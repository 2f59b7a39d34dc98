/*
 * Runs the flash command from its words to its exit code. Run_Flash parses the words, checks the
 * files and lets Run_On_Bus open the bus, which then calls Flash_On. Flash_On loads the image and
 * refuses a bad one before a FlashSession exists, so such a refusal costs no connection. After
 * that the session connects, the engine takes over the image, and one engine call does the work,
 * whose result the session turns into the exit code.
 */
#include "cli/flash_command.h"

#include "base/result.h"
#include "cli/command_files.h"
#include "cli/flash_session.h"
#include "files/input_file.h"
#include "tools/flash_engine.h"
#include "tools/flash_image.h"

namespace zq::cli {

namespace {

// Whether the image can be written at all, judged before the bus is touched.
Result<> Image_Fits(const FlashArgs& f, const flash::LoadedImage& image) {
    // size_index must be a valid index here; Parse_Flash_Args ensures it by refusing a command
    // line without a --size.
    const flash::SizeInfo& size = flash::kSizes[f.size_index];
    const std::string name = "the image '" + Shown_Name(f.image_path) + "'";
    switch (image.status) {
        case flash::LoadedImage::Status::CannotOpen:
            return Failure{"cannot open " + name + ": " + image.error};
        case flash::LoadedImage::Status::ReadFailed:
            return Failure{"cannot read " + name + " to its end: " + image.error};
        // TooLarge is left to the range check below, whose message can give the sizes and the
        // start address.
        case flash::LoadedImage::Status::TooLarge:
        case flash::LoadedImage::Status::Loaded:
            break;
    }
    if (image.size == 0) return Failure{name + " is empty"};
    // The sum is made in 64 bits: start 0xfffffff0 plus 32 bytes gives 0x100000010, where 32 bits
    // would wrap to 0x10 and seem to fit.
    const uint64_t end = uint64_t(f.start) + image.file_size;
    if (end > size.rom_size) {
        return Failure{name + " (" + std::to_string(image.file_size) +
                       " bytes) from start address " + Hex32(f.start) + " does not fit the " +
                       size.caption + " flash (" + std::to_string(size.rom_size) + " bytes)"};
    }
    return {};
}

}  // namespace

int Run_Flash(const std::vector<std::string>& args, Console& console) {
    const Result<FlashArgs> words = Parse_Flash_Args(args);
    // Refused words skip this check and are reported by Run_On_Bus.
    if (words)
        if (const Result<> files = Check_Flash_Files(*words); !files)
            return Refuse_Files("flash", files, console);
    return Run_On_Bus("flash", words, console,
                      [&](const FlashArgs& parsed, UsbApi& usb, Trace* trace) {
                          return Flash_On(parsed, usb, trace, console);
                      });
}

int Flash_On(const FlashArgs& f, UsbApi& usb, Trace* trace, Console& console) {
    flash::LoadedImage image = flash::Read_Image(f.image_path);
    if (const Result<> fits = Image_Fits(f, image); !fits) {
        std::fprintf(console.err, "zqtool flash: %s\n", fits.reason().c_str());
        return kExitUsage;
    }

    FlashSession session("flash", f, usb, trace, console);
    if (const int code = session.Connect(); code != kExitOk) return code;
    flash::FlashEngine& engine = session.engine();
    // Connect has already chosen the flash size. The local image is moved from here, so later
    // lines ask the engine for its size.
    engine.Take_Image(std::move(image));
    engine.Check_Size();

    session.Say(session.Board_Text() + ", " + Size_Text(engine.image_size) + " from " +
                Hex32(f.start) +
                (f.verify_only ? ", verify only"
                 : f.verify    ? ", with verify"
                               : ""));
    const auto cs = static_cast<uint8_t>(f.chip_select);
    const flash::StepResult result = session.Run([&] {
        return f.verify_only ? engine.Verify_Alone(cs, f.start)
                             : engine.Auto(cs, f.start, f.verify);
    });
    // A Complete result counts as success only if it comes from this step, so with --verify one
    // that stops at Program fails.
    const flash::Step last = f.verify || f.verify_only ? flash::Step::Verify : flash::Step::Program;
    return session.Exit_Code(result, result.step == last);
}

}  // namespace zq::cli
