/*
 * Reads whole files under a size limit and replaces them through a temporary file, using POSIX
 * calls and their errno text for the errors. Both public readers share Read, which opens the file
 * and hands the descriptor to ReadAll. WriteFileAtomic writes, flushes, closes, renames and then
 * flushes the folder, in that order. Its temporary names follow a pattern that
 * RemoveStaleTemporaries parses to clean up after dead processes, so the two must change together.
 */
#include "platform/io/file_io.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cadence {

namespace {

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// Owns one open descriptor and closes it on scope exit, also when an exception passes. Copying is
// off because two owners would close the same number twice.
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
        // Cleared before closing, so the destructor does not close the number again after it may
        // have been given to another file.
        _fd = -1;
        return ::close(fd);
    }

  private:
    int _fd;
};

std::string ReadAll(int fd, const std::filesystem::path& path, size_t maxBytes) {
    std::string content;
    struct stat info {};
    if (::fstat(fd, &info) != 0) throw IoError("read", path, ErrnoText(errno));
    if (!S_ISREG(info.st_mode)) throw IoError("read", path, "not a file", IoError::Kind::NotAFile);
    auto tooLarge = [&] {
        return IoError("read", path, "larger than " + std::to_string(maxBytes) + " bytes", IoError::Kind::TooLarge);
    };
    // The reported size allows an early refusal before memory is reserved. It is only a hint: a
    // size of 0 still reads to the end, and the loop checks the limit again. Exactly maxBytes
    // bytes are accepted.
    if (info.st_size > 0 && static_cast<uintmax_t>(info.st_size) > maxBytes) throw tooLarge();
    if (info.st_size > 0) content.reserve(static_cast<size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw IoError("read", path, ErrnoText(errno));
        }
        if (got == 0) break;
        if (content.size() + static_cast<size_t>(got) > maxBytes) throw tooLarge();  // grew while read
        content.append(buffer, static_cast<size_t>(got));
    }
    return content;
}

std::optional<std::string> Read(const std::filesystem::path& path, bool missingIsError, ReadOptions options) {
    // Non-blocking, so that a FIFO in a file's place is refused instead of waited on.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (options.followLinks ? 0 : O_NOFOLLOW);
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        int error = errno;
        if (error == ENOENT && !missingIsError) return std::nullopt;
        if (error == ELOOP && !options.followLinks)
            throw IoError("read", path, "a symbolic link, not a file", IoError::Kind::Link);
        // Opening a socket gives ENXIO; a FIFO opens at once here and is turned away by the
        // S_ISREG test in ReadAll.
        if (error == ENXIO) throw IoError("read", path, "not a file", IoError::Kind::NotAFile);
        throw IoError("open", path, ErrnoText(error));
    }
    Descriptor file(fd);
    return ReadAll(file.get(), path, options.maxBytes);
}

ReplaceObserver& Observer() {
    static ReplaceObserver observer = nullptr;
    return observer;
}

// A write may take fewer bytes than asked, so the loop drops what was accepted and offers the
// rest: of 10 bytes with 4 taken, the next call gets 6.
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
    // Beside the target, since rename cannot cross file systems. For save.json in process 4312 the
    // first name is .save.json.tmp-4312-0.
    return target.parent_path() / name;
}

}  // namespace

IoError::IoError(std::string_view operation, const std::filesystem::path& path, std::string_view reason, Kind kind)
    : std::runtime_error(std::string(operation) + " " + path.string() + ": " + std::string(reason)),
      _path(path),
      _reason(reason),
      _kind(kind) {}

std::string ReadFile(const std::filesystem::path& path, ReadOptions options) {
    // With missingIsError true, Read returns content or throws, so the dereference has a value.
    return *Read(path, true, options);
}

std::optional<std::string> ReadFileIfExists(const std::filesystem::path& path, ReadOptions options) {
    return Read(path, false, options);
}

