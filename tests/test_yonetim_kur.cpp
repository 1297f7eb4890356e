// Teklifo Yönetim's "Kur" page and the rate library under it, against a local HTTP server that
// serves a rate file of our own (tests/fixtures/kur), copies of it changed to show a fault, and
// the ways a server fails: the file read, the rate fetched and shown, kept for Teklifo's rate
// dialog, which then starts with it and converts with it; every failure a Turkish message with
// nothing to keep; the address, saved or from the environment.
#include "dialogs/KeptSettings.h"
#include "dialogs/PrintAyar.h"
#include "dialogs/cevir.h"
#include "rate/RateFetch.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/HttpServer.h"
#include "text/IniFile.h"
#include "toolkit/ValidatedEdit.h"
#include "yonetim/MainWindow.h"
#include "yonetim/RatePage.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>

using namespace teklifo;
using namespace teklifo::yonetim;
using namespace testing_support;
using namespace std::chrono_literals;

namespace {

const QString kFile = QStringLiteral("/kurlar/today.xml");

QByteArray todayXml() {
    const QByteArray xml = readFile(qEnvironmentVariable("TEKLIFO_SOURCE_DIR") +
                                    QStringLiteral("/tests/fixtures/kur/today.xml"));
    EXPECT_FALSE(xml.isEmpty()) << "the fixture";
    return xml;
}

// The fixture with one piece of it changed.
QByteArray changed(const QByteArray& from, const QByteArray& to) {
    QByteArray xml = todayXml();
    EXPECT_TRUE(xml.contains(from)) << from.constData();
    return xml.replace(from, to);
}

// An address where nobody listens: a port just given up.
QString nobodyListens() {
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    server.close();
    return QStringLiteral("http://127.0.0.1:%1/kurlar/today.xml").arg(port);
}

void waitFor(Page* page) {
    if (!page->busy()) return;
    QSignalSpy finished(page, &Page::workFinished);
    ASSERT_TRUE(finished.wait(60000)) << "the page's work did not end";
}

QString keptRate() {
    return IniFile(CompanyFileName()).readString(QStringLiteral("Ayarlar"), kept::TlRate, QString());
}

// Every test has settings of its own and the server's file at the address from the environment.
class Rate : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        server.answer(kFile, 200, todayXml(), {{"Content-Type", "application/xml"}});
        useAddress(server.url(kFile));
    }
    void TearDown() override { qunsetenv(RateAddressVariable); }

    static void useAddress(const QString& address) { qputenv(RateAddressVariable, address.toUtf8()); }

    template <typename T> static T* find(QWidget* in, const char* name) {
        T* widget = in->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static void fetch(RatePage* page) {
        QTest::mouseClick(find<QPushButton>(page, "fetch"), Qt::LeftButton);
        waitFor(page);
    }

    QTemporaryDir settingsDir;
    HttpServer server;
};

TEST_F(Rate, TheBanksFileGivesTheDollarsSellingRateAndTheBulletinsDate) {
    const DollarRate rate = parseTodayXml(todayXml());
    EXPECT_EQ(rate.text, "42.5123");
    EXPECT_NEAR(double(rate.value), 42.5123, 1e-12);
    EXPECT_EQ(rate.bulletinDate, QDate(2026, 12, 11));
    EXPECT_EQ(rate.bulletinNumber, "2026/236");
    EXPECT_EQ(rate.localText(QLocale(QLocale::Turkish)), "42,5123");
    EXPECT_EQ(rate.localText(QLocale(QLocale::English)), "42.5123");

    // The file at an old address is found where the server sends the request.
    server.redirect(QStringLiteral("/eski/today.xml"), server.url(kFile), 301);
    const DollarRate moved = fetchDollarRate(QUrl(server.url(QStringLiteral("/eski/today.xml"))));
    EXPECT_EQ(moved.text, "42.5123");
    EXPECT_EQ(moved.bulletinDate, QDate(2026, 12, 11));
    EXPECT_EQ(server.requests(), QStringList({"/eski/today.xml", kFile}));
}

