// The one word walker behind the tool's options and every command's.
#include "cli/option_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zq::cli {
namespace {

struct Walked {
    std::string seen;  // what the walker handed over, in order
    Result<> result;
};

// A table of each kind of option; every word handed over is written down,
// so a case shows both what each word became and where the walk stopped.
Walked Walk(const std::vector<std::string>& words) {
    Walked w;
    auto note = [&w](const std::string& text) { w.seen += (w.seen.empty() ? "" : " ") + text; };
    auto keep = [&note](const std::string& name) {
        return [&note, name](const std::string& value) {
            note(name + "[" + value + "]");
            return Result<>();
        };
    };
    const std::vector<OptionRule> options = {
        {"--flag", Takes::Nothing, false, keep("--flag")},
        {"--simulate", Takes::OptionalValue, true, keep("--simulate")},
        {"--trace", Takes::Value, false, keep("--trace")},
        {"--cs", Takes::Value, true,
         [&note](const std::string& value) -> Result<> {
             if (value == "9") return Failure{"--cs: '9'"};
             note("--cs[" + value + "]");
             return {};
         }},
    };
    w.result = Walk_Options(words, options, [&](const OtherWord& o) -> Result<> {
        const std::string& word = words[o.index];
        if (word == "stop") return Failure{"refused 'stop'"};
        note(o.kind == OtherWord::End       ? "end"
             : o.kind == OtherWord::Unknown ? "unknown(" + word + ")"
                                            : "file(" + word + ")");
        return {};
    });
    return w;
}

TEST(OptionWords, ReadsEachWordAsItsTableSays) {
    struct Case {
        std::vector<std::string> words;
        const char* seen;
        const char* refused;  // nullptr: the walk went to the end
    };
    const Case cases[] = {
        // A value is the next word, whatever it is; the caller judges it.
        {{"--trace", "--simulate"}, "--trace[--simulate]", nullptr},
        {{"--trace=--simulate", "a.bin"}, "--trace[--simulate] file(a.bin)", nullptr},
        {{"--trace", "t.log", "--trace=u.log"}, "--trace[t.log] --trace[u.log]", nullptr},
        {{"--trace"}, "--trace[]", nullptr},
        {{"--trace="}, "--trace[]", nullptr},
        // An optional value only after "=": the next word stays a word.
        {{"--simulate", "x"}, "--simulate[] file(x)", nullptr},
        {{"--simulate=5194,boards=2"}, "--simulate[5194,boards=2]", nullptr},
        {{"--simulate="}, "--simulate[]", nullptr},
        // A flag takes no "="; near-names are no option.
        {{"--flag", "--flag"}, "--flag[] --flag[]", nullptr},
        {{"--flag=1", "--flagx", "--simulated", "--simulate5194", "-x"},
         "unknown(--flag=1) unknown(--flagx) unknown(--simulated) unknown(--simulate5194) "
         "unknown(-x)",
         nullptr},
        // File words: "-", "" and anything not starting with "-"; after
        // "--", every word.
        {{"-", "", "a.bin"}, "file(-) file() file(a.bin)", nullptr},
        {{"--", "-file", "--flag", "--"}, "end file(-file) file(--flag) file(--)", nullptr},
        {{"a.bin", "--flag", "b.bin"}, "file(a.bin) --flag[] file(b.bin)", nullptr},
        // Given twice: the same value is the same wish, another is refused.
        {{"--cs", "0", "--cs=0"}, "--cs[0] --cs[0]", nullptr},
        {{"--cs", "0", "--cs", "1", "a.bin"}, "--cs[0]", "--cs is given twice, as '0' and as '1'"},
        {{"--cs", "0", "--cs"}, "--cs[0]", "--cs is given twice, as '0' and as ''"},
        {{"--simulate", "--simulate"}, "--simulate[] --simulate[]", nullptr},
        {{"--simulate", "--simulate="},
         "--simulate[]",
         "--simulate is given twice, as '--simulate' and as '--simulate='"},
        // The first refusal ends the walk, from a rule or from the caller.
        {{"--cs", "9", "--flag"}, "", "--cs: '9'"},
        {{"a.bin", "stop", "--flag"}, "file(a.bin)", "refused 'stop'"},
        {{}, "", nullptr},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& word : c.words) shown += "'" + word + "' ";
        SCOPED_TRACE(shown);
        const Walked w = Walk(c.words);
        EXPECT_EQ(w.seen, c.seen);
        EXPECT_EQ(w.result.ok(), c.refused == nullptr);
        EXPECT_EQ(w.result.reason(), c.refused ? c.refused : "");
    }
}

}  // namespace
}  // namespace zq::cli
