// Reading, checking and writing integer edit fields.
#include "platform/IntegerFields.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <limits>

#include "platform/DialogTable.h"
#include "platform/Modal.h"

namespace platform {

namespace {

// Moves integers between edit fields and the int variables bound to them. Writing formats each
// value as decimal text; reading parses each text, checks its range and stops at the first bad
// field, after a message. ParseInteger trims with this test, so only spaces and tabs count as
// blanks.
bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

}  // namespace

std::optional<int> ParseInteger(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    bool negative = false;
    if (begin < end && (text[begin] == QLatin1Char('-') || text[begin] == QLatin1Char('+'))) {
        negative = text[begin] == QLatin1Char('-');
        ++begin;
    }
    // Empty text, blanks alone and a lone sign all end here, as no digit is left.
    if (begin == end) {
        return std::nullopt;
    }
    long long value = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = text[i];
        // Only the ASCII digits pass; a blank between digits or a second sign is refused too.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        value = value * 10 + (c.unicode() - '0');
        // Checked at each digit, so a long text cannot overflow the long long. The limit is one
        // above the largest int because the smallest int has that magnitude: "-2147483648" reaches
        // 2147483648 here and is negated below.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) {
            return std::nullopt;
        }
    }
    if (negative) {
        value = -value;
    }
    // Refuses 2147483648 without a minus sign, which the loop let through.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

QString NotAnIntegerMessage() {
    return QCoreApplication::translate("IntegerFields", "Please enter an integer.");
}

QString OutOfRangeMessage(int min, int max) {
    return QCoreApplication::translate("IntegerFields",
                                       "Please enter an integer between %1 and %2.")
        .arg(min)
        .arg(max);
}

QString ReadOnlyFieldDetails(const QString& name) {
    return QCoreApplication::translate(
               "IntegerFields",
               "\"%1\" is switched off, so its field is read-only: switch it on to correct the "
               "value.")
        .arg(name);
}

void WriteIntegerFields(TableDialog& dialog, std::span<const IntegerField> fields) {
    for (const IntegerField& field : fields) {
        // A field whose id has no line edit in the dialog is skipped, here and in reading.
        if (auto* edit = dialog.ControlAs<QLineEdit>(field.id)) {
            edit->setText(QString::number(*field.value));
        }
    }
}

bool ReadIntegerFields(TableDialog& dialog, std::span<const IntegerField> fields) {
    for (const IntegerField& field : fields) {
        auto* edit = dialog.ControlAs<QLineEdit>(field.id);
        if (edit == nullptr) {
            continue;
        }
        const std::optional<int> value = ParseInteger(edit->text());
        QString message;
        if (!value) {
            message = NotAnIntegerMessage();
        } else {
            *field.value = *value;
            if (*value < field.min || *value > field.max) {
                message = OutOfRangeMessage(field.min, field.max);
            }
        }
        if (!message.isEmpty()) {
            // The extra details need both a read-only edit and a name; otherwise the message
            // stands alone.
            const bool named = edit->isReadOnly() && field.name != nullptr;
            ShowMessage(&dialog, message,
                        named ? ReadOnlyFieldDetails(TableText(field.name)) : QString());
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
            return false;
        }
    }
    // Also reached when the list is empty or no id matched an edit.
    return true;
}

}  // namespace platform
