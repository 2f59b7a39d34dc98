#include "base/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zq {
namespace {

TEST(Result, AValueOrWhyThereIsNone) {
    const Result<int> value = 7;
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, 7);
    EXPECT_EQ(value.reason(), "");

    const Result<int> none = Failure{"not a number"};
    EXPECT_FALSE(none);
    EXPECT_FALSE(none.value().has_value());
    EXPECT_EQ(none.reason(), "not a number");

    // A value that can only move comes out whole.
    Result<std::unique_ptr<int>> owned = std::make_unique<int>(3);
    const std::unique_ptr<int> taken = *std::move(owned);
    EXPECT_EQ(*taken, 3);
}

TEST(Result, WithNoValueDoneOrWhyNot) {
    const Result<> done;
    EXPECT_TRUE(done);
    EXPECT_EQ(done.reason(), "");

    const Result<> refused = Failure{"it is a folder"};
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.reason(), "it is a folder");

    // Unlike an empty text meaning success, a failure stays one even when
    // no one said why.
    EXPECT_FALSE(Result<>(Failure{""}));

    // Kept and passed on as a value.
    Result<> last;
    last = refused;
    EXPECT_EQ(last.reason(), "it is a folder");
}

}  // namespace
}  // namespace zq
