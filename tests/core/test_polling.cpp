/*
 * Tests the worker's polling and acknowledgment steps against a simulated server. Each test either
 * queues events or forces responses on `c.s.sim`, or stores events directly. It then calls
 * `c.worker.Polling()` or `Acknowledgment()` and checks four things: the rows in `ifood_polling`,
 * the request log rows from `linhasLogs`, the text log lines, and the requests the simulator
 * recorded. The `PollingTeste` fixture gives every test a token and helpers to read stored events,
 * filter ids by acknowledgment flag, build full addresses and seed events. Looping tests clear
 * tables, and sometimes the text log file, at the start of each case, so every case starts from
 * the same state.
 */
#include "base/datahora.h"
#include "support/simulador.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace talvoro;
using namespace talvoro::teste;
using Json = nlohmann::ordered_json;
using namespace Qt::Literals::StringLiterals;

namespace {

// Path every poll request is expected to hit; compared with each recorded request's path.
const char* const kPolling = "/order/v1.0/events:polling";
// Path the acknowledgment POST is expected to hit.
const char* const kAck = "/order/v1.0/events/acknowledgment";

// Fixture for every test in this file; its single CenarioWorker holds the simulator, data module,
// window and worker that the tests drive and inspect.
class PollingTeste : public ::testing::Test
{
protected:
    // The token is set directly so both steps send "Bearer tok-1" without asking for one first;
    // several tests compare the Authorization header with this value.
    void SetUp() override { c.worker.FToken = QStringLiteral("tok-1"); }

    // Reads every stored event ordered by codigo, so rows come back in the order they were
    // inserted, which the first test relies on when it compares row i with expected entry i.
    fb::Resultado eventos()
    {
        return fb::Instrucao(c.amb.dm.FDConnection1(),
                             "select id, code, orderid, createdat, dt_hr_sis, integrado, "
                             "statusackenviado, statuspedidoaceito, statuspedidocancelado, "
                             "statuspedidoconfirmado, statuspedidoretirado from ifood_polling "
                             "order by codigo")
            .abrir();
    }
    // With no argument returns every stored id; with "S" or "N" returns only ids whose
    // statusackenviado matches, which tests use to count acknowledged versus pending events.
    std::vector<QString> ids(const char* ack = nullptr)
    {
        std::vector<QString> out;
        for (const fb::Linha& l : eventos().linhas) {
            if (!ack || l[u"statusackenviado"].toString() == QString::fromLatin1(ack))
                out.push_back(l[u"id"].toString());
        }
        return out;
    }
    // Absolute address on the simulator, e.g. url("/order/v1.0") for the BaseURL part expected in
    // the request log text.
    QString url(const char* raiz) const
    {
        return QString::fromStdString(c.s.sim.urlBase()) + QString::fromLatin1(raiz);
    }
    // Stores n events through PollingInsere without any request, ids prefixo+0 to prefixo+(n-1),
    // all CFM for order "ord" at 10:00 UTC; guardar(3, "evt-") gives evt-0, evt-1, evt-2.
    void guardar(int n, const QString& prefixo)
    {
        for (int i = 0; i < n; ++i)
            c.amb.dm.PollingInsere(prefixo + QString::number(i), QStringLiteral("CFM"),
                                   QStringLiteral("ord"), QStringLiteral("2024-05-01T10:00:00Z"),
                                   dataHora(QDate(2024, 5, 1), QTime(10, 0)));
    }

    CenarioWorker c;
};

} // namespace

