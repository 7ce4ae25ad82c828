// The operator's actions on the selected order: accept, hand over (dispatch or ready for
// pick-up) and refuse with a reason; and the pending-orders alert plugged into the window.

#include "app/frmmain.h"

#include "app/executoracoespedido.h"
#include "base/datahora.h"
#include "data/sessao.h"
#include "ifood/acoespedido.h"
#include "ifood/disputas.h"
#include "ifood/motivoscancelamento.h"
#include "ui/alertapendentes.h"
#include "ui/avisos.h"
#include "ui/mensagens.h"
#include "ui/motivocancelamento.h"
#include "ui/negociacao.h"
#include "ui/pedidoselecionado.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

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

// What the operator is told when the action's request got no reply for want of a connection:
// the log line alone would leave the order looking as if the click had been lost.
void mostraSemConexao(AcaoPedido acao)
{
    static const std::pair<AcaoPedido, const char16_t*> kSemConexao[] = {
        {AcaoPedido::Confirmar, u"Sem conexão com o iFood: o pedido não foi confirmado. "
                                u"Verifique a internet e tente de novo."},
        {AcaoPedido::Despachar, u"Sem conexão com o iFood: a saída para entrega não foi "
                                u"informada. Verifique a internet e tente de novo."},
        {AcaoPedido::ProntoParaRetirada, u"Sem conexão com o iFood: o pedido não foi marcado "
                                         u"como pronto. Verifique a internet e tente de novo."},
        {AcaoPedido::SolicitarCancelamento, u"Sem conexão com o iFood: o pedido não foi "
                                            u"recusado. Verifique a internet e tente de novo."},
    };
    for (const auto& [a, texto] : kSemConexao) {
        if (a == acao)
            T_frmFormMensagensPadrao::Mensagem(QString::fromUtf16(texto), u'E', {mbOk});
    }
}

// What follows an action's answer, on the window's thread.
struct Desfecho
{
    AcaoPedido acao;
    QString falhaNoLog;           // the text-log line's start when no reply came or the step failed
    std::function<void()> aceito; // on 202
};

// Sends the request off the window's thread and, at the answer: on 202 the success step, on
// 400/404/500 the operator's message, on no reply (or an error in the success step) a
// text-log line; then the board is reloaded, as after every action.
//
// Where the actions meet the worker, which runs its cycle on its own thread and attachment:
// the window runs one action at a time (the strip stays disabled until the answer); the
// status update is one guarded statement (see _qryUpdateStatusPedido and
// _qryUpdateStatusPedidoEntrega) whose row lock orders it against the worker's status
// synchronisation, and whose conditions leave a cancelled or concluded order as it is.
void enviaAcao(T_frmMain& janela, const QString& orderId, Desfecho desfecho,
               std::optional<ifood::Json> corpo = std::nullopt)
{
    TExecutorAcoesPedido::Requisicao requisicao{
        janela.DM().Origem(), janela.edtToken->text(), orderId,
        desfecho.acao,        std::move(corpo),        {}};
    janela.ExecutorAcoes().Inicia(
        std::move(requisicao),
        [&janela, desfecho = std::move(desfecho)](const TExecutorAcoesPedido::Resposta& r) {
            try {
                if (r.erro)
                    std::rethrow_exception(r.erro);
                if (r.status == 202 && desfecho.aceito)
                    desfecho.aceito();
                else if (ifood::ehFalhaTratada(r.status))
                    mostraFalha(desfecho.acao);
            } catch (...) {
                janela.DM().GravaLog(desfecho.falhaNoLog +
                                     ui::mensagemDoErro(std::current_exception()));
                if (ifood::semConexao(std::current_exception()))
                    mostraSemConexao(desfecho.acao);
            }
            janela.RecarregaListaPedidos();
        });
}

const QString kFalhaEntrega = QStringLiteral("Falha ao Entregar pedido... detalhes do erro: ");

