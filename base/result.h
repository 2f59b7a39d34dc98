// The one shape of "a value, or why there is none": what parsers, readers
// and writers return when the reason is for the user to read.
//
//   Result<Options> Parse(...) { ... return Failure{"unknown model"}; ... return options; }
//   if (const auto o = Parse(text)) Use(*o); else Say(o.reason());
//
// Result<> is the same with no value, for checks and writers: done, or why
// not.
//
//   Result<> Check(...) { ... return Failure{"it is a folder"}; ... return {}; }
//   if (const Result<> c = Check(path); !c) Say(c.reason());
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace zq {

// Why something failed, in words for the user.
struct Failure {
    std::string reason;
};

template <class T = void>
class Result {
public:
    // Either converts, so a function returns its value or Failure{why}.
    Result(T value) : value_(std::move(value)) {}
    Result(Failure failure) : reason_(std::move(failure.reason)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    // The value; only when ok().
    const T& operator*() const& { return *value_; }
    T& operator*() & { return *value_; }
    T&& operator*() && { return std::move(*value_); }
    const T* operator->() const { return &*value_; }
    T* operator->() { return &*value_; }
    // The value as an optional, for callers that keep "maybe a value".
    const std::optional<T>& value() const { return value_; }

    // Why there is no value; empty when ok().
    const std::string& reason() const { return reason_; }

private:
    std::optional<T> value_;
    std::string reason_;
};

template <>
class Result<void> {
public:
    // Done.
    Result() = default;
    Result(Failure failure) : failed_(true), reason_(std::move(failure.reason)) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }

    // Why it was not done; empty when ok().
    const std::string& reason() const { return reason_; }

private:
    // Apart from the reason: a failure whose reason is empty is still one.
    bool failed_ = false;
    std::string reason_;
};

}  // namespace zq
