#pragma once

#include <QString>

#include <utility>

// The one shape of "a value or the reason there is none": ok with a value, or
// failed with a text for the user. Ignoring one is a compile warning, since an
// ignored failure is a failure reported as success; so is one never set, which
// is why a default-made one has failed.
template<typename T = void>
struct [[nodiscard]] Result
{
    bool ok = false;
    QString error;
    T value{};

    static Result success(T v) { return {true, QString(), std::move(v)}; }
    static Result failure(const QString &why) { return {false, why, T{}}; }
    explicit operator bool() const { return ok; }
};

// Ok or the reason, nothing more: writes, checks, saves.
template<>
struct [[nodiscard]] Result<void>
{
    bool ok = false;
    QString error;

    static Result success() { return {true, QString()}; }
    static Result failure(const QString &why) { return {false, why}; }
    explicit operator bool() const { return ok; }
};

// Reading or writing a file: ok, or the reader's / writer's error text.
using FileResult = Result<>;

// Outcome of a validation: the first failing rule's TextTable message index
// (and the 1-based row for list files), or ok.
struct [[nodiscard]] ValidationResult
{
    bool ok = true;
    int messageIndex = -1;
    int row = 0; // 0 when the message is not about a row

    static ValidationResult pass() { return {}; }
    static ValidationResult fail(int index, int row = 0) { return {false, index, row}; }
};
