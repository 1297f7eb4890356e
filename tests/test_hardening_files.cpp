// Bad files: a Data.mdb that is cut short, random, unencrypted or keyed otherwise; a price that
// holds letters; a huge model text; a huge table; company files with odd bytes and line ends.
// Each gives one clear message or the normal behaviour, and nothing on disk changes where the
// program only reads.
#include "app/Startup.h"
#include "app/Unit1.h"
#include "datacontrols/DBEdit.h"
#include "datacontrols/DBNavigator.h"
#include "support/Fixtures.h"
#include "text/Errors.h"
#include "text/IniFile.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace teklifo;
using namespace testing_support;

namespace {

// Gives an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one in the checks below.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncate lets a short case fully replace a longer file left by the case before; the ASSERTs end
// only this helper, so a failed write is recorded while the calling test goes on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Builds a valid catalogue with models in two tables under a scratch name and returns its bytes,
// then removes that file so only Data.mdb is in the folder while the cases run.
QByteArray catalogueBytes(const QString& folder) {
    const QString path = folder + QStringLiteral("/full.mdb");
    makeCatalogue(path, {{1, {{"Athlon", 100}, {"Celeron", 50}}}, {2, {{"Asus", 90}}}});
    const QByteArray bytes = bytesOf(path);
    QFile::remove(path);
    return bytes;
}

// An ordinary SQLite file with the nineteen tables, without the password.
void makePlainSqlite(const QString& path) {
    sqlite3* db = nullptr;
    // encodeName gives the path in the local 8-bit form sqlite3_open takes; the file is created if
    // it does not exist.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // One table with one row, and no key is ever set, so the file stays readable as plain SQLite.
    ASSERT_EQ(
        sqlite3_exec(db, "CREATE TABLE islemci (PARCA TEXT, FIYAT REAL); INSERT INTO islemci VALUES ('A', 1)",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    // Closing before returning leaves the file complete on disk when the case takes its snapshot.
    sqlite3_close(db);
}

// Each case prepares Data.mdb and then starts the program on it: exactly one error box must show,
// the main window must still open, and neither the file nor the folder listing may change.
TEST(BadCatalogue, EachGivesOneErrorBoxTheWindowOpensAndTheFileIsUntouched) {
    struct Case {
        const char* name;
        // Receives the path to prepare and the bytes of a valid catalogue, which the cutting cases
        // shorten.
        std::function<void(const QString& path, const QByteArray& catalogue)> prepare;
    };
    const Case cases[] = {
        {"empty file", [](const QString& p, const QByteArray&) { writeBytes(p, {}); }},
        {"cut after 100 bytes", [](const QString& p, const QByteArray& c) { writeBytes(p, c.left(100)); }},
        {"cut after the first page",
         [](const QString& p, const QByteArray& c) { writeBytes(p, c.left(1024)); }},
        {"cut in the middle",
         [](const QString& p, const QByteArray& c) { writeBytes(p, c.left(c.size() / 2)); }},
        {"random bytes",
         [](const QString& p, const QByteArray&) {
             QByteArray noise(16384, Qt::Uninitialized);
             // A fixed seed gives the same noise on every run, so a failing case can be repeated.
             QRandomGenerator random(7);
             for (char& b : noise)
                 b = char(random.bounded(256));
             writeBytes(p, noise);
         }},
        {"unencrypted SQLite file", [](const QString& p, const QByteArray&) { makePlainSqlite(p); }},
        {"another password",
         [](const QString& p, const QByteArray&) {
             makeCatalogue(p, {{1, {{"A", 1}}}}, "baska");
         }},
    };
    TempWorkDir dir;
    // Built once, before the loop, and shared by every cutting case.
    const QByteArray catalogue = catalogueBytes(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses the same path; the file is removed at the end of each pass, so preparers
        // that create or open a database start with no file there.
        const QString path = dir.file("Data.mdb");
        c.prepare(path, catalogue);
        // Both snapshots are taken after preparation, so only what the program itself does is
        // compared.
        const QByteArray before = bytesOf(path);
        // The listing catches side files the program might leave beside the catalogue, such as a
        // journal or log.
        const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);
        {
            // Watcher and program live only inside this block, so the program is torn down before
            // the file is compared.
            MessageBoxWatcher boxes;
            RunningProgram program;
            // An ASSERT here leaves the whole test, so the remaining cases are skipped once one
            // case shows no box or several.
            ASSERT_EQ(boxes.seen().size(), 1);
            EXPECT_EQ(boxes.seen()[0].title, "Teklifo");
            EXPECT_EQ(boxes.seen()[0].icon, int(QMessageBox::Critical));
            EXPECT_FALSE(boxes.seen()[0].text.isEmpty());
            EXPECT_TRUE(Form1()->isVisible());
            runIdle();
        }
        // The whole file is compared byte for byte after the program has ended.
        EXPECT_TRUE(bytesOf(path) == before) << "the program wrote into a file it could not use";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), filesBefore);
        QFile::remove(path);
    }
}

