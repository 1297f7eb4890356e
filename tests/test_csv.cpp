// The CSV unit of the companion tool: fields written so that they read back unchanged, records
// read with their line numbers, and faults named by line.
#include "text/Errors.h"
#include "tools/katalog/Csv.h"

#include <QList>
#include <gtest/gtest.h>

using namespace teklifo;
using namespace teklifo::katalog;

namespace {

// Tests the CSV unit in three ways. csvLine must quote only fields holding ';', a quote or a line
// break, and its output must read back unchanged. The reader must skip blank lines and a leading
// byte order mark, and tag each record with the line it starts on. Bad quoting must throw an Error
// naming its line. readAll drains a CsvReader by calling next until it returns false, reusing one
// CsvRecord.
QList<CsvRecord> readAll(const QString& text) {
    CsvReader reader(text);
    QList<CsvRecord> records;
    CsvRecord record;
    while (reader.next(record))
        records << record;
    return records;
}

TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBe) {
    // Quotes inside a field are doubled, an empty field leaves nothing after its ';', and every
    // line ends in CR LF.
    const struct {
        QStringList fields;
        QString line;
    } cases[] = {
        {{"ram", "DDR4 8 GB", "35,5"}, "ram;DDR4 8 GB;35,5\r\n"},
        {{"a;b", "c"}, "\"a;b\";c\r\n"},
        {{"19\" LCD"}, "\"19\"\" LCD\"\r\n"},
        {{"iki\nsatır", ""}, "\"iki\nsatır\";\r\n"},
        {{"dönüş\r"}, "\"dönüş\r\"\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(csvLine(c.fields), c.line);
        const QList<CsvRecord> back = readAll(c.line);
        ASSERT_EQ(back.size(), 1) << c.line.toStdString();
        EXPECT_EQ(back[0].fields, c.fields) << c.line.toStdString();
    }
}

TEST(Csv, RecordsKeepTheLineTheyStartOnAndBlankLinesAreSkipped) {
    const QString text = QString(QChar(0xFEFF)) + "PARCA;FIYAT\r\n"
                                                  "\r\n"
                                                  "\"Çok\nsatırlı\";10\n"
                                                  "   \n"
                                                  "Son;\"\"\r"
                                                  "Yalnız";
    const QList<CsvRecord> records = readAll(text);
    ASSERT_EQ(records.size(), 4);
    EXPECT_EQ(records[0].line, 1);
    EXPECT_EQ(records[0].fields, QStringList({"PARCA", "FIYAT"}))
        << "the byte order mark is no part of the text";
    EXPECT_EQ(records[1].line, 3);
    EXPECT_EQ(records[1].fields, QStringList({"Çok\nsatırlı", "10"}));
    EXPECT_EQ(records[2].line, 6);
    EXPECT_EQ(records[2].fields, QStringList({"Son", ""}));
    EXPECT_EQ(records[3].line, 7);
    EXPECT_EQ(records[3].fields, QStringList({"Yalnız"}));
}

TEST(Csv, FaultsNameTheirLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"a;b\n\"açık\nkalan;1\n", "2. satır: tırnak kapanmamış"},
        {"a;b\nc;\"d\"e\n", "2. satır: kapanan tırnaktan sonra ';' bekleniyordu"},
        {"\"iki\nsatır\" sonra\n", "2. satır: kapanan tırnaktan sonra ';' bekleniyordu"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text); // the reader keeps a reference to it
        CsvReader reader(text);
        CsvRecord record;
        // Reaching the end without an Error means the bad text was accepted.
        try {
            while (reader.next(record)) {
            }
            ADD_FAILURE() << c.text;
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.text;
        }
    }
}

} // namespace
