#pragma once

#include "yonetim/MainWindow.h"

#include <QString>
#include <QStringList>

namespace teklifo::yonetim {

// What Teklifo Yönetim's command line asks for: the page to open first. The launcher's first
// start opens "katalog", so that a new dealer sees at once how to fill the catalogue.
struct CommandLine {
    MainWindow::PageIndex page = MainWindow::Quotations;
    QString error; // the Turkish reason the command line can't be followed; empty when it can
};

// Reads the arguments after the program's name, Qt's own options already taken out:
// "--sayfa SAYFA" or "--sayfa=SAYFA", nothing else.
CommandLine readCommandLine(const QStringList& arguments);

} // namespace teklifo::yonetim
