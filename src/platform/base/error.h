#pragma once
// The two exceptions that end the program. Only the program entry catches them.
#include <stdexcept>
#include <string>

namespace mt {

// An unrecoverable condition, usually a missing or malformed original file.
class FatalError : public std::runtime_error {
public:
    explicit FatalError(const std::string& message) : std::runtime_error(message) {}
};

// A normal end from anywhere: window closed, Ctrl+Q, a finished screenshot run.
class QuitRequested {};

// Formats into 1024 bytes (longer messages keep their first 1023 characters)
// and throws FatalError.
[[noreturn]] void fatal(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace mt
