// Integer fields: what parses, the messages, and the order of reading.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <array>

#include "platform/DialogTable.h"
#include "platform/IntegerFields.h"
#include "platform/ScriptedModals.h"

namespace {

using platform::ControlKind;

// Takes integer fields from text to value and back: parsing alone, the wording of the messages,
// then writing to and reading from a dialog. FieldDialog ties three edits to three ints through
// pointers. Reading goes in array order, stores each good value at once and stops at the first bad
// field, whose message ScriptedModals collects for the checks. The script is set up before the
// read that may show one.
TEST(IntegerFields, ParsesSignedDecimalWithBlanksAround) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // Both ends of int are accepted, and one past the top gives no value instead of wrapping
    // round. The lowest is written as -2147483647 - 1 because 2147483648 does not fit an int
    // literal. Leading zeros do not mean octal: "007" is 7.
    const Case cases[] = {
        {"0", 0},
        {"99", 99},
        {" 7\t", 7},
        {"+5", 5},
        {"-14", -14},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"-", std::nullopt},
        {"12x", std::nullopt},
        {"1 2", std::nullopt},
        {"0x10", std::nullopt},
        {"1.5", std::nullopt},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::ParseInteger(QString::fromUtf8(c.text)), c.value);
    }
}

TEST(IntegerFields, MessagesNameTheRange) {
    EXPECT_EQ(platform::NotAnIntegerMessage(), QStringLiteral("Please enter an integer."));
    EXPECT_EQ(platform::OutOfRangeMessage(0, 99),
              QStringLiteral("Please enter an integer between 0 and 99."));
    EXPECT_EQ(platform::OutOfRangeMessage(-3, 14),
              QStringLiteral("Please enter an integer between -3 and 14."));
}

// clang-format off
const platform::DialogTemplate kFields = {5, "Fields", 100, 60, "MS Sans Serif", 8, {
    {11, ControlKind::Edit, "", 5,  5, 30, 12, platform::kTabStop},
    {12, ControlKind::Edit, "", 5, 20, 30, 12, platform::kTabStop},
    {13, ControlKind::Edit, "", 5, 35, 30, 12, platform::kTabStop},
}};
// clang-format on

struct FieldDialog {
    platform::TableDialog dialog{kFields};
    // Three different starting values, so a field left unread can be told from one that was
    // stored.
    int a = 1;
    int b = 2;
    int c = 3;
    // The pointers lead into this same object, so a copy of a FieldDialog would still read into
    // the ints of the first one. The last two numbers are the lowest and highest value allowed.
    std::array<platform::IntegerField, 3> fields{
        {{11, &a, 0, 99}, {12, &b, 0, 14}, {13, &c, 0, 14}}};

    QLineEdit* Edit(int id) { return dialog.ControlAs<QLineEdit>(id); }
};

TEST(IntegerFields, WritesValuesAsDecimalText) {
    FieldDialog f;
    // Outside field 12's range of 0 to 14, yet written as it is: the range matters only when
    // reading.
    f.b = -7;
    platform::WriteIntegerFields(f.dialog, f.fields);
    EXPECT_EQ(f.Edit(11)->text(), QStringLiteral("1"));
    EXPECT_EQ(f.Edit(12)->text(), QStringLiteral("-7"));
    EXPECT_EQ(f.Edit(13)->text(), QStringLiteral("3"));
}

TEST(IntegerFields, FirstFailingFieldGetsTheMessageAndTheFocus) {
    struct Case {
        const char* b;
        const char* c;
        const char* message;
    };
    // Field 12 fails; field 13 would fail too but is never read.
    const Case cases[] = {
        {"abc", "x", "Please enter an integer."},
        {"", "x", "Please enter an integer."},
        {"15", "99", "Please enter an integer between 0 and 14."},
        {"-1", "x", "Please enter an integer between 0 and 14."},
    };
    // The message box takes its title from the application name, which is checked below.
    QCoreApplication::setApplicationName(QStringLiteral("FieldTest"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.b);
        platform::ScriptedModals script;
        FieldDialog f;
        f.dialog.show();
        f.Edit(11)->setText(QStringLiteral(" 42 "));
        f.Edit(12)->setText(QString::fromUtf8(c.b));
        f.Edit(13)->setText(QString::fromUtf8(c.c));
        // The focus starts on a good field, so finding it on field 12 afterwards shows that the
        // read moved it.
        f.Edit(11)->setFocus();

        EXPECT_FALSE(platform::ReadIntegerFields(f.dialog, f.fields));
        // Exactly one message, though field 13 is bad as well; it is an assertion because the next
        // lines index the list.
        ASSERT_EQ(script.Messages().size(), 1u);
        EXPECT_EQ(script.Messages()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(script.Messages()[0].title, QStringLiteral("FieldTest"));
        EXPECT_EQ(f.dialog.focusWidget(), f.Edit(12));
        EXPECT_EQ(f.Edit(12)->selectedText(), QString::fromUtf8(c.b));
        // Field 11 was stored before field 12 failed and is not rolled back, so after a false
        // answer the ints may be partly new.
        EXPECT_EQ(f.a, 42);
        EXPECT_EQ(f.c, 3);
    }
}

TEST(IntegerFields, AllValidFieldsAreStored) {
    platform::ScriptedModals script;
    FieldDialog f;
    f.Edit(11)->setText(QStringLiteral("0"));
    // 0 and 14 are the ends of their ranges and count as inside; the test above has 15 and -1
    // refused.
    f.Edit(12)->setText(QStringLiteral("14"));
    f.Edit(13)->setText(QStringLiteral("+9"));
    EXPECT_TRUE(platform::ReadIntegerFields(f.dialog, f.fields));
    EXPECT_TRUE(script.Messages().empty());
    EXPECT_EQ(f.a, 0);
    EXPECT_EQ(f.b, 14);
    EXPECT_EQ(f.c, 9);
}

}  // namespace
