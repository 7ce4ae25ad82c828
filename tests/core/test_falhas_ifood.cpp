/*
 * Tests how the iFood cycle copes with failing replies: error statuses, rate limits, broken or
 * empty bodies, a refused token and a refused renewal. FalhasIFood gives the worker a clock it
 * controls, stores client credentials and a token valid for six hours, and runs whole cycles
 * through CicloIFood. Its helpers count local orders by reference, list the requests the simulator
 * received as method plus path, and collect the reply text of failed log rows for one action.
 * Tests advance relogio to move past pauses and back-offs instead of waiting.
 */
#include "base/datahora.h"
#include "config/configuracao.h"
#include "ifood/rest.h"
#include "support/cenario_pedidos.h"
#include "support/simulador.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace talvoro;
using namespace talvoro::teste;

namespace {

// These paths are used both to force replies on the simulator and to check what was called;
// kStatus and kPedido carry a * where the id varies.
const char* const kPolling = "/order/v1.0/events:polling";
const char* const kAck = "/order/v1.0/events/acknowledgment";
const char* const kStatus = "/merchant/v1.0/merchants/*/status";
const char* const kPedido = "/order/v1.0/orders/*";
const char* const kToken = "/authentication/v1.0/oauth/token";

// A whole cycle against the fake server, with a token in force and the import's own clock.
struct FalhasIFood : CenarioIFood
{
    FalhasIFood()
    {
        // The worker reads the time from relogio, so advancing it moves the worker past pauses
        // without sleeping.
        worker->FRelogio = [this] { return relogio; };
        ConfiguracaoIFood config;
        config.clientId = QStringLiteral("cli");
        config.clientSecret = QStringLiteral("segredo");
        gravarConfiguracao(config);
        // The stored token is valid for six hours from the test's clock.
        dm.InsertTokenBD(0, agora().addSecs(6 * 3600), QStringLiteral("c"), QStringLiteral("v"),
                         QStringLiteral("r"), QStringLiteral("tok-guardado"));
    }

    void ciclo() { worker->CicloIFood(); }
    int pedidosDe(const QString& orderId)
    {
        // Counts rows by the reference column; the failure test expects exactly 1 once recovery is
        // done.
        return int(
            consultar("select count(*) n from ifood_pedidos where reference = :r", {{"r", orderId}})
                .primeira()[u"n"]
                .toInt());
    }
    std::vector<std::string> chamadas()
    {
        std::vector<std::string> out;
        for (const auto& r : sim.requisicoes())
            out.push_back(r.metodo + " " + r.caminho);
        return out;
    }
    // Rows with status "N" of one action, their reply texts.
    QStringList falhas(const QString& acao)
    {
        QStringList out;
        // Takes recebido, the reply text, from rows of the action whose statuslog is N.
        for (const fb::Linha& l : logs().linhas)
            if (l[u"acao"].toString() == acao && l[u"statuslog"].toString() == u"N")
                out << l[u"recebido"].toString();
        return out;
    }

    QDateTime relogio = agora();
};

} // namespace

