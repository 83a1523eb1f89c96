#pragma once
// The outcome of a fallible file or archive step: ok, or failed with one line
// that says why (what the caller logs or shows the parent). Result<T> carries
// the value of a step that makes one (a path, a list) or the same reason.
// Both must be looked at: a dropped outcome does not compile quietly.
#include <optional>
#include <string>
#include <utility>

namespace vp {

class [[nodiscard]] Status {
public:
    Status() = default;  // ok
    static Status Ok() { return {}; }
    static Status Fail(std::string why) {
        Status s;
        s.failed_ = true;
        s.error_ = std::move(why);
        return s;
    }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    // Empty when ok.
    const std::string& error() const { return error_; }

private:
    bool failed_ = false;
    std::string error_;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    // A failed step's reason; an ok Status has no value to give.
    Result(Status failed) : error_(failed.ok() ? std::string("no value") : failed.error()) {}
    static Result Fail(std::string why) { return Result(Status::Fail(std::move(why))); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }
    Status status() const { return ok() ? Status::Ok() : Status::Fail(error_); }

    // Only when ok.
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

private:
    std::optional<T> value_;
    std::string error_;
};

}  // namespace vp
