// Dialogs laid out from tables of controls, each placed in dialog units.
#pragma once

#include <QDialog>
#include <QTimer>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/DialogUnits.h"

class QLineEdit;

namespace platform {

// Control ids with a meaning of their own: the OK and Cancel commands, and "no id" for statics.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdStatic = -1;

// The translation context of every text a dialog table holds: a table marks its caption and
// control texts with QT_TRANSLATE_NOOP("DialogTable", ...), so that its program's .ts file holds
// them, and the dialog shows them translated.
inline constexpr char kTableContext[] = "DialogTable";

// A table's text in the installed language; a text no translation knows (such as a check box's
// caption that never shows) stays as it is.
QString TableText(const char* text);

enum class ControlKind {
    PushButton,
    DefaultButton,  // the push button that Enter presses
    Static,         // plain text, top-left aligned, wrapped at words and at "\n"
    Edit,           // one line of text
    CheckBox,       // ticks and unticks itself when clicked; its caption shows only when it fits
    Icon,           // the dialog's window icon at the platform's large icon size
};

// Style flags of a control, combined with |.
enum ControlStyle : unsigned {
    kPlain = 0,
    kTabStop = 1u << 0,     // reached with Tab (a control without it still takes focus on a click)
    kBorder = 1u << 1,      // edits: framed
    kDisabled = 1u << 2,    // greyed out, takes no input
    kReadOnly = 1u << 3,    // edits: shown but not editable
    kNoWordWrap = 1u << 4,  // statics: lines break only at "\n"
};

// Makes an edit read-only or editable again. A read-only edit shows its text in the platform's
// disabled text colour, so that it does not look editable; it still takes the focus.
void SetReadOnly(QLineEdit& edit, bool readOnly);

// One control: position and size in dialog units.
struct ControlTemplate {
    int id;
    ControlKind kind;
    const char* text;
    int x;
    int y;
    int width;
    int height;
    unsigned style;
};

// A whole dialog: its id, caption, client size in dialog units, the font its layout was drawn
// in, and the controls in template order, which is also the tab order.
struct DialogTemplate {
    int id;
    const char* caption;
    int width;
    int height;
    const char* fontName;
    int fontPoints;
    std::vector<ControlTemplate> controls;
};

// A fixed-size dialog built from a table. It is drawn in the desktop's font (the application's
// font, or the one a style sheet gives the dialog), not the table's, and its dialog units are
// measured from that font, so the table's places and sizes grow with it. Every control's object
// name is its id in decimal ("-1" for statics), the dialog's own is the table's id. The caption
// and the controls' texts are shown in the installed language (TableText). A static whose
// text does not fit its box at its font is given a smaller font, never a larger box. The button
// with id 1 runs OnOK; the button with id 2, Escape and the close box reject the dialog without
// reading its values. When the desktop's font or style sheet changes while it is open, it is laid
// out again in units of the new font.
class TableDialog : public QDialog {
    Q_OBJECT

public:
    explicit TableDialog(const DialogTemplate& table, QWidget* parent = nullptr);

    const DialogUnits& Units() const { return m_units; }

    // The first control with that id in template order; nullptr when there is none.
    QWidget* Control(int id) const;
    template <class T>
    T* ControlAs(int id) const {
        return qobject_cast<T*>(Control(id));
    }

protected:
    // Moves the dialog's values between its members and its controls. Reading may refuse a
    // value (after telling the user) and then returns false. The default has no values.
    virtual bool ExchangeValues(bool read);
    // Reads and validates every value; false when one was refused.
    bool ReadValues() { return ExchangeValues(true); }
    // Shows the members' values in the controls.
    void WriteValues() { ExchangeValues(false); }

    // The OK command: reads the values and closes the dialog as accepted when they all pass.
    virtual void OnOK();

    // Gives the static or button at `index` in template order the text, fitted to its box as the
    // table's own texts are (a text put together from a table's text and a value).
    void SetControlText(std::size_t index, const QString& text);

    bool event(QEvent* event) override;

private:
    void ShowIcons();
    // Sizes the dialog and places its controls in units of its present font.
    void LayOut();

    // A control's place in dialog units, and whether it was given a smaller font to fit it.
    struct Place {
        QWidget* widget;
        ControlKind kind;
        QRect units;
        bool shrunk = false;
    };

    DialogUnits m_units;
    QSize m_size;  // in dialog units
    std::vector<Place> m_places;
    QTimer m_layOutSoon;  // a new font's layout, once every control has the font
    std::vector<std::pair<int, QWidget*>> m_controls;  // template order
    std::vector<QWidget*> m_icons;
};

}  // namespace platform
