// Price lists read into rows and models: numbers as Turkish lists write them, categories as users
// write them, CSV in its encodings and separators, .xlsx and .ods made by LibreOffice and by a
// generator that writes inline strings, the header found by its names, and files that must be
// refused with a message.
#include "pricelist/CategoryText.h"
#include "pricelist/PriceList.h"
#include "support/Files.h"
#include "support/Zip.h"
#include "text/Errors.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace teklifo;
using namespace teklifo::pricelist;
using testing_support::writeFile;

namespace {

// The fixture path is built under TEKLIFO_SOURCE_DIR, so the tests that read fixtures need that
// variable set to the source tree's root.
QString fixture(const char* name) {
    const QString source = qEnvironmentVariable("TEKLIFO_SOURCE_DIR");
    return source + QStringLiteral("/tests/fixtures/pricelists/") + QString::fromUtf8(name);
}

// Reduces a row to its cell texts so a whole row can be compared with a QStringList in one
// EXPECT_EQ.
QStringList texts(const Row& row) {
    QStringList out;
    for (const Cell& c : row.cells)
        out << c.text;
    return out;
}

// Returns the message of any teklifo Error the read throws; a read that succeeds returns "(kabul
// edildi)", which none of the expected refusal messages contain, so a missing refusal fails the
// contains checks. Other exception types are not caught here.
QString refusal(const std::function<void()>& read) {
    try {
        read();
    } catch (const Error& e) {
        return e.message();
    }
    return QStringLiteral("(kabul edildi)");
}

// Each test gets its own temporary directory, so files written under the same name in different
// tests never meet.
class PriceLists : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

// The list's decimal mark settles ambiguous prices: "1.299" is 1299 under Comma, 1.299 under Point
// and refused under Unknown. Currency signs, codes and plain or no-break spaces around or inside
// the number are dropped.
TEST(PriceTexts, TurkishAndEnglishWritingsAreReadAndAmbiguousOnesRefused) {
    struct Case {
        const char* text;
        DecimalMark mark; // the list's
        // -1 can mark refusal because negative prices such as "-5" are themselves refused.
        double value;     // -1: refused
    };
    const Case cases[] = {
        {"1.299,50", DecimalMark::Comma, 1299.5},
        {"1299,5", DecimalMark::Comma, 1299.5},
        {"1,299.50", DecimalMark::Point, 1299.5},
        {"$1,299.50", DecimalMark::Point, 1299.5},
        {"1.299,50 USD", DecimalMark::Comma, 1299.5},
        {"₺1.299,50", DecimalMark::Comma, 1299.5},
        {"1 299,50", DecimalMark::Comma, 1299.5},
        {"1\u00A0299,50 TL", DecimalMark::Comma, 1299.5},
        {"1.299", DecimalMark::Comma, 1299},
        {"1.299", DecimalMark::Point, 1.299},
        {"1,299", DecimalMark::Point, 1299},
        {"12,5", DecimalMark::Point, 12.5},
        {"1.234.567", DecimalMark::Comma, 1234567},
        {" 80 ", DecimalMark::Comma, 80},
        {"1.299", DecimalMark::Unknown, -1},
        {"1.29.9", DecimalMark::Comma, -1},
        {"12.5.2026", DecimalMark::Comma, -1},
        {"abc", DecimalMark::Comma, -1},
        {"-5", DecimalMark::Comma, -1},
        {"1,2,3", DecimalMark::Comma, -1},
        {"", DecimalMark::Comma, -1},
        {"USD", DecimalMark::Comma, -1},
    };
    // value starts at -1 and why empty; a refusal must leave a nonempty reason, and an unexpected
    // refusal prints that reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double value = -1;
        QString why;
        const bool read = priceFromText(QString::fromUtf8(c.text), c.mark, value, why);
        EXPECT_EQ(read, c.value >= 0) << why.toStdString();
        if (c.value >= 0)
            EXPECT_DOUBLE_EQ(value, c.value);
        else
            EXPECT_FALSE(why.isEmpty());
    }
    // The list decides the separator by the prices that show it.
    EXPECT_EQ(decimalMarkOf(QStringList{"1.299", "12,5"}), DecimalMark::Comma);
    // "1,299" alone could be either, so "$12.50" decides the point.
    EXPECT_EQ(decimalMarkOf(QStringList{"1,299", "$12.50"}), DecimalMark::Point);
    // When every price could be read either way, the Turkish comma is assumed.
    EXPECT_EQ(decimalMarkOf(QStringList{"1.299", "2.500"}), DecimalMark::Comma)
        << "Turkish when nothing shows";
    // One price showing each mark in the decimal place gives Unknown, and by the table above such
    // a list's ambiguous prices are then refused.
    EXPECT_EQ(decimalMarkOf(QStringList{"12,5", "12.5"}), DecimalMark::Unknown);
}