TEST_F(Rate, FetchedShownAndKeptForTheRateDialogWhichConvertsWithIt) {
    TempWorkDir work;
    makeCatalogue(work.file("Data.mdb"), {});
    IniFile(CompanyFileName())
        .writeString(QStringLiteral("Firma Bilgileri"), QStringLiteral("F.Adı"),
                     QStringLiteral("Yıldız Bilgisayar"));
    MainWindow window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    waitFor(window.currentPage());

    // The page has its entry in the list and its Ctrl+number.
    QListWidgetItem* entry = find<QListWidget>(&window, "pages")->item(MainWindow::Rate);
    EXPECT_EQ(entry->text(), "Kur");
    EXPECT_EQ(entry->toolTip(), QStringLiteral("Kur (Ctrl+%1)").arg(MainWindow::Rate + 1));
    QTest::keyClick(&window, Qt::Key(Qt::Key_1 + int(MainWindow::Rate)), Qt::ControlModifier);
    auto* page = qobject_cast<RatePage*>(window.currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), "ratePage");
    EXPECT_EQ(find<QLabel>(page, "rate")->text(), "—");
    EXPECT_FALSE(find<QPushButton>(page, "useInTeklifo")->isEnabled()) << "nothing fetched yet";
    EXPECT_EQ(find<QLabel>(page, "kept")->text(),
              "Teklifo'da kayıtlı bir kur yok; Kur Girişi kendi ilk değeriyle açılır.");

    fetch(page);
    EXPECT_EQ(find<QLabel>(page, "rate")->text(), "42,5123 TL");
    EXPECT_EQ(find<QLabel>(page, "bulletin")->text(), "Bülten tarihi: 11.12.2026 (Cuma)");
    EXPECT_TRUE(find<QLabel>(page, "fetchedAt")->text().startsWith("Alındığı zaman: "))
        << find<QLabel>(page, "fetchedAt")->text().toStdString();
    EXPECT_EQ(page->status(), "Kur alındı: 1 $ = 42,5123 TL, bülten tarihi 11.12.2026.");
    EXPECT_EQ(keptRate(), "") << "fetching alone keeps nothing";

    // Alt+K is "Teklifo'da kullan"; a button's mnemonic clicks it a moment later, as a press shows.
    QTest::keyClick(&window, Qt::Key_K, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return !keptRate().isEmpty(); }));
    EXPECT_EQ(keptRate(), "42,5123");
    EXPECT_EQ(IniFile(CompanyFileName()).readString("Firma Bilgileri", "F.Adı", {}), "Yıldız Bilgisayar");
    EXPECT_EQ(find<QLabel>(page, "kept")->text(), "Teklifo'da kayıtlı kur: 1 $ = 42,5123 TL");
    EXPECT_TRUE(page->status().startsWith("Kur Teklifo'ya kaydedildi: 1 $ = 42,5123 TL."))
        << page->status().toStdString();

    // Teklifo's rate dialog, as it is made at the program's start, shows it and converts with it.
    ValidatedEdit base;
    base.setDisplayFormat(ValidatedEdit::DisplayFormat::Custom);
    base.setFieldText(QStringLiteral("1000"));
    ValidatedEdit result;
    TFrmCevir dialog(&base, &result, nullptr);
    EXPECT_EQ(dialog.Edit1->text(), "42,5123");
    dialog.Button1Click();
    EXPECT_EQ(result.text(), "42.512  TL");
    EXPECT_EQ(dialog.rateUsed(), "42,5123");
}

// How a server fails or what it sends instead of the bank's file, and what the dealer reads.
struct Fault {
    const char* name;
    std::function<QString(HttpServer&)> serve; // sets the server up, gives the address to fetch
    const char* cause;                         // a part of the message
};

