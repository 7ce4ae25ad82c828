/*
 * Tests the dispute-negotiation dialog and its path through the main window. The dialog reads the
 * time only through an injected Relogio lambda, so a test moves time by reassigning the captured
 * QDateTime and calling AtualizaPrazo. The first two tests check the labels, the three answers and
 * the JSON body each one produces, and that every answer button is disabled once the deadline
 * passes. The window test stores a dispute the way the worker does and reloads the board. It then
 * drives the card button, the dialog and the action executor, and checks the request the iFood
 * simulator received and the answer stored on the dispute.
 */
#include "apoio.h"
#include "apoio_quadro.h"

#include "app/executoracoespedido.h"
#include "base/datahora.h"
#include "support/simulador.h"
#include "ui/negociacao.h"
#include "ui/paginapedidos.h"
#include "ui/quadropedidos.h"
#include "worker/integracao.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace talvoro;
using namespace talvoro::teste;
using Json = nlohmann::ordered_json;

namespace {

// Fixed reference instant: every deadline built by disputa() and every clock lambda is measured
// from it, so the countdown text does not depend on when the test runs.
const QDateTime kAgora = dataHora(QDate(2024, 5, 10), QTime(18, 0));

// One REFUND alternative. Its maxAmount value "800" is listed as "R$ 8,00", so the value is read
// in cents (800 / 100 = 8,00), and it goes back to iFood under the key "amount".
const char* const kAlternativas =
    R"([{"id":"alt-1","type":"REFUND","metadata":{"maxAmount":{"currency":"BRL","value":"800"}}}])";

// Builds a dispute whose deadline is kAgora plus segundosRestantes. For example, 125 seconds gives
// the "faltam 2:05" countdown (2 × 60 + 5), and a negative value would make it already expired.
DisputaPedido disputa(int segundosRestantes)
{
    DisputaPedido d;
    d.disputeId = QStringLiteral("disp-1");
    d.acao = QStringLiteral("CANCELLATION");
    d.tipo = QStringLiteral("AFTER_DELIVERY");
    d.mensagem = QStringLiteral("Chegou frio");
    d.alternativas = QString::fromLatin1(kAlternativas);
    d.expiraEm = kAgora.addSecs(segundosRestantes);
    d.acaoExpiracao = QStringLiteral("ACCEPT_CANCELLATION");
    return d;
}

} // namespace

TEST(Negociacao, OsTresModosDeResponderNoPrazo)
{
    QDateTime relogio = kAgora;
    // Captures relogio by reference, so later assignments to relogio change what every dialog
    // built with this lambda considers "now".
    T_frmNegociacao::Relogio agora = [&relogio] { return relogio; };
    {
        T_frmNegociacao d(disputa(125), nullptr, agora);
        d.show();
        EXPECT_EQ(d._lblAcaoNegociacao->text(),
                  u"O cliente pede o cancelamento do pedido (depois da entrega)");
        EXPECT_EQ(d._lblMensagemCliente->text(), u"Motivo do cliente: Chegou frio");
        EXPECT_TRUE(d._lblPrazoNegociacao->text().endsWith(u"(faltam 2:05)"));
        EXPECT_EQ(d._lblAcaoExpiracao->text(),
                  u"Sem resposta no prazo, o iFood vai aceitar o cancelamento.");
        ASSERT_EQ(d._lstAlternativas->count(), 1);
        EXPECT_EQ(d._lstAlternativas->item(0)->text(), u"Reembolso de até R$ 8,00");
        // Accept needs no input and sends an empty JSON object as the body.
        clicar(d._btnAceitarNegociacao);
        ASSERT_TRUE(d.Escolha());
        EXPECT_EQ(d.Escolha()->resposta, ifood::RespostaDisputa::Aceitar);
        EXPECT_EQ(d.Escolha()->corpo, Json::object());
    }
    {
        // A rejection needs the store's reason.
        T_frmNegociacao d(disputa(60), nullptr, agora);
        d.show();
        clicar(d._btnRecusarNegociacao);
        // The first Reject click with an empty reason produces no choice and leaves the dialog
        // open with the warning. Only the second click, after typing, produces one.
        EXPECT_FALSE(d.Escolha());
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d._lblAvisoNegociacao->text(), u"Informe o motivo da recusa.");
        QTest::keyClicks(d._edtMotivoRecusa, QStringLiteral("Entregue lacrado"));
        clicar(d._btnRecusarNegociacao);
        ASSERT_TRUE(d.Escolha());
        EXPECT_EQ(d.Escolha()->resposta, ifood::RespostaDisputa::Recusar);
        EXPECT_EQ(d.Escolha()->corpo, Json::parse(R"({"reason":"Entregue lacrado"})"));
    }
    {
        T_frmNegociacao d(disputa(60), nullptr, agora);
        d.show();
        clicar(d._btnAlternativaNegociacao);
        ASSERT_TRUE(d.Escolha());
        EXPECT_EQ(d.Escolha()->resposta, ifood::RespostaDisputa::Alternativa);
        // Choosing the alternative sends its id as alternativeId, keeps type, and renames
        // maxAmount to amount with the same currency and value.
        EXPECT_EQ(d.Escolha()->corpo, Json::parse(R"({"alternativeId":"alt-1","type":"REFUND",
                                  "metadata":{"amount":{"currency":"BRL","value":"800"}}})"));
    }
}

