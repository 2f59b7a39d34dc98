#include "cli/subcommands.h"

#include "cli/flash_command.h"
#include "cli/list_command.h"
#include "cli/pack_command.h"

namespace zq::cli {

namespace {

const Subcommand kSubcommands[] = {
    {"list", "list [--simulate[=MODEL][,OPTION...]] [--trace FILE]", Run_List},
    {"flash", kFlashUsage, Run_Flash},
    {"pack", kPackUsage, Run_Pack},
};

}  // namespace

std::span<const Subcommand> Subcommands() { return kSubcommands; }

const Subcommand* Find_Subcommand(const std::string& name) {
    for (const Subcommand& s : kSubcommands)
        if (name == s.name) return &s;
    return nullptr;
}

}  // namespace zq::cli
