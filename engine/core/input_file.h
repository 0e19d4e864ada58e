#pragma once
// Reading the one input file a program is given. Only a regular file is read: a FIFO would block
// the program until some writer came, and a directory or device is not a document. The file is
// opened without blocking and checked on the open descriptor, so what is read is what was checked.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace engine {

// At most `limit` + 1 bytes of the file at `path` (one more than allowed, so that the caller can
// tell an oversized file), or nullopt with `error` saying why nothing could be read.
inline std::optional<std::string> ReadInputFile(const std::string& path, std::size_t limit, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "cannot read " + path + (S_ISDIR(st.st_mode) ? ": it is a directory" : ": not a regular file");
        ::close(fd);
        return std::nullopt;
    }
    std::string text;
    char buffer[64 * 1024];
    while (text.size() <= limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (text.size() > limit + 1) text.resize(limit + 1);
    return text;
}

}  // namespace engine
