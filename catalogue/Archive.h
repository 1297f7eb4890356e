#pragma once

#include "catalogue/Connection.h"
#include "catalogue/Quotation.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace teklifo {

// Whom a kept quotation was made for. The main program keeps a quotation as it prints, knowing
// nothing of the customer; these are added to it afterwards.
struct CustomerDetails {
    static constexpr int DefaultValidityDays = 15;
    static constexpr int MaxValidityDays = 3650;
    QString name;
    QString telephone;
    QString note;
    int validityDays = DefaultValidityDays; // how long the offer holds from its date
    bool operator==(const CustomerDetails&) const = default;
};

// A quotation as the archive keeps it: its number in the shop's series of its year, when and on
// which computer it was printed, the page's whole content and the customer's details.
struct KeptQuotation {
    QString number; // "2026-0001"
    QDateTime time; // local time, to the second
    QString computer;
    Quotation quotation;
    CustomerDetails customer; // empty, 15 days, until given
    bool operator==(const KeptQuotation&) const = default;
};

// Which kept quotations a listing shows.
struct ArchiveFilter {
    std::optional<int> year;
    QString modelText; // a piece of a chosen model's text, letter case ignored
};

// The archive of printed quotations, kept with the catalogue in tables of its own (the file's or
// the server's): teklifler (one row a quotation), teklif_satirlari (its nineteen rows),
// teklif_sayac (the last number of each year) and teklif_musteri (the customer's details of the
// quotations that have them; archives made before it lack it until details are first saved). Numbers are
// given inside the transaction that keeps the quotation, so two computers never get the same one and a kill
// leaves a quotation whole or absent.
class Archive {
public:
    explicit Archive(const Connection& connection) : m_connection(connection) {}

    // Makes the archive's tables that are missing; the rest of the catalogue stays as it is.
    static void createTables(const Connection& connection);
    // Whether the quotations' own tables are there (the customers' table may still be missing).
    static bool hasTables(const Connection& connection);

    // Keeps the quotation under the next number of its year. A catalogue made before the archive
    // gets its tables here. Throws DatabaseError with a Turkish text.
    KeptQuotation keep(const Quotation& quotation, const QDateTime& time, const QString& computer);

    // The kept quotations, newest first.
    QList<KeptQuotation> list(const ArchiveFilter& filter = {}) const;
    std::optional<KeptQuotation> find(const QString& number) const;

    // Gives the kept quotation number the customer's details, replacing any it had, in one
    // transaction; makes the customers' table when missing. Throws DatabaseError with a Turkish
    // text when there is no such quotation or the details can't be kept.
    void setCustomer(const QString& number, const CustomerDetails& customer);

    // Copies every quotation of from that to lacks, with its customer's details, into to, inside the caller's
    // transaction, and moves to's series past from's; returns how many were copied.
    static int copyInto(const Connection& from, const Connection& to);

    // "2026-0001": the year and the quotation's place in it, four digits at least.
    static QString numberOf(int year, int serial);
    // The name this computer goes by in the archive.
    static QString computerName();

private:
    KeptQuotation keepOnce(const Quotation& quotation, const QDateTime& time, const QString& computer);
    const Connection& m_connection;
};

// The currency of a converted total by its text ("611.240.000  TL"): "TL", "YTL", or empty when
// the total is not converted.
QString currencyOf(const QString& convertedTotal);

} // namespace teklifo