// iFood's reasons for the order, asked for on the picker's thread with an attachment of its
// own for the log rows.
BuscaMotivos buscaMotivosDoPedido(T_frmMain& janela, const QString& orderId)
{
    if (orderId.trimmed().isEmpty())
        return {};
    return [banco = janela.DM().Origem(), token = janela.edtToken->text(),
            orderId](const std::atomic<bool>* interromper) {
        SessaoBanco logs(banco);
        return ComoMotivosCancelamento(
            ifood::buscaMotivosCancelamento(logs, token, orderId, interromper));
    };
}

} // namespace

// ---- The three buttons --------------------------------------------------------------------

// Each handler works on a copy of the selected order: the board's state may change under the
// dialogs that follow.
void T_frmMain::_bntAceitarPedidoClick()
{
    if (ExecutorAcoes().EmCurso())
        return;
    const TPedidoSelecionado pedido = PedidoSelecionado();
    AceitarPedidoSelecionado(pedido);
}

void T_frmMain::_bntSairEntregaClick()
{
    if (ExecutorAcoes().EmCurso())
        return;
    const TPedidoSelecionado pedido = PedidoSelecionado();
    SairEntregaPedidoSelecionado(pedido);
}

void T_frmMain::_bntRecusarPedidoClick()
{
    if (ExecutorAcoes().EmCurso())
        return;
    const TPedidoSelecionado pedido = PedidoSelecionado();
    RecusarPedidoSelecionado(pedido);
}

void T_frmMain::AceitarPedidoSelecionado(const TPedidoSelecionado& pedido)
{
    if (pedido.GetStatusAceite) {
        ui::ExibeMensagemSimples(QStringLiteral("Pedido já aceito!"));
        return;
    }
    if (pedido.cdintegracao == 0)
        ConfirmaPedido(pedido.GetCorrelationId);
    else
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
            (this->*chamada)(pedido.GetCorrelationId);
            return;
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
    const QString escolha = ExibeMotivoCancelamento(
        FDM, pedido.PedidoAceito, this, buscaMotivosDoPedido(*this, pedido.GetCorrelationId));
    if (escolha.isEmpty()) {
        ui::ExibeMensagemSimples(QStringLiteral("Cancelamento não processado!"));
        return;
    }
    // The code never holds "|"; the reason text may.
    const qsizetype barra = escolha.indexOf(u'|');
    const QString code = barra < 0 ? escolha : escolha.left(barra);
    const QString reason = barra < 0 ? QString() : escolha.mid(barra + 1);
    RecusarPedido(pedido.GetCorrelationId, code, reason);
}

// ---- The iFood requests -------------------------------------------------------------------

void T_frmMain::ConfirmaPedido(const QString& orderId)
{
    enviaAcao(*this, orderId,
              {AcaoPedido::Confirmar,
               QStringLiteral("Falha ao Confirma pedido no IFOOD... detalhes do erro: "),
               [this, orderId] {
                   FDM.Query("_qryUpdateStatusPedido")
                       .param("statuspedido", codigoStatus(StatusPedido::PEA))
                       .param("reference", orderId)
                       .executar();
                   RecarregaListaPedidos();
               }});
}

// Dispatch and ready for pick-up mark the hand-over the same way, each with its own status.
void T_frmMain::EntregaPedido(const QString& orderId)
{
    enviaAcao(*this, orderId,
              {AcaoPedido::Despachar, kFalhaEntrega, MarcaEntrega(orderId, StatusPedido::PDE)});
}

void T_frmMain::RetirarPedido(const QString& orderId)
{
    enviaAcao(
        *this, orderId,
        {AcaoPedido::ProntoParaRetirada, kFalhaEntrega, MarcaEntrega(orderId, StatusPedido::PDR)});
}

std::function<void()> T_frmMain::MarcaEntrega(const QString& orderId, StatusPedido status)
{
    return [this, orderId, status] {
        FDM.Query("_qryUpdateStatusPedidoEntrega")
            .param("statuspedido", codigoStatus(status))
            .param("reference", orderId)
            .executar();
        RecarregaListaPedidos();
    };
}

