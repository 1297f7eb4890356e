// The catalogue on a PostgreSQL server, chosen by Katalog.ssd: what only a server brings. A
// server's texts and numbers, rows other tools insert, Katalog.ssd contents that name no usable
// server, and a server that goes away in the middle of a post and of a bulk deletion.
#include "app/Startup.h"
#include "app/Unit1.h"
#include "catalogue/Categories.h"
#include "catalogue/Query.h"
#include "datacontrols/DBEdit.h"
#include "datacontrols/UnitVeriSil.h"
#include "support/Fixtures.h"
#include "support/PgServer.h"
#include "toolkit/Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace teklifo;
using namespace testing_support;

namespace {

// Every catalogue of this program is on the server.
const bool serverEngine = qputenv("TEKLIFO_TEST_ENGINE", "sunucu");

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(serverEngine); }

    void writeKatalog(const QByteArray& contents) {
        QFile file(dir.file("Katalog.ssd"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }
    // The database made for this test's catalogue.
    QString database() const { return serverDatabase(dir.file("Data.mdb")); }

    TempWorkDir dir;
};

// The program opens the server's catalogue as it opens the file: Turkish order, prices in the
// number texts of the file, NULL as nothing; a row another tool inserts with only the model and
// the price gets its id by itself and is seen after "Pc Hazırla".
TEST_F(ServerTest, TheProgramWorksOnTheServerThatKatalogSsdNames) {
    makeCatalogue(dir.file("Data.mdb"),
                  {{1, {{"Intel", 0.5}, {"AMD Athlon", 1134.5}, {"Çelik", QVariant()}}}});
    ASSERT_FALSE(QFile::exists(dir.file("Data.mdb"))) << "no file is needed";
    MessageBoxWatcher boxes;
    RunningProgram program;
    TForm1* form = Form1();
    EXPECT_TRUE(boxes.seen().isEmpty());
    QComboBox* combo = form->ComboBox(1);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), "AMD Athlon");
    EXPECT_EQ(combo->itemText(1), "Çelik");
    EXPECT_EQ(combo->itemText(2), "Intel");
    Query* query = form->Tablo(1);
    const std::pair<const char*, const char*> prices[] = {
        {"AMD Athlon", "1134,5"}, {"Intel", "0,5"}, {"Çelik", ""}};
    for (const auto& [model, price] : prices) {
        ASSERT_TRUE(query->locate(QStringLiteral("PARCA"), QString::fromUtf8(model)));
        EXPECT_EQ(query->fieldText(QStringLiteral("FIYAT")), QString::fromUtf8(price)) << model;
    }

    const QString db = database();
    testServer().psql(QStringLiteral("INSERT INTO islemci (parca, fiyat) VALUES ('Sempron', 45)"), db);
    EXPECT_EQ(testServer()
                  .psql(QStringLiteral("SELECT string_agg(parca, ',' ORDER BY id) FROM islemci"), db)
                  .trimmed(),
              "Intel,AMD Athlon,Çelik,Sempron")
        << "ids in the order the rows came";
    form->Button1->click();
    form->BitBtn1->click();
    EXPECT_EQ(combo->count(), 4);
    EXPECT_NE(combo->findText("Sempron"), -1);
    EXPECT_TRUE(boxes.seen().isEmpty());
}

