// The test programs' main: creates the application object as the program does, with the
// Turkish locale the program is made for, then runs every test.
#include "app/Startup.h"
#include "dialogs/PrintAyar.h"

#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The program keeps settings in the company file, Teklifo Yönetim in its own settings file; each
// test starts with neither, in a folder of its own, so that no test sees what another kept and
// parallel test programs never share a file.
class FreshCompanyFile : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        m_dir = std::make_unique<QTemporaryDir>();
        teklifo::setCompanyFileName(m_dir->filePath(QStringLiteral("PcFirma.ssd")));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir->path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir->path());
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        teklifo::setCompanyFileName({});
        m_dir.reset();
    }
    std::unique_ptr<QTemporaryDir> m_dir;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshCompanyFile);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    auto app = teklifo::createApplication(argc, argv);
    return RUN_ALL_TESTS();
}