// The time left is counted while the dialog is open; past the deadline nothing can be sent.
TEST(Negociacao, ExpiradaNaoAceitaResposta)
{
    QDateTime relogio = kAgora;
    // The deadline is 30 seconds after kAgora. Moving the clock to 31 seconds puts it one second
    // past the deadline.
    T_frmNegociacao d(disputa(30), nullptr, [&relogio] { return relogio; });
    d.show();
    EXPECT_TRUE(d._btnAceitarNegociacao->isEnabled());
    relogio = kAgora.addSecs(31);
    // Called directly after moving the clock so the label and buttons are recomputed against the
    // new "now".
    d.AtualizaPrazo();
    EXPECT_TRUE(d._lblPrazoNegociacao->text().endsWith(u": negociação expirada"));
    for (QPushButton* b :
         {d._btnAceitarNegociacao, d._btnRecusarNegociacao, d._btnAlternativaNegociacao})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Closing stays possible after expiry, so the operator can still dismiss the dialog.
    EXPECT_TRUE(d._btnFecharNegociacao->isEnabled());
    EXPECT_FALSE(d.Escolha());
}

// From the card's band through the dialog to iFood and back on the card.
TEST(NegociacaoNaJanela, DoCartaoAoIFoodEDeVolta)
{
    SimuladorIFood s;
    JanelaDeTeste t;
    T_frmMain& j = *t.janela;
    TDM& dm = t.ambiente.dm;
    // std::exchange nulls the window's worker pointer before the old worker is deleted, so the
    // window keeps no pointer to it.
    delete std::exchange(j.vTThreadIFOOD, nullptr);
    // This token must come back in the Authorization header of the reject request checked below.
    j.edtToken->setText(QStringLiteral("token-da-janela"));
    ui::TPaginaPedidos& p = pagina(j);

    PedidoTeste pedido;
    pedido.status = QStringLiteral("PDF");
    pedido.reference = QStringLiteral("ord-neg");
    const int cd = inserePedido(dm, pedido);
    PedidoTeste outro;
    outro.shortReference = QStringLiteral("1002");
    // An order without a dispute, used to show that its card has no band and that the negotiation
    // button hides when it is selected.
    const int semDisputa = inserePedido(dm, outro);
    s.sim.adicionarPedido({{"id", "ord-neg"}});
    // The simulator returns the dispute id, which is used both in the stored row and in the
    // expected reject path.
    const std::string disputeId = s.sim.abrirDisputa(
        "ord-neg", Json::parse(R"({"action":"CANCELLATION","handshakeType":"AFTER_DELIVERY",
            "message":"Chegou frio","timeoutAction":"ACCEPT_CANCELLATION","alternatives":)" +
                               std::string(kAlternativas) + "}"));
    // Stored as the worker stores the opening event.
    dm.Query("_qryInsereDisputa")
        .param("disputeid", QString::fromStdString(disputeId))
        .param("cdpedido", cd)
        .param("orderid", QStringLiteral("ord-neg"))
        .param("acao", QStringLiteral("CANCELLATION"))
        .param("tipo", QStringLiteral("AFTER_DELIVERY"))
        .param("mensagem", QStringLiteral("Chegou frio"))
        .param("alternativas", QString::fromLatin1(kAlternativas))
        .param("expiraem", semFuso(QDateTime::currentDateTimeUtc()).addSecs(300))
        .param("acaoexpiracao", QStringLiteral("ACCEPT_CANCELLATION"))
        .executar();
    dm.Query("_qryGravaAvisoPedido")
        .param("avisoifood", QStringLiteral("Negociação aberta pelo cliente: Chegou frio"))
        .param("cdpedido", cd)
        .executar();
    // Reloading is what makes the card model read the new dispute and build the band text.
    j.RecarregaListaPedidos();

    const ui::TModeloPedidos* modelo = p.DBCtrlGrid1->Modelo();
    EXPECT_TRUE(modelo->Cartao(linhaDoPedido(j, cd))
                    ._lblNegociacao.startsWith(u"NEGOCIAÇÃO · responder até "));
    EXPECT_TRUE(modelo->Cartao(linhaDoPedido(j, semDisputa))._lblNegociacao.isEmpty());
    clicarCartao(j, linhaDoPedido(j, semDisputa));
    EXPECT_FALSE(p._bntNegociacao->isVisible());
    // Selecting the disputed card after the one without a dispute shows that the button follows
    // the selection in both directions.
    clicarCartao(j, linhaDoPedido(j, cd));
    ASSERT_TRUE(p._bntNegociacao->isVisible());

    salvarCaptura(p.DBCtrlGrid1, QStringLiteral("60-cartao-negociacao"));

    // The spy is attached before the click so the Concluida emitted by the executor cannot be
    // missed.
    QSignalSpy concluida(&j.ExecutorAcoes(), &TExecutorAcoesPedido::Concluida);
    // Runs for each dialog the window opens. It types the reason and clicks Reject, so the flow
    // completes without a user.
    Dialogos dialogos([&](QWidget* d) {
        auto* dialogo = qobject_cast<T_frmNegociacao*>(d);
        ASSERT_NE(dialogo, nullptr);
        QTest::keyClicks(dialogo->_edtMotivoRecusa, QStringLiteral("Entregue lacrado"));
        salvarCaptura(dialogo, QStringLiteral("61-negociacao"));
        clicar(dialogo->_btnRecusarNegociacao);
    });
    clicar(p._bntNegociacao);
    // Waits up to 20 seconds for the executor to finish the request to the simulator.
    ASSERT_TRUE(concluida.wait(20'000));
    EXPECT_EQ(dialogos.vistos.size(), 1);

    const auto reqs = s.sim.requisicoes();
    ASSERT_FALSE(reqs.empty());
    // The last request must be the reject call for this dispute, carrying the typed reason as its
    // body.
    EXPECT_EQ(reqs.back().caminho, "/order/v1.0/disputes/" + disputeId + "/reject");
    EXPECT_EQ(reqs.back().corpo, R"({"reason":"Entregue lacrado"})");
    EXPECT_EQ(reqs.back().cabecalho("Authorization"), "Bearer token-da-janela");
    const std::optional<DisputaPedido> d = dm.DisputaDoPedido(cd);
    ASSERT_TRUE(d);
    // The stored answer is the "RECUSADA: " prefix followed by the reason, and the answer time is
    // set.
    EXPECT_EQ(d->resposta, u"RECUSADA: Entregue lacrado");
    EXPECT_TRUE(d->respondidaEm.isValid());
    // Answered: the band leaves the card.
    EXPECT_TRUE(modelo->Cartao(linhaDoPedido(j, cd))._lblNegociacao.isEmpty());
}
