/*
 * Creates, hands out and destroys the program's windows. startUp takes the day's backup, builds
 * the main window and each dialog as its child, passes the dialogs to it, centres it and shows it.
 * The pointers live in one file-local struct that the accessor functions read; they are null
 * before startUp and after shutDown. shutDown deletes the children before their parent, so startUp
 * may run again.
 */
#include "app/Startup.h"

#include "app/Unit1.h"
#include "catalogue/Backup.h"
#include "datacontrols/UnitVeriSil.h"
#include "dialogs/PrintAyar.h"
#include "dialogs/cevir.h"
#include "dialogs/hakkinda.h"
#include "report/print.h"
#include "text/Errors.h"
#include "toolkit/Application.h"

#include <QScreen>

namespace teklifo {

namespace {
struct Windows {
    TForm1* form1 = nullptr;
    TFrmCevir* cevir = nullptr;
    TFrmHakkinda* hakkinda = nullptr;
    TFrmPrint* print = nullptr;
    TFrmPrintAyar* printAyar = nullptr;
    TFrmVeriSil* veriSil = nullptr;
};
Windows windows;
} // namespace

std::unique_ptr<QApplication> createApplication(int& argc, char** argv) {
    return std::make_unique<Application>(argc, argv);
}

namespace {

// The day's first start backs the catalogue up. The program starts all the same when it can't:
// the catalogue's own errors are shown when it opens.
void takeTheDaysBackup() {
    try {
        takeDailyBackup(CatalogueSource::program());
    } catch (const Error& e) {
        qWarning("Teklifo: günlük yedek alınamadı: %s", qUtf8Printable(e.message()));
    }
}

} // namespace

void startUp() {
    // On the first call every pointer is null, so deleting them does nothing.
    shutDown();
    takeTheDaysBackup();
    auto* form1 = new TForm1();
    windows.form1 = form1;
    windows.cevir = new TFrmCevir(form1->Edit11, form1->EditCevir, form1);
    windows.hakkinda = new TFrmHakkinda(form1);
    windows.print = new TFrmPrint(form1);
    windows.printAyar = new TFrmPrintAyar(form1);
    windows.veriSil = new TFrmVeriSil(form1->catalogue(), form1);
    form1->setDialogs(windows.cevir, windows.hakkinda, windows.print, windows.printAyar, windows.veriSil);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Example: an available area of 1920×1040 at the origin has centre (959,519); the fixed
        // 726×485 window moves to (596,277).
        form1->move(area.center() - QPoint(form1->width() / 2, form1->height() / 2));
    }
    form1->show();
}

void shutDown() {
    // The idle handler that FormShow installs calls into the main window, so it must go before
    // that window does.
    if (auto* app = Application::instance()) app->setIdleHandler({});
    delete windows.veriSil;
    delete windows.printAyar;
    delete windows.print;
    delete windows.hakkinda;
    delete windows.cevir;
    delete windows.form1;
    windows = Windows{};
}

TForm1* Form1() {
    return windows.form1;
}
TFrmCevir* FrmCevir() {
    return windows.cevir;
}
TFrmHakkinda* FrmHakkinda() {
    return windows.hakkinda;
}
TFrmPrint* FrmPrint() {
    return windows.print;
}
TFrmPrintAyar* FrmPrintAyar() {
    return windows.printAyar;
}
TFrmVeriSil* FrmVeriSil() {
    return windows.veriSil;
}

} // namespace teklifo
