// Valdry's entry point. The command line is not looked at.
#include <QApplication>

#include "modifier/ValdryApp.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CValdryApp app;
    return app.Run();
}
