#include "cli/flash_command.h"

#include <csignal>

#include "cli/bus_setup.h"
#include "cli/progress.h"
#include "link/bridge_link.h"
#include "system/input_file.h"
#include "tools/flash_engine.h"
#include "tools/flash_image.h"

namespace zq::cli {

namespace {

// Only for the interrupt handler: Ctrl+C stops the running step at its next
// piece, so the board is left between transfers and the link is released.
flash::FlashEngine* interrupt_target = nullptr;
extern "C" void On_Interrupt(int) {
    if (interrupt_target) interrupt_target->Cancel();
}

std::string Hex32(uint64_t v) {
    char s[16];
    std::snprintf(s, sizeof s, "0x%08llx", static_cast<unsigned long long>(v));
    return s;
}

// Why the image cannot be written at all, before the bus is touched; empty
// when it can.
std::string Image_Problem(const FlashArgs& f, const flash::LoadedImage& image) {
    const flash::SizeInfo& size = flash::kSizes[f.size_index];
    const std::string name = "the image '" + Shown_Name(f.image_path) + "'";
    switch (image.status) {
        case flash::LoadedImage::Status::CannotOpen:
            return "cannot open " + name + ": " + image.error;
        case flash::LoadedImage::Status::ReadFailed:
            return "cannot read " + name + " to its end: " + image.error;
        case flash::LoadedImage::Status::TooLarge:
        case flash::LoadedImage::Status::Loaded:
            break;
    }
    if (image.size == 0) return name + " is empty";
    const uint64_t end = uint64_t(f.start) + image.file_size;
    if (end > size.rom_size) {
        return name + " (" + std::to_string(image.file_size) + " bytes) from start address " +
               Hex32(f.start) + " does not fit the " + size.caption + " flash (" +
               std::to_string(size.rom_size) + " bytes)";
    }
    return {};
}

// Why the board cannot be used; empty when it can.
std::string Board_Problem(const FlashArgs& f, const BridgeLink& link) {
    const std::string text = link.Connect_Problem_Text();
    if (!text.empty()) return text;
    if (link.bridge_connected) return {};
    if (f.device) {
        char name[32];
        std::snprintf(name, sizeof name, "%03d/%03d", f.device->bus, f.device->device);
        return std::string("no bridge board at USB bus/device ") + name +
               " (device numbers change when a board is plugged in again; see `zqtool list`)";
    }
    return "no bridge board (USB 0483:5740) found";
}

}  // namespace

int Run_Flash(const std::vector<std::string>& args, Console& console) {
    const ParsedFlashArgs parsed = Parse_Flash_Args(args);
    if (!parsed.args) {
        std::fprintf(console.err, "zqtool flash: %s\nUsage: zqtool %s\n", parsed.error.c_str(),
                     kFlashUsage);
        return kExitUsage;
    }
    const FlashArgs& f = *parsed.args;
    BusSetup bus;
    std::string why;
    if (!Open_Bus(bus, f.simulate, f.trace_path, why)) {
        std::fprintf(console.err, "zqtool flash: %s\n", why.c_str());
        return kExitUsage;
    }
    return Flash_On(f, *bus.usb, bus.trace_or_null(), console);
}

int Flash_On(const FlashArgs& f, UsbApi& usb, Trace* trace, Console& console) {
    flash::LoadedImage image = flash::Read_Image(f.image_path);
    if (const std::string why = Image_Problem(f, image); !why.empty()) {
        std::fprintf(console.err, "zqtool flash: %s\n", why.c_str());
        return kExitUsage;
    }

    BridgeLink link(usb, trace);
    link.wanted_device = f.device;
    link.Connect();
    if (const std::string problem = Board_Problem(f, link); !problem.empty()) {
        std::fprintf(console.err, "zqtool flash: %s\n", problem.c_str());
        if (link.bridge_connected) link.Disconnect();
        return kExitFailed;
    }

    flash::FlashEngine engine(link);
    ProgressPrinter printer(console.out, console.terminal);
    flash::Callbacks callbacks;
    callbacks.started = [&](flash::Step s, uint64_t total) { printer.Started(s, total); };
    callbacks.progress = [&](flash::Step s, uint64_t done, uint64_t total) {
        printer.Progress(s, done, total);
    };
    callbacks.finished = [&](const flash::StepResult& r) { printer.Finished(r); };
    engine.set_callbacks(std::move(callbacks));
    engine.Choose_Size(f.size_index);
    engine.Take_Image(std::move(image));
    engine.Check_Size();

    std::fprintf(console.out, "Board %s, chip select %d, %s flash, %u bytes from %s%s\n",
                 link.connect_device_name.c_str(), f.chip_select, flash::kSizes[f.size_index].caption,
                 engine.image_size, Hex32(f.start).c_str(), f.verify ? ", with verify" : "");
    interrupt_target = &engine;
    auto* previous = std::signal(SIGINT, On_Interrupt);
    const flash::StepResult result = engine.Auto(static_cast<uint8_t>(f.chip_select), f.start, f.verify);
    std::signal(SIGINT, previous);
    interrupt_target = nullptr;
    link.Disconnect();

    const bool all_ran = result.step == (f.verify ? flash::Step::Verify : flash::Step::Program);
    if (result.outcome == flash::Outcome::Complete && all_ran) return kExitOk;
    std::fprintf(console.err, "zqtool flash: failed: %s\n", Result_Text(result).c_str());
    return kExitFailed;
}

}  // namespace zq::cli
