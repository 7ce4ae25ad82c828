#pragma once

#include "data/fb/valor.h"
#include "worker/detalhepedido.h"

#include <QWidget>

#include <map>
#include <vector>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace talvoro::ui {

// The order detail page (_tabDetalhar): the order as iFood sent it, from its order file, in
// read-only boxes, two item lists, the raw document and its parts, the order's polling events
// and, on the Logs page, its logged calls. It only shows what it is given.
class TPaginaDetalhe : public QWidget
{
    Q_OBJECT

public:
    explicit TPaginaDetalhe(QWidget* parent = nullptr);

    // Opening: the six memos of "Dados de Origem" emptied, the Cadastro page current.
    void Prepara();
    // The document read; boxes it did not reach stay as they were.
    void Mostra(const DetalhePedido& detalhe);
    // The polling events of the order, every column with its own title.
    void MostraEventos(const fb::Resultado& eventos);
    // The order's log rows (acao, enviado, recebido, datahora), newest first.
    void MostraLogs(const fb::Resultado& logs);

    QLineEdit* caixa(const QString& nome) const;

    QPushButton* _btnVoltar;
    QTabWidget* _pagControliFood;
    QWidget* _tabCadastro;
    QWidget* _tabItens;
    QWidget* _tabCliente;
    QWidget* _tabOrigem;
    QWidget* _tabLogs;
    QTableWidget* DBGridStyles1; // items
    QTableWidget* DBGridStyles2; // options of the item picked
    QTableWidget* DBGridStyles3; // polling events
    QTableWidget* _gridLogs;
    QPlainTextEdit* _MemoEndFormatadoiFood;
    QPlainTextEdit* _memRetiFood;
    QPlainTextEdit* _memItensiFood;
    QPlainTextEdit* _memMerchantiFood;
    QPlainTextEdit* _memPaymentsiFood;
    QPlainTextEdit* _memCustomeriFood;
    QPlainTextEdit* _memAddressiFood;
    QPlainTextEdit* _memEnvio;
    QPlainTextEdit* _memRecebido;

Q_SIGNALS:
    void Voltar();
    // The inner page became the Logs page.
    void LogsAbertos();

private:
    void MontaCadastro();
    void MontaItens();
    void MontaCliente();
    void MontaOrigem();
    void MontaLogs();
    void MostraAdicionaisDe(int linhaItem);
    void MostraLogDaLinha(int linha);

    std::vector<ItemDetalhe> FItens;
    std::vector<ItemDetalhe> FAdicionais;
    struct LogPedido
    {
        QString enviado;
        QString recebido;
    };
    std::vector<LogPedido> FLogs;
};

} // namespace talvoro::ui