// One poll stores each new event once, keeps createdAt as the text received, writes its UTC time
// in dt_hr_sis and leaves every status flag at "N".
TEST_F(PollingTeste, CadaEventoGuardadoUmaVezComHoraEmUtc)
{
    // A pre-stored event whose id the server offers again below, so the poll must not add a second
    // row for it.
    guardar(1, QStringLiteral("evt-antigo-"));
    c.s.sim.adicionarEvento("PLC", "ord-1", "evt-1", "2024-05-01T10:00:00Z");
    // A quoted id plus milliseconds and a -03:00 offset: 10:00:00.250 at -03:00 is 13:00:00.250
    // UTC.
    c.s.sim.adicionarEvento("CFM", "ord-1", "evt-'aspas'", "2024-05-01T10:00:00.250-03:00");
    // Same id within one response; only the first one (PLC, ord-1) is expected to be stored.
    c.s.sim.adicionarEvento("CAN", "ord-2", "evt-1", "2024-05-01T11:00:00Z"); // same id again
    c.s.sim.adicionarEvento("CON", "ord-0", "evt-antigo-0", "2024-05-01T09:00:00Z");
    // An unknown code is still stored; the offset crosses the year: 2024-12-31 23:30 at -03:00 is
    // 2025-01-01 02:30 UTC.
    c.s.sim.adicionarEvento("XYZ", "ord-3", "evt-3", "2024-12-31T23:30:00-03:00");

    c.worker.Polling();

    const fb::Resultado r = eventos();
    // 1 pre-stored row plus 5 offered events, minus the repeated evt-1 and the already stored
    // evt-antigo-0, leaves 4 rows.
    ASSERT_EQ(r.tamanho(), 4u);
    // Expected rows in codigo order; the pre-stored row keeps its original CFM values, not the CON
    // ones offered later.
    struct Esperado
    {
        const char16_t *id, *code, *orderId, *createdAt;
        QDateTime utc;
    } esperados[] = {
        {u"evt-antigo-0", u"CFM", u"ord", u"2024-05-01T10:00:00Z",
         dataHora(QDate(2024, 5, 1), QTime(10, 0))},
        {u"evt-1", u"PLC", u"ord-1", u"2024-05-01T10:00:00Z",
         dataHora(QDate(2024, 5, 1), QTime(10, 0))},
        {u"evt-'aspas'", u"CFM", u"ord-1", u"2024-05-01T10:00:00.250-03:00",
         dataHora(QDate(2024, 5, 1), QTime(13, 0, 0, 250))},
        {u"evt-3", u"XYZ", u"ord-3", u"2024-12-31T23:30:00-03:00",
         dataHora(QDate(2025, 1, 1), QTime(2, 30))},
    };
    for (size_t i = 0; i < r.tamanho(); ++i) {
        const fb::Linha& l = r.linhas[i];
        const Esperado& e = esperados[i];
        EXPECT_EQ(l[u"id"].toString(), QString::fromUtf16(e.id));
        EXPECT_EQ(l[u"code"].toString(), QString::fromUtf16(e.code));
        EXPECT_EQ(l[u"orderid"].toString(), QString::fromUtf16(e.orderId));
        EXPECT_EQ(l[u"createdat"].toString(), QString::fromUtf16(e.createdAt));
        EXPECT_EQ(l[u"dt_hr_sis"].toDateTime(), e.utc) << i;
        for (const char16_t* flag :
             {u"integrado", u"statusackenviado", u"statuspedidoaceito", u"statuspedidocancelado",
              u"statuspedidoconfirmado", u"statuspedidoretirado"})
            EXPECT_EQ(l[flag].toString(), u"N");
    }

    const auto reqs = c.s.sim.requisicoes();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].metodo, "GET");
    EXPECT_EQ(reqs[0].caminho, kPolling);
    // The request carries no query string.
    EXPECT_EQ(reqs[0].query, "");
    EXPECT_EQ(reqs[0].cabecalho("Authorization"), "Bearer tok-1");

    // A successful poll writes exactly two rows: the request ("Envio", response "<null>") and the
    // response ("Retorno", request "<null>").
    const auto logs = linhasLogs(c.amb.dm);
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].acao, u"Envio - Polling");
    EXPECT_EQ(logs[0].nomeservico, u"IFOOD - Polling");
    EXPECT_EQ(logs[0].statuslog, u"S");
    EXPECT_EQ(logs[0].cdpedido, 0);
    EXPECT_EQ(logs[0].tipochamada, 2);
    // Request fields are joined by bare carriage returns, with the resource last and without its
    // leading slash.
    EXPECT_EQ(logs[0].enviado, u"BaseURL: "_s + url("/order/v1.0") +
                                   u"\rContentType: application/json\rAccept: application/json\r"
                                   u"Method: GET\rResource: events:polling"_s);
    EXPECT_EQ(logs[0].recebido, u"<null>");
    EXPECT_EQ(logs[1].acao, u"Retorno - Polling");
    EXPECT_EQ(logs[1].statuslog, u"S");
    EXPECT_EQ(logs[1].enviado, u"<null>");
    // The response text is status line, reason phrase, an empty line, then the body; the body is
    // cut out after that fixed prefix.
    ASSERT_TRUE(logs[1].recebido.startsWith(u"StatusCode: 200\rOK\r\r["));
    const QString corpo = logs[1].recebido.mid(QStringLiteral("StatusCode: 200\rOK\r\r").size());
    // The memo shows the body re-serialized with indent 4, so the expected value goes through the
    // same parse and dump.
    EXPECT_EQ(c.janela.memo1, QString::fromStdString(Json::parse(corpo.toStdString()).dump(4)));
    EXPECT_TRUE(c.amb.logTexto().isEmpty());
}

