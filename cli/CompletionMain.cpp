// stskit-completion SHELL FILE: writes stskit's completion for zsh or fish to FILE, made from the
// command line stskit runs. Run by the build; not installed.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "cli/Completion.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: stskit-completion zsh|fish FILE\n");
        return 2;
    }
    const std::string shell = argv[1];
    cli::CommandContext context;
    const std::unique_ptr<CLI::App> app = cli::MakeApp(context);
    std::string script;
    if (shell == "zsh") {
        script = cli::ZshCompletion(*app);
    } else if (shell == "fish") {
        script = cli::FishCompletion(*app);
    } else {
        std::fprintf(stderr, "stskit-completion: no completion for \"%s\"\n", argv[1]);
        return 2;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << script;
    out.close();
    if (!out) {
        std::fprintf(stderr, "stskit-completion: could not write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
