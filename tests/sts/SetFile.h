// A sample-set file in a scratch folder, open for update, whose bytes a test can read back.
#pragma once

#include <cstdio>
#include <string>

#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "sts/File.h"
#include "support/Bytes.h"

namespace ststest {

class SetFile {
public:
    explicit SetFile(const fixtures::Bytes& bytes) : m_path(m_dir.File("set.sts")) {
        fixtures::WriteFile(m_path, bytes);
        m_file = sts::File::Open(m_path, "r+b");
    }
    explicit SetFile(const std::string& text) : SetFile(ToBytes(text)) {}

    std::FILE* get() const { return m_file.get(); }
    const std::string& Path() const { return m_path; }
    // The file's bytes as they stand now.
    fixtures::Bytes Bytes() const {
        std::fflush(m_file.get());
        return fixtures::ReadFile(m_path);
    }

private:
    fixtures::TempDir m_dir;
    std::string m_path;
    sts::File m_file;
};

}  // namespace ststest
