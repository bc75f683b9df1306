/*
 * Gives the host one set of functions for Windows and Linux. It covers paths as UTF-8 or wide
 * text, opening files, exclusive synced writes, read-only memory-mapped files (FileView), dynamic
 * libraries, starting programs, environment variables, terminal height, user and process identity,
 * local time, the current thread's lowest stack address, the program's own path and UTF-8
 * arguments. The preprocessor picks one implementation of each function. FileView keeps the
 * mapping it made in open and releases it in its destructor.
 */
#include "io/platform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "io/text_file.h"

#if defined(_WIN32)
#include <windows.h>
#include <io.h>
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
// posix_spawn below passes this environment, including any QV_DRIVE_C just set, to the child.
extern char** environ;
#endif

namespace qvhost::sys {

// The bytes go through a u8string so the path treats them as UTF-8 whatever the locale.
fs::path path_from_utf8(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

std::string path_to_utf8(const fs::path& path) {
    std::u8string u = path.u8string();
    return std::string(u.begin(), u.end());
}

#if defined(_WIN32)

// ------------------------------------------------------------------- Windows

fs::path path_from_wide(const std::wstring& text) { return fs::path(text); }
std::wstring path_to_wide(const fs::path& path) { return path.wstring(); }

std::FILE* open_file(const fs::path& path, const char* mode) {
    // Mode letters are ASCII, so each char widens directly.
    std::wstring m(mode, mode + std::strlen(mode));
    return ::_wfopen(path.c_str(), m.c_str());
}

bool write_new_file_synced(const fs::path& path, const std::string& data, const fs::path&) {
    // The "x" flag makes the open fail when the path exists, so an existing file is never
    // overwritten; _commit pushes the data to disk before closing.
    std::FILE* f = ::_wfopen(path.c_str(), L"wbx");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size() && std::fflush(f) == 0 &&
              ::_commit(::_fileno(f)) == 0;
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

FileView::~FileView() {
    if (data_) ::UnmapViewOfFile(data_);
    if (handle_) ::CloseHandle(static_cast<HANDLE>(handle_));
}

namespace {
std::string system_message(DWORD code) {
    wchar_t* text = nullptr;
    DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // FormatMessageW allocates the text; if it gives none, the message is "error N". Trailing
    // newlines and the final period are stripped so the text fits after "path: ".
    std::wstring w = n && text ? std::wstring(text, n) : L"error " + std::to_wstring(code);
    if (text) ::LocalFree(text);
    while (!w.empty() && (w.back() == L'\n' || w.back() == L'\r' || w.back() == L'.')) w.pop_back();
    return encode_utf8(w);
}
}  // namespace

bool FileView::open(const fs::path& path, std::string* error) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD code = ::GetLastError();
        std::error_code ec;
        // A directory fails to open here; it is reported as "not a file", the same wording the
        // Linux version uses.
        if (error) *error = fs::is_directory(path, ec) ? "not a file" : system_message(code);
        return false;
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size)) {
        ::CloseHandle(file);
        if (error) *error = "not a file";
        return false;
    }
    // An empty file is refused before mapping, with the same message the Linux version gives.
    if (size.QuadPart == 0) {
        ::CloseHandle(file);
        if (error) *error = "the file is empty";
        return false;
    }
    // The mapping keeps its own reference to the file, so only the mapping handle is stored in
    // handle_ and the file handle can be closed.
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
    // With LOAD_WITH_ALTERED_SEARCH_PATH, the library's own directory is searched for its
    // dependencies.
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
    // Setting bit 0x20 lowers ASCII letters, so ".EXE", ".Exe" and ".exe" all match.
    return ext.size() == 4 && ext[0] == L'.' && (ext[1] | 0x20) == L'e' && (ext[2] | 0x20) == L'x' &&
           (ext[3] | 0x20) == L'e';
}

void start_program(const fs::path& program, const std::string& argument_utf8, const fs::path& drive_c) {
    // The variable is set in the host's own environment, which the new process inherits.
    if (!drive_c.empty()) ::SetEnvironmentVariableW(L"QV_DRIVE_C", drive_c.c_str());
    // The program path and the single argument are each wrapped in quotes so spaces inside them
    // survive command-line splitting.
    std::wstring line = L"\"" + program.wstring() + L"\"";
    if (!argument_utf8.empty()) line += L" \"" + decode_utf8(argument_utf8) + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // Both handles are closed at once; the child is not waited for, and a failure to start reports
    // nothing.
    if (::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
}

std::optional<std::string> environment_utf8(const char* name) {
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
    if (!::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) ||
        !::GetConsoleScreenBufferInfo(::GetStdHandle(STD_OUTPUT_HANDLE), &info))
        return 0;
    // Counts the rows of the visible window, not of the whole buffer; the result is 0 when stdin
    // or stdout is not a console.
    return info.srWindow.Bottom - info.srWindow.Top + 1;
}

