/*
 * Turns the tool's words into a CommandLine and then judges the files it names, in two separate
 * stages. Parse_Command_Line builds a table of option rules whose callbacks write straight into
 * the fields of one CommandLine, and Walk_Options runs the words against that table. Check_Files
 * then takes the finished CommandLine and compares the script, the trace and the recording with
 * one another. The first refusal ends either stage, and its reason is passed up in the Result.
 */
#include "cli/command_line.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include "cli/bus_setup.h"
#include "cli/flash_args.h"
#include "cli/help_text.h"
#include "cli/option_words.h"
#include "files/file_identity.h"
#include "files/input_file.h"

namespace zq {

namespace {

using cli::Flag_Option;
using cli::OptionRule;
using cli::OtherWord;
using cli::Takes;

// The tool's values never start with "--": "--trace --simulate" is a
// forgotten file name, not a file called "--simulate" (a file of that name
// is ./--simulate). `missing` says what the option lacks without its value.
OptionRule Needs_Value(OptionRule rule, const std::string& missing) {
    // The old take is moved into the capture before rule.take is assigned, so the wrapper calls
    // the original and not itself.
    rule.take = [name = rule.name, missing, take = std::move(rule.take)](const std::string& value) {
        if (value.empty() || value.compare(0, 2, "--") == 0)
            return Result<>(Failure{name + " needs " + missing});
        return take(value);
    };
    return rule;
}

OptionRule File_Option(const std::string& name, std::string& into) {
    return Needs_Value(cli::File_Name_Option(name, into, true), "a file name");
}

}  // namespace

Result<CommandLine> Parse_Command_Line(const std::vector<std::string>& args) {
    CommandLine line;
    // The rules hold references into line, so line has to be declared first and stay in place
    // until the walk is done.
    const std::vector<OptionRule> options = {
        Flag_Option("--help", line.help),
        Flag_Option("-h", line.help),
        Flag_Option("--version", line.version),
        cli::Simulate_Option(line.simulate, true),
        File_Option("--trace", line.trace_path),
        File_Option("--script", line.script_path),
        File_Option("--record", line.record_path),
        Needs_Value(cli::Read_Piece_Option(line.read_piece, true), "a number of bytes"),
        Needs_Value({"--device", Takes::Value, true,
                     [&line](const std::string& value) -> Result<> {
                         if (!cli::Parse_Board_Choice(value, line.device, line.port))
                             return Failure{
                                 "--device: '" + value +
                                 "' is not BUS/DEVICE nor a port path (see zqtool list)"};
                         return {};
                     }},
                    "BUS/DEVICE or a port path (see zqtool list)"),
    };
    // The lone "--" arrives here as End. For the words "--" and "x" the index is 0 and 1 < 2, so
    // "x" is refused; a "--" in last place is accepted.
    const Result<> words = cli::Walk_Options(args, options, [&](const OtherWord& w) -> Result<> {
        if (w.kind != OtherWord::End)
            return Failure{"unknown option '" + args[w.index] + "' (see --help)"};
        // The windows take no file names, so nothing may follow "--".
        if (w.index + 1 < args.size())
            return Failure{"unexpected argument '" + args[w.index + 1] + "' (see --help)"};
        return {};
    });
    if (!words) return Failure{words.reason()};
    return line;
}

Result<> Check_Script_File(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes and a dangling one is
    // refused here.
    if (::stat(path.c_str(), &st) != 0)
        return Failure{std::string("cannot read the script: ") + std::strerror(errno)};
    if (S_ISDIR(st.st_mode)) return Failure{"the script is a folder, not a file"};
    if (!S_ISREG(st.st_mode))
        return Failure{"the script is not a regular file (a pipe or a device cannot be a script)"};
    // The limit itself is allowed: 4194304 bytes pass and 4194305 are refused.
    if (st.st_size > kMaxScriptBytes)
        return Failure{"the script is " + std::to_string(st.st_size) +
                       " bytes long; a script is at most " + std::to_string(kMaxScriptBytes) +
                       " bytes"};
    return {};
}

Result<> Check_Files(const CommandLine& line) {
    std::vector<NamedFile> inputs;
    if (!line.script_path.empty()) {
        // The reason comes without the path, so the path is put in front here.
        if (const Result<> script = Check_Script_File(line.script_path); !script)
            return Failure{Shown_Name(line.script_path) + ": " + script.reason()};
        if (!line.trace_path.empty() && Same_File(line.script_path, line.trace_path))
            return Failure{"--trace " + Shown_Name(line.trace_path) +
                           " is the script file; the trace would be appended to the script"};
        inputs.push_back({"--script", line.script_path});
    }
    if (line.record_path.empty()) return {};
    // The recording is written at the end of the run: refused now, before
    // the first window opens, rather than after the whole session.
    if (!line.trace_path.empty()) inputs.push_back({"--trace", line.trace_path});
    // By now inputs holds the script and the trace, as far as they were named, so the recording is
    // judged against both.
    if (const Result<> record = Check_Outputs({{"--record", line.record_path}}, inputs); !record)
        return Failure{record.reason() + "; nothing run"};
    return {};
}

std::string Usage_Text() {
    return cli::Top_Help();
}

}  // namespace zq