const Fault faults[] = {
    {"404",
     [](HttpServer& s) {
         s.answer(kFile, 404, "<html>yok</html>");
         return s.url(kFile);
     },
     "sunucu HTTP 404 ile yanıt verdi, dosya bu adreste yok (Not Found)"},
    {"never answers",
     [](HttpServer& s) {
         s.neverAnswer(kFile);
         return s.url(kFile);
     },
     "yanıt vermedi (zaman aşımı)"},
    {"closes at once",
     [](HttpServer& s) {
         s.closeWithoutAnswer(kFile);
         return s.url(kFile);
     },
     "bağlantıyı yanıt vermeden kapattı"},
    {"nobody listens", [](HttpServer&) { return nobodyListens(); }, "bağlantıyı reddetti"},
    {"not XML",
     [](HttpServer& s) {
         s.answer(kFile, 200, "Sistem bakımda, lütfen sonra deneyin.");
         return s.url(kFile);
     },
     "gelen dosya geçerli bir XML dosyası değil (satır 1, sütun 1)"},
    {"cut short",
     [](HttpServer& s) {
         const QByteArray xml = todayXml();
         s.answer(kFile, 200, xml.left(xml.indexOf("<Currency CrossOrder=\"9\"")));
         return s.url(kFile);
     },
     "gelen dosya geçerli bir XML dosyası değil"},
    {"a web page",
     [](HttpServer& s) {
         s.answer(kFile, 200, "<html><body>Kurlar taşındı</body></html>");
         return s.url(kFile);
     },
     "gelen dosya Merkez Bankası'nın kur dosyası değil (kök öğesi \"html\")"},
    {"no USD",
     [](HttpServer& s) {
         s.answer(kFile, 200, changed(R"(Kod="USD" CurrencyCode="USD")", R"(Kod="CAD" CurrencyCode="CAD")"));
         return s.url(kFile);
     },
     "dosyada ABD dolarının (USD) kuru yok"},
    {"no ForexSelling",
     [](HttpServer& s) {
         s.answer(kFile, 200, changed("<ForexSelling>42.5123</ForexSelling>", ""));
         return s.url(kFile);
     },
     "dosyada USD'nin döviz satış kuru (ForexSelling) yok"},
    {"ForexSelling zero",
     [](HttpServer& s) {
         s.answer(kFile, 200,
                  changed("<ForexSelling>42.5123</ForexSelling>", "<ForexSelling>0.0000</ForexSelling>"));
         return s.url(kFile);
     },
     "USD'nin döviz satış kuru (ForexSelling) \"0.0000\" pozitif bir sayı değil"},
    {"ForexSelling with a comma",
     [](HttpServer& s) {
         s.answer(kFile, 200,
                  changed("<ForexSelling>42.5123</ForexSelling>", "<ForexSelling>42,5123</ForexSelling>"));
         return s.url(kFile);
     },
     "\"42,5123\" pozitif bir sayı değil"},
    {"no date",
     [](HttpServer& s) {
         s.answer(kFile, 200, changed(R"( Tarih="11.12.2026" Date="12/11/2026")", ""));
         return s.url(kFile);
     },
     "dosyada bültenin tarihi yok"},
    {"dates that disagree",
     [](HttpServer& s) {
         s.answer(kFile, 200, changed(R"(Date="12/11/2026")", R"(Date="11/12/2026")"));
         return s.url(kFile);
     },
     "bültenin iki tarihi birbirini tutmuyor"},
    {"far too large",
     [](HttpServer& s) {
         s.answer(kFile, 200, QByteArray(2 << 20, ' ') + todayXml());
         return s.url(kFile);
     },
     "gelen dosya kur dosyası olamayacak kadar büyük"},
    {"not a web address", [](HttpServer& s) { return QString(s.url(kFile)).replace("http:", "ftp:"); },
     "bir http veya https adresi değil"},
};

class RateFault : public Rate, public ::testing::WithParamInterface<Fault> {};

// A failure is said in the error box and the status line; the rate fetched before it is not
// offered any more, and Teklifo's kept rate stays as it was.
TEST_P(RateFault, IsSaidAndNothingIsKept) {
    writeKeptSettings({{kept::TlRate, QStringLiteral("34,85")}});
    RatePage page;
    page.setFetchTimeout(500ms);
    page.show();
    fetch(&page);
    ASSERT_TRUE(page.fetched().has_value()) << page.status().toStdString();

    useAddress(GetParam().serve(server));
    MessageBoxWatcher boxes;
    fetch(&page);
    ASSERT_EQ(boxes.seen().size(), 1);
    const QString message = boxes.seen()[0].text;
    EXPECT_EQ(boxes.seen()[0].title, "Hata");
    EXPECT_TRUE(message.startsWith("Kur alınamadı: ")) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().cause))) << message.toStdString();
    EXPECT_EQ(page.status(), message);
    EXPECT_FALSE(page.fetched().has_value());
    EXPECT_EQ(find<QLabel>(&page, "rate")->text(), "—");
    EXPECT_FALSE(find<QPushButton>(&page, "useInTeklifo")->isEnabled());
    page.useInTeklifo();
    EXPECT_EQ(keptRate(), "34,85");
}

