/*
 * Builds zip archives for tests with libzip. writeZip adds each named part from memory and then
 * closes the archive; closing is when the data is compressed and written. minimalXlsx assembles
 * the smallest chain of OOXML parts a reader follows: package relationships to the workbook, the
 * workbook's relationships to one sheet, and shared strings when given. The ASSERT macros only
 * return from the void function, so the calling test must check for a fatal failure itself.
 */
#include "support/Zip.h"

#include <gtest/gtest.h>
#include <zip.h>

namespace testing_support {

void writeZip(const QString& path, const ZipParts& parts) {
    int error = 0;
    // ZIP_TRUNCATE replaces any archive already at the path.
    zip_t* zip = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr) << "zip_open " << error;
    for (const auto& [name, bytes] : parts) {
        // With a zero free flag libzip neither copies nor frees the bytes; they must stay valid
        // until zip_close, which holds while the caller's parts list lives.
        zip_source_t* source = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        ASSERT_NE(source, nullptr);
        // zip_file_add refuses a name already in the archive, so duplicate part names fail the
        // test.
        ASSERT_GE(zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8), 0)
            << zip_strerror(zip);
    }
    ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

// The sheet and shared-strings XML are inserted verbatim, so callers can pass well-formed or
// deliberately malformed content.
ZipParts minimalXlsx(const QByteArray& rows, const QByteArray& sharedStrings) {
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    ZipParts parts = {
        {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types "
                                "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
         "2006/relationships\"><Relationship Id=\"rId1\" Type=\"" +
             rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\"?><workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel +
             "\"><sheets><sheet name=\"Liste\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
         "relationships\"><Relationship Id=\"rId1\" Type=\"" +
             rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>" +
             (sharedStrings.isEmpty() ? QByteArray()
                                      : "<Relationship Id=\"rId2\" Type=\"" + rel +
                                            "/sharedStrings\" Target=\"/xl/sharedStrings.xml\"/>") +
             "</Relationships>"},
        {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?><worksheet xmlns=\"" + main + "\"><sheetData>" +
                                         rows + "</sheetData></worksheet>"},
    };
    // The part is added under the same condition as its relationship, so the workbook never points
    // at a missing part. The relationship target is absolute from the package root, while the
    // sheet's target is relative, so a reader must resolve both forms.
    if (!sharedStrings.isEmpty())
        parts.append({"xl/sharedStrings.xml",
                      "<?xml version=\"1.0\"?><sst xmlns=\"" + main + "\">" + sharedStrings + "</sst>"});
    return parts;
}

} // namespace testing_support
