// Shortening streams and the memory-backed stream, on each system's own calls: glibc's
// fopencookie where it exists, a temporary file elsewhere.
#include "sts/Stream.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#ifdef _WIN32
#include <io.h>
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
// The memory streams open now, so that ResizeStream can find the bytes behind one.
std::mutex g_streamsMutex;
std::unordered_map<std::FILE*, MemoryStream::State*> g_streams;

MemoryStream::State* StateOf(std::FILE* file) {
    const std::lock_guard<std::mutex> lock(g_streamsMutex);
    const auto found = g_streams.find(file);
    return found == g_streams.end() ? nullptr : found->second;
}

ssize_t CookieRead(void* cookie, char* buffer, std::size_t size) {
    auto* state = static_cast<MemoryStream::State*>(cookie);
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

}  // namespace

bool ResizeStream(std::FILE* file, long length) {
    if (length < 0) {
        return false;
    }
#ifdef STS_COOKIE_STREAMS
    if (MemoryStream::State* state = StateOf(file)) {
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

const std::vector<unsigned char>* MemoryBytes(std::FILE* file) {
#ifdef STS_COOKIE_STREAMS
    MemoryStream::State* state = StateOf(file);
    if (state == nullptr || std::fflush(file) != 0) {
        return nullptr;
    }
    return &state->bytes;
#else
    (void)file;
    return nullptr;
#endif
}

MemoryStream::MemoryStream(std::vector<unsigned char> bytes) : m_state(std::make_unique<State>()) {
#ifdef STS_COOKIE_STREAMS
    m_state->bytes = std::move(bytes);
    const cookie_io_functions_t functions{CookieRead, CookieWrite, CookieSeek, CookieClose};
    m_state->file = fopencookie(m_state.get(), "r+", functions);
    if (m_state->file != nullptr) {
        const std::lock_guard<std::mutex> lock(g_streamsMutex);
        g_streams[m_state->file] = m_state.get();
    }
#else
    // Without cookie streams the working copy is a temporary file, which the system keeps in its
    // cache; the routines shorten it through its descriptor like any file.
    m_state->file = std::tmpfile();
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
#ifdef STS_COOKIE_STREAMS
    {
        const std::lock_guard<std::mutex> lock(g_streamsMutex);
        g_streams.erase(m_state->file);
    }
#endif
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

}  // namespace sts
