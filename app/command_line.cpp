/*
 * Turns the argument words into one CommandLine in a single pass from left to right, and holds the
 * help text. The first bad word ends the pass with no line and a reason; otherwise the line is set
 * and the error is empty. An option whose value is a separate word moves the loop index past it.
 * When an option is repeated, the later value replaces the earlier one.
 */
#include "app/command_line.h"

namespace zq {

ParsedCommandLine Parse_Command_Line(const std::vector<std::string>& args) {
    CommandLine line;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Options that take a file accept "--opt FILE" and "--opt=FILE".
        auto file_value = [&](const std::string& name, std::string& out) -> std::string {
            // Returns the reason for a refusal, or an empty string once out is set. The next word
            // is taken whatever it looks like, so --trace --help names a file called --help.
            if (a == name) {
                if (i + 1 >= args.size() || args[i + 1].empty())
                    return name + " needs a file name";
                out = args[++i];
                return {};
            }
            // The callers let in only the bare name or the name with an equals sign, so the cut
            // stays inside the word: for --trace=run.log, 7 + 1 characters are dropped and run.log
            // is left.
            out = a.substr(name.size() + 1);
            if (out.empty()) return name + " needs a file name";
            return {};
        };
        if (a == "--help" || a == "-h") {
            // Only a flag: the pass goes on, so a bad word after --help is still refused.
            line.help = true;
        } else if (a == "--version") {
            line.version = true;
        } else if (a == "--simulate" || a.rfind("--simulate=", 0) == 0) {
            // A bare --simulate does not take the next word, since its value is optional: in
            // --simulate 5199 the 5199 is read as an option of its own and refused. 11 is the
            // length of --simulate= with its equals sign.
            const std::string value = a == "--simulate" ? "" : a.substr(11);
            sim::ParsedOptions p = sim::Parse_Options(value);
            if (!p.options) return {std::nullopt, "--simulate: " + p.error};
            line.simulate = *p.options;
        } else if (a == "--trace" || a.rfind("--trace=", 0) == 0) {
            if (auto e = file_value("--trace", line.trace_path); !e.empty()) return {std::nullopt, e};
        } else if (a == "--script" || a.rfind("--script=", 0) == 0) {
            if (auto e = file_value("--script", line.script_path); !e.empty()) return {std::nullopt, e};
        } else if (a == "--device" || a.rfind("--device=", 0) == 0) {
            std::string value;
            if (a == "--device") {
                if (i + 1 < args.size()) value = args[++i];
            } else {
                value = a.substr(9);
            }
            line.device = Parse_Device_Address(value);
            if (!line.device)
                return {std::nullopt, "--device: '" + value + "' is not BUS/DEVICE (see zqtool list)"};
        } else {
            // Plain words such as list end here too; main looks for a subcommand before it calls
            // this parser.
            return {std::nullopt, "unknown option '" + a + "' (see --help)"};
        }
    }
    return {line, {}};
}

// The parser does not read this text, so a new option needs both a branch above and an entry here.
std::string Usage_Text() {
    return "Usage: zqtool [--simulate[=MODEL][,OPTION...]] [--device BUS/DEVICE] [--trace FILE]\n"
           "              [--script FILE]\n"
           "       zqtool list [--simulate[=MODEL][,OPTION...]] [--trace FILE]\n"
           "       zqtool flash --size 32Mb|64Mb|128Mb|256Mb|512Mb --cs 0|1 [--start N] [--verify]\n"
           "                    [--device BUS/DEVICE] [--simulate...] [--trace FILE] IMAGE.bin\n"
           "\n"
           "Evaluation tool for the ZQ5198/ZQ5199/ZQ5194/ZQ5192 TFT-LCD controllers.\n"
           "With no option it talks to the evaluation board over USB.\n"
           "\n"
           "  --simulate[=MODEL][,OPTION...]  run against the simulated board instead of USB;\n"
           "                                  MODEL is 5199, 5198 (default), 5194 or 5192;\n"
           "                                  OPTIONs: latency=usb, erase-ms=N, readback,\n"
           "                                  timeout, erase-hang, bad-bit=ADDRESS,\n"
           "                                  unplug-after=N, boards=N, no-access,\n"
           "                                  kernel-driver, busy\n"
           "  --device BUS/DEVICE             use the bridge at BUS/DEVICE (as zqtool list\n"
           "                                  shows it) instead of the first one found\n"
           "  --trace FILE                    append every transfer, connect step and message\n"
           "                                  to FILE, one line each\n"
           "  --script FILE                   run the automation script FILE, then exit 0 if\n"
           "                                  every step held, else non-zero\n"
           "  --help                          show this text\n"
           "  --version                       show the version\n"
           "\n"
           "  list    prints every bridge board on the bus with its controller and firmware;\n"
           "          exit 0, or 1 when none is found or one is busy or not accessible\n"
           "  flash   erases, programs and (--verify) verifies a flash chip with IMAGE.bin,\n"
           "          no window; exit 0 on success, 1 on a failed step, 2 on bad arguments\n";
}

}  // namespace zq
