// The length-changing patches: a copy of the file from the patch on is saved first, and a
// failure at any later step writes it back and restores the former length.
#include "sts/Splice.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "sts/Access.h"
#include "sts/Stream.h"

namespace sts::detail {
namespace {

// Saved copies move the file in blocks of this size.
constexpr std::size_t kBlockSize = std::size_t{64} * 1024;
// The longest tail held in memory instead of a temporary file.
constexpr long kHeldTailLimit = 1024L * 1024;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The bytes of a file from a position to its end, copied aside before the file is changed: in
// memory when they are few, in a temporary file otherwise. It is what a failure restores from.
class SavedTail {
public:
    // Copies [position, length) of file; false when that cannot be read whole.
    bool Save(std::FILE* file, long position, long length) {
        m_position = position;
        m_length = length;
        const long count = length - position;
        if (std::fseek(file, position, SEEK_SET) != 0) {
            return false;
        }
        if (count <= kHeldTailLimit) {
            m_bytes.resize(static_cast<std::size_t>(count));
            const bool read = std::fread(m_bytes.data(), 1, m_bytes.size(), file) == m_bytes.size();
            std::clearerr(file);
            return read;
        }
        m_copy.reset(std::tmpfile());
        return m_copy && Copy(file, m_copy.get(), count);
    }

    // Writes the saved bytes from `offset` on to the file at its current position; false when
    // any write fails, flush included.
    bool WriteFrom(std::FILE* file, long offset) {
        const long count = m_length - m_position - offset;
        if (count == 0) {
            return std::fflush(file) == 0;
        }
        if (!m_copy) {
            return std::fwrite(m_bytes.data() + offset, 1, static_cast<std::size_t>(count), file) ==
                       static_cast<std::size_t>(count) &&
                   std::fflush(file) == 0;
        }
        return std::fseek(m_copy.get(), offset, SEEK_SET) == 0 && Copy(m_copy.get(), file, count);
    }

    // Puts the saved bytes back where they were, then the former length. Block by block, going on
    // past a block that cannot be written: a write refused at some offset never changed the bytes
    // there in the first place.
    void Restore(std::FILE* file) {
        std::clearerr(file);
        unsigned char block[kBlockSize];
        const long count = m_length - m_position;
        for (long done = 0; done < count;) {
            const long want = std::min<long>(count - done, static_cast<long>(kBlockSize));
            const unsigned char* bytes = m_bytes.data() + (m_copy ? 0 : done);
            if (m_copy) {
                std::clearerr(m_copy.get());
                if (std::fseek(m_copy.get(), done, SEEK_SET) != 0 ||
                    std::fread(block, 1, static_cast<std::size_t>(want), m_copy.get()) !=
                        static_cast<std::size_t>(want)) {
                    break;
                }
                bytes = block;
            }
            if (std::fseek(file, m_position + done, SEEK_SET) == 0) {
                std::fwrite(bytes, 1, static_cast<std::size_t>(want), file);
                std::fflush(file);
            }
            std::clearerr(file);
            done += want;
        }
        TruncateStream(file, m_length);
        std::clearerr(file);
    }

private:
    // Copies count bytes from source to target at their positions, in blocks. False when fewer
    // bytes could be read or any write fails, flush included.
    static bool Copy(std::FILE* source, std::FILE* target, long count) {
        unsigned char block[kBlockSize];
        while (count > 0) {
            const std::size_t want = std::min<long>(count, static_cast<long>(kBlockSize));
            const std::size_t got = std::fread(block, 1, want, source);
            if (got != want || std::fwrite(block, 1, got, target) != got) {
                return false;
            }
            count -= static_cast<long>(got);
        }
        return std::fflush(target) == 0;
    }

    long m_position = 0;
    long m_length = 0;
    std::vector<unsigned char> m_bytes;
    std::unique_ptr<std::FILE, FileCloser> m_copy;
};

}  // namespace

bool TruncateStream(std::FILE* file, long length) {
    return std::fflush(file) == 0 && ResizeStream(file, length);
}

bool SpliceBytes(std::FILE* file, long position, long count, std::string_view text) {
    const long length = FileLength(file);
    if (length < 0 || position < 0 || count < 0 || position > length - count) {
        return false;
    }
    const long textLength = static_cast<long>(text.size());
    if (count == 0 && textLength == 0) {
        std::fseek(file, 0, SEEK_END);
        return true;
    }
    const long newLength = length - count + textLength;

    // Appending needs no saved tail; a failure then only has to cut the file back.
    if (position == length) {
        if (std::fseek(file, position, SEEK_SET) != 0 ||
            std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
            std::fflush(file) != 0) {
            std::clearerr(file);
            TruncateStream(file, length);
            std::clearerr(file);
            return false;
        }
        return true;
    }

    // The bytes from the patch on must be safely aside before the file is touched: from then on
    // they are the copy that a failure restores from.
    SavedTail saved;
    if (!saved.Save(file, position, length)) {
        std::clearerr(file);
        return false;
    }
    const bool done =
        std::fseek(file, position, SEEK_SET) == 0 &&
        (text.empty() || std::fwrite(text.data(), 1, text.size(), file) == text.size()) &&
        saved.WriteFrom(file, count) && (newLength >= length || TruncateStream(file, newLength));
    if (!done) {
        saved.Restore(file);
        return false;
    }
    std::fseek(file, newLength, SEEK_SET);
    return true;
}

}  // namespace sts::detail