// For each status, the request row is always written and the response row carries the status,
// reason and body, while the memo keeps its earlier text.
TEST_F(PollingTeste, CodigosDeFalhaSoEscrevemALinhaDeRetorno)
{
    const struct
    {
        int status;
        const char16_t* texto;
        const char16_t* statusLog;
    } casos[] = {
        {204, u"No pending events found.", u"S"},
        {400, u"Bad Request. One or more request parameters were not valid.", u"N"},
        {404, u"Not Found.", u"N"},
        {413, u"The request would query too many merchants (maximum is 100).", u"N"},
        {500, u"Internal Server Error", u"N"},
        {503, u"Service Unavailable", u"N"},
        {429, u"Too Many Requests", u"N"},
        {401, u"Unauthorized", u"N"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.status);
        // Clearing logs per case keeps logs[0] and logs[1] belonging to this case alone.
        c.amb.dm.ExecSQL(QStringLiteral("delete from logs"));
        // 204 is the server's own answer when no event is pending.
        const std::string corpo = caso.status == 204 ? "" : "{\"erro\":\"x\"}";
        // For 204 the body is empty, so the expected response text ends right after the blank
        // line.
        if (caso.status != 204)
            c.s.sim.forcarResposta("GET", kPolling, caso.status, corpo);
        // Sentinel text; a poll that yields no events must not overwrite it.
        c.janela.memo1 = QStringLiteral("antes");

        EXPECT_NO_THROW(c.worker.Polling());

        const auto logs = linhasLogs(c.amb.dm);
        // Every table entry has a text, so two rows are expected each time; the one-row branch
        // applies only to a null text.
        ASSERT_EQ(logs.size(), caso.texto ? 2u : 1u);
        EXPECT_EQ(logs[0].acao, u"Envio - Polling");
        if (caso.texto) {
            EXPECT_EQ(logs[1].acao, u"Retorno - Polling");
            // 204 is logged as a success ("S"); every other code as "N".
            EXPECT_EQ(logs[1].statuslog, QString::fromUtf16(caso.statusLog));
            EXPECT_EQ(logs[1].recebido, u"StatusCode: "_s + QString::number(caso.status) + u'\r' +
                                            QString::fromUtf16(caso.texto) + u"\r\r"_s +
                                            QString::fromStdString(corpo));
        }
        EXPECT_EQ(c.janela.memo1, u"antes");
        c.worker.FPausaAte.reset(); // past the pause a 429 asks for
    }
    // The refused token is noted; nothing else goes to the text log.
    EXPECT_EQ(
        c.amb.linhasLogTexto(),
        (QStringList{QStringLiteral("O iFood pediu para aguardar (429): chamadas suspensas "
                                    "por 30 s"),
                     QStringLiteral("Token recusado pelo iFood (401): um novo será pedido")}));
    // After the 401 the worker has discarded its token.
    EXPECT_TRUE(c.worker.FToken.isEmpty());
}

