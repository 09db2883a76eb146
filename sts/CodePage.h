// Wave paths as sets store them, and the code pages they are written in.
//
// Inside the suite a path is text: UTF-8 on Windows, the bytes of the names elsewhere. A set
// stores its wave paths in 8-bit characters of a code page: on Windows the ANSI code page, in
// which the sampler there reads them; elsewhere the bytes as they are. These routines turn one
// into the other where a set's path is read or stored, and read a path stored in a named code
// page, for a set moved here from another system.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sts {

// The code page the sets made on this system store their wave paths in: the ANSI code page on
// Windows; 0 elsewhere, where a stored path is the bytes of the names.
unsigned SystemCodePage();

// A stored path as the suite's text: on Windows decoded from the ANSI code page into UTF-8;
// elsewhere the bytes as they are. Bytes the code page cannot read are kept as they are.
std::string TextOfStoredPath(std::string_view stored);

// What a set stores for a path, or why it cannot.
struct StoredPath {
    std::string bytes;    // the bytes a zone stores; empty when refused
    std::string missing;  // the first character (UTF-8) the code page lacks; empty when stored
};

// The bytes a set stores for text: on Windows encoded into the ANSI code page, never with a
// look-alike in place of a character the code page lacks (that is refused, the character named
// in `missing`); elsewhere the text as it is. Text that is no UTF-8 (a stored path the code page
// could not read) is stored as it is.
StoredPath StoredPathOf(std::string_view text);

// The sentence that says why path cannot be stored (its character `missing` is not in the code
// page the sets here are written in), followed by consequence ("No set was made for it").
std::string CodePageRefusalText(std::string_view path, std::string_view missing,
                                std::string_view consequence);

// True for the code pages DecodeCodePage reads: 1252 (Western European), 932 (Japanese), 936
// (Simplified Chinese), 950 (Traditional Chinese) and 65001 (UTF-8, as sets made on Linux store
// their paths).
bool IsKnownCodePage(unsigned page);

// The known code pages, for a message: "1252, 932, 936, 950 and 65001".
std::string KnownCodePages();

// bytes, 8-bit text of the code page `page`, as UTF-8; nothing when the page is not known or
// the bytes are no text in it (a lead byte without its trail byte, a sequence the page lacks).
std::optional<std::string> DecodeCodePage(std::string_view bytes, unsigned page);

// "U+65E5" for 日: the code point of the first character of a UTF-8 text, for a message.
std::string CodePointText(std::string_view character);

}  // namespace sts