// A Katalog.ssd that names no usable server, or a server that refuses: one error box each, the
// window opens, and no password is repeated in the message.
TEST_F(ServerTest, KatalogSsdThatLeadsNowhereGivesOneErrorBox) {
    makeCatalogue(dir.file("Data.mdb"), {{1, {{"Intel", 1}}}});
    const QString db = database();
    // A server that takes the connection and never answers: the short timeout ends the wait.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString socket = testServer().socketDir();
    const QString port = QString::number(testServer().port());
    struct Case {
        const char* name;
        QString contents;
        const char* said; // a piece of the message
    };
    const Case cases[] = {
        {"empty", QString(), "Sunucu="},
        {"no section", QStringLiteral("Sunucu=host=%1 port=%2 dbname=%3\r\n").arg(socket, port, db),
         "Sunucu="},
        {"malformed string", QStringLiteral("[Katalog]\r\nSunucu=host=%1 gizli\r\n").arg(socket),
         "bağlantı dizesi"},
        {"silent host",
         QStringLiteral("[Katalog]\r\nSunucu=host=127.0.0.1 port=%1 dbname=x connect_timeout=1\r\n")
             .arg(silent.serverPort()),
         "bağlanılamadı"},
        {"wrong password",
         QStringLiteral("[Katalog]\r\nSunucu=host=%1 port=%2 dbname=%3 user=satis password=gizli1\r\n")
             .arg(socket, port, db),
         "password authentication failed"},
        {"missing database",
         QStringLiteral("[Katalog]\r\nSunucu=postgresql:///yok?host=%1&port=%2\r\n").arg(socket, port),
         "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeKatalog(c.contents.toUtf8());
        MessageBoxWatcher boxes;
        QElapsedTimer clock;
        clock.start();
        RunningProgram program;
        EXPECT_LT(clock.elapsed(), 15000);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, "Teklifo");
        EXPECT_TRUE(boxes.seen()[0].text.contains(QString::fromUtf8(c.said)))
            << boxes.seen()[0].text.toStdString();
        EXPECT_FALSE(boxes.seen()[0].text.contains("gizli")) << boxes.seen()[0].text.toStdString();
        EXPECT_TRUE(Form1()->isVisible());
        EXPECT_FALSE(Form1()->Tablo(1)->isOpen());
    }

    // The sales role with its right password, and a table missing on the server.
    testServer().psql(QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO satis; DROP TABLE guc"),
                      db);
    writeKatalog(QStringLiteral("[Katalog]\r\nSunucu=host=%1 port=%2 dbname=%3 user=satis password=gizli\r\n")
                     .arg(socket, port, db)
                     .toUtf8());
    MessageBoxWatcher boxes;
    RunningProgram program;
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_TRUE(boxes.seen()[0].text.contains("guc")) << boxes.seen()[0].text.toStdString();
    EXPECT_TRUE(Form1()->Tablo(18)->isOpen()) << "the tables before it were read";
    EXPECT_FALSE(Form1()->Tablo(19)->isOpen());
}

// The server stops while a change is being posted: the post fails with a clear error, the record
// stays pending, nothing reaches the server half-way; once the server is back, "Pc Hazırla"
// connects again.
TEST_F(ServerTest, AServerLostInTheMiddleOfAPost) {
    makeCatalogue(dir.file("Data.mdb"), {{1, {{"Intel", 1}, {"AMD", 2}}}});
    const QString db = database();
    MessageBoxWatcher boxes;
    RunningProgram program;
    TForm1* form = Form1();
    QApplication::setActiveWindow(form);
    form->Button1->click();
    form->DBEdit21->setFocus();
    QTest::keyClick(form->DBEdit21, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->DBEdit21, "99");
    testServer().stop();
    form->findChild<QToolButton*>("BtnPost")->click();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_TRUE(boxes.seen()[0].text.contains("bağlantı koptu")) << boxes.seen()[0].text.toStdString();
    EXPECT_EQ(form->Tablo(1)->state(), DataSetState::Edit);
    EXPECT_EQ(form->DBEdit21->text(), "99");

    testServer().start();
    form->findChild<QToolButton*>("BtnCancel")->click();
    form->BitBtn1->click();
    EXPECT_EQ(boxes.seen().size(), 1) << "connected again";
    EXPECT_EQ(form->ComboBox(1)->count(), 2);
    EXPECT_EQ(testServer()
                  .psql(QStringLiteral("SELECT string_agg(fiyat::text, ',' ORDER BY id) FROM islemci"), db)
                  .trimmed(),
              "1,2");
}