// Picks a model in a selector with the mouse, as the user does.
void pick(int position, const QString& text) {
    QComboBox* combo = Form1()->ComboBox(position);
    // Exact, case-sensitive matching keeps a text that merely resembles another from picking the
    // wrong row; the ASSERT ends only this helper.
    const int row = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GE(row, 0);
    pickEntryWithMouse(combo, row);
}

// The price "12a" is stored as text; start-up only lists it, and the conversion error appears once
// the model is picked.
TEST(BadCatalogue, APriceWithLettersGivesTheConversionErrorWhenPicked) {
    TempWorkDir dir;
    makeCatalogue(dir.file("Data.mdb"), {{1, {{"Harfli", "12a"}, {"Düz", 5}}}});
    MessageBoxWatcher boxes;
    RunningProgram program;
    EXPECT_TRUE(boxes.seen().isEmpty()) << "start-up reads the text without converting it";
    pick(1, "Harfli");
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].text, "'12a' is not a valid floating point value.");
    EXPECT_EQ(boxes.seen()[0].title, "Teklifo");
    // The edit shows the stored text unchanged, not a converted number.
    EXPECT_EQ(Form1()->DBEditN(1)->text(), "12a");

    // Picking a valid model afterwards raises no further box, and the total holds only its price,
    // 5.
    pick(1, "Düz");
    EXPECT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(Form1()->findChild<QLineEdit*>("Edit1")->text(), "5 $");
}

// A catalogue that already holds a price no plain number shows (made by hand, or before such
// prices were refused): the totals say it is no number, never a wrong sum.
TEST(BadCatalogue, APriceInExponentFormGivesTheConversionErrorNotAWrongTotal) {
    TempWorkDir dir;
    // 0.00001 and 1e308 are stored as numbers; the program writes them in exponent form, as the
    // expected messages show.
    makeCatalogue(dir.file("Data.mdb"),
                  {{1, {{"Minik", 0.00001}, {"Dev", 1e308}, {"Düz", 5}}}, {2, {{"On", 10}}}});
    MessageBoxWatcher boxes;
    RunningProgram program;
    // A second part at 10 gives the total a value of its own: with Düz at 5 the total reads 15.
    pick(2, "On");
    ASSERT_TRUE(boxes.seen().isEmpty());
    const std::pair<const char*, const char*> cases[] = {
        {"Minik", "'1E-5' is not a valid floating point value."},
        {"Dev", "'1E308' is not a valid floating point value."}};
    for (const auto& [model, message] : cases) {
        SCOPED_TRACE(model);
        // Düz is picked before each bad model, so every pass starts from the known total of 15.
        pick(1, "Düz");
        EXPECT_EQ(Form1()->findChild<QLineEdit*>("Edit1")->text(), "15 $");
        // Cleared so that the count below covers only the bad pick.
        boxes.clear();
        pick(1, QString::fromUtf8(model));
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text, message);
        EXPECT_EQ(Form1()->findChild<QLineEdit*>("Edit1")->text(), "15 $")
            << "the total of before, not a wrong one";
    }
}

