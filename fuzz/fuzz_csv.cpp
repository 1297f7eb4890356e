// Price lists as CSV: any bytes, in either encoding, read into rows and mapped to models, or
// refused with a message naming the file.
#include "PriceListFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::useProgramLocale();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::readAndCheck(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)),
                       QStringLiteral("fuzz.csv"));
    return 0;
}
