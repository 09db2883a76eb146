// Loaded into a program ahead of the C library (LD_PRELOAD), makes every folder look like one on
// a file system that can make neither nameless files nor hard links, as FAT cannot: opening with
// O_TMPFILE fails with EOPNOTSUPP, and link() and linkat() with EPERM. Everything else goes to
// the C library as it is.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>

namespace {

constexpr int kNoFolder = -1;

// The open the C library would have made, or the refusal of a nameless file.
int Opened(const char* function, int folder, const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    void* next = dlsym(RTLD_NEXT, function);
    if (folder == kNoFolder) {
        return reinterpret_cast<int (*)(const char*, int, ...)>(next)(path, flags, mode);
    }
    return reinterpret_cast<int (*)(int, const char*, int, ...)>(next)(folder, path, flags, mode);
}

// The mode argument, which the caller passes only with O_CREAT or O_TMPFILE.
mode_t ModeOf(int flags, va_list arguments) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t)
                                                                      : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    return Opened("open", kNoFolder, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    return Opened("open64", kNoFolder, path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    return Opened("openat", folder, path, flags, mode);
}

int link(const char*, const char*) {
    errno = EPERM;
    return -1;
}

int linkat(int, const char*, int, const char*, int) {
    errno = EPERM;
    return -1;
}

}  // extern "C"
