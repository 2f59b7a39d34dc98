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
    static const std::regex field(R"(\s*([A-Z_]+(\{[A-Za-z_]+\})?)\s*(==|!=|\+=|-=|:=|=)\s*\"([^\"]*)\"\s*(,|$))");
    std::vector<std::vector<Field>> rules;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::vector<Field> fields;
        auto at = line.cbegin();
        std::smatch m;
        while (at != line.cend() &&
               std::regex_search(at, line.cend(), m, field, std::regex_constants::match_continuous)) {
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

TEST(UdevRule, GivesTheSeatUserTheBridgeAndNothingElse) {
    std::string error;
    const auto rules = Read_Rules(kRuleDir + kRuleName, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(rules.size(), 1u);
    const auto& rule = rules[0];
    auto find = [&](const std::string& key) -> const Field* {
        for (const auto& f : rule)
            if (f.key == key) return &f;
        return nullptr;
    };
    struct Expected {
        const char* key;
        const char* op;
        std::string value;
    };
    // The ids are written as udev shows them: four lower-case hex digits.
    const std::vector<Expected> expected = {
        {"SUBSYSTEM", "==", "usb"},
        {"ATTR{idVendor}", "==", Hex4(zq::kBridgeVendorId)},
        {"ATTR{idProduct}", "==", Hex4(zq::kBridgeProductId)},
        {"TAG", "+=", "uaccess"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.key);
        const Field* f = find(e.key);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->op, e.op);
        EXPECT_EQ(f->value, e.value);
    }
    // Access goes to the person at the seat only: no mode, group or owner
    // that would open the board to every account on the machine.
    for (const char* key : {"MODE", "GROUP", "OWNER", "RUN"}) EXPECT_EQ(find(key), nullptr) << key;
}

TEST(UdevRule, SortsBeforeTheRuleThatAppliesTheUaccessTag) {
    // systemd turns the tag into an ACL in 73-seat-late.rules; a rule read
    // after it would tag the device too late.
    EXPECT_LT(kRuleName, std::string("73-seat-late.rules"));
    EXPECT_TRUE(std::ifstream(kRuleDir + kRuleName).good());
}

}  // namespace
