// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace files {

std::string ReadBoundedFile(const std::string& path, std::int64_t maxBytes, Links links) {
    // O_NOFOLLOW is added only when links are refused, so a symbolic link at the path itself makes
    // the open fail with ELOOP instead of reaching the file behind it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC |
                                            (links == Links::Refuse ? O_NOFOLLOW : 0));
    // Under Links::Refuse an ELOOP failure is reported as a symbolic link; every other failure
    // gives the system's reason.
    if (fd < 0 && errno == ELOOP && links == Links::Refuse)
        throw BoundedFileError("it is a symbolic link, not a file");
    if (fd < 0)
        throw BoundedFileError(std::strerror(errno));
    // Closer closes the descriptor on every way out of the function, each throw below included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // The checks use fstat on the open descriptor, so they test the very file that was opened.
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw BoundedFileError(std::strerror(errno));
    if (S_ISDIR(info.st_mode))
        throw BoundedFileError("it is a folder, not a file");
    if (!S_ISREG(info.st_mode))
        throw BoundedFileError("it is not a regular file");
    const auto tooLarge = [maxBytes] {
        // The limit is shown in MiB by shifting out 20 bits, e.g. 67108864 >> 20 = 64; the lambda
        // always throws.
        throw BoundedFileError("the file is larger than " + std::to_string(maxBytes >> 20) +
                               " MiB");
    };
    // The size from fstat is only a first check; the loop checks again, since the file may grow
    // while it is read.
    if (info.st_size > maxBytes)
        tooLarge();
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw BoundedFileError(std::strerror(errno));
        if (n == 0)
            break;
        // A chunk that would carry the total past maxBytes throws before it is appended, so a
        // partial prefix is never returned.
        if (static_cast<std::int64_t>(bytes.size()) + n > maxBytes)
            tooLarge();
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    return bytes;
}

} // namespace files
