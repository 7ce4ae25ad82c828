#pragma once

#include "data/pedidolistado.h"
#include "ifood/disputas.h"

#include <QDateTime>
#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace talvoro {

// What the operator answered to a negotiation: the call and its body.
struct EscolhaNegociacao
{
    ifood::RespostaDisputa resposta = ifood::RespostaDisputa::Aceitar;
    ifood::Json corpo;
    QString descricao; // what the order's negotiation records as the store's answer
};

// One negotiation iFood opened on an order: what the customer asks and why, the alternatives
// iFood offers, how long the store has to answer and what iFood does when it does not. The
// operator accepts, rejects with a reason, or answers with one of the alternatives.
class T_frmNegociacao : public QDialog
{
    Q_OBJECT

public:
    // agoraUtc: the clock the time left is counted on (the machine's, in UTC).
    using Relogio = std::function<QDateTime()>;
    explicit T_frmNegociacao(const DisputaPedido& disputa, QWidget* parent = nullptr,
                             Relogio agoraUtc = {});

    QLabel* _lblAcaoNegociacao;
    QLabel* _lblMensagemCliente;
    QLabel* _lblPrazoNegociacao;
    QLabel* _lblAcaoExpiracao;
    QListWidget* _lstAlternativas;
    QLineEdit* _edtMotivoRecusa;
    QLabel* _lblAvisoNegociacao;
    QPushButton* _btnAceitarNegociacao;
    QPushButton* _btnRecusarNegociacao;
    QPushButton* _btnAlternativaNegociacao;
    QPushButton* _btnFecharNegociacao;

    const std::optional<EscolhaNegociacao>& Escolha() const { return FEscolha; }
    // Counts the time left again; past the deadline the answers are disabled.
    void AtualizaPrazo();

private:
    void Escolhe(ifood::RespostaDisputa resposta);

    DisputaPedido FDisputa;
    ifood::Json FAlternativas;
    Relogio FAgoraUtc;
    QTimer* FRelogio;
    std::optional<EscolhaNegociacao> FEscolha;
};

// Texts of iFood's codes as the operator reads them.
QString TextoAcaoNegociacao(const QString& acao, const QString& tipo);
QString TextoAlternativa(const ifood::Json& alternativa);

} // namespace talvoro
