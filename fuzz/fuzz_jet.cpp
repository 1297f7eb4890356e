// Old catalogues: any bytes handed over as a Jet file either read whole or end in one of the
// program's errors; every value read is null, a text, or a number with its text. The seeds are
// the Jet test files, so the mutations land in real headers, catalogues and data pages.
#include "FuzzSupport.h"
#include "text/Errors.h"
#include "tools/katalog/JetImport.h"
#include "tools/katalog/JetReader.h"

#include <cmath>

using fuzz::check;
using namespace teklifo::katalog;

namespace {

void checkValue(const JetValue& value, const QString& where) {
    switch (value.kind) {
    case JetValue::Kind::Null:
        check(value.text.isEmpty(), "a null has no text", where);
        break;
    case JetValue::Kind::Text:
        break;
    case JetValue::Kind::Number:
        check(!value.text.isEmpty(), "a number comes with its text", where);
        break;
    }
}

// Every table and every column, as far as the file lets them be read.
void readEverything(const JetFile& file) {
    for (const QString& table : file.tables()) {
        try {
            const qsizetype columns = file.columns(table).size();
            for (const QList<JetValue>& row : file.rows(table)) {
                check(row.size() == columns, "a row holds every column", table);
                for (const JetValue& value : row)
                    checkValue(value, table);
            }
        } catch (const teklifo::Error&) {
        }
    }
}

// The import's own reading: the first table with its first two columns as model and price.
void readAsImport(const JetFile& file) {
    const QStringList tables = file.tables();
    if (tables.isEmpty()) return;
    try {
        const QList<JetColumn> columns = file.columns(tables.first());
        if (columns.size() < 2) return;
        MdbImportOptions options;
        options.tables.append({tables.first(), 1});
        options.parca = columns[0].name;
        options.fiyat = columns[1].name;
        const MdbImport import = readMdb(file, options);
        for (const MdbTable& table : import.tables)
            for (const MdbModel& model : table.models)
                check(!model.fiyat || (std::isfinite(*model.fiyat) && *model.fiyat >= 0),
                      "an imported price is a number, not below zero", table.source);
    } catch (const teklifo::Error&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::useProgramLocale();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const JetFile file(bytes, QStringLiteral("fuzz.mdb"));
        check(file.version() == 3 || file.version() == 4, "a file read is Jet 3 or Jet 4");
        readEverything(file);
        readAsImport(file);
    } catch (const teklifo::Error& e) {
        check(e.message().contains(u"fuzz.mdb"), "a file's error names the file", e.message());
    }
    return 0;
}
