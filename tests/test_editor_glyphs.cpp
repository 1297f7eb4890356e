// The navigator's pictures: the standard ones it starts with, the nine files of Btn loaded when
// the main window is first shown, and the one error box for a missing or invalid file.
#include "app/Startup.h"
#include "app/Unit1.h"
#include "catalogue/Query.h"
#include "datacontrols/DBNavigator.h"
#include "support/Fixtures.h"
#include "toolkit/Application.h"
#include "toolkit/Controls.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace teklifo;
using namespace testing_support;

namespace {

// The order follows the button numbers 0 to 8, because fromFile(b) and the tests pair entry b with
// button b. There are nine entries, so the Refresh button has no file of its own.
const char* const pictureFiles[] = {"Btn/first.bmp", "Btn/previous.bmp", "Btn/Next.bmp",
                                    "Btn/Last.bmp",  "Btn/Insert.bmp",   "Btn/Delete.bmp",
                                    "Btn/Edit.bmp",  "Btn/Post.bmp",     "Btn/Cancel.bmp"};

// Every picture is rendered at 16 by 16 in ARGB32, so icons from different sources can be compared
// pixel for pixel with QImage equality, and see-through pixels read back with alpha 0.
QImage shown(const QIcon& icon, QIcon::Mode mode = QIcon::Normal) {
    return icon.pixmap(QSize(16, 16), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage shown(const QToolButton* button, QIcon::Mode mode = QIcon::Normal) {
    return shown(button->icon(), mode);
}

// Passes the standard picture through the same glyphIcon conversion as a loaded file, so the two
// can be compared directly.
QImage standard(int button) {
    return shown(DBNavigator::glyphIcon(DBNavigator::standardGlyph(DBNavigator::Button(button))));
}

// The path is relative, so the picture is read from the current directory, the same way the
// program reads it.
QImage fromFile(int button) {
    return shown(DBNavigator::glyphIcon(loadBitmapFile(pictureFiles[button])));
}

TEST(NavigatorGlyphs, SquaresSideBySideWithTheBottomLeftColourSeeThrough) {
    // The fill is also the bottom-left pixel, so every pixel that is not painted red or blue
    // should come out see-through.
    const QColor key(10, 20, 30);
    QImage bitmap(32, 16, QImage::Format_RGB32);
    bitmap.fill(key);
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x) {
            bitmap.setPixelColor(x, y, Qt::red);
            bitmap.setPixelColor(16 + x, y, Qt::blue);
        }
    // The 32-pixel-wide bitmap holds two 16-pixel squares: the left one for the normal look and
    // the right one, offset by 16, for the disabled look.
    const QIcon icon = DBNavigator::glyphIcon(bitmap);
    EXPECT_EQ(shown(icon).pixelColor(3, 3), QColor(Qt::red));
    // (0, 15) is the bottom-left pixel itself, the one whose colour is made see-through.
    EXPECT_EQ(shown(icon).pixelColor(0, 15).alpha(), 0);
    EXPECT_EQ(shown(icon).pixelColor(10, 10).alpha(), 0);
    EXPECT_EQ(shown(icon, QIcon::Disabled).pixelColor(3, 3), QColor(Qt::blue));
    EXPECT_EQ(shown(icon, QIcon::Disabled).pixelColor(10, 10).alpha(), 0);

    // One square serves for both; the disabled look is derived from it.
    const QIcon single = DBNavigator::glyphIcon(bitmap.copy(0, 0, 16, 16));
    EXPECT_EQ(shown(single).pixelColor(3, 3), QColor(Qt::red));
    // With one square, the derived disabled picture must differ from the red of the normal one.
    EXPECT_NE(shown(single, QIcon::Disabled).pixelColor(3, 3), QColor(Qt::red));
}

TEST(NavigatorGlyphs, StandardPicturesUntilFilesAreLoaded) {
    DBNavigator navigator;
    // ButtonCount includes Refresh, so the loop checks the buttons that have no file as well.
    for (int b = 0; b < DBNavigator::ButtonCount; ++b) {
        EXPECT_EQ(shown(navigator.button(DBNavigator::Button(b))), standard(b)) << b;
        if (b > 0) {
            EXPECT_NE(standard(b), standard(b - 1)) << "each kind has a picture of its own";
        }
    }
}

TEST(NavigatorGlyphs, TheNineFilesAreLoadedWhenTheWindowIsFirstShown) {
    TempWorkDir dir;
    makeCatalogue(dir.file("Data.mdb"), {});
    MessageBoxWatcher boxes;
    RunningProgram program;
    EXPECT_TRUE(boxes.seen().isEmpty());
    for (int b = 0; b < 9; ++b) {
        SCOPED_TRACE(pictureFiles[b]);
        const QToolButton* button = Form1()->DBNavigator1->button(DBNavigator::Button(b));
        EXPECT_EQ(shown(button), fromFile(b));
        EXPECT_NE(shown(button), standard(b));
    }
    // Refresh shows the same picture as fromFile(8), the Cancel file.
    EXPECT_EQ(shown(Form1()->DBNavigator1->button(DBNavigator::Refresh)), fromFile(8))
        << "the refresh button has no file and keeps what the bitmap held";
}

// One error box when the window is first shown; the buttons before the failing file show their
// pictures, that one and the rest keep the standard ones, and the window opens with its idle
// refresh in force.
TEST(NavigatorGlyphs, AMissingOrInvalidFileStopsTheLoadingWithOneErrorBox) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> prepare;
        // This is the index in pictureFiles of the first file that fails. Buttons below it keep
        // their loaded pictures, and it and all later buttons keep the standard ones.
        int failing;
        const char* reason; // null: not a valid bitmap
    };
    const Case cases[] = {
        {"Btn missing", [](const QString& btn) { QDir(btn).removeRecursively(); }, 0, "Dosya bulunamadı"},
        {"only Next.bmp missing", [](const QString& btn) { QFile::remove(btn + "/Next.bmp"); }, 2,
         "Dosya bulunamadı"},
        {"Insert.bmp not a bitmap",
         [](const QString& btn) {
             QFile file(btn + "/Insert.bmp");
             // ASSERT_TRUE inside the lambda only returns from the lambda, so a failed open does
             // not stop the loop.
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write("\x89PNG\r\n\x1a\n not a bitmap at all");
         },
         4, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkDir dir;
        // Table 1 gets two rows, so that the First and Next clicks below lead to different
        // indexes.
        makeCatalogue(dir.file("Data.mdb"), {{1, {{"Bir", 1}, {"İki", 2}}}});
        // These pictures are read before prepare damages the files, so they hold what intact files
        // produce.
        QList<QImage> loaded;
        for (int b = 0; b < 9; ++b)
            loaded.append(fromFile(b));
        c.prepare(dir.file("Btn"));

        MessageBoxWatcher boxes;
        RunningProgram program;
        // Exactly one box must appear, even in the "Btn missing" case where all nine files are
        // gone.
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, "Teklifo");
        EXPECT_EQ(boxes.seen()[0].icon, int(QMessageBox::Critical));
        // With a reason, the path is the current directory joined with the relative file name. For
        // example, failing index 2 names ".../Btn/Next.bmp".
        const QString expected =
            c.reason ? QStringLiteral("\"%1/%2\" dosyası açılamadı. %3.")
                           .arg(QDir::currentPath(), QString::fromLatin1(pictureFiles[c.failing]),
                                QString::fromUtf8(c.reason))
                     : QStringLiteral("Resim geçerli bir bitmap değil.");
        EXPECT_EQ(boxes.seen()[0].text, expected);

        TForm1* form = Form1();
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(Application::instance()->hasIdleHandler());
        // For example, with failing = 4, buttons 0 to 3 must show their file pictures and buttons
        // 4 to 8 the standard ones.
        for (int b = 0; b < 9; ++b)
            EXPECT_EQ(shown(form->DBNavigator1->button(DBNavigator::Button(b))),
                      b < c.failing ? loaded[b] : standard(b))
                << pictureFiles[b];

        // The buttons work as ever.
        form->Button1->click();
        form->DBNavigator1->button(DBNavigator::First)->click();
        // First goes to index 0 and Next to index 1, so both buttons still act on the table.
        EXPECT_EQ(form->Tablo(1)->currentIndex(), 0);
        form->DBNavigator1->button(DBNavigator::Next)->click();
        EXPECT_EQ(form->Tablo(1)->currentIndex(), 1);
    }
}

} // namespace
