#pragma once

#include <QString>

namespace teklifo {

// The dealer's company details, in the order they are edited, stored and printed.
struct CompanyInfo {
    QString name;
    QString address;
    QString telephone;
    QString taxOffice;
    QString taxNumber;
    QString representative;
    bool operator==(const CompanyInfo&) const = default;
};

} // namespace teklifo
