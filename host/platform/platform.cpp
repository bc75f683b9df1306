/*
 * Gives the host one set of operating-system functions, built either from the Windows half or from
 * the Linux half at compile time, with the two path-encoding helpers shared by both. The heaviest
 * piece is replace_file: the caller's callback writes into a temporary file created exclusively
 * beside the target, the file is flushed to disk and then moved over the target, and every failure
 * deletes the temporary. FileView::open maps a whole file read-only and keeps the mapping until
 * the view is destroyed. The remaining functions are thin wrappers over system calls for
 * libraries, programs, the environment, the terminal, the user, time, the stack and the program's
 * own file.
 */
#include "platform/platform.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/utf8.h"

#if defined(_WIN32)
#include <windows.h>
#include <io.h>
#include <fcntl.h>
#include <shellapi.h>
#include <process.h>
#else
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
// The running process's environment, handed on to posix_spawn.
extern char** environ;
#endif

namespace qvhost::sys {

// The bytes are retyped as char8_t so fs::path decodes them as UTF-8 whatever the locale.
fs::path path_from_utf8(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

std::string path_to_utf8(const fs::path& path) {
    std::u8string u = path.u8string();
    return std::string(u.begin(), u.end());
}

#if defined(_WIN32)

// ------------------------------------------------------------------- Windows

fs::path path_from_wide(const std::wstring& text) { return fs::path(text); }
std::wstring path_to_wide(const fs::path& path) { return path.wstring(); }

// The mode is widened byte by byte, which holds for the ASCII letters fopen modes use; _wfopen
// reaches names outside the code page.
std::FILE* open_file(const fs::path& path, const char* mode) {
    std::wstring m(mode, mode + std::strlen(mode));
    return ::_wfopen(path.c_str(), m.c_str());
}

// The view is unmapped before its mapping is closed; the file handle itself was closed in open.
FileView::~FileView() {
    if (data_) ::UnmapViewOfFile(data_);
    if (handle_) ::CloseHandle(static_cast<HANDLE>(handle_));
}

namespace {
// Falls back to "error N" when the system has no text, and trims trailing line breaks and periods
// so the text reads like strerror's.
std::string system_message(DWORD code) {
    wchar_t* text = nullptr;
    DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring w = n && text ? std::wstring(text, n) : L"error " + std::to_wstring(code);
    if (text) ::LocalFree(text);
    while (!w.empty() && (w.back() == L'\n' || w.back() == L'\r' || w.back() == L'.')) w.pop_back();
    return encode_utf8(w);
}

// The C library's account of an error number, as on Linux.
std::string errno_message(int err) { return std::strerror(err != 0 ? err : EIO); }

// Flushes the stream and the system's buffers of its file to disk; 0 or the failure's message.
bool flush_to_disk(std::FILE* f, std::string* reason) {
    // Cleared first so a failure that sets no errno reports EIO rather than a stale error.
    errno = 0;
    if (std::fflush(f) != 0) {
        *reason = errno_message(errno);
        return false;
    }
    HANDLE h = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(f)));
    if (h == INVALID_HANDLE_VALUE || !::FlushFileBuffers(h)) {
        *reason = system_message(::GetLastError());
        return false;
    }
    return true;
}

// Runs `write` on the stream; false with the reason when it or the stream failed.
bool write_stream(std::FILE* f, const std::function<bool(std::FILE*)>& write, std::string* reason) {
    errno = 0;
    // ferror catches write failures the callback did not report.
    if (!write(f) || std::ferror(f)) {
        *reason = errno_message(errno);
        return false;
    }
    return true;
}
}  // namespace

