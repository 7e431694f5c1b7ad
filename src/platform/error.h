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

// Bitmap data that is not a BMP file we can decode, or whose header claims more than it holds.
class BitmapError : public Error {
public:
    using Error::Error;
};

} // namespace orrery
