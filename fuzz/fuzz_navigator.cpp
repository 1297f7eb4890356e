// The navigator's pictures: any file in Btn either loads as a bitmap or fails with the loader's
// error; a loaded bitmap always makes a button picture.
#include "FuzzSupport.h"
#include "datacontrols/DBNavigator.h"
#include "text/Errors.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using fuzz::check;

// Runs once before any input. The offscreen platform lets the widget exist without a display. The
// temporary directory is static so it outlives this function, and it becomes the current directory
// so that the relative path "Btn/Bfirst.bmp" lands inside it.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    fuzz::useProgramLocale();
    new QApplication(*argc, *argv);
    static QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Btn"));
    QDir::setCurrent(dir.path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built once, after the QApplication made in LLVMFuzzerInitialize, and kept for every later
    // input.
    static teklifo::DBNavigator* navigator = new teklifo::DBNavigator;
    const QString name = QStringLiteral("Btn/Bfirst.bmp");
    {
        // The file is closed at the end of this block, so the loader reads every byte written.
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            fuzz::fail("the picture file can be written", name);
    }
    QImage image;
    try {
        image = teklifo::loadBitmapFile(name);
    } catch (const teklifo::FileError& e) {
        check(!e.message().isEmpty(), "a picture that does not load says why");
        return 0;
    }
    check(!image.isNull(), "a loaded picture is an image");
    const QIcon icon = teklifo::DBNavigator::glyphIcon(image);
    check(!icon.isNull(), "a loaded picture makes a button picture");
    // The fuzzed picture is set and then the standard one, so what one input sets does not carry
    // over to the next.
    navigator->setGlyph(teklifo::DBNavigator::First, image);
    navigator->setGlyph(teklifo::DBNavigator::First,
                        teklifo::DBNavigator::standardGlyph(teklifo::DBNavigator::First));
    return 0;
}
