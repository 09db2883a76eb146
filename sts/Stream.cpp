// Shortening streams and the memory-backed stream, on each system's own calls: glibc's
// fopencookie where it exists, a temporary file elsewhere (on Windows one of our own making in
// the user's temporary folder).
#include "sts/Stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros
#endif
#include <windows.h>

#include <atomic>
#include <string>
#else
#include <sys/types.h>
#include <unistd.h>
#endif

#if defined(__GLIBC__) && !defined(_WIN32)
#define STS_COOKIE_STREAMS 1
#endif

namespace sts {

struct MemoryStream::State {
    std::vector<unsigned char> bytes;
    long position = 0;
    std::FILE* file = nullptr;
};

namespace {

#ifdef STS_COOKIE_STREAMS
// A memory stream says that it is one through the stream itself, so that nothing beside the
// streams has to keep a list of them: read at kHandlePosition, far beyond the end of any set, it
// yields a Handle to its state. Nothing is stored there, and a write there fails. The position is
// a power of two, so the C library seeks there without first reading the block before it.
constexpr long kHandlePosition = std::numeric_limits<long>::max() / 2 + 1;

struct Handle {
    MemoryStream::State* state;
    std::uintptr_t check;  // the state's address, complemented: a stream of another kind that
                           // yields bytes there is not taken for a memory stream
};

Handle HandleOf(MemoryStream::State* state) {
    return {state, ~reinterpret_cast<std::uintptr_t>(state)};
}

// The state behind a memory stream, or null for any other stream. A stream on a descriptor is
// not asked; a stream without one is read at kHandlePosition and, unless the caller seeks next,
// put back where it stood (with its end-of-file indicator cleared, as by any seek). errno is kept.
MemoryStream::State* StateOf(std::FILE* file, AfterAsking after) {
    const int error = errno;
    MemoryStream::State* state = nullptr;
    if (fileno(file) < 0) {
        const bool keep = after == AfterAsking::KeepPosition;
        const long here = keep ? std::ftell(file) : 0;
        Handle handle{};
        if (here >= 0 && std::fseek(file, kHandlePosition, SEEK_SET) == 0 &&
            std::fread(&handle, sizeof handle, 1, file) == 1 &&
            handle.check == HandleOf(handle.state).check && handle.state->file == file) {
            state = handle.state;
        }
        if (keep && here >= 0) {
            std::fseek(file, here, SEEK_SET);
        }
    }
    errno = error;
    return state;
}

ssize_t CookieRead(void* cookie, char* buffer, std::size_t size) {
    auto* state = static_cast<MemoryStream::State*>(cookie);
    if (state->position >= kHandlePosition) {
        const Handle handle = HandleOf(state);
        const std::size_t offset = static_cast<std::size_t>(state->position - kHandlePosition);
        const std::size_t count =
            offset < sizeof handle ? std::min(size, sizeof handle - offset) : 0;
        std::memcpy(buffer, reinterpret_cast<const char*>(&handle) + offset, count);
        state->position += static_cast<long>(count);
        return static_cast<ssize_t>(count);
    }
    const long available = std::max(0L, static_cast<long>(state->bytes.size()) - state->position);
    const std::size_t count = std::min(size, static_cast<std::size_t>(available));
    if (count > 0) {
        std::memcpy(buffer, state->bytes.data() + state->position, count);
    }
    state->position += static_cast<long>(count);
    return static_cast<ssize_t>(count);
}

ssize_t CookieWrite(void* cookie, const char* buffer, std::size_t size) {
    auto* state = static_cast<MemoryStream::State*>(cookie);
    if (state->position >= kHandlePosition ||
        size > static_cast<std::size_t>(kHandlePosition - state->position)) {
        return -1;
    }
    const std::size_t end = static_cast<std::size_t>(state->position) + size;
    if (end > state->bytes.size()) {
        state->bytes.resize(end);
    }
    std::memcpy(state->bytes.data() + state->position, buffer, size);
    state->position = static_cast<long>(end);
    return static_cast<ssize_t>(size);
}

int CookieSeek(void* cookie, off64_t* offset, int whence) {
    auto* state = static_cast<MemoryStream::State*>(cookie);
    off64_t base = 0;
    if (whence == SEEK_CUR) {
        base = state->position;
    } else if (whence == SEEK_END) {
        base = static_cast<off64_t>(state->bytes.size());
    }
    const off64_t target = base + *offset;
    if (target < 0) {
        return -1;
    }
    state->position = static_cast<long>(target);
    *offset = target;
    return 0;
}

int CookieClose(void*) {
    return 0;
}
#endif

#if defined(_WIN32)
// A new file of a name no other process uses, in the user's temporary folder, removed by the
// system when it is closed. The C runtime's tmpfile makes its files in the root of the drive,
// which an ordinary user may not write, and under a name that programs started together can
// share.
std::FILE* ScratchFile() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) {
        return nullptr;
    }
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring name = std::wstring(folder, length) + L"stskit-" +
                                  std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(counter++) + L".tmp";
        const HANDLE handle =
            CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) {
                continue;
            }
            return nullptr;
        }
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
        if (fd < 0) {
            CloseHandle(handle);
            return nullptr;
        }
        std::FILE* file = _fdopen(fd, "w+b");
        if (file == nullptr) {
            _close(fd);
        }
        return file;
    }
    return nullptr;
}
#elif !defined(STS_COOKIE_STREAMS)
std::FILE* ScratchFile() {
    return std::tmpfile();
}
#endif

}  // namespace

