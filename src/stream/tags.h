/*
 * Matches and writes the three-byte record tags, and handles the flag bytes and filler around
 * them, directly on a Stream.
 */
#pragma once

#include "platform/stream.h"

#include <cstring>

namespace orrery::tags {

// Every record of the definition stream begins with a three-letter ASCII tag.
using Tag = char[3];

inline bool Is(const Tag& tag, const char (&name)[4]) {
    return std::memcmp(tag, name, 3) == 0;
}
inline void Write(Stream& stream, const char (&name)[4]) {
    stream.Write(name, 3);
}
inline void WriteFlag(Stream& stream, bool flag) {
    stream.WriteByte(flag ? 1 : 0);
}
inline void Skip(Stream& stream, int count) {
    char buffer[16] = {};
    while (count > 0) {
        const int n = count < 16 ? count : 16;
        stream.ReadZeroFilled(buffer, n);
        count -= n;
    }
}
// count must not exceed 16, the size of zeros: it goes out in one Write, with no loop as in Skip.
inline void WriteZeros(Stream& stream, int count) {
    static const char zeros[16] = {};
    stream.Write(zeros, count);
}

} // namespace orrery::tags
