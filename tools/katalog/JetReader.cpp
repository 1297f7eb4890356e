#include "tools/katalog/JetReader.h"

#include "text/Cp1254.h"
#include "text/Errors.h"
#include "text/NumberText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <mdbtools.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace teklifo::katalog {

namespace {

// The header: a Jet file starts with these four bytes and its format name; the byte at 0x14
// gives the version (0 Jet 3 with 2 KiB pages, 1 Jet 4 with 4 KiB pages, later ones are ACE).
const QByteArray Magic = QByteArrayLiteral("\x00\x01\x00\x00");
const QByteArray JetName = QByteArrayLiteral("Standard Jet DB\x00");
const QByteArray AceName = QByteArrayLiteral("Standard ACE DB\x00");
constexpr int VersionOffset = 0x14;
// The catalogue of a Jet file starts on page 2, so a real file has at least three pages.
constexpr int LeastPages = 3;
// A usage map is its kind (one byte) and at least a page number or a page pointer (four bytes).
constexpr size_t UsageMapLeast = 5;

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void damaged(const QString& file, const QString& what) {
    throw FileError(QStringLiteral("'%1' bozuk bir Jet dosyası: %2").arg(file, what));
}

// Header checks the library does not make, or makes only by reading past the end.
int checkHeader(const QByteArray& bytes, const QString& file) {
    if (bytes.isEmpty())
        throw FileError(QStringLiteral("'%1' boş bir dosya, Jet veritabanı değil").arg(file));
    const bool magic = bytes.size() > VersionOffset && bytes.startsWith(Magic);
    const bool jet = magic && bytes.mid(4, JetName.size()) == JetName;
    const bool ace = magic && bytes.mid(4, AceName.size()) == AceName;
    if (ace)
        throw FileError(
            QStringLiteral("'%1' bir Access 2007 ve sonrası (ACCDB) dosyası; yalnız Jet 3 ve Jet 4 "
                           "(.mdb) dosyaları alınabilir. Dosyayı Access'te 2002-2003 biçiminde "
                           "(.mdb) kaydedip yeniden deneyin")
                .arg(file));
    if (!jet) throw FileError(QStringLiteral("'%1' bir Jet veritabanı (.mdb) dosyası değil").arg(file));
    const int version = static_cast<unsigned char>(bytes[VersionOffset]);
    if (version > MDB_VER_JET4)
        throw FileError(
            QStringLiteral("'%1' tanınmayan bir Jet sürümünde (%2); yalnız Jet 3 ve Jet 4 dosyaları "
                           "alınabilir")
                .arg(file)
                .arg(version));
    const qsizetype page = version == MDB_VER_JET3 ? 2048 : 4096;
    if (bytes.size() % page != 0 || bytes.size() < LeastPages * page)
        damaged(file, QStringLiteral("dosya eksik (%1 bayt, %2 baytlık sayfaların tam katı olmalı); "
                                     "yarıda kalmış bir kopya olabilir")
                          .arg(bytes.size())
                          .arg(page));
    return version == MDB_VER_JET3 ? 3 : 4;
}

// A number's exact decimal text as the catalogue's own number texts read it.
double decimalValue(const QString& text) {
    long double value = 0;
    if (!tryTextToNumber(text, value, QLocale::c())) return std::nan("");
    return double(value);
}

QString scaledText(__int128 scaled, int scale) {
    const bool negative = scaled < 0;
    unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(scaled) : scaled;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    if (scale > 0) {
        if (digits.size() <= scale) digits = QString(scale + 1 - digits.size(), u'0') + digits;
        digits.insert(digits.size() - scale, u'.');
    }
    return negative ? u'-' + digits : digits;
}

template <typename T> T little(const unsigned char* p) {
    T value{};
    std::memcpy(&value, p, sizeof value);
    return value;
}

JetType typeOf(int libraryType) {
    switch (libraryType) {
    case MDB_TEXT:
        return JetType::Text;
    case MDB_MEMO:
        return JetType::Memo;
    case MDB_BYTE:
        return JetType::Byte;
    case MDB_INT:
        return JetType::Integer;
    case MDB_LONGINT:
        return JetType::Long;
    case MDB_MONEY:
        return JetType::Currency;
    case MDB_FLOAT:
        return JetType::Single;
    case MDB_DOUBLE:
        return JetType::Double;
    case MDB_NUMERIC:
        return JetType::Numeric;
    default:
        return JetType::Other;
    }
}

// The stored size of a fixed column; a value of another size is a damaged row.
int fixedSize(JetType type) {
    switch (type) {
    case JetType::Byte:
        return 1;
    case JetType::Integer:
        return 2;
    case JetType::Long:
    case JetType::Single:
        return 4;
    case JetType::Currency:
    case JetType::Double:
        return 8;
    case JetType::Numeric:
        return 17;
    default:
        return 0;
    }
}

struct TableDef {
    MdbTableDef* def = nullptr;
    ~TableDef() {
        if (def) mdb_free_tabledef(def);
    }
};

} // namespace

