#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file from a user's folder, bounded: a regular file only, opened without waiting
// (a FIFO with no writer would block the open, a device could be read without end), and never
// more than a reader may hold, even while the file grows. The returns reader, the plan reader
// and the program's settings read their files so; it is the one way the program reads them.
//
// Plain C++ with no Qt, so that the stress model (stress/) reads its returns files with it too.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace files {

// Why a file could not be read: what() is the reason ("it is a folder, not a file", "the file
// is larger than 64 MiB", or the system's).
class BoundedFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether a symbolic link at the path itself is followed to its file, or refused.
enum class Links { Follow, Refuse };

// The bytes of the file at `path` (in the file system's encoding), at most `maxBytes` (a
// whole number of MiB). Throws BoundedFileError.
std::string ReadBoundedFile(const std::string& path, std::int64_t maxBytes,
                            Links links = Links::Follow);

} // namespace files
