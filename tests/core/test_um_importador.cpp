// One importer per data folder: a second integration on the same folder does not start, and
// whatever path two writers take, an iFood order is stored once.
#include "base/datahora.h"
#include "support/cenario_pedidos.h"
#include "support/simulador.h"
#include "worker/integracao.h"

#include <QObject>

#include <gtest/gtest.h>

#include <thread>

using namespace talvoro;
using namespace talvoro::teste;

namespace {

struct UmImportador : CenarioIFood
{
    int pedidos()
    {
        return int(consultar("select count(*) n from ifood_pedidos").primeira()[u"n"].toInt());
    }
    int referenciasRepetidas()
    {
        return int(consultar("select count(*) n from (select reference from ifood_pedidos group "
                             "by reference having count(*) > 1)")
                       .primeira()[u"n"]
                       .toInt());
    }
};

} // namespace

TEST_F(UmImportador, ASegundaIntegracaoNaMesmaPastaNaoComeca)
{
    QObject contexto;
    JanelaSemTela outraJanela;
    auto primeira = std::make_unique<TIntegracao>(dm, janela, contexto, TIntegracao::Credenciais{});
    TIntegracao segunda(dm, outraJanela, contexto, TIntegracao::Credenciais{});
    EXPECT_FALSE(primeira->Recusada());
    EXPECT_TRUE(segunda.Recusada());
    EXPECT_TRUE(segunda.Terminou());
    ASSERT_TRUE(esperarAte([&] { return !outraJanela.falhaIntegracao.isEmpty(); }));
    EXPECT_TRUE(outraJanela.falhaIntegracao.startsWith(
        u"Outro Talvoro já está importando os pedidos do iFood desta pasta de dados."));
    EXPECT_TRUE(logTexto().contains(u"Outro Talvoro já está importando"));

    // Once the first has ended, a new one starts.
    primeira.reset();
    TIntegracao terceira(dm, outraJanela, contexto, TIntegracao::Credenciais{});
    EXPECT_FALSE(terceira.Recusada());
}

// Another process holding the folder's lock counts the same as another integration here.
TEST_F(UmImportador, OutroProcessoComATravaTambemImpede)
{
    TravaExclusiva outroProcesso;
    ASSERT_TRUE(
        outroProcesso.tomar(dm.PastaPrograma() + QString::fromLatin1(kArquivoTravaImportacao)));
    QObject contexto;
    TIntegracao integracao(dm, janela, contexto, TIntegracao::Credenciais{});
    EXPECT_TRUE(integracao.Recusada());
}

// Two workers importing the same orders at the same time, each on its own attachment and
// thread, as two programs would: every order is stored once.
TEST_F(UmImportador, DoisWorkersAoMesmoTempoNaoDobramPedidos)
{
    const QByteArray json = lerDados(QStringLiteral("pedidos/balcao.json"));
    for (int rodada = 0; rodada < 3; ++rodada) {
        for (int i = 0; i < 5; ++i) {
            auto pedido = nlohmann::ordered_json::parse(json.toStdString());
            pedido["id"] = "dois-" + std::to_string(rodada) + "-" + std::to_string(i);
            pedido["displayId"] = std::to_string(rodada * 10 + i);
            colocarPedidoTexto(pedido.dump());
        }
        const auto importa = [this] {
            JanelaSemTela j;
            TThreadNFe_NFCe w(dm, j, {}, {}, {}, QStringLiteral("merchant-1"), true);
            w.FToken = QStringLiteral("token-de-teste");
            w.GetOrder();
        };
        std::thread a(importa), b(importa);
        a.join();
        b.join();
        // Whatever one of them left waiting (its insert met the other's uncommitted row).
        worker->FRelogio = [] { return agora().addSecs(3600); };
        worker->GetOrder();
        EXPECT_EQ(pedidos(), 5 * (rodada + 1));
        EXPECT_EQ(referenciasRepetidas(), 0);
    }
    EXPECT_TRUE(consultar("select 1 from ifood_polling where integrado = 'N'").vazio());
}