// Each failure answer of each call leaves a row "N" with the reply; the order is neither lost
// nor doubled, and the cycles after it (once a pause or the back-off has passed) recover.
TEST_F(FalhasIFood, CadaFalhaDeixaUmaLinhaENadaSePerde)
{
    struct Tipo
    {
        const char* nome;
        int status;
        const char* corpo;
        const char* textoEsperado; // in the row's reply text
    };
    // Each failure kind gives the status and body to force and the text expected in the failed
    // row. Reply texts join the status line and the reason with a carriage return, for example
    // StatusCode: 503, then \r, then Service Unavailable.
    const Tipo tipos[] = {
        {"401", 401, R"({"code":"Unauthorized"})", "StatusCode: 401\rUnauthorized"},
        {"429", 429, "", "StatusCode: 429\rToo Many Requests"},
        {"500", 500, "erro interno", "StatusCode: 500\r"},
        {"503", 503, "fora do ar", "StatusCode: 503\rService Unavailable"},
        {"quebrada", 200, "<html>oops", "<html>oops"},
        {"vazia", 200, "", "StatusCode: 200\r"},
    };
    struct Ponto
    {
        const char* metodo;
        const char* caminho;
        const char16_t* acao;
    };
    // Each call of the cycle that can fail, with the log action its failure is recorded under.
    const Ponto pontos[] = {
        {"GET", kPolling, u"Retorno - Polling"},
        {"GET", kStatus, u"Resposta - StatusMerchants"},
        {"GET", kPedido, u"Retorno - GetOrder"},
        {"POST", kAck, u"Resposta - Acknowledgment"},
    };
    const QByteArray json = lerDados(QStringLiteral("pedidos/balcao.json"));
    int n = 0;
    // 4 calls × 6 kinds = 24 runs, each on a reset simulator and with a fresh order, falha-1 to
    // falha-24.
    for (const Ponto& ponto : pontos) {
        for (const Tipo& tipo : tipos) {
            // An acknowledgment answered 200 is also a failure: iFood accepts with 202 only.
            SCOPED_TRACE(std::string(ponto.caminho) + " " + tipo.nome);
            // Resetting the simulator drops the merchant and any forced reply, so the merchant is
            // defined again. The token is stored again because a 401 in the previous run blanks
            // it.
            sim.limpar();
            sim.definirMerchant(worker->FMerchantID.toStdString(), "Loja");
            dm.InsertTokenBD(1, agora().addSecs(6 * 3600), {}, {}, QStringLiteral("r"),
                             QStringLiteral("tok-guardado"));
            auto pedido = nlohmann::ordered_json::parse(json.toStdString());
            const std::string orderId = "falha-" + std::to_string(++n);
            pedido["id"] = orderId;
            sim.adicionarPedido(pedido);
            // A 429 is forced with a Retry-After of 120 instead of a plain status.
            if (tipo.status == 429)
                sim.forcarLimite(ponto.metodo, ponto.caminho, "120");
            else
                sim.forcarResposta(ponto.metodo, ponto.caminho, tipo.status, tipo.corpo);
            // Counted before the cycle so the polling case can check that a single text line was
            // logged.
            const auto linhasAntes = linhasLogTexto().size();

            ciclo();

            const QStringList rows = falhas(QString::fromUtf16(ponto.acao));
            ASSERT_FALSE(rows.isEmpty());
            EXPECT_TRUE(rows.last().contains(QString::fromUtf8(tipo.textoEsperado)))
                << rows.last().toStdString();
            // Compares pointers, which match because ponto.caminho was taken from kPolling itself.
            if (ponto.caminho == kPolling && tipo.status == 200) { // logged once, not twice
                EXPECT_EQ(linhasLogTexto().size(), linhasAntes + 1);
            }
            if (tipo.status == 429) {
                sim.limparRequisicoes();
                // Sixty seconds later the clock is still inside the 120-second pause, so the cycle
                // must send nothing.
                relogio = relogio.addSecs(60);
                ciclo();
                EXPECT_TRUE(chamadas().empty()) << "called again before Retry-After";
            }
            if (tipo.status == 401) {
                // After a 401, the third |-separated field of the stored token is empty.
                EXPECT_EQ(dm.GetTokenBD(false).section(u'|', 2, 2), QString());
            }

            // Three hour-long steps clear any pause or back-off, which lets the order be imported
            // once and its events acknowledged.
            for (int i = 0; i < 3; ++i) {
                relogio = relogio.addSecs(3600);
                ciclo();
            }
            EXPECT_EQ(pedidosDe(QString::fromStdString(orderId)), 1);
            const auto ack = sim.idsReconhecidos();
            EXPECT_FALSE(ack.empty());
            EXPECT_TRUE(sim.eventosPendentes().empty());
            // A token is in force again, renewed if the 401 had dropped it.
            EXPECT_FALSE(worker->FToken.isEmpty());
        }
    }
}

