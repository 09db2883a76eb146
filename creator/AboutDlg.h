// Corvane's About box, dialog 100.
#pragma once

#include "platform/DialogTable.h"

class CAboutDlg : public platform::TableDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
