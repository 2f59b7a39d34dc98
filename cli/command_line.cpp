#include "cli/command_line.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include "cli/flash_args.h"
#include "cli/help_text.h"

namespace zq {

namespace {

enum class Value {
    None,      // --help
    Optional,  // --simulate[=VALUE]: a value only after "="
    Required,  // --trace FILE or --trace=FILE
};

struct Option {
    const char* name;
    Value value;
    const char* missing;  // what a Required option lacks without its value
    // Stores the value; an error text when it does not fit.
    std::string (*apply)(CommandLine& line, const std::string& value);
};

const Option kOptions[] = {
    {"--help", Value::None, nullptr,
     [](CommandLine& l, const std::string&) {
         l.help = true;
         return std::string();
     }},
    {"-h", Value::None, nullptr,
     [](CommandLine& l, const std::string&) {
         l.help = true;
         return std::string();
     }},
    {"--version", Value::None, nullptr,
     [](CommandLine& l, const std::string&) {
         l.version = true;
         return std::string();
     }},
    {"--simulate", Value::Optional, nullptr,
     [](CommandLine& l, const std::string& v) {
         auto p = sim::Simulate_Value(v);
         if (!p) return p.reason();
         l.simulate = *p;
         return std::string();
     }},
    {"--trace", Value::Required, "a file name",
     [](CommandLine& l, const std::string& v) {
         l.trace_path = v;
         return std::string();
     }},
    {"--script", Value::Required, "a file name",
     [](CommandLine& l, const std::string& v) {
         l.script_path = v;
         return std::string();
     }},
    {"--record", Value::Required, "a file name",
     [](CommandLine& l, const std::string& v) {
         l.record_path = v;
         return std::string();
     }},
    {"--device", Value::Required, "BUS/DEVICE or a port path (see zqtool list)",
     [](CommandLine& l, const std::string& v) {
         if (!cli::Parse_Board_Choice(v, l.device, l.port))
             return "--device: '" + v + "' is not BUS/DEVICE nor a port path (see zqtool list)";
         return std::string();
     }},
};

bool Starts_With(const std::string& text, const std::string& head) {
    return text.compare(0, head.size(), head) == 0;
}

}  // namespace

Result<CommandLine> Parse_Command_Line(const std::vector<std::string>& args) {
    CommandLine line;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The windows take no file names, so nothing may follow "--".
        if (a == "--") {
            if (i + 1 < args.size())
                return Failure{"unexpected argument '" + args[i + 1] + "' (see --help)"};
            break;
        }
        const Option* option = nullptr;
        std::optional<std::string> value;  // given after "="
        for (const Option& o : kOptions) {
            if (a == o.name) {
                option = &o;
            } else if (o.value != Value::None && Starts_With(a, std::string(o.name) + "=")) {
                option = &o;
                value = a.substr(std::strlen(o.name) + 1);
            }
            if (option) break;
        }
        if (!option) return Failure{"unknown option '" + a + "' (see --help)"};

        const std::string name = option->name;
        if (option->value == Value::Required) {
            if (!value && i + 1 < args.size()) value = args[++i];
            // "--trace --simulate" is a forgotten file name, not a file
            // called "--simulate"; a file of that name is ./--simulate.
            if (!value || value->empty() || Starts_With(*value, "--"))
                return Failure{name + " needs " + option->missing};
        }
        if (const std::string error = option->apply(line, value.value_or("")); !error.empty())
            return Failure{error};
    }
    return line;
}

std::string Script_File_Problem(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::string("cannot read the script: ") + std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "the script is a folder, not a file";
    if (!S_ISREG(st.st_mode))
        return "the script is not a regular file (a pipe or a device cannot be a script)";
    if (st.st_size > kMaxScriptBytes)
        return "the script is " + std::to_string(st.st_size) + " bytes long; a script is at most " +
               std::to_string(kMaxScriptBytes) + " bytes";
    return {};
}

std::string Check_Files(const CommandLine& line) {
    if (line.script_path.empty()) return {};
    if (std::string problem = Script_File_Problem(line.script_path); !problem.empty())
        return line.script_path + ": " + problem;
    struct stat script {
    }, trace{};
    if (!line.trace_path.empty() && ::stat(line.script_path.c_str(), &script) == 0 &&
        ::stat(line.trace_path.c_str(), &trace) == 0 && script.st_dev == trace.st_dev &&
        script.st_ino == trace.st_ino)
        return "--trace " + line.trace_path +
               " is the script file; the trace would be appended to the script";
    return {};
}

std::string Usage_Text() {
    return cli::Top_Help();
}

}  // namespace zq