// Matching ignores case under Turkish rules and the dots on i, ı, ş and ğ, accepts the position
// number itself and a leading word such as "ekran" or "güç", and gives 0 for anything unmatched,
// for numbers such as 20, for the empty text and for a plural such as "işlemciler".
TEST(CategoryTexts, AsTheUserWritesThem) {
    const std::pair<const char*, int> cases[] = {
        {"islemci", 1},
        {"işlemci", 1},
        {"İşlemci", 1},
        {"İŞLEMCİ", 1},
        {"ISLEMCI", 1},
        {"1", 1},
        {" 19 ", 19},
        {"güç", 19},
        {"Güç Kaynağı", 19},
        {"guc kaynagi", 19},
        {"ekran kartı", 4},
        {"Ekran Karti", 4},
        {"ekran", 4},
        {"Bellek - Ram", 3},
        {"monitör", 7},
        {"Harddisk", 6},
        {"tv-radio kartı", 12},
        {"yazıcı", 16},
        {"Tarayıcı", 17},
        {"cd-cdrw-dvdrw", 9},
        {"0", 0},
        {"20", 0},
        {"bilgisayar", 0},
        {"", 0},
        {"işlemciler", 0},
    };
    for (const auto& [text, position] : cases)
        EXPECT_EQ(categoryFromText(QString::fromUtf8(text)), position) << text;
}

// The same three rows are written four ways; each must read to identical cell texts, including a
// quoted field holding the separator, doubled quotes and a line break.
TEST_F(PriceLists, CsvInEveryEncodingAndSeparatorReadsTheSameRows) {
    const QList<QStringList> expected = {{"Ürün Adı", "Fiyat", "Stok"},
                                         {"Işık; \"süper\" kasa\nsiyah", "1.299,50", "3"},
                                         {"Güç Kaynağı 350W", "22,5", ""}};
    // With Encoding::Detect the reader picks the encoding and, since no separator is set, the
    // separator (semicolon, comma or tab) from the bytes; the last case names Windows-1254
    // outright.
    const struct {
        const char* name;
        QByteArray bytes;
        Encoding encoding;
    } cases[] = {
        {"utf-8 ;",
         "Ürün Adı;Fiyat;Stok\n\"Işık; \"\"süper\"\" kasa\nsiyah\";1.299,50;3\nGüç Kaynağı 350W;22,5;\n",
         Encoding::Detect},
        {"utf-8 with a mark, CR LF, ,",
         "\xEF\xBB\xBF\xC3\x9Cr\xC3\xBCn Ad\xC4\xB1,Fiyat,Stok\r\n\"I\xC5\x9F\xC4\xB1k; \"\"s\xC3\xBCper\"\" "
         "kasa\nsiyah\","
         "\"1.299,50\",3\r\nG\xC3\xBC\xC3\xA7 Kayna\xC4\x9F\xC4\xB1 350W,\"22,5\",\r\n",
         Encoding::Detect},
        {"windows-1254 tab",
         "\xDCr\xFCn Ad\xFD\tFiyat\tStok\n\"I\xFE\xFDk; \"\"s\xFCper\"\" kasa\nsiyah\"\t1.299,50\t3\n"
         "G\xFC\xE7 Kayna\xF0\xFD 350W\t22,5\t\n",
         Encoding::Detect},
        {"windows-1254 named",
         "\xDCr\xFCn Ad\xFD;Fiyat;Stok\n\"I\xFE\xFDk; \"\"s\xFCper\"\" kasa\nsiyah\";1.299,50;3\n"
         "G\xFC\xE7 Kayna\xF0\xFD 350W;22,5;\n",
         Encoding::Windows1254},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("liste.csv"));
        writeFile(file, c.bytes);
        ReadOptions options;
        options.encoding = c.encoding;
        const Table table = readTable(file, options);
        // ASSERT ends this case before rows that are not there could be indexed.
        ASSERT_EQ(table.rows.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            EXPECT_EQ(texts(table.rows[i]), expected[i]);
        EXPECT_EQ(table.rows[2].line, 4) << "lines as a text editor counts them, the quoted break included";
    }
    // When UTF-8 is demanded, bytes that are not UTF-8 are refused with "UTF-8 değil" instead of
    // being decoded another way.
    writeFile(path(QStringLiteral("eski.csv")), "Model;Fiyat\n\xDD\xFE;1\n");
    ReadOptions utf8;
    utf8.encoding = Encoding::Utf8;
    EXPECT_TRUE(refusal([&] { readTable(path(QStringLiteral("eski.csv")), utf8); }).contains(u"UTF-8 değil"));
}

