#include "engine/FileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace {
constexpr int kSafe = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// Keeps fd when it is a regular file, else closes it and says why.
int KeepRegular(int fd, const std::string& path, std::string& error) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
    ::close(fd);
    error = fmt::format("{} is not a regular file", path);
    return -1;
}

std::string WhyNot(const std::string& path, int err) {
    // O_NOFOLLOW answers ELOOP for a link; a FIFO without a reader answers ENXIO.
    if (err == ELOOP) return fmt::format("{} is a link; it is not followed", path);
    if (err == ENXIO) return fmt::format("{} is not a regular file", path);
    return fmt::format("cannot open {}: {}", path, std::strerror(err));
}
}  // namespace

int FileWrite::OpenAppend(const std::string& path, std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | kSafe, 0644);
    if (fd < 0) {
        error = WhyNot(path, errno);
        return -1;
    }
    return KeepRegular(fd, path, error);
}

bool FileWrite::CreateEmpty(const std::string& path, std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | kSafe, 0644);
    if (fd < 0) {
        error = WhyNot(path, errno);
        return false;
    }
    fd = KeepRegular(fd, path, error);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}
