#pragma once

#include "data/logsgeral.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <vector>

class QComboBox;
class QDateEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace talvoro::ui {

// The rows of the general log listing as the grid shows them: "Data / Hora", "Nome do
// Serviço", "Status" (OK / ERRO) and "Tipo Chamada" (TODAS, VEXO, IFOOD, WHATSAPP).
class TModeloLogs : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;
    void Define(std::vector<LinhaLogGeral> linhas);
    const std::vector<LinhaLogGeral>& Linhas() const { return FLinhas; }

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;

private:
    std::vector<LinhaLogGeral> FLinhas;
};

// The general log viewer page (_tabLogGeral): the range of days and the call type, the grid
// of the rows found and the texts sent and received of the row picked. It shows what it is
// given; the window runs the listing and fetches the texts.
class TPaginaLogGeral : public QWidget
{
    Q_OBJECT

public:
    explicit TPaginaLogGeral(QWidget* parent = nullptr);

    FiltroLogs Filtro() const;
    // Both dates become `hoje` (whenever the main window is shown).
    void DefineDatas(const QDate& hoje);
    void MostraLista(std::vector<LinhaLogGeral> linhas);
    // The texts of the row picked; the received one indented when it is JSON.
    void MostraTextos(const TextosLog& textos);
    const TModeloLogs& Modelo() const { return FModelo; }

    QDateEdit* _edtDataIni;
    QDateEdit* _edtDataFinal;
    QComboBox* _combLogGeral;
    QPushButton* _btnPesquisarLogGeral;
    QTableView* _gridLogsGeral;
    QPlainTextEdit* _memEnvioGeral;
    QPlainTextEdit* _memRecebidoGeral;
    QPushButton* _btnVoltar;

Q_SIGNALS:
    void Pesquisar();
    // A cell was clicked or a key released in the grid while it has rows: the current row's
    // log number.
    void LinhaEscolhida(qint64 cdlog);
    void Voltar();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void EscolheLinhaAtual();

    TModeloLogs FModelo;
};

} // namespace talvoro::ui
