// Teklifo Yönetim's Katalog page offscreen, on real catalogues (a file, or a server with
// TEKLIFO_TEST_ENGINE=sunucu) and a real PostgreSQL server of the test's own: the empty
// catalogue's offers, trying a server, moving the shop's catalogue there with Katalog.ssd, a move
// stopped half way, and the command line that opens a page first.
#include "catalogue/Archive.h"
#include "catalogue/Backup.h"
#include "catalogue/Categories.h"
#include "support/Fixtures.h"
#include "support/LoopbackProxy.h"
#include "support/PgServer.h"
#include "tools/katalog/Katalog.h"
#include "yonetim/CataloguePage.h"
#include "yonetim/CommandLine.h"
#include "yonetim/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace teklifo;
using namespace teklifo::yonetim;
using namespace testing_support;

namespace {

// Answers the message boxes in turn with the buttons given (the default button once they run
// out), keeping what each said.
class AnswersInTurn {
public:
    // Polls every 10 ms rather than answering once: a message box's exec() runs its own event
    // loop, and this timer fires inside that loop, so each box that opens while the object lives
    // is answered in turn.
    explicit AnswersInTurn(QStringList answers) : m_answers(std::move(answers)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start(10);
    }
    QStringList texts;
    QStringList titles;

private:
    void answer() {
        // Ticks between boxes find no visible QMessageBox as the active modal widget and return at
        // once, so no answer is used up on them.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        // Title and text are recorded before the click, so a test can check which boxes appeared,
        // and in what order, even when a box only took its default button.
        titles << box->windowTitle();
        texts << box->text();
        QAbstractButton* chosen = box->defaultButton();
        // An answer is used up by each box that is seen; once the list is empty the wanted text is
        // empty, and the default button is kept.
        const QString wanted = m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        for (QAbstractButton* button : box->buttons())
            if (!wanted.isEmpty() && button->text() == wanted) chosen = button;
        chosen->click();
    }
    QStringList m_answers;
    QTimer m_timer;
};

// Waits until the page has no work left (a change is followed by a reading of the counts).
void settle(Page* page) {
    // Loops rather than waiting once, because one piece of work can start another (a change, then
    // a reading of the counts). If the page is already idle, it returns straight away.
    while (page->busy()) {
        QSignalSpy finished(page, &Page::workFinished);
        // An ASSERT inside a void helper only ends the helper; the test goes on after it.
        ASSERT_TRUE(finished.wait(120000)) << "the page's work did not end";
    }
}

// Sums the demo count of each category in Categories. This is the model total the page should
// report once it has filled an empty catalogue.
qint64 demoTotal() {
    qint64 total = 0;
    for (const PartCategory& c : Categories)
        total += katalog::defaultDemoCount(c.position);
    return total;
}

class KatalogPage : public ::testing::Test {
protected:
    // Builds the window from the parsed command line, so the catalogue page opens first. It then
    // settles, so that the page's first reading of the catalogue is done before anything is
    // checked.
    void showWindow() {
        // As "teklifo-yonetim --sayfa katalog" opens it.
        window = std::make_unique<MainWindow>(nullptr, readCommandLine({"--sayfa", "katalog"}).page);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        page = window->currentPage();
        EXPECT_EQ(page->objectName(), "cataloguePage");
        settle(page);
    }
    template <typename T> T* find(const char* name) const {
        T* widget = page->findChild<T*>(QLatin1String(name));
        // EXPECT rather than ASSERT: a missing widget is reported by its name, and null is
        // returned.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString total() const { return find<QLabel>("total")->text(); }
    // isVisible is only true while the window is shown, so showWindow must come first.
    bool offered() const { return find<QWidget>("emptyOffer")->isVisible(); }
    void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }

