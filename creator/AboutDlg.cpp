// The About box: version line, credit and OK.
#include "creator/AboutDlg.h"

#include "creator/Resources.h"

CAboutDlg::CAboutDlg(QWidget* parent) : TableDialog(corvane::kDialog100, parent) {
    setWindowIcon(corvane::CorvaneIcon());
}
