/*
 * Tests how order events polled from the simulated iFood server change the stored order: its
 * status, the notice shown on its card, its log rows and whether the event was acknowledged.
 * EventosPedido builds on CenarioIFood and points the worker at the simulator's default merchant.
 * It runs a cycle as polling, then applying the events, then acknowledging. Its helpers read an
 * order's notice, its log rows for one action, and whether any polled event is still
 * unacknowledged. Negociacoes adds orders carrying an open negotiation and a count taken from the
 * pending-orders alert; its tests answer negotiations and check how a settlement or an expired
 * deadline is shown.
 */
#include "base/datahora.h"
#include "data/dm.h"
#include "ifood/acoespedido.h"
#include "ifood/disputas.h"
#include "support/cenario_pedidos.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace talvoro;
using namespace talvoro::teste;

namespace {

struct EventosPedido : CenarioIFood
{
    // Sets the worker's merchant to the simulator's default one, so the orders and events the
    // simulator serves belong to the store under test.
    EventosPedido() { worker->FMerchantID = QString::fromLatin1(sim::IFoodSim::kMerchantPadrao); }

    // Polls the fake server, applies what came and acknowledges it, as one cycle does.
    void ciclo()
    {
        // The order of the three calls matters: events fetched here are applied by the next call,
        // and acknowledgment comes only after they have been applied.
        worker->Polling();
        worker->GetPedidos_Aceitos_Cancelados_Confirmados();
        worker->Acknowledgment();
    }
    // Reads the avisoifood column, the notice text that the board's list also carries to the
    // order's card.
    QString avisoDe(int cd) { return pedido(cd)[u"avisoifood"].toString(); }
    // The order's log rows of one action.
    std::vector<fb::Linha> logsDe(int cd, const QString& acao)
    {
        std::vector<fb::Linha> r;
        // Scans the whole log on each call, so the count covers every cycle run so far, not only
        // the last one.
        for (const fb::Linha& l : logs().linhas) {
            if (l[u"cdpedido"].toInt() == cd && l[u"acao"].toString() == acao)
                r.push_back(l);
        }
        return r;
    }
    bool todosReconhecidos()
    {
        // True when no ifood_polling row still has statusackenviado = 'N', so every stored event
        // was acknowledged; an empty table also counts as true.
        return consultar("select count(*) n from ifood_polling where statusackenviado = 'N'")
                   .primeira()[u"n"]
                   .toInt() == 0;
    }
};

TEST_F(EventosPedido, EachEventShowsOnItsOrderAndADispatchMovesItOn)
{
    // Each case gives an event code, the order's status before and after the cycle, and the notice
    // the event must leave on the card.
    const struct
    {
        const char* code;
        const char* antes;
        const char* depois;
        const char16_t* aviso;
    } casos[] = {
        {"DSP", "PEA", "PDE", u"Despachado (informado pelo iFood)"},
        {"DSP", "PCC", "PCC", u"Despachado (informado pelo iFood)"}, // a cancelled order stays
        {"CAR", "PEA", "PEA", u"Cancelamento solicitado: aguardando o iFood"},
        {"PRS", "PEA", "PEA", u"Preparo iniciado"},
        {"ADR", "PEA", "PEA", u"Entregador designado"},
        {"GTO", "PEA", "PEA", u"Entregador a caminho da loja"},
        {"AAO", "PEA", "PEA", u"Entregador chegou à loja"},
        {"CLT", "PDE", "PDE", u"Pedido coletado pelo entregador"},
        {"AAD", "PDE", "PDE", u"Entregador chegou ao destino"},
    };
    std::vector<int> cds;
    int n = 0;
    // Each case gets its own reference, ord-1 to ord-9. It is inserted locally with its starting
    // status and also published on the simulator, so the event has a served order to point at.
    for (const auto& c : casos) {
        const QString ref = QStringLiteral("ord-%1").arg(++n);
        cds.push_back(inserirPedido(ref, QString::fromLatin1(c.antes)));
        sim.adicionarPedido({{"id", ref.toStdString()}});
        sim.adicionarEvento(c.code, ref.toStdString());
    }
    // A single cycle carries all nine events at once, so each one is applied alongside the others.
    ciclo();
    for (size_t i = 0; i < std::size(casos); ++i) {
        SCOPED_TRACE(casos[i].code);
        // Only the first case changes status, from PEA to PDE; the same code on a PCC order keeps
        // PCC, and every other code changes only the notice.
        EXPECT_EQ(statusDe(cds[i]), QString::fromLatin1(casos[i].depois));
        EXPECT_EQ(avisoDe(cds[i]), QString::fromUtf16(casos[i].aviso));
        // Exactly one log row, named "Evento - " plus the code, is expected per order.
        EXPECT_EQ(
            logsDe(cds[i], QStringLiteral("Evento - ") + QString::fromLatin1(casos[i].code)).size(),
            1u);
    }
    // The first case's dispatch also sets statusentrega to S.
    EXPECT_EQ(pedido(cds[0])[u"statusentrega"].toString(), QStringLiteral("S"));
    EXPECT_TRUE(todosReconhecidos());

    // Shown once: the next cycle writes nothing more.
    const size_t linhas = logs().tamanho();
    // Running the apply step again, without polling again, must add no log row, so events already
    // handled are not written again.
    worker->GetPedidos_Aceitos_Cancelados_Confirmados();
    EXPECT_EQ(logs().tamanho(), linhas);
}

TEST_F(EventosPedido, RefusedCancellationLeavesTheOrderActiveAndSaysWhy)
{
    // The order comes from a fixture file imported by GetOrder; cdDe maps its reference to the
    // local key, which must be positive.
    const QString ref = colocarPedido(QStringLiteral("delivery_cartao.json"));
    worker->GetOrder();
    const int cd = cdDe(ref);
    ASSERT_GT(cd, 0);
    // Forces the status to PEA so the order is active when the cancellation is requested.
    executar("update ifood_pedidos set statuspedido = 'PEA' where cdpedido = :c", {{"c", cd}});
    // Acknowledges the import's events before the cancellation is requested.
    worker->Acknowledgment();

    // Makes the simulator answer the next cancellation request with a refusal carrying this
    // reason.
    sim.recusarCancelamento(ref.toStdString(), "Pedido já saiu para entrega");
    // The request itself is accepted with 202; the refusal reaches the order later, as events read
    // by the cycle below.
    ASSERT_EQ(
        ifood::enviaAcaoPedido(dm, QStringLiteral("token-de-teste"), ref,
                               ifood::AcaoPedido::SolicitarCancelamento,
                               ifood::corpoCancelamento(QStringLiteral("501"),
                                                        QStringLiteral("PROBLEMAS DE SISTEMA"))),
        202);
    ciclo();

    const fb::Linha p = pedido(cd);
    // The refusal leaves the order as it was: status PEA and statuscancelar N.
    EXPECT_EQ(p[u"statuspedido"].toString(), QStringLiteral("PEA"));
    EXPECT_EQ(p[u"statuscancelar"].toString(), QStringLiteral("N"));
    EXPECT_EQ(avisoDe(cd), QStringLiteral("iFood recusou o cancelamento: Pedido já saiu para "
                                          "entrega. O pedido continua ativo."));
    // Both the request event CAR and the refusal event CARF are logged once, and the CARF row
    // keeps the reason in its enviado field.
    ASSERT_EQ(logsDe(cd, QStringLiteral("Evento - CAR")).size(), 1u);
    const std::vector<fb::Linha> carf = logsDe(cd, QStringLiteral("Evento - CARF"));
    ASSERT_EQ(carf.size(), 1u);
    EXPECT_TRUE(carf[0][u"enviado"].toString().contains(u"Pedido já saiu para entrega"));

    // The board's list carries the notice to the card, with the pickup code and the courier.
    dm.ListaPedidos(agora(), agora(), 0, 0, 0, QString());
    // ListaPedidos, called with today as both bounds, fills the list that ListaPedido returns; the
    // order is then found by its cdPedido.
    const auto& lista = dm.ListaPedido();
    const auto it = std::find_if(lista.begin(), lista.end(),
                                 [cd](const PedidoListado& l) { return l.cdPedido == cd; });
    ASSERT_NE(it, lista.end());
    EXPECT_EQ(it->avisoIfood, avisoDe(cd));
    // 4821 is the pickup code from the fixture file, and IFOOD is the courier.
    EXPECT_EQ(it->detalhes.codigoRetirada, QStringLiteral("4821"));
    EXPECT_EQ(it->detalhes.entreguePor, QStringLiteral("IFOOD"));
}

TEST_F(EventosPedido, AnUnknownCodeIsStoredAcknowledgedAndLogged)
{
    // The order already shows a notice, so the test can prove that an unknown event leaves it
    // untouched.
    const int cd = inserirPedido(QStringLiteral("ord-u"), QStringLiteral("PEA"));
    sim.adicionarPedido({{"id", "ord-u"}});
    executar("update ifood_pedidos set avisoifood = 'Preparo iniciado' where cdpedido = :c",
             {{"c", cd}});
    // XYZW is a code with no handler, sent with metadata that must be kept as it came.
    sim.adicionarEventoComMetadados("XYZW", "ord-u", {{"algo", "novo"}});
    ciclo();

    EXPECT_EQ(statusDe(cd), QStringLiteral("PEA"));
    EXPECT_EQ(avisoDe(cd), QStringLiteral("Preparo iniciado")); // the card keeps what it said
    const std::vector<fb::Linha> linhas = logsDe(cd, QStringLiteral("Evento não tratado - XYZW"));
    ASSERT_EQ(linhas.size(), 1u);
    // The log row holds the metadata serialized as JSON in enviado and is marked S.
    EXPECT_EQ(linhas[0][u"enviado"].toString(), QStringLiteral(R"({"algo":"novo"})"));
    EXPECT_EQ(linhas[0][u"statuslog"].toString(), QStringLiteral("S"));
    // The event row itself is stored once with statusaviso S, and it is acknowledged like any
    // other event.
    const fb::Resultado e = consultar("select statusaviso from ifood_polling where code = 'XYZW'");
    ASSERT_EQ(e.tamanho(), 1u);
    EXPECT_EQ(e.primeira()[u"statusaviso"].toString(), QStringLiteral("S"));
    EXPECT_TRUE(todosReconhecidos());
}

} // namespace

