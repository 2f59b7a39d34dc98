// The command table and what is made of it: every command and option in
// the top-level help, its own help and the manual page, within 79 columns.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/help_text.h"
#include "tests/cli/captured_console.h"

namespace zq::cli {
namespace {

// The longest line of a text, for the 79-column rule.
size_t Widest_Line(const std::string& text) {
    std::istringstream in(text);
    size_t widest = 0;
    // Counts bytes, so a character of several UTF-8 bytes counts more than once. The line break is
    // not counted, and an empty text gives 0.
    for (std::string line; std::getline(in, line);) widest = std::max(widest, line.size());
    return widest;
}

// The man page with its escapes undone, as words a reader would find.
std::string Unescaped(std::string roff) {
    std::string out;
    for (size_t i = 0; i < roff.size(); ++i) {
        // Undoes the escaped minus only, turning \-\-help into --help; other escapes stay as they
        // are. The length test lets a lone backslash at the very end be copied without reading
        // past it.
        if (roff[i] == '\\' && i + 1 < roff.size() && roff[i + 1] == '-') {
            out += '-';
            // Steps over the minus; the loop's own step passes only the backslash.
            ++i;
        } else {
            out += roff[i];
        }
    }
    return out;
}

TEST(CommandTable, EveryCommandIsInEveryHelpAndTheManualPage) {
    const std::string top = Top_Help();
    const std::string man = Unescaped(Man_Page());
    EXPECT_LE(Widest_Line(top), size_t(kHelpWidth)) << top;
    // With an empty table the loop below would check nothing and still pass.
    ASSERT_FALSE(Subcommands().empty());
    for (const Subcommand& c : Subcommands()) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        // Each command needs a usage line of its own, indented by seven columns, the width of
        // "Usage: ", and an entry in the list, indented by two. The space after the name keeps a
        // command from being found as the start of a longer name.
        EXPECT_NE(top.find("\n       zqtool " + name + " "), std::string::npos) << top;
        EXPECT_NE(top.find("\n  " + name + " "), std::string::npos) << top;
        EXPECT_NE(man.find(".SS \"zqtool " + name + "\""), std::string::npos);
        EXPECT_NE(man.find(".B zqtool " + name + "\n"), std::string::npos);

        const std::string own = Command_Help(c);
        // rfind with position 0 looks only at the start of the text, so the help must begin with
        // its usage line.
        EXPECT_EQ(own.rfind("Usage: zqtool " + name + " ", 0), 0u) << own;
        EXPECT_LE(Widest_Line(own), size_t(kHelpWidth)) << own;
        for (const OptionHelp& o : c.options) {
            EXPECT_NE(own.find(std::string("  ") + o.name), std::string::npos) << o.name;
            EXPECT_NE(man.find(std::string(".B ") + o.name + "\n"), std::string::npos) << o.name;
        }

        test::CapturedConsole console;
        // The help command must print exactly what Command_Help returns, with nothing added on
        // either output.
        EXPECT_EQ(Run_Help({name}, console.console), kExitOk);
        EXPECT_EQ(console.Out(), own);
        EXPECT_EQ(console.Err(), "");
    }
    for (const OptionHelp& o : Window_Options()) {
        EXPECT_NE(top.find(std::string("  ") + o.name), std::string::npos) << o.name;
        EXPECT_NE(man.find(std::string(".B ") + o.name + "\n"), std::string::npos) << o.name;
    }
    for (const char* section : {".SH EXIT STATUS", ".SH EXAMPLES", ".SH FILES", "70-zqtool.rules",
                                ".SH ENVIRONMENT", "zqtool-script (5)"})
        EXPECT_NE(man.find(section), std::string::npos) << section;
}

TEST(CommandTable, HelpOfNoCommandAndOfAnUnknownOne) {
    test::CapturedConsole whole;
    EXPECT_EQ(Run_Help({}, whole.console), kExitOk);
    EXPECT_EQ(whole.Out(), Top_Help());
    test::CapturedConsole unknown;
    // An unknown command leaves the normal output empty, so a pager or pipe receives no help text
    // in place of the error.
    EXPECT_EQ(Run_Help({"frob"}, unknown.console), kExitUsage);
    EXPECT_EQ(unknown.Out(), "");
    EXPECT_NE(unknown.Err().find("no command 'frob' (the commands: list, flash, read, pack, help)"),
              std::string::npos)
        << unknown.Err();
    // A word after a command that exists: the word is the problem, not the command.
    test::CapturedConsole extra;
    EXPECT_EQ(Run_Help({"flash", "extra"}, extra.console), kExitUsage);
    EXPECT_EQ(extra.Out(), "");
    EXPECT_EQ(extra.Err(),
              "zqtool help: one command at a time: 'extra' after 'flash' is one word too many "
              "(zqtool help flash)\n");
    test::CapturedConsole unknown_extra;
    // With both an unknown command and an extra word, the unknown command is the one reported.
    EXPECT_EQ(Run_Help({"frob", "extra"}, unknown_extra.console), kExitUsage);
    EXPECT_NE(unknown_extra.Err().find("no command 'frob'"), std::string::npos)
        << unknown_extra.Err();
}

TEST(CommandTable, HelpIsAskedBeforeTheEndOfOptionsOnly) {
    EXPECT_TRUE(Asks_For_Help({"--size", "32Mb", "--help"}));
    EXPECT_TRUE(Asks_For_Help({"-h"}));
    EXPECT_FALSE(Asks_For_Help({"--size", "32Mb"}));
    EXPECT_FALSE(Asks_For_Help({"--", "--help"}));  // a file called --help
}

TEST(CommandTable, ALongUsageBreaksBetweenGroupsOnly) {
    const std::string usage = Usage_Lines(*Find_Subcommand("pack"));
    // At least two line breaks show that this usage really was wrapped; on a single line the loop
    // below would prove little.
    EXPECT_GT(std::count(usage.begin(), usage.end(), '\n'), 1) << usage;
    std::istringstream in(usage);
    for (std::string line; std::getline(in, line);) {
        EXPECT_LE(line.size(), size_t(kHelpWidth));
        // Equal bracket counts show that no optional group was split: a break inside [--name
        // VALUE] would leave one line with only the opening bracket and the next with only the
        // closing one.
        EXPECT_EQ(std::count(line.begin(), line.end(), '['),
                  std::count(line.begin(), line.end(), ']'))
            << line;
    }
}

}  // namespace
}  // namespace zq::cli
