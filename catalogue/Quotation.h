#pragma once

#include "catalogue/Categories.h"
#include "text/CompanyInfo.h"

#include <QString>
#include <array>

namespace teklifo {

// A quotation as the dealer made it: every text as the main window showed it when it was taken,
// so whatever shows or keeps it (the printed page) needs nothing of the window.
struct Quotation {
    using Company = CompanyInfo;

    // One category's row.
    struct Row {
        QString category; // the category's name
        bool chosen = false;
        QString model; // the selector's text; empty while no model is chosen
        QString price; // the price text, "0" while no model is chosen
        bool operator==(const Row&) const = default;
    };

    Company company;
    std::array<Row, CategoryCount> rows; // by position: rows[0] is category 1
    QString total;                       // excluding VAT, "0 $" when empty
    QString vatRate;                     // the VAT rate in percent
    QString totalWithVat;                // "0 $" when empty
    QString convertedTotal;              // "0" when not converted
    QString rate;                        // the dollar rate it was converted at; empty when not

    const Row& row(int position) const { return rows.at(position - 1); }
    Row& row(int position) { return rows.at(position - 1); }
    bool operator==(const Quotation&) const = default;
};

} // namespace teklifo
