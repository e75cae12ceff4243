/*
 * Reads a whole regular file into memory under a size limit, and tells what kind of thing a path
 * names. Type and size come from the opened descriptor, so both describe the file that is then
 * read, even if the path is replaced meanwhile.
 */
#include "engine/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

FileRead::Kind FileRead::KindOf(const std::string& path) {
    struct stat st {};
    // A failed stat for whatever reason counts as Missing.
    if (::stat(path.c_str(), &st) != 0) return Kind::Missing;
    return S_ISREG(st.st_mode) ? Kind::Regular : Kind::Other;
}

std::optional<std::string> FileRead::Whole(const std::string& path, size_t maxBytes,
                                           std::string& error) {
    // Non-blocking, so a FIFO put in the file's place cannot stall the open; the type is
    // checked on the opened file itself.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = fmt::format("cannot open {}: {}", path, std::strerror(errno));
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = fmt::format("{} is not a regular file", path);
        return std::nullopt;
    }
    // The limit is inclusive: with maxBytes 100, a file of 100 bytes passes and one of 101 is
    // refused.
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        error = fmt::format("{} is larger than {} bytes", path, maxBytes);
        return std::nullopt;
    }
    std::string out;
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    char extra;
    for (;;) {
        // One byte past the stated size tells a file that grew while being read.
        char* dst = got < out.size() ? out.data() + got : &extra;
        // An empty file goes straight to the one-byte probe, whose zero result ends the loop.
        size_t want = got < out.size() ? out.size() - got : 1;
        ssize_t n = ::read(fd, dst, want);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) {
            // The message is built before close, which may overwrite errno.
            error = fmt::format("cannot read {}: {}", path, std::strerror(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        if (got >= out.size()) {
            ::close(fd);
            error = fmt::format("{} changed while it was read", path);
            return std::nullopt;
        }
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // A file that shrank gives what was there: sized at 10 bytes but ended after 6, it returns 6.
    out.resize(got);
    return out;
}