bool replace_file(const fs::path& file, const std::function<bool(std::FILE*)>& write, std::string* reason) {
    std::string why;
    auto failed = [&](std::string text) {
        if (reason) *reason = std::move(text);
        return false;
    };
    // A path ending in a separator names a folder, not a file.
    if (file.filename().empty()) return failed(errno_message(EISDIR));
    DWORD attributes = ::GetFileAttributesW(file.c_str());
    bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return failed(errno_message(EISDIR));
    if (exists) {
        // A device (NUL, CON) or a pipe: there is nothing to move over, so write to it.
        HANDLE h = ::CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
        // When the target cannot be opened, it is treated as a disk file and takes the
        // temporary-file route.
        DWORD type = h != INVALID_HANDLE_VALUE ? ::GetFileType(h) : FILE_TYPE_DISK;
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
        if (type != FILE_TYPE_DISK) {
            std::FILE* f = ::_wfopen(file.c_str(), L"wb");
            if (!f) return failed(errno_message(errno));
            bool ok = write_stream(f, write, &why);
            // Only the first failure is kept as the reason.
            if (ok && std::fflush(f) != 0) ok = false, why = errno_message(errno);
            if (std::fclose(f) != 0 && ok) ok = false, why = errno_message(errno);
            // True on success; otherwise failed stores the reason and gives false.
            return ok || failed(why);
        }
    }

    // A new name beside the target, created exclusively: CREATE_NEW fails on any existing file.
    static std::atomic<unsigned> counter{0};
    fs::path dir = file.parent_path();
    HANDLE h = INVALID_HANDLE_VALUE;
    fs::path tmp;
    for (int attempt = 0; h == INVALID_HANDLE_VALUE; ++attempt) {
        // The name joins the target's name, the process id, the counter and the tick count, for
        // instance ".a.txt.1234-0-56789".
        std::wstring name = L"." + file.filename().wstring() + L"." + std::to_wstring(::GetCurrentProcessId()) +
                            L"-" + std::to_wstring(counter++) + L"-" + std::to_wstring(::GetTickCount64() % 100000);
        tmp = dir.empty() ? fs::path(name) : dir / name;
        // Share mode 0 keeps others from opening the temporary while it is written.
        h = ::CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            DWORD code = ::GetLastError();
            // Only a name clash is retried, up to 101 tries; any other error fails at once.
            if ((code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) || attempt == 100)
                return failed(system_message(code));
        }
    }
    // The handle's ownership passes to the descriptor and then to the stream, so fclose later
    // closes all three.
    int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
    std::FILE* f = fd >= 0 ? ::_fdopen(fd, "wb") : nullptr;
    if (!f) {
        int err = errno;
        // Whichever of descriptor or handle owns the file is closed, exactly once.
        if (fd >= 0) ::_close(fd);
        else ::CloseHandle(h);
        ::DeleteFileW(tmp.c_str());
        return failed(errno_message(err));
    }
    // flush_to_disk runs only when writing succeeded.
    bool ok = write_stream(f, write, &why) && flush_to_disk(f, &why);
    if (std::fclose(f) != 0 && ok) ok = false, why = errno_message(errno);
    // MOVEFILE_WRITE_THROUGH makes the call return only once the move has reached disk.
    if (ok && !::MoveFileExW(tmp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ok = false;
        why = system_message(::GetLastError());
    }
    if (!ok) {
        ::DeleteFileW(tmp.c_str());
        return failed(why);
    }
    return true;
}

bool FileView::open(const fs::path& path, std::string* error) {
    // Sharing for writing lets a file another program holds open for writing still be read.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD code = ::GetLastError();
        std::error_code ec;
        // A directory fails to open here, so it is reported as "not a file" rather than by the
        // system's message.
        if (error) *error = fs::is_directory(path, ec) ? "not a file" : system_message(code);
        return false;
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size)) {
        ::CloseHandle(file);
        if (error) *error = "not a file";
        return false;
    }
    // An empty file cannot be mapped, so it is refused before mapping.
    if (size.QuadPart == 0) {
        ::CloseHandle(file);
        if (error) *error = "the file is empty";
        return false;
    }
    HANDLE mapping = ::CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ::CloseHandle(file);
    if (!mapping) {
        if (error) *error = "cannot be read";
        return false;
    }
    void* view = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    if (!view) {
        ::CloseHandle(mapping);
        if (error) *error = "cannot be read";
        return false;
    }
    handle_ = mapping;
    data_ = static_cast<const char*>(view);
    size_ = size_t(size.QuadPart);
    return true;
}

void* load_library(const fs::path& path, std::string* error) {
    // With an absolute path this flag makes the library's own folder the first place searched for
    // its dependencies.
    HMODULE lib = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!lib && error) *error = path_to_utf8(path) + ": " + system_message(::GetLastError());
    return reinterpret_cast<void*>(lib);
}

