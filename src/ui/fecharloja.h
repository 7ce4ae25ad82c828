#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>

class QButtonGroup;
class QGroupBox;
class QPushButton;

namespace talvoro {

// The store-closing dialog: for how long and why. Its result is the closing choice,
// reopening (local, "dd/mm/yyyy hh:nn:ss") + "|" + start + "|" + end (ISO 8601 UTC with
// milliseconds and Z) + "|" + reason; empty when the operator cancelled.
class T_frmFecharLoja : public QDialog
{
    Q_OBJECT

public:
    explicit T_frmFecharLoja(QWidget* parent = nullptr);

    QString GetResult;

    QGroupBox* _radFechaPor;
    QGroupBox* _radMotivoDe;
    QPushButton* _btnCancelar;
    QPushButton* _btnFechar;

    void _btnFecharClick();
    void _btnCancelarClick();

    // The durations offered, in seconds, in the order shown; and the reasons.
    static const std::vector<std::pair<QString, int>>& Duracoes();
    static const QStringList& Motivos();
    // The closing choice for a closing that starts at the UTC instant `inicioUtc` (a
    // QDateTime in UTC) and lasts `segundos`.
    static QString Escolha(const QDateTime& inicioUtc, int segundos, const QString& motivo);

private:
    QButtonGroup* FDuracoes;
    QButtonGroup* FMotivos;
};

// Shows the dialog modally and returns its closing choice; the dialog is destroyed also
// when showing it failed.
QString ExibeFecharLoja(QWidget* principal = nullptr);

} // namespace talvoro