bool ResizeStream(std::FILE* file, long length) {
    if (length < 0) {
        return false;
    }
#ifdef STS_COOKIE_STREAMS
    if (MemoryStream::State* state = StateOf(file, AfterAsking::KeepPosition)) {
        state->bytes.resize(static_cast<std::size_t>(length));
        return true;
    }
#endif
#ifdef _WIN32
    return _chsize_s(_fileno(file), length) == 0;
#else
    return ftruncate(fileno(file), static_cast<off_t>(length)) == 0;
#endif
}

const std::vector<unsigned char>* MemoryBytes(std::FILE* file, AfterAsking after) {
#ifdef STS_COOKIE_STREAMS
    MemoryStream::State* state = StateOf(file, after);
    if (state == nullptr || std::fflush(file) != 0) {
        return nullptr;
    }
    return &state->bytes;
#else
    (void)file;
    (void)after;
    return nullptr;
#endif
}

MemoryStream::MemoryStream(std::vector<unsigned char> bytes) : m_state(std::make_unique<State>()) {
#ifdef STS_COOKIE_STREAMS
    m_state->bytes = std::move(bytes);
    const cookie_io_functions_t functions{CookieRead, CookieWrite, CookieSeek, CookieClose};
    m_state->file = fopencookie(m_state.get(), "r+", functions);
#else
    // Without cookie streams the working copy is a temporary file, which the system keeps in its
    // cache; the routines shorten it through its descriptor like any file.
    m_state->file = ScratchFile();
    if (m_state->file != nullptr &&
        (std::fwrite(bytes.data(), 1, bytes.size(), m_state->file) != bytes.size() ||
         std::fflush(m_state->file) != 0 || std::fseek(m_state->file, 0, SEEK_SET) != 0)) {
        std::fclose(m_state->file);
        m_state->file = nullptr;
    }
#endif
}

MemoryStream::~MemoryStream() {
    if (m_state->file == nullptr) {
        return;
    }
    std::fclose(m_state->file);
}

std::FILE* MemoryStream::get() const {
    return m_state->file;
}

bool MemoryStream::Take(std::vector<unsigned char>& bytes) {
    std::FILE* file = m_state->file;
    if (file == nullptr || std::fflush(file) != 0 || std::ferror(file) != 0) {
        return false;
    }
#ifdef STS_COOKIE_STREAMS
    bytes = m_state->bytes;
    return true;
#else
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return false;
    }
    const long length = std::ftell(file);
    if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(length));
    return std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
#endif
}

const std::vector<unsigned char>* MemoryStream::View() {
#ifdef STS_COOKIE_STREAMS
    std::FILE* file = m_state->file;
    if (file == nullptr || std::fflush(file) != 0 || std::ferror(file) != 0) {
        return nullptr;
    }
    return &m_state->bytes;
#else
    return nullptr;
#endif
}

}  // namespace sts
