/*
 * Checks the command line parser in two passes: a table of argument lists settles which are
 * accepted and which are refused with an error text, then one full line is read back value by
 * value.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace zq {
namespace {

TEST(CommandLine, AcceptsItsOptionsAndRefusesTheRest) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    };
    const Case cases[] = {
        {{}, true},
        {{"--simulate"}, true},
        {{"--simulate=5192,latency=usb"}, true},
        {{"--trace", "/tmp/x"}, true},
        {{"--trace=/tmp/x", "--script", "s.zqs"}, true},
        {{"--help"}, true},
        {{"--version"}, true},
        {{"--simulate=5000"}, false},
        {{"--simulate=5198,bogus"}, false},
        {{"--trace"}, false},
        {{"--script="}, false},
        {{"--frobnicate"}, false},
        {{"extra"}, false},
    };
    for (const auto& c : cases) {
        const ParsedCommandLine p = Parse_Command_Line(c.args);
        // The first argument labels a failure; the empty list has none to index.
        EXPECT_EQ(p.line.has_value(), c.ok) << (c.args.empty() ? "" : c.args[0]);
        if (!c.ok) {
            EXPECT_FALSE(p.error.empty());
        }
    }
    const auto p = Parse_Command_Line({"--simulate=5194,erase-ms=100", "--trace", "t.log"});
    // A refused line ends the test here, because the checks below dereference the result.
    ASSERT_TRUE(p.line);
    EXPECT_EQ(p.line->simulate->model, sim::Model::M5194);
    EXPECT_EQ(p.line->simulate->erase_ms, 100);
    EXPECT_EQ(p.line->trace_path, "t.log");
    // Without --simulate the option stays empty instead of holding a default model.
    EXPECT_FALSE(Parse_Command_Line({}).line->simulate.has_value());
}

}  // namespace
}  // namespace zq
