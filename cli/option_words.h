// Walks the words of a command line: the options a table names, "--" that
// ends them, and the words that are no option. The tool and every command
// walk their words with it; each keeps its own words for what it refuses.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "base/result.h"

namespace zq::cli {

// What an option takes after its name.
enum class Takes {
    Nothing,        // --quiet; "--quiet=1" is no option of the table
    OptionalValue,  // --simulate or --simulate=TEXT: a value only after "="
    Value,          // --trace FILE or --trace=FILE: the next word, whatever it is
};

struct OptionRule {
    std::string name;  // "--trace"
    Takes takes = Takes::Nothing;
    // Given again with another value, the option is refused rather than the
    // last value silently winning (--cs 0 --cs 1 would erase the chip the
    // user did not mean first). The values compared are as written: for an
    // option whose value is optional, the whole word.
    bool once = false;
    // Keeps the value: "" for a flag, and when the value is missing (the
    // last word, or nothing after "="). A failure ends the walk.
    std::function<Result<>(const std::string& value)> take;
};

// A word that is no option of the table.
struct OtherWord {
    enum Kind {
        Operand,  // a file name: "-", "", a word not starting with '-', any word after "--"
        Unknown,  // looks like an option and is none: "-x", "--frob", "--quiet=1"
        End,      // the "--" that ends the options
    };
    Kind kind = Operand;
    size_t index = 0;  // into the words
};

// An option that takes nothing and sets `to` when given.
OptionRule Flag_Option(const std::string& name, bool& to);
// An option that names a file (--trace FILE) into `into`; refused with
// none, or with a next word that is an option: "--trace needs a file name".
OptionRule File_Name_Option(const std::string& name, std::string& into, bool once);

// Walks words in order, handing each option's value to its rule and every
// other word to `other`; the first failure, from a rule, from `other` or a
// repeated option, ends the walk and is returned.
Result<> Walk_Options(const std::vector<std::string>& words, const std::vector<OptionRule>& options,
                      const std::function<Result<>(const OtherWord&)>& other);

}  // namespace zq::cli