TEST(BigCatalogue, AMegabyteModelTextAndAHundredThousandModelsStartNormally) {
    TempWorkDir dir;
    // 1 << 20 = 1,048,576 copies of a letter outside ASCII, over 2 MB in UTF-8; the tail " son"
    // shows that the whole text is listed.
    const QString huge = QString(1 << 20, u'ş') + QStringLiteral(" son");
    QList<Row> many;
    many.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        many.append({QStringLiteral("Model %1").arg(i, 6, 10, QLatin1Char('0')), i % 997});
    makeCatalogue(dir.file("Data.mdb"), {{1, {{huge, 1}, {"Küçük", 2}}}, {3, many}});
    MessageBoxWatcher boxes;
    RunningProgram program;
    EXPECT_TRUE(boxes.seen().isEmpty());
    QComboBox* first = Form1()->ComboBox(1);
    ASSERT_EQ(first->count(), 2);
    EXPECT_EQ(first->itemText(1), huge) << "listed whole, after \"Küçük\" in Turkish order";
    EXPECT_EQ(Form1()->ComboBox(3)->count(), 100000);
    EXPECT_EQ(Form1()->ComboBox(3)->itemText(99999), "Model 099999");

    pick(1, huge);
    pick(3, "Model 099999");
    EXPECT_EQ(Form1()->DBEditN(1)->text(), "1");
    // For the last model the price is 99999 % 997 = 99999 − 99700 = 299.
    EXPECT_EQ(Form1()->DBEditN(3)->text(), QString::number(99999 % 997));
    EXPECT_TRUE(boxes.seen().isEmpty());
}

const char* const companyKeys[] = {"F.Adı", "F.Adresi", "F.Tel.", "F.Vergi D.", "F.Vergi No", "F.Yetkilisi"};
const QString kSection = QStringLiteral("Firma Bilgileri");

TEST(BadCompanyFile, OddBytesAndLineEndsReadAsWrittenAndSurviveASave) {
    const QByteArray longLine(10 * 1024 * 1024, 'a');
    struct Case {
        const char* name;
        QByteArray bytes;
        QString name1;     // what F.Adı reads
        QString address;   // what F.Adresi reads
        bool otherSection; // [Diğer] K=korunur is in the file and must stay
    };
    // "Di\xF0" "er" is split because a hex escape runs on through every following hex digit and
    // would swallow the e. In the NUL case, QByteArrayLiteral keeps the embedded NUL bytes that a
    // plain literal would end at. The last letter of F.Adı is a single byte in each file, yet the
    // key is read back under the UTF-8 name.
    const Case cases[] = {
        {"UTF-8 mark",
         "\xEF\xBB\xBF[Firma Bilgileri]\r\nF.Ad\xFD=Bom\r\n[Di\xF0"
         "er]\r\nK=korunur\r\n",
         "Bom", "-", true},
        {"NUL bytes",
         QByteArrayLiteral("[Firma Bilgileri]\r\n\0\0\0\r\nF.Ad\xFD=N\0l\r\n[Di\xF0"
                           "er]\r\nK=korunur\r\n"),
         QStringLiteral("N") + QChar(0) + u'l', "-", true},
        {"10 MB line",
         "[Firma Bilgileri]\r\nF.Adresi=" + longLine +
             "\r\nF.Ad\xFD=Uzun\r\n[Di\xF0"
             "er]\r\nK=korunur",
         "Uzun", QString(2047, u'a'), true},
        {"no section", "F.Ad\xFD=B\xF6l\xFCms\xFCz\r\nK=korunur\r\n", "-", "-", false},
        {"CR only",
         "[Firma Bilgileri]\rF.Ad\xFD=CR\r[Di\xF0"
         "er]\rK=korunur\r",
         "CR", "-", true},
        {"LF only",
         "[Firma Bilgileri]\nF.Ad\xFD=LF\nF.Adresi=Lara\n[Di\xF0"
         "er]\nK=korunur\n",
         "LF", "Lara", true},
    };
    // A plain temporary folder is enough, since no program runs here; each case rewrites the one
    // file.
    QTemporaryDir dir;
    const QString path = dir.filePath("PcFirma.ssd");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path, c.bytes);
        IniFile file(path);
        // "-" is returned for a key that is absent or lies outside this section, as in the case
        // with no section header.
        EXPECT_EQ(file.readString(kSection, "F.Adı", "-"), c.name1);
        // In the long-line case the address comes back cut to its first 2047 characters.
        EXPECT_EQ(file.readString(kSection, "F.Adresi", "-"), c.address);
        EXPECT_TRUE(bytesOf(path) == c.bytes) << "reading never writes";

        // Six values with Turkish letters are written in one call and then read back through the
        // same object.
        QList<QPair<QString, QString>> values;
        for (int k = 0; k < 6; ++k)
            values.append({QString::fromUtf8(companyKeys[k]), QStringLiteral("Değer %1 ğüşiöç").arg(k)});
        file.writeStrings(kSection, values);
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(file.readString(kSection, QString::fromUtf8(companyKeys[k]), "-"), values[k].second);
        // When another section was present, its key must survive the rewrite; with no header at
        // all, the original bytes stay at the start of the file and the new section follows them.
        if (c.otherSection)
            EXPECT_EQ(file.readString("Diğer", "K", "-"), "korunur");
        else
            EXPECT_TRUE(bytesOf(path).startsWith(c.bytes)) << "the lines before the new section stay";
    }
}