INSTANTIATE_TEST_SUITE_P(Faults, RateFault, ::testing::ValuesIn(faults), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

TEST_F(Rate, AFetchStoppedByTheUserEndsWithoutABoxAndWithNothingToKeep) {
    server.neverAnswer(kFile);
    RatePage page;
    page.show();
    MessageBoxWatcher boxes;
    QTest::mouseClick(find<QPushButton>(&page, "fetch"), Qt::LeftButton);
    ASSERT_TRUE(page.busy());
    auto* cancel = find<QPushButton>(&page, "cancel");
    EXPECT_TRUE(cancel->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    waitFor(&page);
    EXPECT_TRUE(boxes.seen().isEmpty());
    EXPECT_EQ(page.status(), "İşlem iptal edildi; hiçbir şey değiştirilmedi.");
    EXPECT_FALSE(page.fetched().has_value());
    EXPECT_EQ(keptRate(), "");
}

// Closing the window does not wait for a server that never answers.
TEST_F(Rate, ClosingThePageStopsAFetchStillWaiting) {
    server.neverAnswer(kFile);
    auto page = std::make_unique<RatePage>();
    page->setFetchTimeout(24h);
    page->show();
    QTest::mouseClick(find<QPushButton>(page.get(), "fetch"), Qt::LeftButton);
    ASSERT_TRUE(page->busy());
    page.reset();
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);
    EXPECT_EQ(keptRate(), "");
}

// The company file can't be written: the page says so and does not claim the rate was kept.
TEST_F(Rate, AKeptRateThatCouldNotBeWrittenIsSaid) {
    QTemporaryDir dir;
    writeFile(dir.filePath("dosya"), "bir klasör değil");
    setCompanyFileName(dir.filePath("dosya/PcFirma.ssd"));
    RatePage page;
    page.show();
    fetch(&page);
    ASSERT_TRUE(page.fetched().has_value());
    MessageBoxWatcher boxes;
    QTest::mouseClick(find<QPushButton>(&page, "useInTeklifo"), Qt::LeftButton);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Kur Teklifo'ya kaydedilemedi: %1 dosyasına yazılamadı.")
                                        .arg(QDir::toNativeSeparators(dir.filePath("dosya/PcFirma.ssd"))));
    EXPECT_EQ(page.status(), boxes.seen()[0].text);
}

TEST_F(Rate, TheAddressIsSavedInTheSettingsUnlessTheEnvironmentGivesOne) {
    qunsetenv(RateAddressVariable);
    {
        RatePage page;
        page.show();
        auto* address = find<QLineEdit>(&page, "address");
        EXPECT_EQ(address->text(), DefaultRateAddress);
        EXPECT_FALSE(address->isReadOnly());

        // Enter in the field fetches from what was typed, and the address is saved.
        address->setFocus();
        address->selectAll();
        QTest::keyClicks(address, server.url(kFile));
        QTest::keyClick(address, Qt::Key_Return);
        waitFor(&page);
        ASSERT_TRUE(page.fetched().has_value()) << page.status().toStdString();
        EXPECT_EQ(server.requests(), QStringList{kFile});

        // Something that is no web address is refused before anything is asked for or saved.
        MessageBoxWatcher boxes;
        address->selectAll();
        QTest::keyClicks(address, "kur adresi");
        QTest::keyClick(address, Qt::Key_Return);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text, "Kur alınamadı: \"kur adresi\" bir http veya https adresi değil.");
        EXPECT_EQ(server.requests().size(), 1);
    }
    EXPECT_EQ(QSettings("Teklifo", "Teklifo Yönetim").value("Kur/Adres").toString(), server.url(kFile));
    {
        RatePage page;
        EXPECT_EQ(find<QLineEdit>(&page, "address")->text(), server.url(kFile)) << "the saved address";
    }

    // An address from the environment is used as it is, not saved, and can't be edited here.
    server.answer(QStringLiteral("/ayna/today.xml"), 200, todayXml());
    useAddress(server.url(QStringLiteral("/ayna/today.xml")));
    RatePage page;
    page.show();
    auto* address = find<QLineEdit>(&page, "address");
    EXPECT_EQ(address->text(), server.url(QStringLiteral("/ayna/today.xml")));
    EXPECT_TRUE(address->isReadOnly());
    EXPECT_EQ(find<QLabel>(&page, "addressNote")->text(),
              "Adres TEKLIFO_KUR_ADRESI ortam değişkeninden geliyor; burada değiştirilemez.");
    fetch(&page);
    ASSERT_TRUE(page.fetched().has_value()) << page.status().toStdString();
    EXPECT_EQ(server.requests().last(), "/ayna/today.xml");
    EXPECT_EQ(QSettings("Teklifo", "Teklifo Yönetim").value("Kur/Adres").toString(), server.url(kFile));
}

} // namespace
