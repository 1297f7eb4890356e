// Price lists as .ods: the first byte chooses whether the rest is a whole file or the XML of
// content.xml, packed here into a package, so that the XML reader meets every mutation.
#include "PriceListFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::useProgramLocale();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray rest;
    if (fuzz::readWholeFile(data, size, QStringLiteral("fuzz.ods"), rest)) return 0;
    const QByteArray package = fuzz::zipInMemory(
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", rest}});
    fuzz::readAndCheck(package, QStringLiteral("fuzz.ods"));
    return 0;
}
