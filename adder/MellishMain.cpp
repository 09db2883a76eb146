// Mellish's entry point. The command line is not looked at.
#include <QApplication>

#include "adder/MellishApp.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CMellishApp app;
    return app.Run();
}
