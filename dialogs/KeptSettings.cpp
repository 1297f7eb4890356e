/*
 * Reads and writes the kept values in the "Ayarlar" section of the company file through IniFile;
 * keepSettings calls writeKeptSettings and turns any Error it throws into one line on the error
 * output.
 */
#include "dialogs/KeptSettings.h"

#include "dialogs/PrintAyar.h"
#include "text/Errors.h"
#include "text/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace teklifo {

namespace {

const QString kSection = QStringLiteral("Ayarlar");

} // namespace

QString keptSetting(const QString& key, const QString& fallback) {
    return IniFile(CompanyFileName()).readString(kSection, key, fallback);
}

void writeKeptSettings(const QList<QPair<QString, QString>>& values) {
    bool unchanged = true;
    // A missing key reads back as an empty string, so keeping an empty value for it counts as
    // unchanged and writes nothing.
    for (const auto& [key, value] : values)
        unchanged = unchanged && keptSetting(key, QString()) == value;
    // When every value already reads back as given, the file is not rewritten and no folder is
    // made; an empty list always ends here.
    if (unchanged) return;
    QDir().mkpath(QFileInfo(CompanyFileName()).absolutePath());
    IniFile(CompanyFileName()).writeStrings(kSection, values);
}

void keepSettings(const QList<QPair<QString, QString>>& values) {
    try {
        writeKeptSettings(values);
    } catch (const Error& e) {
        std::fprintf(stderr, "teklifo: ayarlar kaydedilemedi: %s\n", e.message().toLocal8Bit().constData());
    }
}

} // namespace teklifo