namespace {

// Windows-1254 is read by our own table, under any of its usual names.
bool isCp1254(const QString& name) {
    const QString n = name.trimmed();
    return n.isEmpty() || n == u"1254" || n.compare(u"cp1254", Qt::CaseInsensitive) == 0 ||
           n.compare(u"windows-1254", Qt::CaseInsensitive) == 0;
}

} // namespace

bool isKnownCodePage(const QString& name) {
    return isCp1254(name) || QStringDecoder(name.trimmed().toLatin1().constData()).isValid();
}

struct JetFile::Private {
    QByteArray bytes; // the library reads from here, so it lives as long as the handle
    QString file;
    QString codePage;
    int version = 0;
    MdbHandle* mdb = nullptr;
    std::vector<std::unique_ptr<MdbCatalogEntry>> entries; // of the user's tables
    QStringList names;

    ~Private() {
        if (mdb) mdb_close(mdb);
    }

    void readCatalogue();
    void forEachRow(MdbTableDef* def, const QString& table, const QList<int>& columns,
                    const std::function<void(const QList<JetValue>&)>& take) const;

    // Jet 4 text is UCS-2, Jet 3 text bytes of a code page. The library converts with iconv into
    // what the environment asks for; here it always gives UTF-8, and Jet 3 bytes come through as
    // Latin-1, one character per byte, so that they are decoded with the code page chosen here.
    void setConversion() {
        iconv_t in = iconv_open("UTF-8", version == 3 ? "ISO-8859-1" : "UCS-2LE");
        if (in == iconv_t(-1))
            throw FileError(QStringLiteral("'%1' okunamadı: metin dönüştürücü açılamadı").arg(file));
        if (mdb->iconv_in != iconv_t(-1)) iconv_close(mdb->iconv_in);
        mdb->iconv_in = in;
    }

    QString decode(const char* text) const {
        const QString utf8 = QString::fromUtf8(text);
        if (version != 3) return utf8;
        const QByteArray raw = utf8.toLatin1();
        if (isCp1254(codePage)) return fromCp1254(raw);
        QStringDecoder decoder(codePage.trimmed().toLatin1().constData());
        return decoder.decode(raw);
    }

    QString takeText(char* text) const {
        if (!text) damaged(file, QStringLiteral("bir metin okunamadı"));
        const QString value = decode(text);
        g_free(text);
        return value;
    }

    MdbTableDef* read(const QString& table, TableDef& holder) const {
        const qsizetype at = names.indexOf(table);
        if (at < 0) throw FileError(QStringLiteral("'%1' dosyasında '%2' tablosu yok").arg(file, table));
        return read(entries[size_t(at)].get(), table, holder);
    }

    // The library reads a table's data pages through its usage map without checking that
    // there is one: a definition whose map could not be read is refused here.
    MdbTableDef* read(MdbCatalogEntry* entry, const QString& table, TableDef& holder) const {
        holder.def = mdb_read_table(entry);
        if (!holder.def || !holder.def->usage_map || holder.def->map_sz < UsageMapLeast ||
            !mdb_read_columns(holder.def))
            damaged(file, QStringLiteral("'%1' tablosunun tanımı okunamadı").arg(table));
        return holder.def;
    }

