#pragma once

#include <stdexcept>
#include <string>

namespace orrery {

// The kit reports failures as exceptions and catches them close to where they happen, writing a
// fixed log line or showing a fixed message before it goes on. Readers of outside input throw
// these; nothing they throw may reach a host application.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A byte stream could not be opened, read or written.
class StreamError : public Error {
public:
    using Error::Error;
};

// A file could not be opened, read or written: which file, what was being done ("open",
// "write") and why, in the system's words ("No space left on device"). what() says all three.
class FileError : public StreamError {
public:
    FileError(std::string path, std::string action, std::string reason)
        : StreamError("Cannot " + action + " file \"" + path + "\": " + reason),
          m_path(std::move(path)), m_action(std::move(action)), m_reason(std::move(reason)) {}

    const std::string& Path() const { return m_path; }
    const std::string& Action() const { return m_action; }
    const std::string& Reason() const { return m_reason; }

private:
    std::string m_path;
    std::string m_action;
    std::string m_reason;
};

// Bitmap data that is not a BMP file we can decode, or whose header claims more than it holds.
class BitmapError : public Error {
public:
    using Error::Error;
};

} // namespace orrery
