// teklifo-screens: renders every window of the program, a filled quotation and its printed page
// into PNG files, so the look can be compared with the layouts without a display; the user's
// guide takes its pictures from here. Usage: teklifo-screens OUTPUT_DIR [BTN_DIR]
#include "app/Startup.h"
#include "app/Unit1.h"
#include "dialogs/cevir.h"
#include "report/print.h"
#include "toolkit/Application.h"
#include "tools/katalog/Katalog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

using namespace teklifo;

static void save(QWidget* window, const QString& folder, const QString& name) {
    window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// A quotation as a dealer makes one: a model in most rows, the total converted into TL.
static void fillQuotation(TForm1* form) {
    for (int position : {1, 2, 3, 4, 6, 7, 8, 9, 10, 13, 19}) {
        QComboBox* combo = form->ComboBox(position);
        combo->setCurrentIndex(combo->count() / 2);
        form->ComboBoxClick(position);
        form->ComboBox1Change();
    }
    FrmCevir()->Button1Click();
}

// The printed page as the printer gets it, at 96 dots per inch on white paper.
static void savePage(const QString& folder) {
    constexpr int dotsPerMetre = 3780;
    QImage page(794, 1123, QImage::Format_RGB32);
    page.setDotsPerMeterX(dotsPerMetre);
    page.setDotsPerMeterY(dotsPerMetre);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    FrmPrint()->QuickRep1()->paint(painter);
    painter.end();
    page.save(QDir(folder).filePath(QStringLiteral("Teklif-sayfasi.png")));
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto app = createApplication(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app->arguments();
    if (args.size() < 2) {
        err << "Kullanım: teklifo-screens ÇIKTI_KLASÖRÜ [BTN_KLASÖRÜ]\n";
        return 2;
    }
    const QString output = QDir(args[1]).absolutePath();
    QDir().mkpath(output);

    QTemporaryDir work;
    katalog::createDemoCatalogue(work.filePath(QStringLiteral("Data.mdb")), true);
    if (args.size() > 2) {
        QDir().mkpath(work.filePath(QStringLiteral("Btn")));
        const QDir pictures(args[2]);
        for (const QString& file : pictures.entryList(QDir::Files))
            QFile::copy(pictures.filePath(file), work.filePath(QStringLiteral("Btn/") + file));
    }
    QDir::setCurrent(work.path());

    // Nobody is there to answer a message box: say what it said and close it.
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [&err] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            err << box->windowTitle() << ": " << box->text() << "\n";
            err.flush();
            box->done(0);
        }
    });
    boxes.start(50);

    startUp();
    app->processEvents();
    TForm1* form = Form1();
    save(form, output, QStringLiteral("Form1"));
    fillQuotation(form);
    app->processEvents();
    // The idle pass enables the rows' cancel buttons, which decide what the page prints.
    Application::instance()->runIdle();
    save(form, output, QStringLiteral("Form1-teklif"));
    FrmPrint()->setQuotation(form->quotation());
    savePage(output);
    form->Button1Click();
    app->processEvents();
    save(form, output, QStringLiteral("Form1-editor"));

    for (QDialog* dialog : form->findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
        dialog->show();
        app->processEvents();
        save(dialog, output, dialog->objectName());
        dialog->hide();
    }
    shutDown();
    err << "Pencereler kaydedildi: " << output << "\n";
    return 0;
}
