#pragma once

#include "catalogue/Categories.h"
#include "toolkit/Dialog.h"

#include <QStringList>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;

namespace teklifo {

class FlatButton;
class Catalogue;

// The bulk deletion dialog: empties the catalogues of the ticked categories, one record at a
// time through the catalogue's queries, showing the category at work and a progress bar.
class TFrmVeriSil : public FixedDialog {
    Q_OBJECT
public:
    TFrmVeriSil(Catalogue* catalogue, QWidget* parent);

    void SpeedButton1Click(); // "Tümünü Seç"
    void BtnSilClick();       // "Kayıt Sil"
    void BtnKapatClick();     // "Kapat"
    void FormClose();

    QCheckBox* CheckBox(int position) const { return m_checkBox[position - 1]; }

    QGroupBox* GroupBox1 = nullptr;
    FlatButton* SpeedButton1 = nullptr;
    FlatButton* BtnSil = nullptr;
    FlatButton* BtnKapat = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

public Q_SLOTS:
    // Every way of closing the dialog ends here.
    void done(int result) override;

private:
    void setStatus(const QString& text);
    // A backup of the catalogue before anything is deleted; throws when none could be taken.
    void backUpFirst();
    static QString stoppedMessage(const QString& name, int deleted, int left, const QStringList& emptied,
                                  const QString& reason);

    Catalogue* m_catalogue;
    std::array<QCheckBox*, CategoryCount> m_checkBox{};
};

} // namespace teklifo