// A 200 response whose body is not a usable event array: an empty array is quietly accepted, while
// an object or HTML body gives one text log line ending in the body; no case raises or stores
// anything.
TEST_F(PollingTeste, RespostasMalFormadas)
{
    const struct
    {
        const char* corpo;
        bool linhaRetorno;
        const char* linhaLog; // start of the one text log line, or nullptr for none
        bool levanta;
        std::vector<QString> guardados;
    } casos[] = {
        {"[]", true, nullptr, false, {}},
        {R"({"id":"a"})", true, "Falha ao fazer polling... ", false, {}},
        // Logged once (its row marked "N" and one line), shown as it came, nothing raised.
        {"<html>erro</html>", true, "Falha ao fazer polling... ", false, {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.corpo);
        c.amb.dm.ExecSQL(QStringLiteral("delete from logs"));
        c.amb.dm.ExecSQL(QStringLiteral("delete from ifood_polling"));
        // Removing the file empties linhasLogTexto for this case.
        QFile::remove(c.amb.pasta.caminho(QStringLiteral("LogBrimeta.txt")));
        c.s.sim.forcarResposta("GET", kPolling, 200, caso.corpo);

        // Any std::exception is caught and recorded, so a raised error shows as a mismatch with
        // caso.levanta instead of aborting the test.
        bool levantou = false;
        try {
            c.worker.Polling();
        } catch (const std::exception&) {
            levantou = true;
        }
        EXPECT_EQ(levantou, caso.levanta);
        // The response row is written in every case, even when the body cannot be read as events.
        EXPECT_EQ(linhasLogs(c.amb.dm).size(), caso.linhaRetorno ? 2u : 1u);
        EXPECT_EQ(ids(), caso.guardados);
        const QStringList linhas = c.amb.linhasLogTexto();
        if (caso.linhaLog) {
            ASSERT_EQ(linhas.size(), 1);
            EXPECT_TRUE(linhas[0].startsWith(QString::fromLatin1(caso.linhaLog)));
            EXPECT_TRUE(linhas[0].endsWith(QString::fromLatin1(caso.corpo))); // body follows
        } else {
            EXPECT_TRUE(linhas.isEmpty()) << linhas.join(u'\n').toStdString();
        }
    }
}

// iFood offers an unacknowledged event first on every poll: one that cannot be stored is
// logged with its JSON and passed over, so the ones after it are stored; one that can never be
// stored is acknowledged with them (once, however often it came), one whose insert failed is not.
TEST_F(PollingTeste, UmEventoRuimNaoSeguraOsSeguintes)
{
    // Two valid events always placed after the bad one in the response body.
    const std::string bons =
        R"({"id":"b1","code":"PLC","orderId":"o","createdAt":"2024-05-01T10:00:00Z"},)"
        R"({"id":"b2","code":"CFM","orderId":"o","createdAt":"2024-05-01T10:01:00Z"})";
    const std::string idLongo(200, 'x'); // longer than the id column
    // reconhecido names the bad event's id when it must still be acknowledged; nullptr means it
    // must not appear in the acknowledgment.
    const struct
    {
        std::string ruim;
        const char* motivo; // nullptr: the database's own message
        const char* reconhecido;
    } casos[] = {
        {R"({"code":"PLC","orderId":"o","createdAt":"2024-05-01T10:00:00Z"})", "Evento sem id",
         nullptr},
        {R"({"id":null,"code":"PLC","orderId":"o","createdAt":"2024-05-01T10:00:00Z"})",
         "Evento sem id", nullptr},
        {R"("texto")", "O evento não é um objeto", nullptr},
        {R"({"id":"r1","code":"PLC","orderId":"o","createdAt":"ontem"})",
         "createdAt inválido: ontem", "r1"},
        {R"({"id":")" + idLongo +
             R"(","code":"PLC","orderId":"o","createdAt":"2024-05-01T10:00:00Z"})",
         nullptr, nullptr},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.ruim);
        c.amb.dm.ExecSQL(QStringLiteral("delete from ifood_polling"));
        QFile::remove(c.amb.pasta.caminho(QStringLiteral("LogBrimeta.txt")));
        // The body puts the bad event first, then b1 and b2.
        c.s.sim.forcarResposta("GET", kPolling, 200, "[" + caso.ruim + "," + bons + "]", 2);

        c.worker.Polling();
        c.worker.Polling(); // offered again, as iFood does until it is acknowledged
        // After both polls only b1 and b2 are stored, each once.
        EXPECT_EQ(ids(), (std::vector<QString>{QStringLiteral("b1"), QStringLiteral("b2")}));
        const QStringList linhas = c.amb.linhasLogTexto();
        // One line per poll: the bad event is logged again every time it is offered.
        ASSERT_EQ(linhas.size(), 2);
        for (const QString& linha : linhas) {
            // With motivo nullptr only the fixed prefix is required, since the database's message
            // is not known here.
            EXPECT_TRUE(linha.startsWith(u"Falha ao gravar evento do polling... "_s +
                                         QString::fromUtf8(caso.motivo ? caso.motivo : "")))
                << linha.toStdString();
            EXPECT_TRUE(linha.endsWith(u" Evento: "_s + QString::fromStdString(caso.ruim)))
                << linha.toStdString();
        }

        // Clearing requests so exactly the acknowledgment POST is counted.
        c.s.sim.limparRequisicoes();
        c.worker.Acknowledgment();
        const auto reqs = c.s.sim.requisicoes();
        ASSERT_EQ(reqs.size(), 1u);
        std::set<std::string> enviados;
        // Ids are gathered into a set so their order in the body does not matter.
        for (const Json& e : Json::parse(reqs[0].corpo))
            enviados.insert(e.at("id").get<std::string>());
        std::set<std::string> esperados{"b1", "b2"};
        // Only the invalid createdAt case expects its id acknowledged; the events without an id
        // and the too-long id are left out.
        if (caso.reconhecido)
            esperados.insert(caso.reconhecido);
        EXPECT_EQ(enviados, esperados);
        c.worker.Acknowledgment(); // all acknowledged: no further call
        EXPECT_EQ(c.s.sim.requisicoes().size(), 1u);
    }
}

