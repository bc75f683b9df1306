/*
 * Replaces a file's contents so that it is either fully rewritten or left as it was. Content goes
 * to a hidden temporary file beside the target, which is flushed, synced, closed and then renamed
 * over the target. Any failure unlinks the temporary file and reports the error through
 * cannot_write. An existing target that is not a regular file is opened and written in place
 * instead. The byte overload wraps the callback overload with a single fwrite.
 */
#include "io/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace qvhost {

namespace fs = std::filesystem;

std::string cannot_write(const fs::path& file, int err) {
    // An error number of 0 is reported as EIO, so the message always carries a reason.
    return "cannot write " + file.string() + ": " + std::strerror(err != 0 ? err : EIO);
}

namespace {

// Runs `write` on the stream and flushes it; the error number of the first failure, or 0.
int write_stream(std::FILE* f, const std::function<bool(std::FILE*)>& write) {
    // errno is cleared first, so a failure that sets no error number can be recognised and
    // reported as EIO.
    errno = 0;
    if (!write(f) || std::ferror(f)) return errno != 0 ? errno : EIO;
    if (std::fflush(f) != 0) return errno != 0 ? errno : EIO;
    return 0;
}

mode_t new_file_mode() {
    // The umask can only be read by setting it, so it is set to 0 and restored at once; with umask
    // 022 the result is 0666 & ~022 = 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool replace_file(const fs::path& file, const std::function<bool(std::FILE*)>& write, std::string* error) {
    auto failed = [&](int err) {
        if (error) *error = cannot_write(file, err);
        return false;
    };
    // A path such as "dir/" has an empty filename and is refused as a directory before anything is
    // created.
    if (file.filename().empty()) return failed(EISDIR);
    struct stat st;
    bool exists = ::stat(file.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return failed(EISDIR);

    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a pipe: there is nothing to rename over, so write to it.
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (!f) return failed(errno);
        int err = write_stream(f, write);
        if (std::fclose(f) != 0 && err == 0) err = errno != 0 ? errno : EIO;
        return err == 0 || failed(err);
    }

    fs::path dir = file.parent_path();
    // The temporary file goes in the target's own directory so the rename stays on one file
    // system: "a.sld" gives ".a.sld.XXXXXX", and mkstemp replaces the X's.
    std::string pattern = "." + file.filename().string() + ".XXXXXX";
    if (!dir.empty()) pattern = (dir / pattern).string();
    std::vector<char> tmp(pattern.begin(), pattern.end());
    tmp.push_back('\0');
    int fd = ::mkstemp(tmp.data());  // created exclusively: never an existing file
    if (fd < 0) return failed(errno);
    ::fchmod(fd, exists ? (st.st_mode & 07777) : new_file_mode());
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        int err = errno;
        ::close(fd);
        ::unlink(tmp.data());
        return failed(err);
    }
    int err = write_stream(f, write);
    // The data reaches the disk before the rename makes the name point at it.
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (std::fclose(f) != 0 && err == 0) err = errno != 0 ? errno : EIO;
    // The rename happens only when writing, syncing and closing all succeeded; any error unlinks
    // the temporary file and leaves the target untouched.
    if (err == 0 && ::rename(tmp.data(), file.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tmp.data());
        return failed(err);
    }
    return true;
}

bool replace_file(const fs::path& file, std::string_view bytes, std::string* error) {
    return replace_file(
        file, [&](std::FILE* f) { return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size(); }, error);
}

}  // namespace qvhost
