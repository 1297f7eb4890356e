// A network that silently stops answering while the program or the tool is connected to its
// server: the connection stays open and nothing comes back. Every wait ends after the limit of
// silence (two seconds here) with the lost-connection message, nothing is written half-way, and
// "Pc Hazırla" connects again. The silence is a proxy on 127.0.0.1 that stops forwarding.
#include "app/Startup.h"
#include "app/Unit1.h"
#include "catalogue/Connection.h"
#include "catalogue/PgEngine.h"
#include "catalogue/Query.h"
#include "datacontrols/DBEdit.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/LoopbackProxy.h"
#include "support/PgServer.h"
#include "toolkit/Controls.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace teklifo;
using namespace testing_support;

namespace {

const bool serverEngine = qputenv("TEKLIFO_TEST_ENGINE", "sunucu") && qputenv("TEKLIFO_SERVER_TIMEOUT", "2");

class SilenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(serverEngine);
        makeCatalogue(dir.file("Data.mdb"), {{1, {{"Intel", 1}, {"AMD", 2}}}, {3, {{"DDR4", 10}}}});
        // The program reaches its server through the proxy.
        QFile file(dir.file("Katalog.ssd"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Katalog]\r\nSunucu=" + proxy.conninfo(database()).toUtf8() + "\r\n");
    }
    QString database() const { return serverDatabase(dir.file("Data.mdb")); }
    QString stored(const char* table) const {
        return testServer()
            .psql(QStringLiteral("SELECT string_agg(parca || '=' || fiyat, ',' ORDER BY id) FROM %1")
                      .arg(QLatin1String(table)),
                  database())
            .trimmed();
    }

    TempWorkDir dir;
    LoopbackProxy proxy{testServer().socketDir() + QStringLiteral("/.s.PGSQL.") +
                        QString::number(testServer().port())};
};

bool saysLost(const QString& text) {
    return text.contains(QStringLiteral("bağlantı koptu")) && text.contains(QStringLiteral("yanıt vermiyor"));
}

// Connected, then silence before the first table comes: one error box, the window opens, and
// "Pc Hazırla" reads the catalogue once the network answers again.
TEST_F(SilenceTest, StartUpsReadEndsAndPcHazirlaConnectsAgain) {
    proxy.stallAfterReady(1);
    MessageBoxWatcher boxes;
    RunningProgram program;
    TForm1* form = Form1();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Teklifo");
    EXPECT_TRUE(saysLost(boxes.seen()[0].text)) << boxes.seen()[0].text.toStdString();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->Tablo(1)->isOpen());

    proxy.resume();
    form->BitBtn1->click();
    EXPECT_EQ(boxes.seen().size(), 1) << boxes.seen().back().text.toStdString();
    EXPECT_EQ(form->ComboBox(1)->count(), 2);
    EXPECT_EQ(form->ComboBox(3)->count(), 1);
}

// Silence while a change is posted: the post fails as lost, the record stays pending, the
// server holds what it held; "Pc Hazırla" connects again. Silence while "Pc Hazırla" looks at
// what changed: it connects anew and reads everything.
TEST_F(SilenceTest, AnEditorPostAndPcHazirlaEnd) {
    MessageBoxWatcher boxes;
    RunningProgram program;
    TForm1* form = Form1();
    ASSERT_TRUE(boxes.seen().isEmpty());
    QApplication::setActiveWindow(form);
    form->Button1->click();
    form->DBEdit21->setFocus();
    QTest::keyClick(form->DBEdit21, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->DBEdit21, "99");
    proxy.stall();
    form->findChild<QToolButton*>("BtnPost")->click();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_TRUE(saysLost(boxes.seen()[0].text)) << boxes.seen()[0].text.toStdString();
    EXPECT_EQ(form->Tablo(1)->state(), DataSetState::Edit);
    EXPECT_EQ(form->DBEdit21->text(), "99");
    EXPECT_EQ(stored("islemci"), "Intel=1,AMD=2");

    proxy.resume();
    form->findChild<QToolButton*>("BtnCancel")->click();
    form->BitBtn1->click();
    EXPECT_EQ(boxes.seen().size(), 1) << "connected again";
    EXPECT_EQ(form->ComboBox(1)->count(), 2);

    // Silent just when "Pc Hazırla" asks what changed, answering again for its new connection.
    form->Button1->click();
    testServer().psql(QStringLiteral("INSERT INTO ram (parca, fiyat) VALUES ('DDR5', 20)"), database());
    proxy.stallAfterReady(1);
    form->BitBtn1->click();
    EXPECT_EQ(boxes.seen().size(), 2);
    EXPECT_TRUE(saysLost(boxes.seen().back().text)) << boxes.seen().back().text.toStdString();
    proxy.resume();
    form->BitBtn1->click();
    EXPECT_EQ(boxes.seen().size(), 2) << boxes.seen().back().text.toStdString();
    EXPECT_EQ(form->ComboBox(3)->count(), 2);
}

// The tool's commands end too, with a non-zero exit and the message; an import stopped half-way
// leaves the table as it was.
TEST_F(SilenceTest, ToolCommandsEnd) {
    writeFile(dir.file("yeni.csv"), "PARCA;FIYAT\r\nYeni 1;5\r\nYeni 2;6\r\n");
    const QString sunucu = QStringLiteral("--sunucu=") + proxy.conninfo(database());
    struct Case {
        QStringList args;
        int readyBeforeSilence;
    };
    const Case cases[] = {
        {{"export", "hepsi", dir.file("cikti.csv"), sunucu}, 1},
        {{"import", "islemci", dir.file("yeni.csv"), sunucu}, 3},
        {{"import", "islemci", dir.file("yeni.csv"), sunucu}, 5},
        {{"kopyala", "sunucu", dir.file("Yedek.mdb"), sunucu}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString() + " after " + std::to_string(c.readyBeforeSilence));
        proxy.stallAfterReady(c.readyBeforeSilence);
        const ToolOutcome outcome = runTool(c.args);
        proxy.resume();
        EXPECT_NE(outcome.code, 0);
        EXPECT_TRUE(saysLost(outcome.err)) << outcome.err.toStdString();
        EXPECT_EQ(stored("islemci"), "Intel=1,AMD=2");
    }
    EXPECT_FALSE(QFile::exists(dir.file("cikti.csv")));
    EXPECT_FALSE(QFile::exists(dir.file("Yedek.mdb")));
}

// Keepalives and the time sent data may go unanswered are set unless the shop's string sets its
// own; the lock timeout stays beside the shop's options.
TEST_F(SilenceTest, TheShopsOwnKeepalivesWin) {
    struct Case {
        const char* extra;
        const char* idle;
        const char* userTimeout;
    };
    const Case cases[] = {
        {"", "5", "20000"},
        {" keepalives_idle=60 tcp_user_timeout=45000", "60", "45000"},
        {" options='-c work_mem=8MB'", "5", "20000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        const Connection db = Connection::openServer(proxy.conninfo(database()) + QString::fromUtf8(c.extra));
        EXPECT_EQ(pgSetting(db.engine(), "keepalives"), "1");
        EXPECT_EQ(pgSetting(db.engine(), "keepalives_idle"), c.idle);
        EXPECT_EQ(pgSetting(db.engine(), "tcp_user_timeout"), c.userTimeout);
        Statement lock(db, QStringLiteral("SHOW lock_timeout"));
        ASSERT_TRUE(lock.step());
        EXPECT_EQ(lock.column(0).toString(), "5s");
    }
}

} // namespace
