// The help text of stskit and its commands, wrapped to the width of the terminal.
#pragma once

#include <CLI/CLI.hpp>
#include <cstddef>
#include <string>

namespace cli {

// The text with every line longer than width broken at spaces: a line of an option or a command
// (its name, then its description from `column` on) goes on under its description, a usage line
// four spaces in, any other line under its own first letter. A word longer than the room is
// broken where the room ends.
std::string WrapHelp(const std::string& text, std::size_t width, std::size_t column);

// CLI11's help, wrapped by WrapHelp to a width, its descriptions from a column that leaves them
// room on a narrow terminal.
class WrappingFormatter : public CLI::Formatter {
public:
    explicit WrappingFormatter(std::size_t width);
    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override;

private:
    std::size_t m_width;
};

}  // namespace cli