// A bitmap header that claims a picture of width × height at 24 bits, followed by a few pixels.
QByteArray claimedBitmap(qint32 width, qint32 height) {
    QByteArray b("BM");
    // Writes the value little-endian in the given number of bytes: 54 in four bytes gives 36 00 00
    // 00 in hex.
    const auto put = [&b](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.append(char((value >> (8 * i)) & 0xFF));
    };
    // File size: the 54 header bytes plus the 16 pixel bytes, 70 in all.
    put(54 + 16, 4);
    put(0, 4);
    // Pixels start right after the 14-byte file header and the 40-byte info header, at 54.
    put(54, 4); // file header
    put(40, 4);
    // A negative width keeps its two's-complement bits through the cast.
    put(quint32(width), 4);
    put(quint32(height), 4); // info header
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(0, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    // A 16 × 16 picture at 24 bits already needs 16 rows × 48 bytes = 768, yet only 16 pixel bytes
    // follow.
    return b + QByteArray(16, '\x7f');
}

TEST(BadPicture, ANavigatorPictureThatIsNoBitmapFailsWithTheLoadersError) {
    TempWorkDir dir;
    const QString name = QStringLiteral("Btn/first.bmp");
    // The real picture is read before any case overwrites it, so it can be restored at the end.
    const QByteArray good = bytesOf(dir.file(name));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // A valid 4 × 4 PNG made in memory: a real picture, but not a bitmap.
        QImage(4, 4, QImage::Format_RGB32).save(&buffer, "PNG");
    }
    QByteArray noise(4096, Qt::Uninitialized);
    QRandomGenerator random(11);
    for (char& b : noise)
        b = char(random.bounded(256));
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty file", {}},
        {"cut in the header", good.left(30)},
        {"random bytes", noise},
        {"a PNG picture", png},
        {"60000 x 60000 claimed", claimedBitmap(60000, 60000)},
        {"negative width", claimedBitmap(-16, 16)},
        {"no height", claimedBitmap(16, 0)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        writeBytes(dir.file(name), bytes);
        // A FileError ends the attempt and its message is checked; a load with no throw fails the
        // case, and any other exception leaves the test.
        try {
            loadBitmapFile(name);
            ADD_FAILURE() << "loaded";
        } catch (const FileError& e) {
            EXPECT_EQ(e.message(), "Resim geçerli bir bitmap değil");
        }
        EXPECT_TRUE(bytesOf(dir.file(name)) == bytes);
    }
    QFile::remove(dir.file(name));
    // With the file gone the loader also throws FileError, whose message is not checked here.
    EXPECT_THROW(loadBitmapFile(name), FileError);
    writeBytes(dir.file(name), good);
    EXPECT_EQ(loadBitmapFile(name).height(), 16) << "the real picture still loads";
}

} // namespace