namespace {

using Json = nlohmann::ordered_json;

// Builds a negotiation payload with one REFUND alternative, alt-1, and splices the customer's
// message in raw. The message is not escaped, so it must contain no quote or backslash.
Json negociacao(const char* mensagem)
{
    return Json::parse(std::string(R"({"action":"CANCELLATION","handshakeType":"AFTER_DELIVERY",
        "handshakeGroup":"CUSTOMER_ORDER_SUPPORT","timeoutAction":"ACCEPT_CANCELLATION",
        "alternatives":[{"id":"alt-1","type":"REFUND",
                         "metadata":{"maxAmount":{"currency":"BRL","value":"800"}}}],
        "message":")") +
                       mensagem + "\"}");
}

// Adds negotiation helpers on top of the event cycle.
struct Negociacoes : EventosPedido
{
    // An order in the database and on the fake server, with a negotiation opened on it.
    std::pair<int, QString> pedidoComDisputa(const QString& ref, const char* mensagem,
                                             std::chrono::seconds prazo = std::chrono::minutes(5))
    {
        // Orders start as PDF. The simulator returns the dispute id it created, which is paired
        // with the local key. prazo is counted from now, so a negative value opens a negotiation
        // that has already expired.
        const int cd = inserirPedido(ref, QStringLiteral("PDF"));
        sim.adicionarPedido({{"id", ref.toStdString()}});
        return {cd, QString::fromStdString(
                        sim.abrirDisputa(ref.toStdString(), negociacao(mensagem), prazo))};
    }
    int alertaPendentes()
    {
        // Clears earlier alerts first, so a check that raises none reports 0 rather than a stale
        // count; otherwise the last alert's quantidade is returned.
        janela.alertas.clear();
        worker->VerificaPendentes();
        return janela.alertas.empty() ? 0 : janela.alertas.back().quantidade;
    }
};

} // namespace

