/*
 * Walks a command's words against its option rules. Walk_Options sorts each word: Find matches it
 * to a rule, Take fetches the value and calls the rule, and whatever is no known option goes to
 * the caller's function. The first failure ends the walk, but options before it have already
 * stored their values.
 */
#include "cli/option_words.h"

#include <map>
#include <optional>

namespace zq::cli {

namespace {

// rule points into the vector given to Find, which must outlive the match; null means no option
// fitted.
struct Match {
    const OptionRule* rule = nullptr;
    std::optional<std::string> after_equals;  // "--name=VALUE"
};

Match Find(const std::vector<OptionRule>& options, const std::string& word) {
    for (const OptionRule& o : options) {
        if (word == o.name) return {&o, std::nullopt};
        // The character after the name must be "=", so "--scripted" does not match "--script". An
        // option without a value refuses "=" altogether, and the word ends up Unknown.
        if (o.takes != Takes::Nothing && word.size() > o.name.size() &&
            word.compare(0, o.name.size(), o.name) == 0 && word[o.name.size()] == '=')
            return {&o, word.substr(o.name.size() + 1)};
    }
    return {};
}

// A lone "-" and an empty word count as operands; "-5" does not.
bool Is_Operand(const std::string& word) {
    return word.empty() || word == "-" || word[0] != '-';
}

// The option at words[i], its value taken (i moved past a value given as
// the next word), checked against an earlier one and handed to its rule.
Result<> Take(const Match& m, const std::vector<std::string>& words, size_t& i,
              std::map<std::string, std::string>& given) {
    const std::string& word = words[i];
    std::string value = m.after_equals.value_or("");
    // The next word is taken even if it begins with "-"; refusing it is up to the rule. As the
    // last word the option passes on an empty value, and "--trace=" does too, without using up the
    // next word.
    if (m.rule->takes == Takes::Value && !m.after_equals && i + 1 < words.size())
        value = words[++i];
    if (m.rule->once) {
        // An optional value is compared by the whole word, which tells "--simulate" from
        // "--simulate=". Repeating the same value is accepted.
        const std::string& as_written = m.rule->takes == Takes::OptionalValue ? word : value;
        const auto [at, added] = given.emplace(m.rule->name, as_written);
        if (!added && at->second != as_written)
            return Failure{m.rule->name + " is given twice, as '" + at->second + "' and as '" +
                           as_written + "'"};
    }
    return m.rule->take(value);
}

}  // namespace

OptionRule Flag_Option(const std::string& name, bool& to) {
    // The rule keeps a reference, so the flag must outlive the walk; the same holds for the file
    // name below.
    return {name, Takes::Nothing, false, [&to](const std::string&) {
                to = true;
                return Result<>();
            }};
}

OptionRule File_Name_Option(const std::string& name, std::string& into, bool once) {
    return {name, Takes::Value, once, [name, &into](const std::string& value) {
                // "--trace --simulate" is a forgotten file name, not a file
                // called "--simulate" (a file of that name is ./--simulate).
                if (value.empty() || value.compare(0, 2, "--") == 0)
                    return Result<>(Failure{name + " needs a file name"});
                into = value;
                return Result<>();
            }};
}

Result<> Walk_Options(const std::vector<std::string>& words, const std::vector<OptionRule>& options,
                      const std::function<Result<>(const OtherWord&)>& other) {
    std::map<std::string, std::string> given;  // the once options' values so far
    bool ended = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        Result<> r;
        // Once "--" has been seen, each later word is an operand, a second "--" included.
        if (ended || Is_Operand(word)) {
            r = other({OtherWord::Operand, i});
        } else if (word == "--") {
            ended = true;
            r = other({OtherWord::End, i});
        } else if (const Match m = Find(options, word); m.rule) {
            // Take moves i past a value it used, so the loop does not read that word again as an
            // option.
            r = Take(m, words, i, given);
        } else {
            r = other({OtherWord::Unknown, i});
        }
        if (!r) return r;
    }
    return {};
}

}  // namespace zq::cli