TEST_F(PriceLists, LibreOfficeFilesAndAnInlineStringGeneratorGiveTheSameList) {
    MapOptions options;
    options.position = 1;
    // Lines are the sheet's own row numbers: the entries sit on rows 5 to 7 after a title, a gap,
    // the header and a section row. The first name shows that runs are joined, the double space
    // inside the preserved run becomes one and the phonetic guide's text is dropped.
    const QList<ListEntry> expected = {{5, 1, "Intel Core i5-12400 Kutulu", 159.9},
                                       {6, 1, "AMD Ryzen 5 5600 İşlemci", 129.5},
                                       {7, 1, "Intel Core i9-14900K", 1299.5}};
    // The generator's file: inline strings (one with rich text runs and a phonetic guide), a
    // formula's cached text result, cells without addresses, a shared string.
    const QString generated = path(QStringLiteral("uretilen.xlsx"));
    // In the generated sheet the header on row 3 has no cell addresses, so its cells take columns
    // A to E in order; "Ürün Adı" comes from shared string 0 and "Bayi Fiyatı" only as a formula's
    // cached text. Row 6's price is the cached result of D5-30.4, 159.9 - 30.4 = 129.5, and row
    // 7's is text in Turkish writing with a currency code.
    testing_support::writeZip(
        generated,
        testing_support::minimalXlsx(
            "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Örnek Dağıtım A.Ş. — Bayi Fiyat "
            "Listesi</t></is></c></row>"
            "<row r=\"3\"><c t=\"inlineStr\"><is><t>Ürün Kodu</t></is></c><c t=\"s\"><v>0</v></c>"
            "<c t=\"inlineStr\"><is><t>Stok</t></is></c><c t=\"str\"><f>\"Bayi \"&amp;\"Fiyatı\"</f><v>Bayi "
            "Fiyatı</v></c>"
            "<c t=\"inlineStr\"><is><t>Satış Fiyatı</t></is></c></row>"
            "<row r=\"4\"><c r=\"B4\" t=\"inlineStr\"><is><t>İŞLEMCİLER</t></is></c></row>"
            "<row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t>CPU-1</t></is></c><c r=\"B5\" "
            "t=\"inlineStr\"><is>"
            "<r><t>Intel Core </t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">i5-12400  Kutulu</t></r>"
            "<rPh><t>x</t></rPh></is></c><c r=\"D5\"><v>159.9</v></c></row>"
            "<row r=\"6\"><c r=\"B6\" t=\"inlineStr\"><is><t>AMD Ryzen 5 5600 İşlemci</t></is></c>"
            "<c r=\"D6\"><f>D5-30.4</f><v>129.5</v></c></row>"
            "<row r=\"7\"><c r=\"B7\" t=\"inlineStr\"><is><t>Intel Core i9-14900K</t></is></c>"
            "<c r=\"D7\" t=\"inlineStr\"><is><t>1.299,50 USD</t></is></c></row>",
            "<si><t>Ürün Adı</t></si>"));
    for (const QString& file : {fixture("liste.xlsx"), fixture("liste.ods"), generated}) {
        SCOPED_TRACE(file.toStdString());
        const PriceList list = readPriceList(file, {}, options);
        ASSERT_EQ(list.entries.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(list.entries[i].line, expected[i].line);
            EXPECT_EQ(list.entries[i].parca, expected[i].parca);
            EXPECT_DOUBLE_EQ(list.entries[i].fiyat, expected[i].fiyat);
        }
        // In the generated sheet only row 4, the section heading with no price, can count here;
        // the title row lies above the header.
        EXPECT_EQ(list.pricelessRows, 1);
        // choices records the reader's column decisions in Turkish, with each chosen header's text
        // and column letter; "Bayi Fiyatı" is taken over "Satış Fiyatı".
        EXPECT_TRUE(list.choices.join(u'\n').contains(u"Model: \"Ürün Adı\" (B), fiyat: \"Bayi Fiyatı\" (D)"))
            << list.choices.join(u'\n').toStdString();
    }
    // The formula's cached result, another sheet by name, and a missing one.
    EXPECT_EQ(readTable(fixture("liste.ods")).rows[3].cells[4].number, 191.88);
    EXPECT_EQ(readTable(fixture("liste.xlsx")).rows[3].cells[4].number, 191.88);
    // Sheet names match ignoring case: "eski liste" finds "Eski Liste", and table.sheet reports
    // the name as stored. A name matching no sheet is refused with a message listing the sheets.
    for (const char* name : {"liste.xlsx", "liste.ods"}) {
        ReadOptions other;
        other.sheet = QStringLiteral("eski liste");
        const Table table = readTable(fixture(name), other);
        EXPECT_EQ(table.sheet, QStringLiteral("Eski Liste"));
        ASSERT_EQ(table.rows.size(), 2);
        EXPECT_EQ(table.rows[1].cells[1].number, 149.9);
        other.sheet = QStringLiteral("Yok");
        EXPECT_TRUE(refusal([&] {
                        readTable(fixture(name), other);
                    }).contains(u"'Yok' adlı sayfa yok; sayfalar: Fiyatlar, Eski Liste"));
    }
}