    TempWorkDir work;
    std::unique_ptr<MainWindow> window;
    Page* page = nullptr;
};

TEST_F(KatalogPage, AnEmptyCatalogueOffersDemoModelsFirstAndTheyFillIt) {
    struct Case {
        const char* name;
        bool file; // Data.mdb is there with its nineteen empty tables; otherwise there is none
    };
    // Both cases run in one test. Each iteration deletes the files it depends on and resets the
    // window at its end, because the fixture's work directory is shared.
    for (const Case& c : {Case{"empty tables", true}, Case{"no Data.mdb", false}}) {
        SCOPED_TRACE(c.name);
        if (!c.file && onServer()) continue; // a server's catalogue has no file to be missing
        QFile::remove(work.file("Data.mdb"));
        QFile::remove(work.file("Katalog.ssd"));
        if (c.file) makeCatalogue(work.file("Data.mdb"), {});
        // Only the first question gets an answer. The second question falls back to the default
        // button, and the test expects that to fill the catalogue.
        AnswersInTurn boxes({QStringLiteral("Hayır")});
        showWindow();
        ASSERT_TRUE(offered());
        EXPECT_EQ(find<QPushButton>("demoCatalogue")->text().remove(u'&'), "Örnek katalog");
        EXPECT_EQ(find<QPushButton>("loadPriceList")->text().remove(u'&'), "Fiyat listesi yükle");
        EXPECT_TRUE(boxes.texts.isEmpty()) << "no catalogue yet is no error";
        if (c.file)
            EXPECT_EQ(page->status(), "Katalog boş: henüz model yok.");
        else
            EXPECT_TRUE(page->status().startsWith("Henüz katalog yok: ")) << page->status().toStdString();

        // "Fiyat listesi yükle" asks the window for the price list page.
        QSignalSpy priceList(static_cast<CataloguePage*>(page), &CataloguePage::priceListRequested);
        // Only the signal is checked; which page the window then shows is not.
        click("loadPriceList");
        EXPECT_EQ(priceList.size(), 1);

        // "Hayır" to the question changes nothing; "Evet" fills every category.
        click("demoCatalogue");
        settle(page);
        // After the refusal there is exactly one confirmation box, and no error box follows it.
        ASSERT_EQ(boxes.titles, QStringList({"Doğrula"}));
        EXPECT_TRUE(boxes.texts[0].contains("örnek model eklensin mi?")) << boxes.texts[0].toStdString();
        if (!onServer()) {
            // Refusing creates no file: Data.mdb exists afterwards only if it existed before.
            EXPECT_EQ(QFileInfo::exists(work.file("Data.mdb")), c.file);
        }
        click("demoCatalogue");
        settle(page);
        ASSERT_EQ(boxes.titles, QStringList({"Doğrula", "Doğrula"})) << "no error box";
        EXPECT_FALSE(offered());
        EXPECT_EQ(total(), QStringLiteral("Toplam %1 model").arg(demoTotal()));
        EXPECT_EQ(page->status(), QStringLiteral("Kataloğa %1 örnek model eklendi.").arg(demoTotal()));
        // Category position 1's demo count is expected in the islemci table.
        EXPECT_EQ(readTable(work.file("Data.mdb"), "islemci").size(), katalog::defaultDemoCount(1));
        window.reset();
    }
}

TEST_F(KatalogPage, DemoModelsAreRefusedOnceTheCatalogueHoldsAModel) {
    makeCatalogue(work.file("Data.mdb"), {});
    showWindow();
    ASSERT_TRUE(offered());
    // Another program adds a model while the offer is on the screen.
    execOnCatalogue(work.file("Data.mdb"), "INSERT INTO anakart (PARCA, FIYAT) VALUES ('Asus Prime', 80)");
    AnswersInTurn boxes({QStringLiteral("Evet")});
    click("demoCatalogue");
    settle(page);
    ASSERT_EQ(boxes.titles, QStringList({"Doğrula", "Hata"}));
    EXPECT_TRUE(boxes.texts[1].contains("Katalog artık boş değil ('anakart' tablosunda model var)"))
        << boxes.texts[1].toStdString();
    // The refusal adds nothing: islemci stays empty and anakart keeps only the inserted row.
    EXPECT_TRUE(readTable(work.file("Data.mdb"), "islemci").isEmpty());
    EXPECT_EQ(readTable(work.file("Data.mdb"), "anakart").size(), 1);
}

// The moving part: only a catalogue in a file moves, onto the test's own server.
class MoveToServer : public KatalogPage {
protected:
    // On a server engine there is nothing to move. The body only checks that the move controls are
    // hidden, and GTEST_SKIP in SetUp then skips the test itself.
    void SetUp() override {
        if (onServer()) {
            makeCatalogue(work.file("Data.mdb"), {{1, {{"Intel Core i5", 100}}}});
            showWindow();
            EXPECT_FALSE(find<QWidget>("moveToServer")->isVisible()) << "a server's catalogue stays there";
            GTEST_SKIP() << "moving starts from a catalogue in a file";
        }
        if (!PgServer::available()) GTEST_SKIP() << "PostgreSQL is not installed";
        // Three models in two categories; the second has an empty price, so the move can be
        // checked to keep a NULL.
        makeCatalogue(work.file("Data.mdb"),
                      {{1, {{"Intel Core i5", 100}, {"AMD Ryzen 5", {}}}}, {19, {{"Corsair 550 W", 45.5}}}});
        // The static counter gives each test in the process a database of its own (tasima1,
        // tasima2, …), so no test sees another's data.
        static int databases = 0;
        database = QStringLiteral("tasima%1").arg(++databases);
        testServer().createDatabase(database);
        conninfo = testServer().conninfo(database);
        showWindow();
        ASSERT_TRUE(find<QWidget>("moveToServer")->isVisible());
        EXPECT_FALSE(offered());
    }
    // The field is cleared first, and the text is typed as key events, so the page sees a user's
    // edit.
    void enter(const QString& text) {
        auto* field = find<QLineEdit>("serverString");
        field->clear();
        QTest::keyClicks(field, text);
    }
    qint64 serverModels() { return katalog::inspectServer(conninfo).models; }

