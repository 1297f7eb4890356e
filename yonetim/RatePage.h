#pragma once

#include "rate/DollarRate.h"
#include "yonetim/Page.h"

#include <QDateTime>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace teklifo::yonetim {

// "Kur": the central bank's dollar rate of the day, fetched from the bank's daily file (its
// address saved in the program's settings), and kept on request as the rate Teklifo's rate dialog
// starts with. A failed fetch leaves nothing to keep.
class RatePage : public Page {
    Q_OBJECT
public:
    explicit RatePage(QWidget* parent = nullptr);
    // A fetch still waiting for the server stops, so that closing needs no waiting for it.
    ~RatePage() override;
    void refresh() override;

    // How long a fetch may take; tests make it short.
    void setFetchTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    // The rate last fetched, while it may be kept.
    const std::optional<DollarRate>& fetched() const { return m_rate; }

    void fetch();
    void useInTeklifo();

private:
    void showFetched();
    void showKept();
    void updateButtons();

    QLineEdit* m_address;
    QLabel* m_addressNote;
    QPushButton* m_fetch;
    QLabel* m_rateLabel;
    QLabel* m_bulletin;
    QLabel* m_fetchedAt;
    QPushButton* m_use;
    QLabel* m_kept;
    std::optional<DollarRate> m_rate;
    QDateTime m_fetchTime;
    std::chrono::milliseconds m_timeout;
    std::shared_ptr<std::atomic_bool> m_closing = std::make_shared<std::atomic_bool>(false);
};

} // namespace teklifo::yonetim
