// Integer edit fields exchanged with int members and checked against a range.
#pragma once

#include <QString>
#include <optional>
#include <span>

namespace platform {

class TableDialog;

// An edit control bound to an int member that must lie within [min, max], and the field's name
// as its label's table text (shown translated, as the label is; may be null).
struct IntegerField {
    int id;
    int* value;
    int min;
    int max;
    const char* name = nullptr;
};

// Parses a field's text: blanks around it, an optional sign and decimal digits. nullopt when the
// text is anything else or does not fit in an int.
std::optional<int> ParseInteger(const QString& text);

// "Please enter an integer."
QString NotAnIntegerMessage();
// "Please enter an integer between <min> and <max>."
QString OutOfRangeMessage(int min, int max);

// Shows each value in its field as decimal text.
void WriteIntegerFields(TableDialog& dialog, std::span<const IntegerField> fields);

// "<name>" is switched off, so its field is read-only: the details of a message about such a field.
QString ReadOnlyFieldDetails(const QString& name);

// Reads the fields in the order given, storing each value that parses. At the first field that
// is not an integer or is out of range it shows the message, puts the focus on that field with
// its text selected and returns false; the fields after it are not read. A read-only field is
// named in the message's details, since its look alone does not tell that it is the one.
bool ReadIntegerFields(TableDialog& dialog, std::span<const IntegerField> fields);

}  // namespace platform