// The polling names every registered store and the main one, each once, in groups of at most
// 100 (iFood's limit); with none known it sends no header. Events of other merchants stay away.
TEST_F(PollingTeste, PedeOsEventosDasLojasCadastradas)
{
    // The main merchant the simulator uses by default.
    const std::string principal = sim::IFoodSim::kMerchantPadrao;
    c.s.sim.definirMerchant("loja-b", "Loja B");
    // A merchant that is neither registered nor main; its order's event should be stored only when
    // no merchant header is sent.
    c.s.sim.definirMerchant("outra", "Outra");
    c.s.sim.adicionarPedido(Json{{"id", "o-principal"}, {"merchant", {{"id", principal}}}});
    c.s.sim.adicionarPedido(Json{{"id", "o-b"}, {"merchant", {{"id", "loja-b"}}}});
    c.s.sim.adicionarPedido(Json{{"id", "o-outra"}, {"merchant", {{"id", "outra"}}}});
    // These 100 stores plus the main one make 101 ids, one more than fits in a request.
    std::vector<std::string> cem;
    for (int i = 0; i < 100; ++i)
        cem.push_back("loja-" + std::to_string(1000 + i));

    // Third case: the main id listed again and " loja-c " padded with spaces; the header lists the
    // main id first, then loja-b and loja-c, trimmed, each once.
    const struct
    {
        std::string principal;
        std::vector<std::string> lojas;
        std::vector<std::string> cabecalhos; // one per request, "-" for none
        std::set<std::string> pedidos;       // orders whose events were stored
    } casos[] = {
        {"", {}, {"-"}, {"o-principal", "o-b", "o-outra"}},
        {principal, {}, {principal}, {"o-principal"}},
        {principal,
         {"loja-b", principal, " loja-c "},
         {principal + ",loja-b,loja-c"},
         {"o-principal", "o-b"}},
        {"", {"loja-b"}, {"loja-b"}, {"o-b"}},
    };
    // Replaces the loja table with the given ids, all under cdloja_norvexa 1.
    const auto cadastrar = [&](const std::vector<std::string>& lojas) {
        c.amb.dm.ExecSQL(QStringLiteral("delete from loja"));
        for (const std::string& id : lojas)
            fb::Instrucao(c.amb.dm.FDConnection1(),
                          "insert into loja (cdloja_norvexa, id) values (1, :id)")
                .param("id", QString::fromStdString(id))
                .executar();
    };
    // Runs one poll for the given main merchant on an empty event table and returns each request's
    // x-polling-merchants header, "-" where absent.
    const auto pedir = [&](const std::string& merchant) {
        c.amb.dm.ExecSQL(QStringLiteral("delete from ifood_polling"));
        c.s.sim.limparRequisicoes();
        c.worker.FMerchantID = QString::fromStdString(merchant);
        c.worker.Polling();
        std::vector<std::string> cabecalhos;
        for (const auto& r : c.s.sim.requisicoes())
            cabecalhos.push_back(r.temCabecalho("x-polling-merchants")
                                     ? r.cabecalho("x-polling-merchants")
                                     : std::string("-"));
        return cabecalhos;
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.principal + " / " + std::to_string(caso.lojas.size()));
        cadastrar(caso.lojas);
        EXPECT_EQ(pedir(caso.principal), caso.cabecalhos);
        std::set<std::string> pedidos;
        for (const fb::Linha& l : eventos().linhas)
            pedidos.insert(l[u"orderid"].toString().toStdString());
        EXPECT_EQ(pedidos, caso.pedidos);
    }

    // 100 stores plus the main merchant: 101 distinct ids.
    cadastrar(cem);
    const std::vector<std::string> grupos = pedir(principal);
    ASSERT_EQ(grupos.size(), 2u);
    // 99 commas means 100 ids in the first request, the main one first, followed by stores in
    // insertion order; loja-1099 is left for the second request.
    EXPECT_EQ(std::count(grupos[0].begin(), grupos[0].end(), ','), 99);
    EXPECT_TRUE(grupos[0].starts_with(principal + ",loja-1000,"));
    EXPECT_EQ(grupos[1], "loja-1099");
}