// Each case writes a CSV and maps it with the given columns and position; with no models expected
// the read must be refused with a message containing message, otherwise the entries must match and
// message must appear among the choices.
TEST_F(PriceLists, HeadersAndColumnsAreFoundOrNamedAndBadRowsAreNamed) {
    struct Case {
        const char* name;
        QByteArray csv;
        // Model, price and a third entry left empty; each may be a header text matched ignoring
        // case ("tanım" finds "Tanım"), a column letter or a 1-based column number ("3" is column
        // C).
        ColumnChoice columns;
        int position;
        QList<std::pair<QString, double>> models; // empty: refused
        QString message;                          // in the choices, or the refusal
    };
    const QList<Case> cases = {
        {"title rows, a stock column",
         "Fiyat Listesi 12.12.2026\n\nÜrün Adı;Stok;Fiyat\nA;3;1.299,50\nB;;12\n",
         {},
         1,
         {{"A", 1299.5}, {"B", 12}},
         "Başlık 3. satırda"},
        {"English", "Description,Price\nA,\"$1,299.50\"\n", {}, 1, {{"A", 1299.5}}, "ondalık ayırıcı nokta"},
        {"by header text",
         "Kod;Tanım;Liste;Kampanya\nK1;A;10;8\n",
         {"tanım", "kampanya", {}},
         1,
         {{"A", 8}},
         "fiyat: \"Kampanya\" (D)"},
        {"by letter and number",
         "Kod;Ad;X;Y\nbaşlık yok\nK1;A;10;8\n",
         {"B", "3", {}},
         1,
         {{"A", 10}},
         "Model: B sütunu, fiyat: C sütunu"},
        {"categories",
         "Kategori;Model;USD\nişlemci;A;1\nGüç Kaynağı;A;2\nekran kartı;B;3\n",
         {},
         0,
         {{"A", 1}, {"A", 2}, {"B", 3}},
         "kategori: \"Kategori\" (A)"},
        {"no header", "A;1\nB;2\n", {}, 1, {}, "model sütununun başlığı bulunamadı"},
        {"bad price",
         "Ürün;Fiyat\nA;1.299,50\nB;1,2,3\n",
         {},
         1,
         {},
         "3. satır, B sütunu (Fiyat): '1,2,3' tek anlamlı bir sayı değil"},
        {"mixed separators",
         "Ürün;Fiyat\nA;12,5\nB;12.5\nC;1.299\n",
         {},
         1,
         {},
         "4. satır, B sütunu (Fiyat): '1.299' tek anlamlı bir sayı değil"},
        {"the same model twice",
         "Ürün;Fiyat\nIntel  i5;1\nB;2\nintel i5 ;3\n",
         {},
         1,
         {},
         "2. ve 4. satırlar aynı modeli adlandırıyor: 'intel i5'"},
        {"unknown category",
         "Kategori;Ürün;Fiyat\nbilgisayar;A;1\n",
         {},
         0,
         {},
         "2. satır, A sütunu (Kategori): 'bilgisayar' bilinmeyen bir kategori"},
        {"price without model", "Ürün;Fiyat\n;5\n", {}, 1, {}, "2. satır, A sütunu (Ürün): model boş"},
        {"named column missing",
         "Ürün;Fiyat\nA;1\n",
         {"Ürün", "Bayi", {}},
         1,
         {},
         "'Bayi' sütunu bulunamadı"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("liste.csv"));
        writeFile(file, c.csv);
        MapOptions options;
        options.columns = c.columns;
        options.position = c.position;
        // The refusal is read a second time only to print it if the contains check fails.
        if (c.models.isEmpty()) {
            EXPECT_TRUE(refusal([&] { readPriceList(file, {}, options); }).contains(c.message))
                << refusal([&] { readPriceList(file, {}, options); }).toStdString();
            continue;
        }
        const PriceList list = readPriceList(file, {}, options);
        ASSERT_EQ(list.entries.size(), c.models.size());
        for (qsizetype i = 0; i < c.models.size(); ++i) {
            EXPECT_EQ(list.entries[i].parca, c.models[i].first);
            EXPECT_DOUBLE_EQ(list.entries[i].fiyat, c.models[i].second);
        }
        EXPECT_TRUE(list.choices.join(u'\n').contains(c.message)) << list.choices.join(u'\n').toStdString();
    }
}