// A 202 changes nothing here: the cancellation arrives with iFood's events.
void T_frmMain::RecusarPedido(const QString& orderId, const QString& code, const QString& reason)
{
    enviaAcao(*this, orderId,
              {AcaoPedido::SolicitarCancelamento,
               QStringLiteral("Falha ao Recusar o pedido... detalhes do erro: "),
               {}},
              ifood::corpoCancelamento(code, reason));
}

// ---- Negotiations ---------------------------------------------------------------------------

void T_frmMain::_bntNegociacaoClick()
{
    if (ExecutorAcoes().EmCurso())
        return;
    const TPedidoSelecionado pedido = PedidoSelecionado();
    const std::optional<DisputaPedido> disputa = FDM.DisputaDoPedido(pedido.CdPedido);
    if (!disputa) {
        ui::ExibeMensagemSimples(QStringLiteral("Nenhuma negociação para este pedido."));
        return;
    }
    T_frmNegociacao dialogo(*disputa, this);
    if (dialogo.exec() != QDialog::Accepted || !dialogo.Escolha())
        return;
    const EscolhaNegociacao& e = *dialogo.Escolha();
    ResponderNegociacao(disputa->disputeId, e.resposta, e.corpo, e.descricao);
}

void T_frmMain::ResponderNegociacao(const QString& disputeId, ifood::RespostaDisputa resposta,
                                    const ifood::Json& corpo, const QString& descricao)
{
    auto chamada = [token = edtToken->text(), disputeId, resposta,
                    corpo](IRegistroLogs& logs, const std::atomic<bool>* interromper) {
        return ifood::enviaRespostaDisputa(logs, token, disputeId, resposta, corpo, interromper);
    };
    TExecutorAcoesPedido::Requisicao requisicao{FDM.Origem(), edtToken->text(),
                                                {},           AcaoPedido::Confirmar,
                                                std::nullopt, std::move(chamada)};
    ExecutorAcoes().Inicia(std::move(requisicao), [this, disputeId, descricao](
                                                      const TExecutorAcoesPedido::Resposta& r) {
        try {
            if (r.erro)
                std::rethrow_exception(r.erro);
            if (ifood::respostaDisputaAceita(r.status))
                FDM.Query("_qryRespondeDisputa")
                    .param("resposta", descricao.left(200))
                    .param("disputeid", disputeId)
                    .executar();
            else
                T_frmFormMensagensPadrao::Mensagem(
                    QStringLiteral("Falha ao responder a negociação!"), u'E', {mbOk});
        } catch (...) {
            FDM.GravaLog(QStringLiteral("Falha ao responder a negociação... detalhes do erro: ") +
                         ui::mensagemDoErro(std::current_exception()));
            if (ifood::semConexao(std::current_exception()))
                T_frmFormMensagensPadrao::Mensagem(
                    QStringLiteral("Sem conexão com o iFood: a resposta da negociação não foi "
                                   "enviada. Verifique a internet e tente de novo."),
                    u'E', {mbOk});
        }
        RecarregaListaPedidos();
    });
}

TExecutorAcoesPedido& T_frmMain::ExecutorAcoes()
{
    auto* executor = findChild<TExecutorAcoesPedido*>(QString(), Qt::FindDirectChildrenOnly);
    if (!executor) {
        std::vector<QWidget*> strip;
        for (const char16_t* nome :
             {u"_bntAceitarPedido", u"_bntSairEntrega", u"_bntRecusarPedido", u"_bntNegociacao"})
            strip.push_back(findChild<QWidget*>(QString::fromUtf16(nome)));
        std::erase(strip, nullptr);
        executor = new TExecutorAcoesPedido(std::move(strip), this);
    }
    return *executor;
}

// ---- Wiring -------------------------------------------------------------------------------

void T_frmMain::ConectaAcoesPedido()
{
    const std::pair<const char16_t*, void (T_frmMain::*)()> botoes[] = {
        {u"_bntAceitarPedido", &T_frmMain::_bntAceitarPedidoClick},
        {u"_bntSairEntrega", &T_frmMain::_bntSairEntregaClick},
        {u"_bntRecusarPedido", &T_frmMain::_bntRecusarPedidoClick},
        {u"_bntNegociacao", &T_frmMain::_bntNegociacaoClick},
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