TEST_F(Negociacoes, EachAnswerIsSentRecordedAndSettledByIFood)
{
    // Each answer kind comes with its body, the URL suffix it must be posted to, and the result
    // iFood reports once it settles.
    const struct
    {
        const char* nome;
        ifood::RespostaDisputa resposta;
        Json corpo;
        const char* caminho;
        const char* resultado;
    } casos[] = {
        {"aceita", ifood::RespostaDisputa::Aceitar, Json::object(), "accept", "ACCEPTED"},
        {"recusada", ifood::RespostaDisputa::Recusar,
         ifood::corpoRecusaDisputa(QStringLiteral("Pedido entregue conforme")), "reject",
         "REJECTED"},
        {"alternativa", ifood::RespostaDisputa::Alternativa,
         ifood::corpoAlternativaDisputa(negociacao("x")["alternatives"][0]), "alternative",
         "ALTERNATIVE_ACCEPTED"},
    };
    std::vector<std::pair<int, QString>> pedidos;
    // All three orders share the message Chegou frio and the default five-minute deadline.
    for (const auto& c : casos)
        pedidos.push_back(pedidoComDisputa(QString::fromLatin1(c.nome), "Chegou frio"));
    ciclo();

    // Open: stored with what the customer asked and by when, shown on the card, counted by
    // the pending-orders alert.
    EXPECT_EQ(alertaPendentes(), 3);
    // Only the first negotiation is checked field by field; the other two are built the same way.
    const std::optional<DisputaPedido> d = dm.DisputaDoPedido(pedidos[0].first);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->disputeId, pedidos[0].second);
    EXPECT_EQ(d->acao, u"CANCELLATION");
    EXPECT_EQ(d->tipo, u"AFTER_DELIVERY");
    EXPECT_EQ(d->mensagem, u"Chegou frio");
    EXPECT_EQ(d->acaoExpiracao, u"ACCEPT_CANCELLATION");
    EXPECT_TRUE(d->alternativas.contains(u"alt-1"));
    EXPECT_TRUE(d->expiraEm.isValid());
    EXPECT_TRUE(d->resposta.isEmpty());
    EXPECT_EQ(avisoDe(pedidos[0].first), u"Negociação aberta pelo cliente: Chegou frio");
    dm.ListaPedidos(agora(), agora(), 0, 0, 0, QString());
    // Every listed order carries its own negotiation's deadline.
    for (const PedidoListado& p : dm.ListaPedido())
        EXPECT_EQ(p.disputaExpiraEm, dm.DisputaDoPedido(p.cdPedido)->expiraEm) << p.cdPedido;

    for (size_t i = 0; i < std::size(casos); ++i) {
        SCOPED_TRACE(casos[i].nome);
        // Clearing the recorded requests lets the check below see exactly the one request this
        // answer sent.
        sim.limparRequisicoes();
        EXPECT_EQ(ifood::enviaRespostaDisputa(dm, QStringLiteral("token-de-teste"),
                                              pedidos[i].second, casos[i].resposta, casos[i].corpo),
                  202);
        const auto reqs = sim.requisicoes();
        ASSERT_EQ(reqs.size(), 1u);
        // For example, the first case posts to /order/v1.0/disputes/<id>/accept with the body {}.
        EXPECT_EQ(reqs[0].caminho, "/order/v1.0/disputes/" + pedidos[i].second.toStdString() + "/" +
                                       casos[i].caminho);
        EXPECT_EQ(reqs[0].corpo, casos[i].corpo.dump());
        // One answer per negotiation.
        EXPECT_EQ(ifood::enviaRespostaDisputa(dm, QStringLiteral("token-de-teste"),
                                              pedidos[i].second, casos[i].resposta, casos[i].corpo),
                  409);
    }
    // The next cycle polls the settlement events that the simulator emits after each answer.
    ciclo();
    for (size_t i = 0; i < std::size(casos); ++i) {
        SCOPED_TRACE(casos[i].nome);
        EXPECT_EQ(dm.DisputaDoPedido(pedidos[i].first)->resultado,
                  QString::fromLatin1(casos[i].resultado));
        EXPECT_EQ(avisoDe(pedidos[i].first), QStringLiteral("Negociação encerrada: ") +
                                                 QString::fromLatin1(casos[i].resultado));
    }
    // Once settled, no negotiation is pending, so the alert counts zero and no card keeps a
    // deadline.
    EXPECT_EQ(alertaPendentes(), 0);
    dm.ListaPedidos(agora(), agora(), 0, 0, 0, QString());
    for (const PedidoListado& p : dm.ListaPedido())
        EXPECT_FALSE(p.disputaExpiraEm.isValid()) << p.cdPedido;
    int linhasEnvio = 0;
    for (const fb::Linha& l : logs().linhas)
        linhasEnvio += l[u"acao"].toString() == u"Envio - RespondeNegociacao" ? 1 : 0;
    // Six rows for six calls: each case sends its answer twice, and the refused repeat is logged
    // as well.
    EXPECT_EQ(linhasEnvio, 6);
}

