// Teklifo Yönetim: what a dealer needs around the quotation (kept quotations, backups, the
// catalogue), on the catalogue of the current folder as Teklifo finds it. "--sayfa SAYFA" opens a
// page first.
#include "toolkit/Application.h"
#include "yonetim/CommandLine.h"
#include "yonetim/MainWindow.h"

#include <QLocale>
#include <QTextStream>

int main(int argc, char** argv) {
    teklifo::Application app(argc, argv);
    const teklifo::yonetim::CommandLine line =
        teklifo::yonetim::readCommandLine(QCoreApplication::arguments().mid(1));
    if (!line.error.isEmpty()) {
        QTextStream(stderr) << "teklifo-yonetim: " << line.error << '\n';
        return 2;
    }
    QApplication::setApplicationDisplayName(QStringLiteral("Teklifo Yönetim"));
    QGuiApplication::setDesktopFileName(QStringLiteral("teklifo-yonetim"));
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    teklifo::yonetim::installQtTranslations();
    teklifo::yonetim::MainWindow window(nullptr, line.page);
    window.show();
    return app.exec();
}
