/*
 * Drives the worker's store-status request against a simulated iFood server and checks what
 * reaches the window and the log table. The StatusLoja fixture fixes the merchant, servir loads
 * the answer the simulator returns for it, and each StatusMerchants call then fills janela's
 * caption, open flag, summary and raw-answer box and writes one send row and one reply row.
 * Failing calls must leave the window as the last good answer set it, and text the database cannot
 * store must still be logged.
 */
#include "support/cenario_pedidos.h"

#include <gtest/gtest.h>

using namespace talvoro;
using namespace talvoro::teste;
using Json = nlohmann::ordered_json;

namespace {

// Builds one operation; state is "OK" when available and "CLOSED" otherwise, and the message
// subtitle and description are fixed, which is why every expected summary ends in "|sub|desc".
Json operacao(bool disponivel, const char* titulo, Json validacoes)
{
    Json op = Json::object();
    op["operation"] = "DELIVERY";
    op["available"] = disponivel;
    op["state"] = disponivel ? "OK" : "CLOSED";
    op["message"] = {{"title", titulo}, {"subtitle", "sub"}, {"description", "desc"}};
    op["validations"] = std::move(validacoes);
    return op;
}

Json validacao(const char* titulo, const char* subtitulo, const char* descricao)
{
    return Json::array(
        {{{"id", "v1"},
          {"code", "is.connected"},
          {"message", {{"title", titulo}, {"subtitle", subtitulo}, {"description", descricao}}}}});
}

struct StatusLoja : CenarioIFood
{
    // This merchant id, the one servir registers and the one inside caminho must agree, since the
    // request path is built from it, as the logged Resource shows.
    StatusLoja() { worker->FMerchantID = QStringLiteral("merchant-1"); }

    void servir(Json status) { sim.definirMerchant("merchant-1", "Loja", std::move(status)); }
    const std::string caminho = "/merchant/v1.0/merchants/merchant-1/status";
};

TEST_F(StatusLoja, CaptionPictureAndSummaryFollowTheAnswer)
{
    // The summary joins with "|" available, state, the validation's title, subtitle and
    // description, then the message's title, subtitle and description; with no validation those
    // three are empty, as in "true|OK||||Loja aberta|sub|desc".
    const struct
    {
        const char* nome;
        Json status;
        const char* legenda;
        bool aberta;
        const char* resumo;
    } casos[] = {
        {"aberta", Json::array({operacao(true, "Loja aberta", validacao("Conectado", "S", "D"))}),
         "Loja aberta: (Conectado)", true, "true|OK|Conectado|S|D|Loja aberta|sub|desc"},
        {"fechada",
         Json::array(
             {operacao(false, "Loja fechada",
                       validacao("Fora do horario", "Abre 18h", "Horario de funcionamento"))}),
         "Loja fechada (Fora do horario Abre 18h) Detalhes: Horario de funcionamento", false,
         "false|CLOSED|Fora do horario|Abre 18h|Horario de funcionamento|Loja fechada|sub|desc"},
        {"sem validacoes", Json::array({operacao(true, "Loja aberta", Json::array())}),
         "Loja aberta: ()", true, "true|OK||||Loja aberta|sub|desc"},
        // Two operations: the caption follows the second; the validation comes from the last
        // operation that has one.
        {"duas operacoes",
         Json::array({operacao(true, "Delivery", validacao("V1", "S1", "D1")),
                      operacao(false, "Retirada", Json::array())}),
         "Retirada (V1 S1) Detalhes: D1", false, "false|CLOSED|V1|S1|D1|Retirada|sub|desc"},
    };
    int mostrados = 0;
    // An open store gives "title: (validation title)"; a closed one gives "title (validation title
    // subtitle) Detalhes: description", e.g. "Loja fechada (Fora do horario Abre 18h) Detalhes:
    // Horario de funcionamento".
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        servir(c.status);
        worker->StatusMerchants();
        // Each successful call raises statusMostrados by exactly one, so the expected count
        // follows the case index.
        EXPECT_EQ(janela.statusMostrados, ++mostrados);
        EXPECT_EQ(janela.statusLegenda, QString::fromUtf8(c.legenda));
        EXPECT_EQ(janela.lojaAberta, c.aberta);
        EXPECT_EQ(janela.statusResumo.juntar(), QString::fromUtf8(c.resumo));
        // memo1 holds the answer text exactly as served; ordered_json keeps key insertion order,
        // so dump reproduces it.
        EXPECT_EQ(janela.memo1.toStdString(), c.status.dump());
    }

