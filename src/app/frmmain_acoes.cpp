// The operator's actions on the selected order: accept, hand over (dispatch or ready for
// pick-up) and refuse with a reason; and the pending-orders alert plugged into the window.

#include "app/frmmain.h"

#include "base/datahora.h"
#include "ifood/acoespedido.h"
#include "ui/alertapendentes.h"
#include "ui/avisos.h"
#include "ui/mensagens.h"
#include "ui/motivocancelamento.h"
#include "ui/pedidoselecionado.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QUrl>

#include <utility>

namespace talvoro {

namespace {

using ifood::AcaoPedido;

// What the operator is told when iFood answers an action with 400, 404 or 500.
void mostraFalha(AcaoPedido acao)
{
    static const std::pair<AcaoPedido, const char16_t*> kFalhas[] = {
        {AcaoPedido::Confirmar, u"Falha ao confirmar o pedido!"},
        {AcaoPedido::Despachar, u"Falha ao confirmar entrega do pedido!"},
        {AcaoPedido::ProntoParaRetirada, u"Falha ao confirmar retirada do pedido!"},
        {AcaoPedido::SolicitarCancelamento, u"Falha ao cancelar o pedido!"},
    };
    for (const auto& [a, texto] : kFalhas) {
        if (a == acao)
            T_frmFormMensagensPadrao::Mensagem(QString::fromUtf16(texto), u'E', {mbOk});
    }
}

} // namespace

// ---- The three buttons --------------------------------------------------------------------

// Each handler works on a copy of the selected order: the board's state may change under the
// dialogs that follow.
void T_frmMain::_bntAceitarPedidoClick()
{
    const TPedidoSelecionado pedido = PedidoSelecionado();
    AceitarPedidoSelecionado(pedido);
}

void T_frmMain::_bntSairEntregaClick()
{
    const TPedidoSelecionado pedido = PedidoSelecionado();
    SairEntregaPedidoSelecionado(pedido);
}

void T_frmMain::_bntRecusarPedidoClick()
{
    const TPedidoSelecionado pedido = PedidoSelecionado();
    RecusarPedidoSelecionado(pedido);
}

void T_frmMain::AceitarPedidoSelecionado(const TPedidoSelecionado& pedido)
{
    if (pedido.GetStatusAceite) {
        ui::ExibeMensagemSimples(QStringLiteral("Pedido já aceito!"));
        return;
    }
    if (pedido.cdintegracao == 0) {
        try {
            ConfirmaPedido(pedido.GetCorrelationId);
        } catch (...) {
            FDM.GravaLog(QStringLiteral("Falha ao Confirma pedido no IFOOD... detalhes do erro: ") +
                         ui::mensagemDoErro(std::current_exception()));
        }
    }
    RecarregaListaPedidos();
}

void T_frmMain::SairEntregaPedidoSelecionado(const TPedidoSelecionado& pedido)
{
    if (pedido.GetStatusEntrega) {
        ui::ExibeMensagemSimples(QStringLiteral("Pedido já marcado para Entrega / Retirada!"));
        return;
    }
    void (T_frmMain::*chamada)(const QString&) = nullptr;
    if (pedido.cdintegracao == 0) {
        switch (pedido.tipoentrega) {
        case TipoEntrega::Delivery:
            chamada = &T_frmMain::EntregaPedido;
            break;
        case TipoEntrega::Retirada:
        case TipoEntrega::Indoor:
            chamada = &T_frmMain::RetirarPedido;
            break;
        case TipoEntrega::Outro:
            break;
        }
    }
    if (chamada) {
        bool confirmada = true;
        if (pedido.IsAgendado && agora() <= pedido.GetDataAgendamentoStart) {
            confirmada = T_frmFormMensagensPadrao::Mensagem(
                QStringLiteral("A data de agendamento da entrega esta prevista para: ") +
                    formatDataHora(QStringLiteral("dd/mm/yyyy hh:nn"),
                                   pedido.GetDataAgendamentoStart) +
                    QStringLiteral(" Deseja confirmar a entrega?"),
                u'Q', {mbSim, mbNao});
        }
        if (confirmada) {
            try {
                (this->*chamada)(pedido.GetCorrelationId);
            } catch (...) {
                FDM.GravaLog(QStringLiteral("Falha ao Entregar pedido... detalhes do erro: ") +
                             ui::mensagemDoErro(std::current_exception()));
            }
        }
    }
    RecarregaListaPedidos();
}

void T_frmMain::RecusarPedidoSelecionado(const TPedidoSelecionado& pedido)
{
    if (pedido.GetStatusCancelar || pedido.GetStatusEntrega) {
        ui::ExibeMensagemSimples(QStringLiteral("Pedido já recusado ou em rota de entrega!"));
        return;
    }
    const QString escolha = ExibeMotivoCancelamento(FDM, pedido.PedidoAceito, this);
    if (escolha.isEmpty()) {
        ui::ExibeMensagemSimples(QStringLiteral("Cancelamento não processado!"));
        return;
    }
    // The code never holds "|"; the reason text may.
    const qsizetype barra = escolha.indexOf(u'|');
    const QString code = barra < 0 ? escolha : escolha.left(barra);
    const QString reason = barra < 0 ? QString() : escolha.mid(barra + 1);
    try {
        RecusarPedido(pedido.GetCorrelationId, code, reason);
    } catch (...) {
        FDM.GravaLog(QStringLiteral("Falha ao Recusar o pedido... detalhes do erro: ") +
                     ui::mensagemDoErro(std::current_exception()));
    }
    RecarregaListaPedidos();
}

// ---- The iFood requests -------------------------------------------------------------------

void T_frmMain::ConfirmaPedido(const QString& orderId)
{
    const int status =
        ifood::enviaAcaoPedido(FDM, edtToken->text(), orderId, AcaoPedido::Confirmar);
    if (status == 202) {
        FDM.Query("_qryUpdateStatusPedido")
            .param("statuspedido", codigoStatus(StatusPedido::PEA))
            .param("reference", orderId)
            .executar();
        RecarregaListaPedidos();
    } else if (ifood::ehFalhaTratada(status)) {
        mostraFalha(AcaoPedido::Confirmar);
    }
}

void T_frmMain::EntregaPedido(const QString& orderId)
{
    const int status =
        ifood::enviaAcaoPedido(FDM, edtToken->text(), orderId, AcaoPedido::Despachar);
    if (status == 202) {
        FDM.Query("_qryUpdateStatusPedidoEntrega")
            .param("statuspedido", codigoStatus(StatusPedido::PDE))
            .param("reference", orderId)
            .executar();
        RecarregaListaPedidos();
    } else if (ifood::ehFalhaTratada(status)) {
        mostraFalha(AcaoPedido::Despachar);
    }
}

void T_frmMain::RetirarPedido(const QString& orderId)
{
    const int status =
        ifood::enviaAcaoPedido(FDM, edtToken->text(), orderId, AcaoPedido::ProntoParaRetirada);
    if (status == 202) {
        FDM.Query("_qryUpdateStatusPedidoEntrega")
            .param("statuspedido", codigoStatus(StatusPedido::PDR))
            .param("reference", orderId)
            .executar();
        RecarregaListaPedidos();
    } else if (ifood::ehFalhaTratada(status)) {
        mostraFalha(AcaoPedido::ProntoParaRetirada);
    }
}

void T_frmMain::RecusarPedido(const QString& orderId, const QString& code, const QString& reason)
{
    const int status =
        ifood::enviaAcaoPedido(FDM, edtToken->text(), orderId, AcaoPedido::SolicitarCancelamento,
                               ifood::corpoCancelamento(code, reason));
    // A 202 changes nothing here: the cancellation arrives with iFood's events.
    if (ifood::ehFalhaTratada(status))
        mostraFalha(AcaoPedido::SolicitarCancelamento);
}

// ---- Wiring -------------------------------------------------------------------------------

void T_frmMain::ConectaAcoesPedido()
{
    const std::pair<const char16_t*, void (T_frmMain::*)()> botoes[] = {
        {u"_bntAceitarPedido", &T_frmMain::_bntAceitarPedidoClick},
        {u"_bntSairEntrega", &T_frmMain::_bntSairEntregaClick},
        {u"_bntRecusarPedido", &T_frmMain::_bntRecusarPedidoClick},
    };
    for (const auto& [nome, handler] : botoes) {
        auto* botao = findChild<QAbstractButton*>(QString::fromUtf16(nome));
        if (!botao || botao->property("talvoroAcaoConectada").toBool())
            continue;
        botao->setProperty("talvoroAcaoConectada", true);
        connect(botao, &QAbstractButton::clicked, this,
                [this, handler] { ui::protegido([this, handler] { (this->*handler)(); }); });
    }
    DefineAlertaPendentes([this](int quantidade, const QString& titulo) {
        TFAlertaMsg::ExibeAlerta(quantidade, titulo, this);
    });
}

} // namespace talvoro
