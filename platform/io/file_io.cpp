#include "platform/io/file_io.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cadence {

namespace {

std::string ErrnoText(int error) {
    return std::strerror(error);
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : _fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    int get() const { return _fd; }
    // Closing reports the late write errors some file systems only give here.
    int Close() {
        int fd = _fd;
        _fd = -1;
        return ::close(fd);
    }

  private:
    int _fd;
};

std::string ReadAll(int fd, const std::filesystem::path& path) {
    std::string content;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) content.reserve(static_cast<size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw IoError("read", path, ErrnoText(errno));
        }
        if (got == 0) break;
        content.append(buffer, static_cast<size_t>(got));
    }
    return content;
}

std::optional<std::string> Read(const std::filesystem::path& path, bool missingIsError) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        if (error == ENOENT && !missingIsError) return std::nullopt;
        throw IoError("open", path, ErrnoText(error));
    }
    Descriptor file(fd);
    return ReadAll(file.get(), path);
}

void WriteAll(int fd, std::string_view bytes, const std::filesystem::path& path) {
    while (!bytes.empty()) {
        ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            throw IoError("write", path, ErrnoText(errno));
        }
        bytes.remove_prefix(static_cast<size_t>(put));
    }
}

// Unique within the process by the counter and across processes by the pid; O_EXCL guards the rest.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    std::string name = "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                       std::to_string(counter.fetch_add(1));
    return target.parent_path() / name;
}

}  // namespace

IoError::IoError(std::string_view operation, const std::filesystem::path& path, std::string_view reason)
    : std::runtime_error(std::string(operation) + " " + path.string() + ": " + std::string(reason)),
      _path(path),
      _reason(reason) {}

std::string ReadFile(const std::filesystem::path& path) {
    return *Read(path, true);
}

std::optional<std::string> ReadFileIfExists(const std::filesystem::path& path) {
    return Read(path, false);
}

bool FileExists(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    if (path.filename().empty()) throw IoError("write", path, "not a file name");
    std::filesystem::path folder =
        path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();

    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryNameFor(path);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) throw IoError("create", temporary, ErrnoText(errno));
    }
    if (fd < 0) throw IoError("create", temporary, "no free temporary name");

    Descriptor file(fd);
    try {
        WriteAll(file.get(), bytes, temporary);
        if (::fsync(file.get()) != 0) throw IoError("flush", temporary, ErrnoText(errno));
        if (file.Close() != 0) throw IoError("close", temporary, ErrnoText(errno));
        if (::rename(temporary.c_str(), path.c_str()) != 0) throw IoError("replace", path, ErrnoText(errno));
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }

    // The rename is only durable once the folder entry reaches the disk.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) throw IoError("open folder", folder, ErrnoText(errno));
    Descriptor dir(dirFd);
    if (::fsync(dir.get()) != 0 && errno != EINVAL) throw IoError("flush folder", folder, ErrnoText(errno));
}

}  // namespace cadence