TEST_F(FalhasIFood, TokenRecusadoERenovadoNoCicloSeguinte)
{
    // The refusal is forced on polling, and the second cycle's polling goes through.
    sim.forcarResposta("GET", kPolling, 401, R"({"code":"Unauthorized"})");
    ciclo();
    // Nothing more goes out with the refused token, and the stored one counts as expired.
    EXPECT_EQ(chamadas(), std::vector<std::string>{std::string("GET ") + kPolling});
    EXPECT_TRUE(worker->FToken.isEmpty());
    EXPECT_EQ(dm.GetTokenBD(false).section(u'|', 2, 2), QString());

    sim.limparRequisicoes();
    // With no token in force, the cycle first calls kToken and only then polls, with the new token
    // in the Authorization header.
    ciclo();
    const auto reqs = sim.requisicoes();
    ASSERT_GE(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].caminho, kToken);
    EXPECT_EQ(reqs[1].caminho, kPolling);
    EXPECT_EQ(reqs[1].cabecalho("Authorization"), "Bearer " + worker->FToken.toStdString());
    EXPECT_NE(worker->FToken, u"tok-guardado");
}

TEST_F(FalhasIFood, RenovacaoRecusadaAparaceAoOperadorESemTokenNadaSai)
{
    // A token that expired ten seconds ago forces a renewal at the start of the cycle.
    dm.InsertTokenBD(1, agora().addSecs(-10), QStringLiteral("c"), QStringLiteral("v"),
                     QStringLiteral("r"), QStringLiteral("tok-vencido"));
    worker->FToken = QStringLiteral("tok-vencido");
    // The last argument makes the refusal hold for two token requests, so the third request is
    // accepted.
    sim.forcarResposta("POST", kToken, 401, R"({"error":"invalid_grant"})", 2);
    ciclo();
    EXPECT_EQ(chamadas(), std::vector<std::string>{std::string("POST ") + kToken});
    // The operator sees the failure through falhaIntegracao, together with the server's error
    // text.
    EXPECT_TRUE(janela.falhaIntegracao.startsWith(u"Falha ao renovar o token do iFood: "))
        << janela.falhaIntegracao.toStdString();
    EXPECT_TRUE(janela.falhaIntegracao.contains(u"invalid_grant"));
    const QStringList linhas = linhasLogTexto();
    ASSERT_FALSE(linhas.isEmpty());
    EXPECT_TRUE(linhas.last().startsWith(u"Falha ao pegar Token... "));

    // Still refused: still only the token call.
    sim.limparRequisicoes();
    ciclo();
    EXPECT_EQ(chamadas(), std::vector<std::string>{std::string("POST ") + kToken});

    // Accepted: the operator's message goes and the calls resume with the new token.
    sim.limparRequisicoes();
    ciclo();
    // A successful renewal clears the message.
    EXPECT_TRUE(janela.falhaIntegracao.isEmpty());
    const auto reqs = sim.requisicoes();
    ASSERT_GE(reqs.size(), 2u);
    EXPECT_EQ(reqs[1].cabecalho("Authorization"), "Bearer " + worker->FToken.toStdString());

    // A call prepared without a token never leaves.
    sim.limparRequisicoes();
    // A Rest with no token set throws FalhaRest on Execute, and nothing reaches the simulator.
    ifood::Rest rest;
    rest.PreparaChamadaJson(ifood::raizPedidos(), ifood::Metodo::GET,
                            QStringLiteral("events:polling"), QString());
    EXPECT_THROW(rest.Execute(), ifood::FalhaRest);
    EXPECT_TRUE(sim.requisicoes().empty());
}

// Without Retry-After the pause grows with each 429 in a row.
TEST_F(FalhasIFood, LimiteSemRetryAfterEsperaCadaVezMais)
{
    // Two 429 replies are forced, each with an empty Retry-After.
    sim.forcarLimite("GET", kPolling, "", 2);
    ciclo();
    ASSERT_TRUE(worker->FPausaAte.has_value());
    // The first pause is 30 seconds; after the second 429 in a row it grows to 60.
    EXPECT_EQ(relogio.secsTo(*worker->FPausaAte), 30);
    relogio = relogio.addSecs(31);
    ciclo();
    EXPECT_EQ(relogio.secsTo(*worker->FPausaAte), 60);
    relogio = relogio.addSecs(61);
    sim.limparRequisicoes();
    ciclo();
    // With the forced limits used up, the third cycle is out of the pause and calls the server
    // again.
    EXPECT_FALSE(worker->EmPausa());
    EXPECT_FALSE(chamadas().empty());
}
