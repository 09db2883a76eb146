// make-examples FOLDER: writes the example template and an example set, both made in code.
//
// xxxxxxxxxxxy.sts is a stand-in template of the shape new sets are made from; it carries no
// real sampler's settings. example.sts is a set of eight keygroups, three of them filled, for
// `stskit add` to fill further.
#include <cstdio>
#include <filesystem>
#include <string>

#include "fixtures/SetBuilder.h"
#include "sts/Layout.h"

namespace {

// Sampler name codes for a name of digits, blanks and capital letters, filled to 12 blanks.
void SetNameCodes(fixtures::SetBuilder& builder, const std::string& name) {
    for (long i = 0; i < sts::kSetNameLength; ++i) {
        std::uint8_t code = sts::kNameCodeBlank;
        if (i < static_cast<long>(name.size())) {
            const char c = name[static_cast<std::size_t>(i)];
            if (c >= '0' && c <= '9') {
                code = static_cast<std::uint8_t>(sts::kNameCodeFirstDigit + (c - '0'));
            } else if (c >= 'A' && c <= 'Z') {
                code = static_cast<std::uint8_t>(sts::kNameCodeFirstLetter + (c - 'A'));
            }
        }
        builder.HeaderByte(sts::kSetNameOffset + i, code);
    }
}

fixtures::Bytes MakeExampleSet() {
    const fixtures::Bytes filledTail{0x00, 0x01, 0x00, 0x00};  // TailFlag set, as the adder does
    fixtures::SetBuilder builder;
    SetNameCodes(builder, "EXAMPLE SET");
    builder.HeaderByte(sts::kMainVolumeOffset, 80)
        .HeaderByte(sts::kIndOutVolumeOffset, 50)
        .HeaderByte(sts::kMainIndOutOffset, 0xFF)
        .AddKeygroup({"/samples/Piano-C3.wav", "/samples/Piano-C3.wav", "", ""}, filledTail)
        .AddKeygroup()
        .AddKeygroup({"/samples/Strings-A2.wav", "/samples/Strings-A2.wav", "", ""}, filledTail)
        .AddKeygroup()
        .AddKeygroup()
        .AddKeygroup({"/samples/Choir-E4.wav", "/samples/Choir-E4.wav", "", ""}, filledTail)
        .AddKeygroup()
        .AddKeygroup();
    for (int zone = 1; zone <= sts::kZonesPerKeygroup; ++zone) {
        builder.RecordByte(1, sts::kZoneIndOutByte + zone - 1, sts::kZoneIndOutUnassigned);
    }
    return builder.Build();
}

bool Write(const std::filesystem::path& path, const fixtures::Bytes& bytes) {
    if (!fixtures::WriteFile(path.string(), bytes)) {
        std::fprintf(stderr, "make-examples: could not write %s\n", path.string().c_str());
        return false;
    }
    std::printf("%s (%zu bytes)\n", path.string().c_str(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-examples FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "make-examples: could not make the folder %s\n", argv[1]);
        return 1;
    }
    const bool written = Write(folder / "xxxxxxxxxxxy.sts", fixtures::MakeTemplate()) &&
                         Write(folder / "example.sts", MakeExampleSet());
    return written ? 0 : 1;
}
