#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file the user names, bounded: a regular file only, opened without waiting (a FIFO
// with no writer would block the open, a device could be read without end), and never more
// than a reader may hold, even while the file grows. Both the returns reader and the plan
// reader read their files so.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace stress {

// Why a file could not be read: what() is the reason ("it is a folder, not a file", "the file
// is larger than 64 MiB", or the system's).
class BoundedFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of the file at `path` (in the file system's encoding), at most `maxBytes` (a
// whole number of MiB). Throws BoundedFileError.
std::string ReadBoundedFile(const std::string& path, std::int64_t maxBytes);

} // namespace stress