    JetValue value(MdbColumn* column, const QString& table, int row) const {
        const int start = column->cur_value_start;
        const int length = column->cur_value_len;
        JetValue v;
        if (length == 0) return v;
        const int pageSize = version == 3 ? 2048 : 4096;
        if (start < 0 || length < 0 || start > pageSize - length)
            damaged(
                file,
                QStringLiteral("'%1' tablosunun %2. satırı sayfanın dışını gösteriyor").arg(table).arg(row));
        const JetType type = typeOf(column->col_type);
        const unsigned char* p = mdb->pg_buf + start;
        if (const int size = fixedSize(type); size != 0 && length != size)
            damaged(file, QStringLiteral("'%1' tablosunun %2. satırında '%3' sütununun boyu yanlış")
                              .arg(table)
                              .arg(row)
                              .arg(decode(column->name)));
        v.kind = JetValue::Kind::Number;
        switch (type) {
        case JetType::Text:
        case JetType::Memo:
            v.kind = JetValue::Kind::Text;
            v.text = takeText(mdb_col_to_string(mdb, mdb->pg_buf, start, column->col_type, length));
            return v;
        case JetType::Byte:
            v.number = p[0];
            break;
        case JetType::Integer:
            v.number = little<qint16>(p);
            break;
        case JetType::Long:
            v.number = little<qint32>(p);
            break;
        case JetType::Double:
            v.number = little<double>(p);
            break;
        case JetType::Single: {
            // What the file shows for a Single is its shortest text ("444.555"), not the binary
            // value widened to a double (444.554992675781…).
            char buffer[64];
            const auto end = std::to_chars(buffer, buffer + sizeof buffer, little<float>(p)).ptr;
            v.text = QString::fromLatin1(buffer, end - buffer);
            v.number = decimalValue(v.text);
            return v;
        }
        case JetType::Currency:
            // A Currency is a whole number of ten-thousandths.
            v.text = scaledText(little<qint64>(p), 4);
            v.number = decimalValue(v.text);
            return v;
        case JetType::Numeric:
            v.text = takeText(mdb_numeric_to_string(mdb, start, column->col_scale, column->col_prec));
            v.number = decimalValue(v.text);
            return v;
        case JetType::Other:
            v.kind = JetValue::Kind::Null;
            return v;
        }
        if (type == JetType::Double) {
            char buffer[64];
            const auto end = std::to_chars(buffer, buffer + sizeof buffer, v.number).ptr;
            v.text = QString::fromLatin1(buffer, end - buffer);
        } else {
            v.text = QString::number(qint64(v.number));
        }
        return v;
    }
};

// The table of the file's objects, read here rather than by mdb_read_catalog: that one also
// decodes every object's property blocks, and a damaged block sends it into an endless loop
// that fills the memory. Tables need only their name, type, flags and first page.
void JetFile::Private::readCatalogue() {
    auto objects = std::make_unique<MdbCatalogEntry>();
    objects->mdb = mdb;
    std::strcpy(objects->object_name, "MSysObjects");
    objects->object_type = MDB_TABLE;
    objects->table_pg = 2;
    TableDef holder;
    read(objects.get(), QStringLiteral("MSysObjects"), holder);
    const QStringList wanted = {QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("Type"),
                                QStringLiteral("Flags")};
    QList<int> columns(wanted.size(), -1);
    for (guint i = 0; i < holder.def->num_cols && i < holder.def->columns->len; ++i) {
        const auto* column = static_cast<const MdbColumn*>(g_ptr_array_index(holder.def->columns, i));
        const qsizetype at = wanted.indexOf(QString::fromUtf8(column->name));
        const JetType expected = at == 1 ? JetType::Text : at == 2 ? JetType::Integer : JetType::Long;
        if (at >= 0 && typeOf(column->col_type) == expected) columns[at] = int(i);
    }
    if (columns.contains(-1)) damaged(file, QStringLiteral("tablo listesinin sütunları eksik"));
    forEachRow(holder.def, QStringLiteral("MSysObjects"), columns, [&](const QList<JetValue>& values) {
        // The low seven bits of the type say what the object is; two flag bits mark the
        // tables Access keeps for itself.
        const qint64 type = qint64(values[2].number) & 0x7F;
        const quint32 flags = quint32(qint64(values[3].number));
        if (type != MDB_TABLE || (flags & 0x80000002u) != 0 || values[1].kind != JetValue::Kind::Text) return;
        auto entry = std::make_unique<MdbCatalogEntry>();
        entry->mdb = mdb;
        const QByteArray name = values[1].text.toUtf8().left(MDB_MAX_OBJ_NAME);
        std::memcpy(entry->object_name, name.constData(), size_t(name.size()));
        entry->object_type = MDB_TABLE;
        entry->table_pg = quint32(qint64(values[0].number)) & 0x00FFFFFFu;
        entry->flags = int(flags);
        entries.push_back(std::move(entry));
        names << values[1].text;
    });
}

