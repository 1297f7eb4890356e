#pragma once

// What the price-list targets share: a list read from any bytes either gives rows and models that
// hold together or ends in one of the program's errors naming the file; and packages made in
// memory, so that mutations of a sheet's XML reach the XML reader instead of dying in the
// compressed stream.
#include "FuzzSupport.h"
#include "pricelist/PriceList.h"
#include "text/Errors.h"

#include <cmath>
#include <zip.h>

namespace fuzz {

inline void checkList(const teklifo::pricelist::Table& table) {
    int line = 0;
    for (const teklifo::pricelist::Row& row : table.rows) {
        check(row.line > line, "rows come in order, each once", QString::number(row.line));
        line = row.line;
        check(!row.cells.isEmpty(), "a row kept holds something");
    }
    for (int position : {0, 1}) {
        teklifo::pricelist::MapOptions options;
        options.position = position;
        try {
            const teklifo::pricelist::PriceList list = teklifo::pricelist::mapPriceList(table, options);
            for (const teklifo::pricelist::ListEntry& e : list.entries) {
                check(std::isfinite(e.fiyat) && e.fiyat >= 0, "a price is a number, not below zero", e.parca);
                check(e.position >= 1 && e.position <= 19, "a model has its category", e.parca);
                check(!e.parca.isEmpty(), "a model has a text");
            }
        } catch (const teklifo::Error&) {
        }
    }
}

// Reads the bytes as the named file with limits small enough for a fuzzer's pace.
inline void readAndCheck(const QByteArray& bytes, const QString& name) {
    teklifo::pricelist::ReadOptions options;
    options.limits.entryBytes = 16 << 20;
    options.limits.cells = 2'000'000;
    try {
        checkList(teklifo::pricelist::readTableBytes(bytes, name, options));
    } catch (const teklifo::Error& e) {
        check(e.message().contains(name), "an error names the file", e.message());
    }
}

// A zip archive of the parts, stored uncompressed, made in memory.
inline QByteArray zipInMemory(const QList<std::pair<const char*, QByteArray>>& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(source);
    zip_t* zip = zip_open_from_source(source, ZIP_TRUNCATE, &error);
    for (const auto& [name, bytes] : parts) {
        zip_source_t* part = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index = zip_file_add(zip, name, part, ZIP_FL_OVERWRITE);
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    zip_close(zip);
    QByteArray out;
    if (zip_source_open(source) == 0) {
        char buffer[65536];
        zip_int64_t got = 0;
        while ((got = zip_source_read(source, buffer, sizeof buffer)) > 0)
            out.append(buffer, qsizetype(got));
        zip_source_close(source);
    }
    zip_source_free(source);
    zip_error_fini(&error);
    return out;
}

// The spreadsheet targets' input: an even first byte makes the rest a whole file, read here at
// once (true); an odd one leaves the rest in xml for the caller to pack into a package of its own.
inline bool readWholeFile(const uint8_t* data, size_t size, const QString& name, QByteArray& xml) {
    Input input(data, size);
    const uint8_t mode = input.byte();
    xml = input.rest();
    if (mode % 2 != 0) return false;
    readAndCheck(xml, name);
    return true;
}

} // namespace fuzz