// rate 32.5 divides every price, with or without the TL mark, and margin 12 adds 12 percent; the
// result is rounded to cents.
TEST_F(PriceLists, RateAndMarginGiveDollarsInCents) {
    writeFile(path(QStringLiteral("tl.csv")), "Ürün;Fiyat\nA;3.250,00 TL\nB;100\n");
    MapOptions options;
    options.position = 1;
    options.rate = 32.5;
    options.margin = 12;
    const PriceList list = readPriceList(path(QStringLiteral("tl.csv")), {}, options);
    ASSERT_EQ(list.entries.size(), 2);
    EXPECT_DOUBLE_EQ(list.entries[0].fiyat, 112);  // 3250 / 32.5 = 100, + 12 %
    EXPECT_DOUBLE_EQ(list.entries[1].fiyat, 3.45); // 3.0769… × 1.12 = 3.446…
}

// Each file below must be refused with a Turkish message that contains both the given phrase and
// the file's name.
TEST_F(PriceLists, BadFilesAreRefusedWithATurkishMessage) {
    Limits small;
    // 1 MiB per unpacked entry and 4 MiB for the file; every other case uses the default limits,
    // which still refuse the 1 GB CSV.
    small.entryBytes = 1 << 20;
    small.fileBytes = 4 << 20;
    // A bomb: a sheet that unpacks to eight times what a part may be, from a few kilobytes.
    QByteArray rows = "<row r=\"1\"><c t=\"inlineStr\"><is><t>";
    rows += QByteArray(8 << 20, ' ');
    rows += "</t></is></c></row>";
    testing_support::writeZip(path(QStringLiteral("bomba.xlsx")), testing_support::minimalXlsx(rows));
    // A million empty rows.
    QByteArray empty;
    // Each of the million rows holds one empty addressed cell: the sheet is large but has no text,
    // so the refusal is the missing header, not the size.
    for (int r = 1; r <= 1'000'000; ++r)
        empty += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"/></row>";
    testing_support::writeZip(path(QStringLiteral("bos.xlsx")), testing_support::minimalXlsx(empty));
    // Repeat attributes describe a million rows of 16384 empty cells, then a million rows holding
    // a value; the reader refuses this as too large for a price list.
    testing_support::writeZip(
        path(QStringLiteral("bos.ods")),
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
         {"content.xml",
          "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
          "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body>"
          "<office:spreadsheet><table:table table:name=\"S\"><table:table-row "
          "table:number-rows-repeated=\"1000000\"><table:table-cell "
          "table:number-columns-repeated=\"16384\"/></table:table-row><table:table-row "
          "table:number-rows-repeated=\"1000000\"><table:table-cell office:value-type=\"float\" "
          "office:value=\"1\"/></table:table-row></table:table></office:spreadsheet>"
          "</office:body></office:document-content>"}});
    // Broken XML: the sheet cut off in the middle of a row.
    testing_support::ZipParts broken =
        testing_support::minimalXlsx("<row r=\"1\"><c t=\"inlineStr\"><is><t>A</t>");
    // Cutting 30 bytes from the last part breaks the sheet; the expected message names
    // 'xl/worksheets/sheet1.xml', so minimalXlsx places the sheet last.
    broken.last().second.chop(30);
    testing_support::writeZip(path(QStringLiteral("kirik.xlsx")), broken);
    // 40000 characters in one cell exceed the 32767-character limit named in the message.
    testing_support::writeZip(path(QStringLiteral("uzun.xlsx")),
                              testing_support::minimalXlsx("<row r=\"1\"><c t=\"inlineStr\"><is><t>" +
                                                           QByteArray(40000, 'x') + "</t></is></c></row>"));
    // CSV text under an .xlsx name is refused as not being a zip archive instead of being read as
    // CSV.
    writeFile(path(QStringLiteral("zip-degil.xlsx")), "PARCA;FIYAT\nA;1\n");
    writeFile(path(QStringLiteral("eski.xls")),
              QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(500, '\0'));
    // A .csv name does not make binary bytes with zeros readable: they are refused as not text.
    writeFile(path(QStringLiteral("resim.csv")), QByteArray("\x89PNG\r\n\x1A\n\0\0\0", 11));
    QFile huge(path(QStringLiteral("buyuk.csv")));
    // resize makes the file 1 GiB long, which the message shows as "1,0 GB" with a Turkish decimal
    // comma.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(1) << 30)); // sparse: no disk used
    huge.close();

    const std::pair<const char*, const char*> cases[] = {
        {"bomba.xlsx", "dosya açıldığında çok büyük"},
        {"bos.xlsx", "listede model sütununun başlığı bulunamadı"},
        {"bos.ods", "sayfa bir fiyat listesi için fazla büyük"},
        {"kirik.xlsx", "dosya bozuk: 'xl/worksheets/sheet1.xml' okunamadı"},
        {"uzun.xlsx", "bir hücrede 32767 karakterden uzun metin var"},
        {"zip-degil.xlsx", "dosya bozuk: geçerli bir zip arşivi değil"},
        {"eski.xls", "eski Excel biçimi (.xls) okunmaz"},
        {"resim.csv", "metin (CSV) dosyası değil"},
        {"buyuk.csv", "dosya çok büyük (1,0 GB)"},
    };
    MapOptions options;
    options.position = 1;
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        ReadOptions read;
        // Only the bomb is read with the small limits.
        if (QByteArray(name) == "bomba.xlsx") read.limits = small;
        const QString why = refusal([&] { readPriceList(path(QString::fromUtf8(name)), read, options); });
        EXPECT_TRUE(why.contains(QString::fromUtf8(message))) << why.toStdString();
        EXPECT_TRUE(why.contains(QString::fromUtf8(name))) << "names the file: " << why.toStdString();
    }
}