// Pending events are acknowledged in one POST listing every id, quotes escaped, after which all
// three are marked "S".
TEST_F(PollingTeste, TresEventosReconhecidosNumPost)
{
    // With no stored events no request is made and no log row is written.
    c.worker.Acknowledgment(); // nothing pending: no call, no row
    EXPECT_TRUE(c.s.sim.requisicoes().empty());
    EXPECT_TRUE(linhasLogs(c.amb.dm).empty());

    // The id with quotes checks JSON escaping in the body.
    for (const char* id : {"e-1", "e-\"2\"", "e-3"})
        c.s.sim.adicionarEvento("PLC", "ord", id, "2024-05-01T10:00:00Z");
    c.worker.Polling();
    // Clearing the poll's requests and rows so only the acknowledgment's remain.
    c.s.sim.limparRequisicoes();
    c.amb.dm.ExecSQL(QStringLiteral("delete from logs"));

    c.worker.Acknowledgment();

    const auto reqs = c.s.sim.requisicoes();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].metodo, "POST");
    EXPECT_EQ(reqs[0].caminho, kAck);
    EXPECT_EQ(reqs[0].cabecalho("Authorization"), "Bearer tok-1");
    // Ids follow storage order; inner quotes are escaped as \".
    EXPECT_EQ(reqs[0].corpo, R"([{"id":"e-1"},{"id":"e-\"2\""},{"id":"e-3"}])");
    EXPECT_EQ(ids("S").size(), 3u);
    EXPECT_EQ(c.s.sim.idsReconhecidos().size(), 3u);

    const auto logs = linhasLogs(c.amb.dm);
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].acao, u"Envio - Acknowledgment");
    EXPECT_EQ(logs[0].nomeservico, u"IFOOD - Acknowledgment");
    EXPECT_EQ(logs[0].enviado, u"BaseURL: "_s + url("/order/v1.0") +
                                   u"\rContentType: application/json\rAccept: application/json\r"
                                   u"Method: POST\rBody: "_s +
                                   QString::fromStdString(reqs[0].corpo) +
                                   u"\rResource: /events/acknowledgment"_s);
    // The response row of this step is named "Resposta", while the poll's is "Retorno".
    EXPECT_EQ(logs[1].acao, u"Resposta - Acknowledgment");
    EXPECT_EQ(logs[1].statuslog, u"S");
    EXPECT_EQ(logs[1].recebido,
              u"StatusCode: 202\rAccepted. The request may be processed asynchronously\r\r");

    c.worker.Acknowledgment(); // all done: no further call
    EXPECT_EQ(c.s.sim.requisicoes().size(), 1u);
}

