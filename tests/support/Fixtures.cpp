/*
 * Builds what the GUI tests stand on: catalogue databases written and read through the program's
 * own Connection, a temporary run folder made current, the program started and shut down around a
 * scope, and message boxes answered by a polling timer. TempWorkDir and RunningProgram are scope
 * guards whose destructors undo their constructors. MessageBoxWatcher acts only while an event
 * loop runs, because its QTimer fires from that loop.
 */
#include "support/Fixtures.h"

#include "app/Startup.h"
#include "catalogue/Categories.h"
#include "catalogue/Connection.h"
#include "toolkit/Application.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace testing_support {

using teklifo::Categories;
using teklifo::Connection;
using teklifo::Statement;
using teklifo::Transaction;

void makeCatalogue(const QString& path, const CatalogueRows& rows, const QString& password,
                   const QList<int>& missingTables, const QList<int>& tablesWithoutParca) {
    // Removing the old file first leaves only the tables made here. All tables and rows go in one
    // transaction, committed at the end.
    QFile::remove(path);
    const Connection db = Connection::openFile(path, password, true);
    Transaction transaction(db);
    for (const auto& c : Categories) {
        if (missingTables.contains(c.position)) continue;
        const QString table = QString::fromLatin1(c.table);
        const bool noParca = tablesWithoutParca.contains(c.position);
        const QString create = noParca ? QStringLiteral("CREATE TABLE %1 (FIYAT REAL)")
                                       : QStringLiteral("CREATE TABLE %1 (PARCA TEXT, FIYAT REAL)");
        db.exec(create.arg(table));
        auto it = rows.find(c.position);
        if (it == rows.end()) continue;
        // There is one prepared statement per table, reset before each row. Without PARCA the SQL
        // names only ?2, so only the price is bound: Row{"A", 5.0} stores just 5.0.
        Statement insert(
            db, noParca ? QStringLiteral("INSERT INTO %1 (FIYAT) VALUES (?2)").arg(table)
                        : QStringLiteral("INSERT INTO %1 (PARCA, FIYAT) VALUES (?1, ?2)").arg(table));
        for (const Row& r : it->second) {
            insert.reset();
            if (!noParca) insert.bind(1, r.parca);
            insert.bind(2, r.fiyat);
            insert.step();
        }
    }
    transaction.commit();
}

void execOnCatalogue(const QString& path, const QString& sql, const QString& password) {
    Connection::openFile(path, password, false).exec(sql);
}

QList<Row> readTable(const QString& path, const QString& table, const QString& password) {
    const Connection db = Connection::openFile(path, password, false);
    QList<Row> rows;
    // For tables filled by makeCatalogue, rowid order is the order the rows were inserted.
    Statement st(db, QStringLiteral("SELECT PARCA, FIYAT FROM %1 ORDER BY rowid").arg(table));
    while (st.step())
        rows.append({st.column(0), st.column(1)});
    return rows;
}

// The navigator pictures the program loads from Btn in the current directory, as a run folder
// set up by the README holds them.
static void copyNavigatorPictures(const QString& folder) {
    // The environment variable wins over the build's default source folder.
    QString source = qEnvironmentVariable("TEKLIFO_SOURCE_DIR");
    if (source.isEmpty()) source = QStringLiteral(TEKLIFO_SOURCE_DIR_DEFAULT);
    const QDir from(source + QStringLiteral("/assets/Btn"));
    const QDir to(folder + QStringLiteral("/Btn"));
    QDir().mkpath(to.path());
    for (const QString& name : from.entryList(QDir::Files))
        QFile::copy(from.filePath(name), to.filePath(name));
}

// m_previous is taken before the directory changes. The pictures are copied while the old
// directory is still current, so a relative source folder still resolves.
TempWorkDir::TempWorkDir() : m_previous(QDir::currentPath()) {
    copyNavigatorPictures(m_dir.path());
    QDir::setCurrent(m_dir.path());
}

// The old directory comes back before m_dir's destructor removes the folder, so the process never
// sits in a deleted directory.
TempWorkDir::~TempWorkDir() {
    QDir::setCurrent(m_previous);
}

RunningProgram::RunningProgram() {
    teklifo::startUp();
}

RunningProgram::~RunningProgram() {
    teklifo::shutDown();
}

MessageBoxWatcher::MessageBoxWatcher(QString answer) : m_answer(std::move(answer)) {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start();
}

MessageBoxWatcher::~MessageBoxWatcher() {
    m_timer.stop();
}

void MessageBoxWatcher::poll() {
    // Only a QMessageBox that is the active modal widget is handled; other modal dialogs are left
    // alone.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    SeenBox seen;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    // The choice is the button whose text equals m_answer, else the default button, else the first
    // button. With the answer "No" on a box with Yes (default) and No, No is clicked.
    QAbstractButton* chosen = box->defaultButton();
    for (QAbstractButton* b : box->buttons()) {
        seen.buttons << b->text();
        if (!m_answer.isEmpty() && b->text() == m_answer) chosen = b;
    }
    if (box->defaultButton()) seen.defaultButton = box->defaultButton()->text();
    // A box with no buttons is still recorded, with an empty answer and no click.
    if (!chosen && !box->buttons().isEmpty()) chosen = box->buttons().first();
    seen.answered = chosen ? chosen->text() : QString();
    m_seen.append(seen);
    if (chosen) chosen->click();
}

void pickEntryWithMouse(QComboBox* combo, int row) {
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    // Near the entry's left end: the middle of a very long text lies outside the list.
    const QRect entry = view->visualRect(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(entry.left() + 4, entry.center().y()));
    runIdle();
}

void runIdle() {
    // Does nothing when no teklifo::Application exists.
    if (auto* app = teklifo::Application::instance()) app->runIdle();
}

void spin(int milliseconds) {
    // This nested loop quits after the given time, so timers and queued events run in the
    // meantime.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace testing_support
