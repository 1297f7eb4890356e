#pragma once

#include <QSettings>

namespace teklifo::yonetim {

// Teklifo Yönetim's own settings (the window's size, folders, a distributor's columns, the rate's
// address): ~/.config/Teklifo/Teklifo Yönetim.conf, never the catalogue.
inline QSettings settings() {
    return QSettings(QStringLiteral("Teklifo"), QStringLiteral("Teklifo Yönetim"));
}

} // namespace teklifo::yonetim
