// Corvane's entry point. The first argument, if any, names the document's file.
#include <QApplication>

#include "creator/CorvaneApp.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CCorvaneApp app;
    return app.Run(QCoreApplication::arguments().mid(1));
}