// A failed acknowledgment raises with the response body as its message, writes its response row as
// "N" and leaves every event pending.
TEST_F(PollingTeste, FalhaDoReconhecimentoDeixaOsEventosPendentes)
{
    const struct
    {
        int status;
        const char16_t* texto;
    } casos[] = {
        {400, u"Bad request."},
        {500, u"Internal Server Error"},
    };
    // Stored once; each case must leave all three "N".
    guardar(3, QStringLiteral("evt-"));
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.status);
        c.amb.dm.ExecSQL(QStringLiteral("delete from logs"));
        c.s.sim.forcarResposta("POST", kAck, caso.status, "corpo da falha");
        try {
            c.worker.Acknowledgment();
            // Reached only if Acknowledgment returns without raising.
            ADD_FAILURE() << "no error raised";
        } catch (const std::exception& e) {
            // The message is the server's body, unchanged.
            EXPECT_STREQ(e.what(), "corpo da falha");
        }
        EXPECT_EQ(ids("N").size(), 3u);
        const auto logs = linhasLogs(c.amb.dm);
        ASSERT_EQ(logs.size(), 2u);
        EXPECT_EQ(logs[1].statuslog, u"N");
        EXPECT_EQ(logs[1].recebido, u"StatusCode: "_s + QString::number(caso.status) + u'\r' +
                                        QString::fromUtf16(caso.texto) + u"\r\rcorpo da falha"_s);
    }

    // Any other failure code also has its row and raises; nothing is marked.
    c.amb.dm.ExecSQL(QStringLiteral("delete from logs"));
    c.s.sim.forcarResposta("POST", kAck, 503, "x");
    EXPECT_THROW(c.worker.Acknowledgment(), std::exception);
    const auto logs = linhasLogs(c.amb.dm);
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[1].statuslog, u"N");
    EXPECT_EQ(logs[1].recebido, u"StatusCode: 503\rService Unavailable\r\rx");
    EXPECT_EQ(ids("N").size(), 3u);

    // In the cycle, the failure becomes its text log line.
    c.amb.dm.InsertTokenBD(0, agora().addSecs(600), {}, {}, {}, QStringLiteral("tok-1"));
    c.s.sim.forcarResposta("POST", kAck, 400, "corpo da falha");
    // The cycle must not raise here; its failure becomes only the text log line checked below.
    c.worker.CicloIFood();
    EXPECT_EQ(c.amb.linhasLogTexto(),
              QStringList{QStringLiteral("Falha ao fazer Acknowledgment... corpo da falha")});
    EXPECT_EQ(ids("N").size(), 3u);
}

// 4500 pending events go out in batches of at most 2000: 2000, 2000 and 500.
TEST_F(PollingTeste, MuitosPendentesEmLotesDeDoisMil)
{
    guardar(4500, QStringLiteral("evt-"));

    // The first request fails: the other two still go, and only their events are marked.
    c.s.sim.forcarResposta("POST", kAck, 500, "tente depois");
    // Acknowledgment still raises after sending every batch.
    EXPECT_THROW(c.worker.Acknowledgment(), std::exception);
    auto reqs = c.s.sim.requisicoes();
    ASSERT_EQ(reqs.size(), 3u);
    std::vector<std::set<std::string>> lotes;
    for (const auto& r : reqs) {
        std::set<std::string> lote;
        for (const auto& e : Json::parse(r.corpo))
            lote.insert(e.at("id").get<std::string>());
        lotes.push_back(lote);
    }
    EXPECT_EQ(lotes[0].size(), 2000u);
    EXPECT_EQ(lotes[1].size(), 2000u);
    EXPECT_EQ(lotes[2].size(), 500u);
    std::set<std::string> marcados;
    for (const QString& id : ids("S"))
        marcados.insert(id.toStdString());
    // Marked ids are exactly batches two and three: the failed batch is neither marked nor stops
    // the others.
    std::set<std::string> esperados = lotes[1];
    esperados.insert(lotes[2].begin(), lotes[2].end());
    EXPECT_EQ(marcados, esperados);

    // The next run sends the rest.
    c.s.sim.limparRequisicoes();
    // The 2000 left from the failed batch go in a single request, after which none is pending and
    // the simulator holds all 4500.
    c.worker.Acknowledgment();
    reqs = c.s.sim.requisicoes();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(Json::parse(reqs[0].corpo).size(), 2000u);
    EXPECT_TRUE(ids("N").empty());
    EXPECT_EQ(c.s.sim.idsReconhecidos().size(), 4500u);
}

// With the simulator stopped, both steps raise FalhaRest with the "REST request failed: " prefix,
// write only their request row and leave events unacknowledged.
TEST_F(PollingTeste, SemRespostaLevantaESoEscreveAEnvio)
{
    guardar(2, QStringLiteral("evt-"));
    c.s.sim.parar();
    // Member function pointers let one loop drive both steps the same way.
    for (const auto& passo : {&TThreadNFe_NFCe::Polling, &TThreadNFe_NFCe::Acknowledgment}) {
        c.amb.dm.ExecSQL(QStringLiteral("delete from logs"));
        try {
            (c.worker.*passo)();
            ADD_FAILURE() << "no error raised";
        } catch (const ifood::FalhaRest& e) {
            // rfind(prefix, 0) == 0 checks that the message starts with the prefix.
            EXPECT_EQ(std::string(e.what()).rfind("REST request failed: ", 0), 0u) << e.what();
        }
        const auto logs = linhasLogs(c.amb.dm);
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_TRUE(logs[0].acao.startsWith(u"Envio - "));
    }
    EXPECT_EQ(ids("N").size(), 2u);
}
