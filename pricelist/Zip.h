#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>

// The zip container of .xlsx and .ods files, on libzip. Parts are read as streams with a cap on
// what they unpack to, so a zip bomb ends in a message instead of filling memory or disk.
namespace teklifo::pricelist {

class ZipArchive {
public:
    // Throws Error when the bytes are no zip archive; the bytes must outlive the archive.
    explicit ZipArchive(const QByteArray& bytes);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool contains(const QString& name) const;
    // A part opened for reading, unpacking at most limit bytes; throws Error when it is missing
    // or can't be opened. Reading past the limit fails and the device's overflowed() tells why.
    std::unique_ptr<QIODevice> open(const QString& name, qint64 limit) const;
    // A small part read whole (at most limit bytes); throws Error.
    QByteArray read(const QString& name, qint64 limit) const;

private:
    struct Handle;
    std::unique_ptr<Handle> m_zip;
};

// True when a device from ZipArchive::open stopped at its limit.
bool overflowed(const QIODevice& device);

// The message for a part that unpacks to more than its limit.
QString tooLargeInside(const QString& name);

} // namespace teklifo::pricelist
