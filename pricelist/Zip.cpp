/*
 * Wraps libzip to read the parts of an archive held in memory. ZipArchive owns the zip_t through
 * Handle. open returns an EntryDevice that owns its zip_file_t and stops at a byte limit, marking
 * an overflow with a Qt dynamic property that overflowed() reads back. read and streaming callers
 * check that flag after reading and turn it into the tooLargeInside message.
 */
#include "pricelist/Zip.h"

#include "text/Errors.h"

#include <QVariant>
#include <zip.h>

namespace teklifo::pricelist {

namespace {

// Only EntryDevice sets this property, so any other device reads false in overflowed().
const char* OverflowProperty = "teklifoOverflowed";

class EntryDevice : public QIODevice {
public:
    // Opened at once, so callers can read without opening it.
    EntryDevice(zip_file_t* file, qint64 limit) : m_file(file), m_limit(limit) { open(QIODevice::ReadOnly); }
    ~EntryDevice() override { zip_fclose(m_file); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // Traced with a limit of 10: a 10-byte part ends with 0 when the probe finds nothing,
        // while an 11-byte part sets the flag and fails with -1.
        if (m_read >= m_limit) {
            // One byte more tells a part that ends exactly at the limit from one that goes on.
            char probe = 0;
            if (zip_fread(m_file, &probe, 1) > 0) {
                setProperty(OverflowProperty, true);
                return -1;
            }
            return 0;
        }
        // A read never asks for more than remains under the limit.
        const zip_int64_t got = zip_fread(m_file, data, zip_uint64_t(std::min(maxSize, m_limit - m_read)));
        if (got < 0) return -1;
        m_read += got;
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* m_file;
    qint64 m_limit;
    qint64 m_read = 0;
};

} // namespace

struct ZipArchive::Handle {
    zip_t* zip = nullptr;
    ~Handle() {
        if (zip) zip_discard(zip);
    }
};

ZipArchive::ZipArchive(const QByteArray& bytes) : m_zip(std::make_unique<Handle>()) {
    zip_error_t error;
    zip_error_init(&error);
    // Flag 0 means libzip does not free the buffer, which is why the bytes must outlive the
    // archive.
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (source) {
        m_zip->zip = zip_open_from_source(source, ZIP_RDONLY, &error);
        // On success the archive owns the source; it is freed here only when opening failed.
        if (!m_zip->zip) zip_source_free(source);
    }
    zip_error_fini(&error);
    if (!m_zip->zip) throw Error(QStringLiteral("dosya bozuk: geçerli bir zip arşivi değil"));
}

ZipArchive::~ZipArchive() = default;

bool ZipArchive::contains(const QString& name) const {
    return zip_name_locate(m_zip->zip, name.toUtf8().constData(), 0) >= 0;
}

std::unique_ptr<QIODevice> ZipArchive::open(const QString& name, qint64 limit) const {
    const zip_int64_t index = zip_name_locate(m_zip->zip, name.toUtf8().constData(), 0);
    if (index < 0) throw Error(QStringLiteral("dosya bozuk: içinde '%1' yok").arg(name));
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size a part claims is checked first; the cap while reading holds when it lies.
    if (zip_stat_index(m_zip->zip, zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
        stat.size > zip_uint64_t(limit))
        throw Error(tooLargeInside(name));
    zip_file_t* file = zip_fopen_index(m_zip->zip, zip_uint64_t(index), 0);
    if (!file)
        throw Error(QStringLiteral("dosya bozuk: '%1' açılamadı (%2)")
                        .arg(name, QString::fromUtf8(zip_strerror(m_zip->zip))));
    // The device takes the file handle and closes it when destroyed.
    return std::make_unique<EntryDevice>(file, limit);
}

QByteArray ZipArchive::read(const QString& name, qint64 limit) const {
    const std::unique_ptr<QIODevice> device = open(name, limit);
    // readAll stops quietly on -1, so only the flag tells an overflow from a normal end.
    QByteArray bytes = device->readAll();
    if (overflowed(*device)) throw Error(tooLargeInside(name));
    return bytes;
}

bool overflowed(const QIODevice& device) {
    return device.property(OverflowProperty).toBool();
}

QString tooLargeInside(const QString& name) {
    return QStringLiteral("dosya açıldığında çok büyük ('%1' sınırı aşıyor); bir fiyat listesi bu kadar "
                          "büyük olmaz, dosya bozuk ya da zararlı olabilir")
        .arg(name);
}

} // namespace teklifo::pricelist
