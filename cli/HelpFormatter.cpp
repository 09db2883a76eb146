// Help text wrapped to the terminal.
#include "cli/HelpFormatter.h"

#include <algorithm>

namespace cli {
namespace {

// Where a line's own text goes on when it is broken.
std::size_t HangingIndent(const std::string& line, std::size_t column) {
    // A line of spaces alone gives npos, which the minimum turns into the line's length.
    const std::size_t leading = std::min(line.find_first_not_of(' '), line.size());
    if (line.compare(0, 6, "Usage:") == 0) {
        return 4;
    }
    // An option or command line starts two spaces in and has its description at column, right
    // after a space. A description standing alone on its line fails the test and keeps its own
    // indent.
    const bool optionLine = leading == 2 && line.size() > column && column >= 3 &&
                            line[column - 1] == ' ' && line[column] != ' ';
    return optionLine ? column : leading;
}

// Cuts the line into pieces, each pass consuming at least one character as long as width is at
// least 1.
void AppendWrapped(std::string& out, const std::string& line, std::size_t width,
                   std::size_t column) {
    if (line.size() <= width) {
        out.append(line).append("\n");
        return;
    }
    // Half the width is kept for text: at width 40 an indent of 30 becomes 20.
    const std::size_t indent = std::min(HangingIndent(line, column), width / 2);
    std::size_t start = 0;
    bool first = true;
    while (start < line.size()) {
        // The first piece carries its own leading spaces and gets the full width; later ones lose
        // the indent put before them, so width 80 and indent 26 leave 54.
        const std::size_t room = first ? width : width - indent;
        std::string_view rest(line.data() + start, line.size() - start);
        std::size_t take = rest.size();
        std::size_t next = rest.size();
        if (rest.size() > room) {
            // The search includes the position just past the room, so a word that ends exactly at
            // the edge still fits: with room 10, a space at index 10 gives a piece of 10
            // characters.
            const std::size_t space = rest.rfind(' ', room);
            // A break inside the indent of the line's first piece would leave it empty.
            const std::size_t least = first ? std::min(indent, room - 1) + 1 : 1;
            if (space != std::string_view::npos && space >= least) {
                take = rest.find_last_not_of(' ', space) + 1;
                next = space + 1;
            } else {
                take = next = room;
            }
        }
        out.append(first ? 0 : indent, ' ').append(rest.substr(0, take)).append("\n");
        start += next;
        // Further spaces at the break are skipped, or the next piece would start to the right of
        // its indent.
        while (start < line.size() && line[start] == ' ') {
            ++start;
        }
        first = false;
    }
}

}  // namespace

// Wraps each line on its own, so blank lines survive, and a last line without a newline gains one.
std::string WrapHelp(const std::string& text, std::size_t width, std::size_t column) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        AppendWrapped(out, text.substr(start, end - start), width, column);
        start = end + 1;
    }
    return out;
}

WrappingFormatter::WrappingFormatter(std::size_t width) : m_width(width) {
    // A third of the width, at most 30: 80 gives 26, and 90 or more gives 30.
    column_width(std::min<std::size_t>(30, width / 3));
}

// Passes on the column CLI11 has just laid the descriptions out with; with another one,
// HangingIndent would not recognise the option lines.
std::string WrappingFormatter::make_help(const CLI::App* app, std::string name,
                                         CLI::AppFormatMode mode) const {
    return WrapHelp(CLI::Formatter::make_help(app, std::move(name), mode), m_width,
                    get_column_width());
}

}  // namespace cli
