// The udev rule that gives the logged-in user the bridge. Debian's udevadm
// has no way to check a rule file, so its fields are checked here.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "link/requests.h"

namespace {

const std::string kRuleDir = std::string(ZQ_SOURCE_DIR) + "/packaging/";
const std::string kRuleName = "70-zqtool.rules";

struct Field {
    std::string key, op, value;
};

// One rule per line: comma-separated KEY OP "VALUE" fields. A line that does
// not parse whole gives no fields and fails the test through the caller.
std::vector<std::vector<Field>> Read_Rules(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return {};
    }
    static const std::regex field(
        R"(\s*([A-Z_]+(\{[A-Za-z_]+\})?)\s*(==|!=|\+=|-=|:=|=)\s*\"([^\"]*)\"\s*(,|$))");
    std::vector<std::vector<Field>> rules;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::vector<Field> fields;
        auto at = line.cbegin();
        std::smatch m;
        while (at != line.cend() && std::regex_search(at, line.cend(), m, field,
                                                      std::regex_constants::match_continuous)) {
            fields.push_back({m[1], m[3], m[4]});
            at = m[0].second;
        }
        if (at != line.cend()) {
            error = "line " + std::to_string(number) + " does not parse: " + line;
            return {};
        }
        rules.push_back(fields);
    }
    return rules;
}

std::string Hex4(int v) {
    char s[8];
    std::snprintf(s, sizeof s, "%04x", v);
    return s;
}

const Field* Find(const std::vector<Field>& rule, const std::string& key) {
    for (const auto& f : rule)
        if (f.key == key) return &f;
    return nullptr;
}

TEST(UdevRule, GivesTheBridgeToTheSeatUserAndToGroupPlugdevOnly) {
    std::string error;
    const auto rules = Read_Rules(kRuleDir + kRuleName, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(rules.size(), 2u);
    struct Expected {
        const char* key;
        const char* op;
        std::string value;
    };
    // The ids are written as udev shows them: four lower-case hex digits.
    const std::vector<Expected> device = {
        {"SUBSYSTEM", "==", "usb"},
        {"ATTR{idVendor}", "==", Hex4(zq::kBridgeVendorId)},
        {"ATTR{idProduct}", "==", Hex4(zq::kBridgeProductId)},
    };
    struct Case {
        const char* what;
        std::vector<Expected> grants;
        std::vector<const char*> absent;
    };
    // The seat's user through the tag; a session without a seat through the
    // group. Every other account may read the node (its descriptors), never
    // write it: no rule opens the board to every account on the machine.
    const Case cases[] = {
        {"seat", {{"TAG", "+=", "uaccess"}}, {"MODE", "GROUP", "OWNER", "RUN"}},
        {"group", {{"MODE", "=", "0664"}, {"GROUP", "=", "plugdev"}}, {"TAG", "OWNER", "RUN"}},
    };
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].what);
        std::vector<Expected> expected = device;
        expected.insert(expected.end(), cases[i].grants.begin(), cases[i].grants.end());
        for (const auto& e : expected) {
            SCOPED_TRACE(e.key);
            const Field* f = Find(rules[i], e.key);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->op, e.op);
            EXPECT_EQ(f->value, e.value);
        }
        for (const char* key : cases[i].absent) EXPECT_EQ(Find(rules[i], key), nullptr) << key;
    }
}

TEST(UdevRule, SortsBeforeTheRuleThatAppliesTheUaccessTag) {
    // systemd turns the tag into an ACL in 73-seat-late.rules; a rule read
    // after it would tag the device too late.
    EXPECT_LT(kRuleName, std::string("73-seat-late.rules"));
    EXPECT_TRUE(std::ifstream(kRuleDir + kRuleName).good());
}

}  // namespace
