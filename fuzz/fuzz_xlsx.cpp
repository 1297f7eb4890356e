// Price lists as .xlsx: the first byte chooses whether the rest is a whole file (the zip container
// itself under mutation) or the XML of the sheet, shared strings and workbook, packed here into a
// package, so that the XML readers meet every mutation.
#include "PriceListFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::useProgramLocale();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray rest;
    if (fuzz::readWholeFile(data, size, QStringLiteral("fuzz.xlsx"), rest)) return 0;
    // The parts are separated by a NUL byte: sheet, shared strings, workbook.
    const QList<QByteArray> parts = rest.split('\0');
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray workbook = parts.size() > 2
                                    ? parts[2]
                                    : "<workbook xmlns:r=\"" + rel +
                                          "\"><sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>";
    const QByteArray package = fuzz::zipInMemory(
        {{"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
                             "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
         {"xl/workbook.xml", workbook},
         {"xl/_rels/workbook.xml.rels",
          "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
              "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
              "Type=\"" +
              rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
         {"xl/worksheets/sheet1.xml", parts.value(0)},
         {"xl/sharedStrings.xml", parts.value(1, "<sst/>")}});
    fuzz::readAndCheck(package, QStringLiteral("fuzz.xlsx"));
    return 0;
}