    QString database;
    QString conninfo;
};

TEST_F(MoveToServer, TryingTheConnectionSaysWhatTheServerHolds) {
    struct Case {
        const char* name;
        QString text;
        QString title;
        QString said; // the start of what the status line and the box say
    };
    // Points at the test server's socket directory on a port where it does not listen, so
    // connecting fails.
    const QString wrongPort =
        QStringLiteral("host=%1 port=1 dbname=%2 user=teklifo").arg(testServer().socketDir(), database);
    // The third string carries the password "gizli"; each case then checks that it never shows up
    // in the message.
    const QList<Case> cases = {
        {"no catalogue yet", conninfo, "Bilgi",
         "Bağlantı kuruldu. Sunucuda henüz katalog yok; katalog taşınmaya hazır."},
        {"wrong port", wrongPort, "Hata", "Katalog sunucusuna bağlanılamadı: "},
        {"a string libpq can't read", "host=dukkan password=gizli dbname", "Hata",
         "Katalog sunucusunun bağlantı dizesi okunamadı"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnswersInTurn boxes({});
        enter(c.text);
        // Enter in the field tries it, as the button does.
        QTest::keyClick(find<QLineEdit>("serverString"), Qt::Key_Return);
        settle(page);
        ASSERT_EQ(boxes.titles, QStringList({c.title}));
        EXPECT_TRUE(boxes.texts[0].startsWith(c.said)) << boxes.texts[0].toStdString();
        EXPECT_FALSE(boxes.texts[0].contains("gizli")) << "the password stays out of sight";
        // The status line repeats the box's text word for word.
        EXPECT_EQ(page->status(), boxes.texts[0]);
    }

    // A server that already holds a catalogue says how many models.
    {
        // Fills the server through the library directly, two models per category, hence the 2 *
        // CategoryCount expected below. Switching back with useServer({}) keeps later library
        // calls on the file.
        katalog::useServer(conninfo);
        katalog::createDemoCatalogue(QString(), false, 2);
        katalog::useServer({});
    }
    AnswersInTurn boxes({});
    enter(conninfo);
    click("testConnection");
    settle(page);
    ASSERT_EQ(boxes.titles, QStringList({"Bilgi"}));
    EXPECT_EQ(boxes.texts[0], QStringLiteral("Bağlantı kuruldu. Sunucuda zaten bir katalog var (%1 model); "
                                             "taşırsanız onun yerine bu bilgisayarın kataloğu yazılır.")
                                  .arg(2 * teklifo::CategoryCount));
    EXPECT_FALSE(QFileInfo::exists(work.file("Katalog.ssd"))) << "trying writes nothing";
}

TEST_F(MoveToServer, MovingCopiesEveryModelAndTheProgramThenFindsTheServer) {
    {
        // The block closes the second connection before the move starts. The one archived
        // quotation later shows up as the single row in the server's teklifler.
        const Connection db = secondConnection(work.file("Data.mdb"));
        Quotation quotation;
        quotation.total = "100 $";
        Archive(db).keep(quotation, QDateTime(QDate(2026, 3, 14), QTime(10, 0)), "KASA-1");
    }
    AnswersInTurn boxes({QStringLiteral("Evet")});
    enter(conninfo);
    click("move");
    settle(page);
    // "Evet" answers the confirmation; the "Bilgi" box then reports the result.
    ASSERT_EQ(boxes.titles, QStringList({"Doğrula", "Bilgi"}));
    EXPECT_TRUE(boxes.texts[0].contains("Katalog.ssd dosyası yazılacak")) << boxes.texts[0].toStdString();
    EXPECT_TRUE(boxes.texts[1].startsWith("Katalog sunucuya taşındı: 3 model kopyalandı."))
        << boxes.texts[1].toStdString();

    // Katalog.ssd names the server, readable by its owner alone; the program's own reading finds
    // it and reads the models there, the NULL price too.
    const QString ssd = work.file("Katalog.ssd");
    ASSERT_TRUE(QFileInfo::exists(ssd));
    // Neither the group nor other read bits may be set on the written file.
    EXPECT_EQ(QFileInfo(ssd).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // Connection::catalogueServer(), CatalogueSource::program() and a freshly opened Connection
    // must all lead to the server named in Katalog.ssd.
    EXPECT_EQ(Connection::catalogueServer(), conninfo);
    EXPECT_EQ(CatalogueSource::program().server, conninfo);
    Connection program;
    program.open();
    EXPECT_TRUE(program.engine().isServer());
    QStringList models;
    Statement select(program, "SELECT parca, fiyat FROM islemci ORDER BY id");
    while (select.step())
        models << select.column(0).toString() + "=" +
                      (select.column(1).isNull() ? "NULL" : select.column(1).toString());
    // Ordered by id, the rows keep the file's order. A NULL price is spelled out so that it
    // differs from an empty one.
    EXPECT_EQ(models, QStringList({"Intel Core i5=100", "AMD Ryzen 5=NULL"}));
    EXPECT_EQ(testServer().psql("SELECT parca FROM guc", database).trimmed(), "Corsair 550 W");
    EXPECT_EQ(testServer().psql("SELECT count(*) FROM teklifler", database).trimmed(), "1");

    // The page shows the server now; the file stays as it was.
    EXPECT_TRUE(find<QLabel>("location")->text().startsWith("Sunucu (Katalog.ssd): "));
    EXPECT_FALSE(find<QWidget>("moveToServer")->isVisible());
    EXPECT_EQ(total(), "Toplam 3 model");
    EXPECT_TRUE(page->status().startsWith("Katalog sunucuya taşındı: ")) << page->status().toStdString();
    EXPECT_TRUE(boxes.texts[1].startsWith(page->status()));
    // The file still holds its own two islemci rows after the copy.
    EXPECT_EQ(readTable(work.file("Data.mdb"), "islemci").size(), 2);
}

TEST_F(MoveToServer, AServerHoldingACatalogueIsReplacedOnlyOnTheUsersWord) {
    // Preloads one model per category, so the server holds CategoryCount models before any move.
    katalog::useServer(conninfo);
    katalog::createDemoCatalogue(QString(), false, 1);
    katalog::useServer({});
    enter(conninfo);
    {
        // "Evet" passes the first question; "Hayır" refuses the second, which warns that the
        // server already holds a catalogue. Nothing is then written anywhere.
        AnswersInTurn boxes({QStringLiteral("Evet"), QStringLiteral("Hayır")});
        click("move");
        settle(page);
        ASSERT_EQ(boxes.titles, QStringList({"Doğrula", "Doğrula"}));
        EXPECT_TRUE(boxes.texts[1].startsWith(
            QStringLiteral("Sunucuda zaten bir katalog var (%1 model)").arg(teklifo::CategoryCount)))
            << boxes.texts[1].toStdString();
        EXPECT_EQ(page->status(), "Katalog taşınmadı; sunucudaki katalog olduğu gibi kaldı.");
        EXPECT_FALSE(QFileInfo::exists(work.file("Katalog.ssd")));
        EXPECT_EQ(serverModels(), teklifo::CategoryCount);
    }
    // With both questions answered "Evet", the server ends up with the file's 3 models, and
    // Katalog.ssd names it.
    AnswersInTurn boxes({QStringLiteral("Evet"), QStringLiteral("Evet")});
    click("move");
    settle(page);
    ASSERT_EQ(boxes.titles, QStringList({"Doğrula", "Doğrula", "Bilgi"}));
    EXPECT_EQ(serverModels(), 3);
    EXPECT_EQ(Connection::catalogueServer(work.file("Katalog.ssd")), conninfo);
    // The server's catalogue was backed up before it was replaced.
    const QStringList backups = QDir(work.file("Yedekler")).entryList({"otomatik-*"}, QDir::Files);
    EXPECT_EQ(backups.size(), 1) << backups.join(", ").toStdString();
}

TEST_F(MoveToServer, AMoveStoppedWithIptalLeavesTheServerAndKatalogSsdAsTheyWere) {
    // The server is reached through a proxy that holds everything back until "İptal" is pressed,
    // so the work is surely under way when it is told to stop.
    LoopbackProxy proxy(testServer().socketDir() + QStringLiteral("/.s.PGSQL.") +
                        QString::number(testServer().port()));
    // The stalled proxy keeps the connection hanging; connect_timeout=120 keeps libpq from giving
    // up on its own before the stop is pressed.
    proxy.stall();
    AnswersInTurn boxes({QStringLiteral("Evet")});
    enter(proxy.conninfo(database) + " connect_timeout=120");
    click("move");
    auto* cancel = find<QPushButton>("cancel");
    // The confirmation box was answered inside click's nested loop, so the work has started by the
    // time control returns here.
    ASSERT_TRUE(page->busy());
    ASSERT_TRUE(cancel->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    // Resuming lets the stalled work go on far enough to notice the stop and end, so settle can
    // return.
    proxy.resume();
    settle(page);
    EXPECT_EQ(boxes.titles, QStringList({"Doğrula"})) << "a stopped move is no error";
    EXPECT_EQ(page->status(), "İşlem iptal edildi; hiçbir şey değiştirilmedi.");
    EXPECT_FALSE(QFileInfo::exists(work.file("Katalog.ssd")));
    // No table was made on the server.
    EXPECT_EQ(katalog::inspectServer(conninfo).tables, 0);
    EXPECT_TRUE(find<QWidget>("moveToServer")->isVisible());
}

TEST_F(MoveToServer, ACopyStoppedHalfWayKeepsNothingOnTheServer) {
    // Stopped among the writes, inside the server's transaction: the tables made and the models
    // written go with it.
    qint64 told = 0, steps = 0;
    // Returning false stops the copy. With done < 5, the calls for 1 to 4 go on and the call for 5
    // stops, which throws Cancelled. So told ends at 5, one step short of the 6 in total.
    const Progress progress = [&](qint64 done, qint64 total) {
        told = done;
        steps = total;
        return done < 5;
    };
    katalog::useServer(conninfo);
    EXPECT_THROW(
        katalog::copyCatalogue(work.file("Data.mdb"), katalog::CopyDirection::ToServer, false, progress),
        Cancelled);
    katalog::useServer({});
    EXPECT_EQ(steps, 6) << "each of the three models read, then written";
    EXPECT_EQ(told, 5);
    EXPECT_EQ(katalog::inspectServer(conninfo).tables, 0);
    // to_regclass giving NULL ('t') shows that teklifler was also rolled back with the rest of the
    // transaction.
    EXPECT_EQ(testServer().psql("SELECT to_regclass('teklifler') IS NULL", database).trimmed(), "t");
}

TEST(KatalogCommandLine, SayfaOpensAPageAndRefusesWhatItDoesNotKnow) {
    struct Case {
        QStringList arguments;
        MainWindow::PageIndex page;
        QString error;
    };
    const QString known = QStringLiteral("teklifler, fiyat, kur, yedekler ya da katalog");
    // The page is only compared when no error is expected. The cases cover the --sayfa=NAME form,
    // an upper-case name, a missing name, a repeated option and a bare word.
    const QList<Case> cases = {
        {{}, MainWindow::Quotations, {}},
        {{"--sayfa", "katalog"}, MainWindow::CatalogueInfo, {}},
        {{"--sayfa=yedekler"}, MainWindow::Backups, {}},
        {{"--sayfa", "KATALOG"}, MainWindow::CatalogueInfo, {}},
        {{"--sayfa", "fiyat"}, MainWindow::PriceList, {}},
        {{"--sayfa", "kur"}, MainWindow::Rate, {}},
        {{"--sayfa", "fiyatlar"}, MainWindow::Quotations, "bilinmeyen sayfa: fiyatlar (" + known + ")"},
        {{"--sayfa"}, MainWindow::Quotations, "--sayfa bir sayfa adı ister (" + known + ")"},
        {{"--sayfa", "katalog", "--sayfa", "yedekler"}, MainWindow::Quotations, "--sayfa bir kez verilir"},
        {{"katalog"}, MainWindow::Quotations, "bilinmeyen seçenek: katalog (yalnız --sayfa SAYFA)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLine line = readCommandLine(c.arguments);
        EXPECT_EQ(line.error, c.error);
        if (c.error.isEmpty()) {
            EXPECT_EQ(line.page, c.page);
        }
    }

    // The program itself says it on standard error and opens no window.
    QProcess program;
    // Runs the built program with an unknown page. Exit code 2 and the program's name before the
    // message are expected on standard error.
    program.start(QStringLiteral(YONETIM_PROGRAM), {"--sayfa", "fiyatlar"});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 2);
    const QStringList said = QString::fromUtf8(program.readAllStandardError()).split(u'\n');
    EXPECT_TRUE(said.contains("teklifo-yonetim: bilinmeyen sayfa: fiyatlar (" + known + ")"))
        << said.join('\n').toStdString();
}

} // namespace
