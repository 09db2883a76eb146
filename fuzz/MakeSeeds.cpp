// Writes the fuzz target's seed inputs into a folder: 8 argument bytes, then a sample set made
// by the fixture builder, one file per case; and, for the wave header's and the rules file's
// parsers, a wave and a rules file.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/SetBuilder.h"
#include "tests/support/Wave.h"

namespace {

using fixtures::Bytes;
using fixtures::SetBuilder;

Bytes Text(std::string_view text) {
    return {text.begin(), text.end()};
}

Bytes Seed(Bytes args, const Bytes& set) {
    args.resize(8, 0);
    args.insert(args.end(), set.begin(), set.end());
    return args;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-fuzz-seeds FOLDER\n");
        return 2;
    }
    SetBuilder named;
    named.AddKeygroup({"C:/Samples/kick.wav", "", "", ""})
        .AddKeygroup()
        .AddKeygroup({"", "C:/x/snare.wav", "", "/pad.wav"}, {0, 1, 0, 0xFF});
    SetBuilder stray;  // a "CW" inside a name shifts every later keygroup
    stray.AddKeygroup({"C:/CW/kick.wav", "", "", ""}).AddEmptyKeygroups(2);
    SetBuilder noTag;
    noTag.NoTag().AddEmptyKeygroups(2);
    SetBuilder moreCounted;
    moreCounted.AddEmptyKeygroups(2).Count(5);
    SetBuilder empties;
    empties.AddEmptyKeygroups(6);

    const std::vector<std::pair<std::string, Bytes>> seeds = {
        {"template", Seed({1, 2, 1, 0, 1, 0, 0, 0xFF}, fixtures::MakeTemplate())},
        {"named", Seed({3, 4, 20, 7, 2, 3, 6, 21}, named.Build())},
        {"stray-cw", Seed({2, 2, 10, 13, 14, 1, 3, 0x7F}, stray.Build())},
        {"no-tag", Seed({1, 3, 0, 1, 2, 3, 4, 5}, noTag.Build())},
        {"more-counted", Seed({5, 1, 0, 2, 3, 3, 3, 33}, moreCounted.Build())},
        {"empties", Seed({3, 21, 35, 12, 9, 4, 40, 255}, empties.Build())},
        {"short", Seed({0, 0, 0, 0, 0, 0, 0, 0}, Bytes(42, 7))},
        {"wave", Seed({}, ststest::MakeWave("abcdef"))},
        {"rules", Seed({}, Text("# moved\nC:\\Samples\t/home/u/Samples\r\nD:\\x /no/tab\n"))},
    };
    for (const auto& [name, bytes] : seeds) {
        const std::string path = std::string(argv[1]) + "/" + name;
        if (!fixtures::WriteFile(path, bytes)) {
            std::fprintf(stderr, "make-fuzz-seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