// The server stops in the middle of a bulk deletion: the run stops with a clear error, and what
// the server holds is whole: the rows deleted before are gone, the others are all there.
TEST_F(ServerTest, AServerLostInTheMiddleOfABulkDeletion) {
    QList<Row> many;
    for (int i = 0; i < 60; ++i)
        many.append({QStringLiteral("Model %1").arg(i), i});
    makeCatalogue(dir.file("Data.mdb"), {{3, many}, {4, {{"E1", 1}}}});
    const QString db = database();
    MessageBoxWatcher boxes(QStringLiteral("Evet"));
    RunningProgram program;
    TForm1* form = Form1();
    QApplication::setActiveWindow(form);
    form->Button1->click();
    TFrmVeriSil* dialog = FrmVeriSil();
    QObject::connect(dialog->ProgressBar1, &QProgressBar::valueChanged, [&](int value) {
        if (value == 25 && testServer().running()) testServer().stop();
    });
    QTimer::singleShot(0, [&] {
        dialog->CheckBox(3)->click();
        dialog->CheckBox(4)->click();
        dialog->BtnSil->click();
        dialog->BtnKapat->click();
    });
    form->SpeedButton1->click();
    ASSERT_EQ(boxes.seen().size(), 2);
    EXPECT_EQ(boxes.seen()[0].title, "Dikkat !");
    EXPECT_TRUE(boxes.seen()[1].text.contains("bağlantı koptu")) << boxes.seen()[1].text.toStdString();

    testServer().start();
    EXPECT_EQ(testServer().psql(QStringLiteral("SELECT count(*), min(fiyat) FROM ram"), db).trimmed(),
              "35|25");
    EXPECT_EQ(testServer().psql(QStringLiteral("SELECT count(*) FROM ekran"), db).trimmed(), "1")
        << "the run stopped before the next category";
}

// "Pc Hazırla" reads again only the tables changed since they were read, by whichever client: a
// table nothing changed keeps its rows, one changed in psql is read again. A table made anew by
// hand (no trigger) and a server without the versions table (an older init) are read every time.
TEST_F(ServerTest, PcHazirlaReadsOnlyWhatChanged) {
    makeCatalogue(dir.file("Data.mdb"), {{1, {{"Intel", 1}}}, {3, {{"DDR4", 10}}}});
    const QString db = database();
    const auto psql = [&](const QString& sql) { return testServer().psql(sql, db).trimmed(); };
    EXPECT_EQ(psql(QStringLiteral("SELECT count(*) FROM katalog_surum")), "19") << "made by init";
    MessageBoxWatcher boxes;
    RunningProgram program;
    TForm1* form = Form1();
    // The stores are kept alive, so a table read again never gets the address of the old one.
    std::vector<SharedTextStore> kept;
    const auto pcHazirla = [&] {
        std::vector<bool> reread;
        for (const PartCategory& c : Categories)
            kept.push_back(form->Tablo(c.position)->texts());
        const size_t first = kept.size() - Categories.size();
        form->Button1->click();
        form->BitBtn1->click();
        for (const PartCategory& c : Categories)
            reread.push_back(form->Tablo(c.position)->texts() != kept[first + size_t(c.position - 1)]);
        return reread;
    };
    const auto only = [](std::initializer_list<int> positions) {
        std::vector<bool> reread(Categories.size());
        for (int position : positions)
            reread[size_t(position - 1)] = true;
        return reread;
    };

    EXPECT_EQ(pcHazirla(), only({})) << "nothing changed";
    psql(QStringLiteral("UPDATE ram SET fiyat = 11"));
    EXPECT_EQ(pcHazirla(), only({3}));
    ASSERT_TRUE(form->Tablo(3)->locate(QStringLiteral("PARCA"), QStringLiteral("DDR4")));
    EXPECT_EQ(form->Tablo(3)->fieldText(QStringLiteral("FIYAT")), "11");
    psql(QStringLiteral("BEGIN; DELETE FROM islemci; ROLLBACK"));
    EXPECT_EQ(pcHazirla(), only({})) << "a change rolled back is none";

    psql(QStringLiteral("DROP TABLE kasa; CREATE TABLE kasa (id bigint GENERATED BY DEFAULT AS IDENTITY "
                        "PRIMARY KEY, parca text, fiyat double precision)"));
    EXPECT_EQ(pcHazirla(), only({8})) << "made anew";
    EXPECT_EQ(pcHazirla(), only({8})) << "no trigger: read every time";

    QString older = QStringLiteral("DROP TABLE katalog_surum;");
    for (const PartCategory& c : Categories)
        if (c.position != 8)
            older += QStringLiteral(" DROP TRIGGER katalog_surum ON %1;").arg(QLatin1String(c.table));
    psql(older);
    std::vector<bool> all(Categories.size(), true);
    EXPECT_EQ(pcHazirla(), all) << "no versions table";
    EXPECT_EQ(pcHazirla(), all);
    psql(QStringLiteral("INSERT INTO ram (parca, fiyat) VALUES ('DDR5', 20)"));
    EXPECT_EQ(pcHazirla(), all);
    EXPECT_EQ(form->ComboBox(3)->count(), 2);
    EXPECT_TRUE(boxes.seen().isEmpty());
}

} // namespace