// Unanswered past its deadline: still on the card (as expired), no longer counted, and iFood
// takes no late answer.
TEST_F(Negociacoes, AnExpiredNegotiationIsShownAsSuchAndTakesNoAnswer)
{
    // A deadline of -60 seconds opens the negotiation already a minute past due.
    const auto [cd, disputeId] =
        pedidoComDisputa(QStringLiteral("expirada"), "Atrasou", std::chrono::seconds(-60));
    ciclo();
    // An expired negotiation is left out of the pending count but is still listed with its
    // deadline.
    EXPECT_EQ(alertaPendentes(), 0);
    dm.ListaPedidos(agora(), agora(), 0, 0, 0, QString());
    ASSERT_EQ(dm.ListaPedido().size(), 1u);
    const QDateTime expira = dm.ListaPedido()[0].disputaExpiraEm;
    ASSERT_TRUE(expira.isValid());
    // The deadline lies before the current UTC time passed through semFuso.
    EXPECT_LT(expira, semFuso(QDateTime::currentDateTimeUtc()));
    // An answer sent after the deadline gets 409 from the simulator.
    EXPECT_EQ(ifood::enviaRespostaDisputa(dm, QStringLiteral("token-de-teste"), disputeId,
                                          ifood::RespostaDisputa::Aceitar, Json::object()),
              409);
}