void JetFile::Private::forEachRow(MdbTableDef* def, const QString& table, const QList<int>& columns,
                                  const std::function<void(const QList<JetValue>&)>& take) const {
    for (int c : columns)
        if (c < 0 || guint(c) >= def->num_cols || guint(c) >= def->columns->len)
            throw FileError(QStringLiteral("'%1' tablosunda %2. sütun yok").arg(table).arg(c + 1));
    quint64 count = 0;
    mdb_rewind_table(def);
    while (mdb_fetch_row(def)) {
        ++count;
        QList<JetValue> values;
        for (int c : columns)
            values << value(static_cast<MdbColumn*>(g_ptr_array_index(def->columns, c)), table, int(count));
        take(values);
    }
    // The library stops quietly at a page it cannot read; the table's own count tells.
    if (count < def->num_rows)
        damaged(file, QStringLiteral("'%1' tablosunda %2 satır olmalı, %3 satır okunabildi")
                          .arg(table)
                          .arg(def->num_rows)
                          .arg(count));
}

JetFile JetFile::open(const QString& path, const QString& codePage) {
    const QString file = shown(path);
    const QFileInfo info(path);
    if (info.isDir()) throw FileError(QStringLiteral("'%1' bir klasör, Jet veritabanı değil").arg(file));
    if (!info.exists()) throw FileError(QStringLiteral("Jet dosyası bulunamadı: %1").arg(file));
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("'%1' okunamadı: %2").arg(file, source.errorString()));
    QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("'%1' okunamadı: %2").arg(file, source.errorString()));
    return JetFile(std::move(bytes), file, codePage);
}

JetFile::JetFile(QByteArray bytes, const QString& shownName, const QString& codePage) : d(new Private) {
    d->file = shownName;
    d->codePage = codePage;
    d->version = checkHeader(bytes, shownName);
    d->bytes = std::move(bytes);
    d->mdb = mdb_open_buffer(d->bytes.data(), size_t(d->bytes.size()), MDB_NOFLAGS);
    if (!d->mdb) damaged(d->file, QStringLiteral("dosya başlığı okunamadı"));
    d->setConversion();
    d->readCatalogue();
}

JetFile::~JetFile() = default;
JetFile::JetFile(JetFile&&) noexcept = default;
JetFile& JetFile::operator=(JetFile&&) noexcept = default;

const QString& JetFile::shownName() const {
    return d->file;
}

int JetFile::version() const {
    return d->version;
}

QStringList JetFile::tables() const {
    return d->names;
}

QList<JetColumn> JetFile::columns(const QString& table) const {
    TableDef holder;
    const MdbTableDef* def = d->read(table, holder);
    QList<JetColumn> columns;
    for (guint i = 0; i < def->num_cols && i < def->columns->len; ++i) {
        const auto* column = static_cast<const MdbColumn*>(g_ptr_array_index(def->columns, i));
        columns.append({d->decode(column->name), typeOf(column->col_type)});
    }
    return columns;
}

QList<QList<JetValue>> JetFile::rows(const QString& table, const QList<int>& columns) const {
    TableDef holder;
    QList<QList<JetValue>> rows;
    d->forEachRow(d->read(table, holder), table, columns,
                  [&](const QList<JetValue>& values) { rows << values; });
    return rows;
}

QList<QList<JetValue>> JetFile::rows(const QString& table) const {
    QList<int> all;
    const qsizetype count = columns(table).size();
    for (int i = 0; i < count; ++i)
        all << i;
    return rows(table, all);
}

} // namespace teklifo::katalog