PathKind KindOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return PathKind::Missing;
    if (S_ISREG(info.st_mode)) return PathKind::File;
    if (S_ISDIR(info.st_mode)) return PathKind::Folder;
    if (S_ISLNK(info.st_mode)) return PathKind::Link;
    return PathKind::Other;
}

int RemoveStaleTemporaries(const std::filesystem::path& folder) {
    // Our temporaries are ".<target>.tmp-<pid>-<n>"; one whose writer is gone is garbage.
    int removed = 0;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        size_t mark = name.rfind(".tmp-");
        if (name.empty() || name[0] != '.' || mark == std::string::npos) continue;
        // For .save.json.tmp-4312-0 this is "4312-0", with the dash at 4 and pid 4312. The last
        // mark is used because the target's own name may contain one.
        const std::string rest = name.substr(mark + 5);
        size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos) continue;
        if (rest.find_first_not_of("0123456789-") != std::string::npos) continue;
        long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
        if (pid <= 0 || pid == static_cast<long>(::getpid())) continue;
        // Signal 0 only asks whether the process exists. ESRCH alone proves it gone; EPERM, for
        // one, means it runs under another user, so its file stays.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // still running
        if (KindOf(it->path()) != PathKind::File) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

void SetReplaceObserver(ReplaceObserver observer) { Observer() = observer; }

std::filesystem::path MoveAside(const std::filesystem::path& path) {
    std::filesystem::path aside;
    for (int n = 1;; ++n) {
        aside = path;
        aside += n == 1 ? std::string(".unreadable") : ".unreadable-" + std::to_string(n);
        if (KindOf(aside) == PathKind::Missing) break;
        if (n > 10000) throw IoError("move aside", path, "no free name");
    }
    if (::rename(path.c_str(), aside.c_str()) != 0) throw IoError("move aside", path, ErrnoText(errno));
    return aside;
}

void RemoveFileDurably(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) != 0) {
        if (errno == ENOENT) return;
        throw IoError("remove", path, ErrnoText(errno));
    }
    // A bare name such as save.json has an empty parent, which open would reject; its folder is
    // the current one.
    std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) throw IoError("open folder", folder, ErrnoText(errno));
    Descriptor dir(dirFd);
    // EINVAL comes from file systems that cannot flush a folder; the removal stands without it.
    if (::fsync(dir.get()) != 0 && errno != EINVAL) throw IoError("flush folder", folder, ErrnoText(errno));
}

bool FileExists(const std::filesystem::path& path) {
    struct stat info {};
    // stat follows links, unlike lstat in KindOf, so a link to a file counts and a dangling one
    // does not.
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
        // Each try takes the next counter value, and O_EXCL refuses a name already in use instead
        // of overwriting it. The new file gets default permissions under the umask, not those of
        // the file it replaces.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) throw IoError("create", temporary, ErrnoText(errno));
    }
    if (fd < 0) throw IoError("create", temporary, "no free temporary name");

    Descriptor file(fd);
    try {
        WriteAll(file.get(), bytes, temporary);
        // The data must reach the disk before the rename; otherwise a power loss could leave the
        // target's name on incomplete content.
        if (::fsync(file.get()) != 0) throw IoError("flush", temporary, ErrnoText(errno));
        if (file.Close() != 0) throw IoError("close", temporary, ErrnoText(errno));
        if (Observer()) Observer()(path, false);
        if (::rename(temporary.c_str(), path.c_str()) != 0) throw IoError("replace", path, ErrnoText(errno));
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }

    // The rename is only durable once the folder entry reaches the disk.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // From here the target already holds the new content, so a throw below does not mean the old
    // file is still there.
    if (dirFd < 0) throw IoError("open folder", folder, ErrnoText(errno));
    Descriptor dir(dirFd);
    if (::fsync(dir.get()) != 0 && errno != EINVAL) throw IoError("flush folder", folder, ErrnoText(errno));
    if (Observer()) Observer()(path, true);
}

}  // namespace cadence
