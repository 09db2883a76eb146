// Building a dialog's controls from its table.
#include "platform/DialogTable.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "platform/TextFit.h"

namespace platform {

namespace {

// A check box whose caption is drawn only when it fits whole beside the box. A table may give a
// check box no more room than its box, labelling the row with a static instead; at a larger font
// the box then leaves a sliver of the caption showing, cut.
class TableCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QRect room = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
        if (!TextFits(font(), QString(option.text).remove(QLatin1Char('&')), room.size(), false)) {
            option.text.clear();
        }
        painter.drawControl(QStyle::CE_CheckBox, option);
    }
};

QWidget* MakeControl(const ControlTemplate& control, QWidget* parent) {
    const QString text = TableText(control.text);
    switch (control.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefaultButton: {
            auto* button = new QPushButton(text, parent);
            button->setDefault(control.kind == ControlKind::DefaultButton);
            return button;
        }
        case ControlKind::Static: {
            // Plain text, so that no character of a table's text is taken as markup.
            auto* label = new QLabel(text, parent);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap((control.style & kNoWordWrap) == 0);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(text, parent);
            edit->setFrame((control.style & kBorder) != 0);
            SetReadOnly(*edit, (control.style & kReadOnly) != 0);
            return edit;
        }
        case ControlKind::CheckBox:
            return new TableCheckBox(text, parent);
        case ControlKind::Icon: {
            auto* label = new QLabel(parent);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
    }
    return nullptr;
}

}  // namespace

QString TableText(const char* text) {
    return QCoreApplication::translate(kTableContext, text);
}

void SetReadOnly(QLineEdit& edit, bool readOnly) {
    edit.setReadOnly(readOnly);
    if (!readOnly) {
        edit.setPalette(QPalette());  // back to the inherited colours
        return;
    }
    QPalette palette = edit.palette();
    const QColor greyed = palette.color(QPalette::Disabled, QPalette::Text);
    palette.setColor(QPalette::Active, QPalette::Text, greyed);
    palette.setColor(QPalette::Inactive, QPalette::Text, greyed);
    edit.setPalette(palette);
}

namespace {

bool TakesFocus(ControlKind kind) {
    return kind != ControlKind::Static && kind != ControlKind::Icon;
}

}  // namespace

TableDialog::TableDialog(const DialogTemplate& table, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_units(1, 1) {
    setObjectName(QString::number(table.id));
    setWindowTitle(TableText(table.caption));
    m_layOutSoon.setSingleShot(true);
    m_layOutSoon.setInterval(0);
    connect(&m_layOutSoon, &QTimer::timeout, this, &TableDialog::LayOut);
    // The table's font ("MS Sans Serif" 8) is not installed here and stands for the desktop's
    // dialog font: the dialog keeps the font it inherits. A style sheet sets its font when it is
    // polished, so it is polished before its units are measured.
    ensurePolished();

    QWidget* previousTabStop = nullptr;
    for (const ControlTemplate& control : table.controls) {
        QWidget* widget = MakeControl(control, this);
        widget->setObjectName(QString::number(control.id));
        m_places.push_back(
            {widget, control.kind, QRect(control.x, control.y, control.width, control.height)});
        if (control.kind == ControlKind::Icon) {
            m_icons.push_back(widget);
        }
        widget->setEnabled((control.style & kDisabled) == 0);
        if (TakesFocus(control.kind)) {
            widget->setFocusPolicy((control.style & kTabStop) != 0 ? Qt::StrongFocus
                                                                   : Qt::ClickFocus);
        } else {
            widget->setFocusPolicy(Qt::NoFocus);
        }
        if ((control.style & kTabStop) != 0) {
            if (previousTabStop != nullptr) {
                setTabOrder(previousTabStop, widget);
            }
            previousTabStop = widget;
        }
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            if (control.id == kIdOk) {
                connect(button, &QPushButton::clicked, this, &TableDialog::OnOK);
            } else if (control.id == kIdCancel) {
                connect(button, &QPushButton::clicked, this, &TableDialog::reject);
            }
        }
        m_controls.emplace_back(control.id, widget);
    }
    m_size = QSize(table.width, table.height);
    LayOut();
    ShowIcons();
}

void TableDialog::LayOut() {
    m_units = DialogUnits(font());
    setFixedSize(m_units.ToPixelsX(m_size.width()), m_units.ToPixelsY(m_size.height()));
    for (Place& place : m_places) {
        const QRect& box = place.units;
        if (place.kind == ControlKind::Icon) {
            // An icon control takes the size of its icon, whatever the table gives.
            const int side = style()->pixelMetric(QStyle::PM_LargeIconSize);
            place.widget->setGeometry(m_units.ToPixelsX(box.x()), m_units.ToPixelsY(box.y()), side,
                                      side);
            continue;
        }
        place.widget->setGeometry(m_units.ToPixels(box.x(), box.y(), box.width(), box.height()));
        if (place.kind != ControlKind::Static) {
            continue;
        }
        // The box stays as the table gives it; a text that does not fit it at the label's font
        // gets a smaller font of its own. The label is polished first, so that a style sheet's
        // font is the one measured and does not replace the smaller one later.
        auto* label = static_cast<QLabel*>(place.widget);
        if (place.shrunk) {
            label->setFont(QFont());  // back to the font it inherits, to be measured again
            place.shrunk = false;
        }
        label->ensurePolished();
        const QFont fitted =
            FitFont(label->font(), label->text(), label->size(), label->wordWrap());
        if (fitted != label->font()) {
            label->setFont(fitted);
            place.shrunk = true;
        }
    }
}

void TableDialog::SetControlText(std::size_t index, const QString& text) {
    if (index >= m_controls.size()) {
        return;
    }
    QWidget* widget = m_controls[index].second;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    }
    LayOut();
}

QWidget* TableDialog::Control(int id) const {
    for (const auto& [controlId, widget] : m_controls) {
        if (controlId == id) {
            return widget;
        }
    }
    return nullptr;
}

bool TableDialog::ExchangeValues(bool /*read*/) {
    return true;
}

void TableDialog::OnOK() {
    if (ReadValues()) {
        accept();
    }
}

bool TableDialog::event(QEvent* event) {
    if (event->type() == QEvent::WindowIconChange) {
        ShowIcons();
    }
    // The desktop's font or style sheet changed: the dialog takes the new font's size once every
    // control has its new font, which a new style sheet gives them one by one.
    const QEvent::Type type = event->type();
    if ((type == QEvent::FontChange || type == QEvent::ApplicationFontChange ||
         type == QEvent::StyleChange) &&
        !m_places.empty() && !m_layOutSoon.isActive()) {
        m_layOutSoon.start();
    }
    return QDialog::event(event);
}

void TableDialog::ShowIcons() {
    const int side = style()->pixelMetric(QStyle::PM_LargeIconSize);
    for (QWidget* widget : m_icons) {
        static_cast<QLabel*>(widget)->setPixmap(windowIcon().pixmap(side, side));
    }
}

}  // namespace platform
