// Loaded into the installed program with LD_PRELOAD by test-package.sh. Once the main window is
// up, it writes to standard error what a person would see: every message box (pressed away so
// start-up goes on), the main window's title, the models of the first selector and the company
// name. With PROBE_FIRMA set it types that name into "Firma Bilgileri" and saves it with
// "Tamam / Kaydet". Then it closes the main window, which ends the program the normal way.
// In Teklifo Yönetim it reports the page it opened on and, once the page has read the catalogue,
// whether the empty catalogue's offer shows, then closes that window.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kPollMs = 50;
constexpr int kPatienceMs = 20000;

void report(const QString& line) {
    std::fprintf(stderr, "probe: %s\n", line.toUtf8().constData());
}

QWidget* visibleWindow(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
}

void pressAwayMessageBoxes() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box && box->isVisible()) {
            report(QStringLiteral("kutu: %1: %2").arg(box->windowTitle(), box->text()));
            box->done(0);
        }
    }
}

void saveCompanyName(QWidget* form, const QString& name) {
    auto* open = form->findChild<QAbstractButton*>(QStringLiteral("Button2"));
    if (!open) return report(QStringLiteral("Firma Bilgileri düğmesi yok"));
    // The dialog is modal: this runs inside its event loop, as the user's typing would.
    QTimer::singleShot(0, form, [name] {
        QWidget* dialog = visibleWindow(QStringLiteral("FrmPrintAyar"));
        if (!dialog) return report(QStringLiteral("firma penceresi açılmadı"));
        dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(name);
        dialog->findChild<QAbstractButton*>(QStringLiteral("SpeedButton1"))->click();
        report(QStringLiteral("firma kaydedildi: %1").arg(name));
    });
    open->click();
}

// The offer shows once the page has read the catalogue; a catalogue with models never shows it.
void reportManagement(QWidget* window, bool patienceLeft) {
    pressAwayMessageBoxes();
    QWidget* offer = window->findChild<QWidget*>(QStringLiteral("emptyOffer"));
    const bool offered = offer && offer->isVisible();
    if (!offered && patienceLeft) {
        QTimer::singleShot(kPollMs, [window] {
            static int waited = 0;
            reportManagement(window, (waited += kPollMs) < kPatienceMs);
        });
        return;
    }
    auto* pages = window->findChild<QListWidget*>(QStringLiteral("pages"));
    report(QStringLiteral("yönetim sayfası: %1")
               .arg(pages && pages->currentItem() ? pages->currentItem()->text() : QString()));
    report(QStringLiteral("yönetim: örnek katalog önerisi %1").arg(offered ? "görünüyor" : "yok"));
    window->close();
}

void poll() {
    static int waited = 0;
    pressAwayMessageBoxes();
    if (QWidget* management = visibleWindow(QStringLiteral("TeklifoYonetim")))
        return reportManagement(management, true);
    QWidget* form = visibleWindow(QStringLiteral("Form1"));
    if (!form) {
        if ((waited += kPollMs) > kPatienceMs) {
            report(QStringLiteral("ana pencere açılmadı"));
            std::_Exit(3);
        }
        QTimer::singleShot(kPollMs, poll);
        return;
    }
    report(QStringLiteral("ana pencere: %1").arg(form->windowTitle().trimmed()));
    if (auto* combo = form->findChild<QComboBox*>(QStringLiteral("ComboBox1")))
        report(QStringLiteral("ComboBox1: %1 model").arg(combo->count()));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"FrmPrintAyar")
            report(
                QStringLiteral("firma: %1").arg(w->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text()));
    const QString name = qEnvironmentVariable("PROBE_FIRMA");
    if (!name.isEmpty()) saveCompanyName(form, name);
    pressAwayMessageBoxes();
    QTimer::singleShot(0, form, [form] {
        if (!form->close()) {
            report(QStringLiteral("ana pencere kapanmadı"));
            std::_Exit(4);
        }
    });
}

void start() {
    // The launcher's teklifo-katalog inherits LD_PRELOAD too; only the windowed program is probed.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QMetaObject::invokeMethod(QCoreApplication::instance(), poll, Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(start)