// Mode 2 asks _waccess for write permission.
bool can_write(const fs::path& path) { return ::_waccess(path.c_str(), 2) == 0; }

int process_id() { return int(::GetCurrentProcessId()); }

std::string login_name_utf8() {
    wchar_t name[257];
    DWORD n = DWORD(std::size(name));
    // GetUserNameW counts the terminating NUL in n, hence n - 1 characters; if no name comes back,
    // USERNAME is used.
    if (::GetUserNameW(name, &n) && n > 1) return encode_utf8(std::wstring(name, n - 1));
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
    // low is the lowest address of the calling thread's stack, or 0 if the limits were not filled
    // in.
    return std::uintptr_t(low);
}

fs::path program_file() {
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size()));
        if (n == 0) return {};
        // A result equal to the buffer size means the path was cut off, so the buffer doubles
        // (260, 520, ...) and the call is repeated.
        if (n < buf.size()) return fs::path(buf.substr(0, n));
        buf.resize(buf.size() * 2);
    }
}

std::vector<std::string> utf8_arguments(int argc, char** argv) {
    int n = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &n);
    std::vector<std::string> out;
    // The wide arguments are used only when their count agrees with argc, so indexes stay aligned;
    // otherwise argv is copied as given.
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
// On Linux, wide text and paths meet through UTF-8.
std::wstring path_to_wide(const fs::path& path) { return decode_utf8(path_to_utf8(path)); }

std::FILE* open_file(const fs::path& path, const char* mode) { return std::fopen(path.c_str(), mode); }

namespace {
bool write_all(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        // write may take only part of the data, so the loop resumes at done; an interrupted call
        // is retried.
        ssize_t w = ::write(fd, data.data() + done, data.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(w);
    }
    return true;
}
}  // namespace

bool write_new_file_synced(const fs::path& path, const std::string& data, const fs::path& like) {
    mode_t mode = 0666;
    struct stat st;
    // The new file copies the permission bits of `like` when that exists; otherwise 0666 is asked
    // for and open reduces it by the umask.
    if (!like.empty() && ::stat(like.c_str(), &st) == 0) mode = st.st_mode & 07777;
    // O_EXCL makes the open fail if the path exists; O_CLOEXEC keeps the descriptor out of
    // programs started later.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return false;
    bool ok = write_all(fd, data) && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    return ok;
}

FileView::~FileView() {
    // Only the mapping is released here; open already closed the descriptor.
    if (data_) ::munmap(const_cast<char*>(data_), size_);
}

bool FileView::open(const fs::path& path, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    // Directories, pipes and devices are refused as "not a file".
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error) *error = "not a file";
        return false;
    }
    size_t size = size_t(st.st_size);
    if (size == 0) {
        ::close(fd);
        if (error) *error = "the file is empty";
        return false;
    }
    // The descriptor is closed right after mapping because the mapping stays valid without it.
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
    // RTLD_NOW resolves every symbol at load, so a missing one fails here and not at first call;
    // RTLD_LOCAL keeps the library's symbols out of later lookups by other libraries.
    void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib && error) *error = ::dlerror();
    return lib;
}

void* library_function(void* library, const char* name) { return ::dlsym(library, name); }

void unload_library(void* library) { ::dlclose(library); }

// Any file the user may execute counts, whatever its name.
bool is_program(const fs::path& path) { return ::access(path.c_str(), X_OK) == 0; }

void start_program(const fs::path& program, const std::string& argument_utf8, const fs::path& drive_c) {
    std::string exe = program.string();
    std::string arg = argument_utf8;
    // argv needs non-const char pointers, so the path and argument are copied into local strings
    // whose buffers stay alive through the spawn.
    std::vector<char*> argv{exe.data()};
    if (!arg.empty()) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (!drive_c.empty()) ::setenv("QV_DRIVE_C", drive_c.c_str(), 1);
    // The child's id and the spawn result are dropped; the child is not waited for.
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
    // The result is 0 when either stdin or stdout is not a terminal, and -1 when it is one but its
    // size cannot be read.
    return ::ioctl(1, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 ? ws.ws_row : -1;
}

bool can_write(const fs::path& path) { return ::access(path.c_str(), W_OK) == 0; }

int process_id() { return int(::getpid()); }

std::string login_name_utf8() {
    const char* user = std::getenv("USER");
    if (!user || !*user) {
        // When USER is unset or empty, the account name of the effective user id is used; without
        // either, the result is empty.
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
    // pthread_getattr_np reports the running thread's stack; pthread_attr_getstack gives its
    // lowest address, and 0 is returned when either call fails.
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
    // /proc/self/exe links to the running executable; the result is an empty path when the link
    // cannot be read.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

// On Linux the arguments are already bytes and are taken as they are.
std::vector<std::string> utf8_arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

#endif

}  // namespace qvhost::sys