void* library_function(void* library, const char* name) {
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

void unload_library(void* library) { ::FreeLibrary(static_cast<HMODULE>(library)); }

bool is_program(const fs::path& path) {
    std::wstring ext = path.extension().wstring();
    // OR-ing 0x20 folds ASCII capitals to lower case, so ".EXE" and ".exe" both match.
    return ext.size() == 4 && ext[0] == L'.' && (ext[1] | 0x20) == L'e' && (ext[2] | 0x20) == L'x' &&
           (ext[3] | 0x20) == L'e';
}

void start_program(const fs::path& program, const std::string& argument_utf8, const fs::path& drive_c) {
    // Set in the host's own environment, which the child inherits since no environment is passed.
    if (!drive_c.empty()) ::SetEnvironmentVariableW(L"QV_DRIVE_C", drive_c.c_str());
    std::wstring line = L"\"" + program.wstring() + L"\"";
    if (!argument_utf8.empty()) line += L" \"" + decode_utf8(argument_utf8) + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // Both handles are closed at once: the host never waits for the child, and a failed start goes
    // unreported.
    if (::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
}

std::optional<std::string> environment_utf8(const char* name) {
    // The name is widened byte by byte, which holds for ASCII names.
    std::wstring wide(name, name + std::strlen(name));
    if (const wchar_t* v = ::_wgetenv(wide.c_str())) return encode_utf8(v);
    return std::nullopt;
}

void set_environment_utf8(const char* name, const std::optional<std::string>& value) {
    std::wstring wide(name, name + std::strlen(name));
    // an empty value removes the variable
    ::_wputenv_s(wide.c_str(), value ? decode_utf8(*value).c_str() : L"");
}

int terminal_rows() {
    DWORD mode = 0;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    // GetConsoleMode fails when standard input is not a console.
    if (!::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) ||
        !::GetConsoleScreenBufferInfo(::GetStdHandle(STD_OUTPUT_HANDLE), &info))
        return 0;
    // The visible window's rows: Top 0 and Bottom 29 give 30.
    return info.srWindow.Bottom - info.srWindow.Top + 1;
}

// Mode 2 asks for write permission.
bool can_write(const fs::path& path) { return ::_waccess(path.c_str(), 2) == 0; }

int process_id() { return int(::GetCurrentProcessId()); }

std::string login_name_utf8() {
    wchar_t name[257];
    DWORD n = DWORD(std::size(name));
    // The count GetUserNameW returns includes the terminating null, hence n - 1.
    if (::GetUserNameW(name, &n) && n > 1) return encode_utf8(std::wstring(name, n - 1));
    // USERNAME is tried when the system call fails.
    if (const wchar_t* env = ::_wgetenv(L"USERNAME")) return encode_utf8(env);
    return {};
}

std::tm local_time(std::time_t t) {
    std::tm tm{};
    ::localtime_s(&tm, &t);
    return tm;
}

std::uintptr_t stack_low_end() {
    ULONG_PTR low = 0, high = 0;
    ::GetCurrentThreadStackLimits(&low, &high);
    return std::uintptr_t(low);
}

fs::path program_file() {
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        // A count equal to the buffer size means the name was cut short, so the buffer doubles and
        // the call is repeated: 260, then 520.
        DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size()));
        if (n == 0) return {};
        if (n < buf.size()) return fs::path(buf.substr(0, n));
        buf.resize(buf.size() * 2);
    }
}

std::vector<std::string> utf8_arguments(int argc, char** argv) {
    int n = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &n);
    std::vector<std::string> out;
    // The wide parse is used only when it agrees with argc on the count; otherwise argv's bytes
    // are kept as given.
    if (wide && n == argc) {
        for (int i = 0; i < n; ++i) out.push_back(encode_utf8(wide[i]));
    } else {
        for (int i = 0; i < argc; ++i) out.push_back(argv[i]);
    }
    if (wide) ::LocalFree(wide);
    return out;
}

#else

// --------------------------------------------------------------------- Linux

fs::path path_from_wide(const std::wstring& text) { return path_from_utf8(encode_utf8(text)); }
std::wstring path_to_wide(const fs::path& path) { return decode_utf8(path_to_utf8(path)); }

std::FILE* open_file(const fs::path& path, const char* mode) { return std::fopen(path.c_str(), mode); }

namespace {

// Runs `write` on the stream and flushes it; the error number of the first failure, or 0.
int write_stream(std::FILE* f, const std::function<bool(std::FILE*)>& write) {
    // A failure that leaves errno at 0 is reported as EIO.
    errno = 0;
    if (!write(f) || std::ferror(f)) return errno != 0 ? errno : EIO;
    if (std::fflush(f) != 0) return errno != 0 ? errno : EIO;
    return 0;
}

mode_t new_file_mode() {
    // The umask can only be read by setting it, so it is put straight back.
    mode_t mask = ::umask(0);
    ::umask(mask);
    // For instance umask 022 gives 0644.
    return 0666 & ~mask;
}

}  // namespace

