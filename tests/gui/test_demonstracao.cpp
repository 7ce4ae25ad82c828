// Demonstration mode: the store connected through the configuration page against the fake
// server inside the program, and its orders on the board.

#include "apoio.h"
#include "apoio_quadro.h"

#include "app/demonstracao.h"
#include "ifoodsim.h"
#include "support/simulador.h"
#include "ui/cartaopedido.h"
#include "ui/quadropedidos.h"
#include "worker/integracao.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <set>

using namespace talvoro;
using namespace talvoro::teste;
using namespace std::chrono_literals;

namespace {

// Counts the requests the fake server logged whose method and path both match exactly.
size_t contar(const sim::IFoodSim& s, const std::string& metodo, const std::string& caminho)
{
    size_t n = 0;
    for (const auto& r : s.requisicoes())
        n += r.metodo == metodo && r.caminho == caminho ? 1 : 0;
    return n;
}

// Reads a bundled order template from the resource path :/demonstracao/<nome>.json. A failed open
// is reported as a test failure naming the file, and the parse then throws on the empty text.
nlohmann::ordered_json modeloDemonstracao(const char* nome)
{
    QFile f(QStringLiteral(":/demonstracao/") + QString::fromLatin1(nome) +
            QStringLiteral(".json"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return nlohmann::ordered_json::parse(f.readAll().toStdString());
}

// Turns a string field in ISO form with milliseconds into a QDateTime; get<std::string>() throws
// if the value is not a string.
QDateTime momento(const nlohmann::ordered_json& valor)
{
    return QDateTime::fromString(QString::fromStdString(valor.get<std::string>()),
                                 Qt::ISODateWithMs);
}

} // namespace

TEST(Demonstracao, ConectaALojaPelaConfiguracaoEOPedidoChegaAoQuadro)
{
    TDemonstracao demo;
    // Shortens the demo's intervals, so the waits below see several orders and a customer
    // cancellation.
    demo.DefineIntervalo(300ms, 600ms);
    JanelaDeTeste t;
    T_frmMain& j = *t.janela;
    // The program's API address is the demo's own fake server, given through this environment
    // variable.
    EXPECT_EQ(qEnvironmentVariable("TALVORO_IFOOD_API"),
              QString::fromStdString(demo.Servidor().urlBase()));

    Dialogos dialogos;
    // The spies exist before Inicia, so signals emitted during start-up are caught.
    QSignalSpy conectada(&demo, &TDemonstracao::LojaConectada);
    QSignalSpy falhou(&demo, &TDemonstracao::Falhou);
    QSignalSpy enviados(&demo, &TDemonstracao::PedidoEnviado);
    demo.Inicia(j);
    EXPECT_EQ(j._lblNomeLoja->text(), QStringLiteral("DEMONSTRAÇÃO"));
    // On timeout, the message is Falhou's first argument; if Falhou never fired, value(0) yields
    // an empty list and then an empty string.
    ASSERT_TRUE(conectada.wait(30'000)) << falhou.value(0).value(0).toString().toStdString();

    // The configuration page's own calls, with the tokens the server issued kept.
    const sim::IFoodSim& s = demo.Servidor();
    EXPECT_EQ(contar(s, "POST", "/authentication/v1.0/oauth/userCode"), 1u);
    EXPECT_GE(contar(s, "POST", "/authentication/v1.0/oauth/token"), 1u);
    EXPECT_EQ(contar(s, "GET", "/merchant/v1.0/merchants"), 1u);
    // The stored token text is split on '|', and its fifth field must equal the access token the
    // window shows.
    EXPECT_EQ(t.ambiente.dm.GetTokenBD(false).split(u'|').value(4), j.accessToken->text());
    EXPECT_FALSE(j.accessToken->text().isEmpty());
    const QString merchant = QString::fromLatin1(sim::IFoodSim::kMerchantPadrao);
    EXPECT_EQ(j._edtMerchanIDLoja->text(), merchant);
    // The merchant id is also written to the ini file as MERCHANIDLOJA=<id>.
    EXPECT_TRUE(t.lerIni().contains(QStringLiteral("MERCHANIDLOJA=") + merchant));
    // The connection's two notices and nothing else (no error on the way).
    const QString liberada = QStringLiteral(
        "Token de autenticação configurado com Sucesso, Configure agora os dados de Merchants!");
    const QString configurada = QStringLiteral("Loja Configurada com Sucesso!");
    EXPECT_EQ(dialogos.contar(liberada), 1);
    EXPECT_EQ(dialogos.contar(configurada), 1);
    EXPECT_EQ(dialogos.vistos.size(), 2);
    EXPECT_EQ(j._lblNomeLoja->text(), QStringLiteral("DEMONSTRAÇÃO"));

    // The order waiting when the registered store's worker started is on the board.
    ASSERT_GE(enviados.count(), 1);
    ui::TPaginaPedidos& p = pagina(j);
    // Looks up the order's displayId on the fake server and prefixes '#'. It then scans the
    // board's cards for that number, returning that card's status text, or an empty string while
    // no card matches.
    auto statusNoQuadro = [&](const QString& orderId) {
        const auto pedido = nlohmann::ordered_json::parse(*s.pedido(orderId.toStdString()));
        const QString numero = QStringLiteral("#") + QString::fromStdString(pedido["displayId"]);
        const auto* quadro = p.DBCtrlGrid1->Modelo();
        for (int i = 0; i < quadro->Quantidade(); ++i)
            if (quadro->Cartao(i)._lblCodigoPedidoIfood == numero)
                return quadro->Cartao(i)._lblStatusPedido;
        return QString();
    };
    const QString primeiro = enviados[0][0].toString();
    EXPECT_TRUE(esperarAte([&] { return !statusNoQuadro(primeiro).isEmpty(); }));

    // More follow at the interval, and now and then the customer cancels one.
    QSignalSpy cancelados(&demo, &TDemonstracao::PedidoCanceladoPeloCliente);
    ASSERT_TRUE(cancelados.wait(20'000));
    const QString cancelado = cancelados[0][0].toString();
    ASSERT_NE(j.vTThreadIFOOD, nullptr);
    QSignalSpy ciclos(j.vTThreadIFOOD, &TIntegracao::CicloTerminado);
    // Up to five extra cycles, stopping once the card reads CANCELADO; after each one, events are
    // processed so that the cycle's queued updates reach the board.
    for (int i = 0; i < 5 && statusNoQuadro(cancelado) != QStringLiteral("CANCELADO"); ++i) {
        j.vTThreadIFOOD->SolicitaCiclo();
        EXPECT_TRUE(ciclos.wait(20'000));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(statusNoQuadro(cancelado), QStringLiteral("CANCELADO"));
    // By then the feeder has sent at least five orders.
    EXPECT_GE(enviados.count(), 5);

    j.resize(1924, 964);
    salvarCaptura(&j, QStringLiteral("70-demonstracao"));
}

// Each order fed is a fresh copy: new identifiers, created now, its dates moved with it.
TEST(Demonstracao, PedidoRenovadoTemNovosIdsEDatasDeslocadas)
{
    TDemonstracao demo; // makes the order documents available
    const QDateTime agora = QDateTime::currentDateTimeUtc();
    // Each template in turn; a and b differ only in the number passed, which shows that ids never
    // repeat between copies.
    for (const char* nome : {"agendado", "mesa", "dinheiro-troco", "entrega-cartao-cupom"}) {
        SCOPED_TRACE(nome);
        const nlohmann::ordered_json original = modeloDemonstracao(nome);
        const nlohmann::ordered_json a = renovaPedido(original, 42, QStringLiteral("m-1"), agora);
        const nlohmann::ordered_json b = renovaPedido(original, 43, QStringLiteral("m-1"), agora);
        EXPECT_NE(a["id"], original["id"]);
        EXPECT_NE(a["id"], b["id"]);
        // The number 42 becomes the zero-padded displayId "0042".
        EXPECT_EQ(a["displayId"], "0042");
        EXPECT_EQ(a["merchant"]["id"], "m-1");
        EXPECT_EQ(momento(a["createdAt"]), agora);
        EXPECT_NE(a["customer"]["id"], original["customer"]["id"]);
        EXPECT_NE(a["customer"]["id"], b["customer"]["id"]);
        // Money fields carry over unchanged.
        EXPECT_EQ(a["total"], original["total"]);
        EXPECT_EQ(a["payments"], original["payments"]);
    }
    const nlohmann::ordered_json agendado = modeloDemonstracao("agendado");
    const nlohmann::ordered_json novo = renovaPedido(agendado, 1, QStringLiteral("m"), agora);
    // The gap from creation to the start of the delivery window is kept, so the schedule moves by
    // the same amount as createdAt.
    EXPECT_EQ(momento(novo["createdAt"]).secsTo(momento(novo["schedule"]["deliveryDateTimeStart"])),
              momento(agendado["createdAt"])
                  .secsTo(momento(agendado["schedule"]["deliveryDateTimeStart"])));
    // The cash payment in this template carries change for 100.0.
    EXPECT_EQ(modeloDemonstracao("dinheiro-troco")["payments"]["methods"][0]["cash"]["changeFor"],
              100.0);
}
