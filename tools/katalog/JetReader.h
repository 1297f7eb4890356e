#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// Old catalogues in the Jet format (.mdb of Access 97 to 2003), read through mdbtools' library.
// This unit is the only one that sees the library; everything it hands out is checked and decoded.
namespace teklifo::katalog {

// What a column holds, as far as an import cares.
enum class JetType { Text, Memo, Byte, Integer, Long, Currency, Single, Double, Numeric, Other };

struct JetColumn {
    QString name;
    JetType type = JetType::Other;
};

// One value as the file holds it. A number comes with its exact decimal text ("3.5000", "-1",
// "444.555", "." as separator): a Double is its stored binary value, every other number the
// value of that text.
struct JetValue {
    enum class Kind { Null, Text, Number };
    Kind kind = Kind::Null;
    QString text;
    double number = 0;
};

// The code pages Jet 3 text can be read in: the empty name is Windows-1254, any other a name
// Qt's converters know (ICU's names: "windows-1252", "ISO-8859-9", "cp850" …).
bool isKnownCodePage(const QString& name);

class JetFile {
public:
    // Reads the file whole and checks its header before the library sees it. Throws FileError
    // naming the file: missing, a folder, empty, not a Jet file, too short, unreadable.
    static JetFile open(const QString& path, const QString& codePage = {});
    // The same for bytes already read; shownName is the file name the messages give.
    JetFile(QByteArray bytes, const QString& shownName, const QString& codePage = {});
    ~JetFile();
    JetFile(JetFile&&) noexcept;
    JetFile& operator=(JetFile&&) noexcept;

    const QString& shownName() const;
    int version() const;        // 3 or 4
    QStringList tables() const; // the user's tables, system tables left out

    // Throw FileError when the table can't be read whole.
    QList<JetColumn> columns(const QString& table) const;
    // Every row of a table, the values of the columns asked for (indexes into columns()).
    QList<QList<JetValue>> rows(const QString& table, const QList<int>& columns) const;
    QList<QList<JetValue>> rows(const QString& table) const; // every column

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace teklifo::katalog