bool replace_file(const fs::path& file, const std::function<bool(std::FILE*)>& write, std::string* reason) {
    auto failed = [&](int err) {
        if (reason) *reason = std::strerror(err != 0 ? err : EIO);
        return false;
    };
    if (file.filename().empty()) return failed(EISDIR);
    struct stat st;
    bool exists = ::stat(file.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return failed(EISDIR);

    // Devices, pipes and other non-regular targets are written in place.
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a pipe: there is nothing to rename over, so write to it.
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (!f) return failed(errno);
        int err = write_stream(f, write);
        if (std::fclose(f) != 0 && err == 0) err = errno != 0 ? errno : EIO;
        return err == 0 || failed(err);
    }

    fs::path dir = file.parent_path();
    // mkstemp replaces the six X's with a unique suffix, for instance ".a.txt.k3P9qz"; the name
    // sits in the target's folder so rename stays within one file system.
    std::string pattern = "." + file.filename().string() + ".XXXXXX";
    if (!dir.empty()) pattern = (dir / pattern).string();
    std::vector<char> tmp(pattern.begin(), pattern.end());
    tmp.push_back('\0');
    int fd = ::mkstemp(tmp.data());  // created exclusively: never an existing file
    if (fd < 0) return failed(errno);
    ::fchmod(fd, exists ? (st.st_mode & 07777) : new_file_mode());
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        // errno is saved before close can change it.
        int err = errno;
        ::close(fd);
        ::unlink(tmp.data());
        return failed(err);
    }
    int err = write_stream(f, write);
    // fsync puts the content on disk before the rename makes the name point to it.
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (std::fclose(f) != 0 && err == 0) err = errno != 0 ? errno : EIO;
    // rename replaces the target in one step, so readers see the old file or the new one, never a
    // part.
    if (err == 0 && ::rename(tmp.data(), file.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tmp.data());
        return failed(err);
    }
    return true;
}

FileView::~FileView() {
    // The descriptor was closed in open; only the mapping remains to undo.
    if (data_) ::munmap(const_cast<char*>(data_), size_);
}

bool FileView::open(const fs::path& path, std::string* error) {
    // O_CLOEXEC keeps the descriptor out of programs started by posix_spawn.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    // Directories, devices and pipes are refused as not a file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error) *error = "not a file";
        return false;
    }
    size_t size = size_t(st.st_size);
    // mmap refuses a length of 0, so an empty file is refused first.
    if (size == 0) {
        ::close(fd);
        if (error) *error = "the file is empty";
        return false;
    }
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) {
        if (error) *error = "cannot be read";
        return false;
    }
    ::madvise(map, size, MADV_SEQUENTIAL);
    data_ = static_cast<const char*>(map);
    size_ = size;
    return true;
}

void* load_library(const fs::path& path, std::string* error) {
    // RTLD_NOW resolves every symbol at load, so missing ones fail here; RTLD_LOCAL keeps the
    // library's symbols from resolving those of libraries loaded later.
    void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib && error) *error = ::dlerror();
    return lib;
}

void* library_function(void* library, const char* name) { return ::dlsym(library, name); }

void unload_library(void* library) { ::dlclose(library); }

bool is_program(const fs::path& path) { return ::access(path.c_str(), X_OK) == 0; }

void start_program(const fs::path& program, const std::string& argument_utf8, const fs::path& drive_c) {
    std::string exe = program.string();
    std::string arg = argument_utf8;
    // Copies of the strings, because posix_spawn takes non-const char pointers; argv ends with a
    // null.
    std::vector<char*> argv{exe.data()};
    if (!arg.empty()) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (!drive_c.empty()) ::setenv("QV_DRIVE_C", drive_c.c_str(), 1);
    pid_t pid;
    ::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ);
}

std::optional<std::string> environment_utf8(const char* name) {
    if (const char* v = std::getenv(name)) return std::string(v);
    return std::nullopt;
}

void set_environment_utf8(const char* name, const std::optional<std::string>& value) {
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
}

int terminal_rows() {
    if (!::isatty(0) || !::isatty(1)) return 0;
    winsize ws{};
    // Standard input and output must both be terminals; a failed query or a zero row count gives
    // -1.
    return ::ioctl(1, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 ? ws.ws_row : -1;
}

bool can_write(const fs::path& path) { return ::access(path.c_str(), W_OK) == 0; }

int process_id() { return int(::getpid()); }

std::string login_name_utf8() {
    // USER is tried first; an empty value counts as unset, and the account of the effective user
    // is the fallback.
    const char* user = std::getenv("USER");
    if (!user || !*user) {
        const passwd* account = ::getpwuid(::geteuid());
        user = account && account->pw_name ? account->pw_name : nullptr;
    }
    return user ? std::string(user) : std::string();
}

std::tm local_time(std::time_t t) {
    std::tm tm{};
    ::localtime_r(&t, &tm);
    return tm;
}

std::uintptr_t stack_low_end() {
    std::uintptr_t low = 0;
    pthread_attr_t attr;
    // pthread_getattr_np fills attr with the thread's stack; pthread_attr_getstack gives its
    // lowest address.
    if (::pthread_getattr_np(::pthread_self(), &attr) == 0) {
        void* addr = nullptr;
        size_t size = 0;
        if (::pthread_attr_getstack(&attr, &addr, &size) == 0) low = reinterpret_cast<std::uintptr_t>(addr);
        ::pthread_attr_destroy(&attr);
    }
    return low;
}

fs::path program_file() {
    std::error_code ec;
    // On Linux /proc/self/exe links to the running program's file.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

// Linux arguments are already bytes, kept as given.
std::vector<std::string> utf8_arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

#endif

}  // namespace qvhost::sys