    const fb::Resultado l = logs();
    // Four cases, each logged as one send row and one reply row, give eight rows; rows 0 and 1
    // belong to the first case.
    ASSERT_EQ(l.tamanho(), 8u);
    EXPECT_EQ(l.linhas[0][u"acao"].toString(), QStringLiteral("Envio - StatusMerchants"));
    // The sent column joins base URL, content type, accept, method and resource with carriage
    // returns; the base URL ends in /merchant/v1.0 and the resource holds the rest of the path.
    EXPECT_EQ(l.linhas[0][u"enviado"].toString(),
              QStringLiteral("BaseURL: %1/merchant/v1.0\rContentType: application/json\rAccept: "
                             "application/json\rMethod: GET\rResource: "
                             "/merchants/merchant-1/status")
                  .arg(QString::fromStdString(sim.urlBase())));
    EXPECT_EQ(l.linhas[1][u"acao"].toString(), QStringLiteral("Resposta - StatusMerchants"));
    EXPECT_EQ(l.linhas[1][u"recebido"].toString().toStdString(), casos[0].status.dump());
    for (const fb::Linha& linha : l.linhas) {
        EXPECT_EQ(linha[u"nomeservico"].toString(), QStringLiteral("IFOOD - StatusMerchants"));
        EXPECT_EQ(linha[u"statuslog"].toString(), QStringLiteral("S"));
    }
    EXPECT_EQ(sim.requisicoes().back().cabecalho("Authorization"), "Bearer token-de-teste");
}

TEST_F(StatusLoja, FailuresKeepWhatTheToolbarShowed)
{
    servir(Json::array({operacao(true, "Loja aberta", validacao("Conectado", "S", "D"))}));
    worker->StatusMerchants();
    ASSERT_EQ(janela.statusMostrados, 1);

    // An expired token: its reply row, nothing shown.
    sim.forcarResposta("GET", caminho, 401, R"({"code":"Unauthorized"})");
    worker->StatusMerchants();
    EXPECT_TRUE(worker->FToken.isEmpty());
    worker->FToken = QStringLiteral("token-de-teste"); // as the next token step would
    // Answers that cannot be read raise; the cycle logs them.
    for (const char* corpo :
         {R"({"available": true})", "[{\"available\": true, \"validations\": []}]",
          "[{\"available\": true, \"message\": {}}]", "pagina de erro"}) {
        // The bodies are an object instead of an array, an operation without message, an operation
        // with an empty message, and text that is not JSON; each must throw out of
        // StatusMerchants.
        sim.forcarResposta("GET", caminho, 200, corpo);
        EXPECT_THROW(worker->StatusMerchants(), std::exception) << corpo;
    }
    EXPECT_EQ(janela.statusMostrados, 1);
    EXPECT_EQ(janela.statusLegenda, QStringLiteral("Loja aberta: (Conectado)"));
    EXPECT_TRUE(janela.lojaAberta);

    // Six calls were made and every one, the 401 and the four that threw included, wrote its send
    // row and its reply row, so the reply is logged before it is read.
    QStringList acoes;
    for (const fb::Linha& l : logs().linhas)
        acoes << l[u"acao"].toString().section(u' ', 0, 0);
    EXPECT_EQ(acoes, (QStringList{QStringLiteral("Envio"), QStringLiteral("Resposta"),
                                  QStringLiteral("Envio"), QStringLiteral("Resposta"), // 401
                                  QStringLiteral("Envio"), QStringLiteral("Resposta"),
                                  QStringLiteral("Envio"), QStringLiteral("Resposta"),
                                  QStringLiteral("Envio"), QStringLiteral("Resposta"),
                                  QStringLiteral("Envio"), QStringLiteral("Resposta")}));
}

TEST_F(StatusLoja, TextOutsideTheDatabaseCharacterSetIsStillLogged)
{
    Json op =
        operacao(false, "Loja fechada 🔒", validacao("Pausa", "até 18h", "Manutenção 🛠️"));
    servir(Json::array({op}));
    worker->StatusMerchants();
    EXPECT_EQ(
        janela.statusLegenda,
        QString::fromUtf8("Loja fechada 🔒 (Pausa até 18h) Detalhes: Manutenção 🛠️"));
    const fb::Resultado l = logs();
    ASSERT_EQ(l.tamanho(), 2u);
    const QString recebido = l.linhas[1][u"recebido"].toString();
    // In the stored reply the lock emoji became a single "?", while the accented letter in "até"
    // survived.
    EXPECT_TRUE(recebido.contains(QString::fromUtf8("\"Loja fechada ?\"")))
        << recebido.toStdString();
    EXPECT_TRUE(recebido.contains(QString::fromUtf8("até 18h")));
    // The replacement does not count as a failure: nothing goes to the text log.
    EXPECT_TRUE(linhasLogTexto().isEmpty());
}

} // namespace
