// Teklifo Yönetim: what a dealer needs around the quotation (kept quotations, backups, the
// catalogue), on the catalogue of the current folder as Teklifo finds it.
#include "toolkit/Application.h"
#include "yonetim/MainWindow.h"

#include <QLocale>

int main(int argc, char** argv) {
    teklifo::Application app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Teklifo Yönetim"));
    // Its settings (window size, folders, a distributor's columns) in ~/.config/Teklifo/.
    QCoreApplication::setOrganizationName(QStringLiteral("Teklifo"));
    QCoreApplication::setApplicationName(QStringLiteral("teklifo-yonetim"));
    QGuiApplication::setDesktopFileName(QStringLiteral("teklifo-yonetim"));
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    teklifo::yonetim::MainWindow window;
    window.show();
    return app.exec();
}
