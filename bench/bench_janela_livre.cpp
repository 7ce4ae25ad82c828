// The window's event loop while the integration runs on its own thread: a 10 ms heartbeat
// timer on the main thread records how late it fires (the longest stall), while
//  (a) the fake iFood server delays every reply by 8 s, for one whole cycle;
//  (b) one polling reply brings 100 new orders (forced writes on), imported in one cycle.
// The window's part is what it does on the worker's queued calls: on each import, today's
// orders are listed again through the data module. For (b) it also prints the import time
// (from the import's first statement to the window hearing the orders are stored), one
// committed write, one HTTP round trip, and import / (orders x commit + GETs x round trip).
#include "base/datahora.h"
#include "data/catalogo.h"
#include "data/dm.h"
#include "data/fb/firebird.h"
#include "ifood/rest.h"
#include "ifoodsim.h"
#include "pedido_bench.h"
#include "worker/integracao.h"
#include "worker/janela.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

using namespace talvoro;
using namespace std::chrono_literals;

namespace {

constexpr int kPedidos = 100;
constexpr int kMedidas = 300;
constexpr int64_t kBatidaMs = 10;

QElapsedTimer g_relogio; // started once; read from both threads

double ms(int64_t ns)
{
    return double(ns) / 1e6;
}

// Fires every 10 ms on the main thread and keeps the largest lateness since zerar().
class Batimento
{
public:
    Batimento()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(int(kBatidaMs));
        QObject::connect(&m_timer, &QTimer::timeout, [this] { bate(); });
        m_timer.start();
        zerar();
    }
    void zerar()
    {
        m_ultimo = g_relogio.nsecsElapsed();
        m_maiorAtraso = 0;
    }
    double maiorAtrasoMs() const { return ms(m_maiorAtraso); }

private:
    void bate()
    {
        const int64_t agoraNs = g_relogio.nsecsElapsed();
        m_maiorAtraso = std::max(m_maiorAtraso, agoraNs - m_ultimo - kBatidaMs * 1'000'000);
        m_ultimo = agoraNs;
    }
    QTimer m_timer;
    int64_t m_ultimo = 0;
    int64_t m_maiorAtraso = 0;
};

// The window's side of the worker's calls, with the moment the orders were reported stored.
struct Janela : JanelaSemTela
{
    void PedidosImportados() override
    {
        JanelaSemTela::PedidosImportados();
        importadosNs = g_relogio.nsecsElapsed();
        if (aoImportar)
            aoImportar();
    }
    int64_t importadosNs = 0;
    std::function<void()> aoImportar;
};

// Runs the main event loop until the signal arrives.
template <typename Emissor, typename Sinal>
void esperar(Emissor* emissor, Sinal sinal)
{
    QEventLoop laco;
    QObject::connect(emissor, sinal, &laco, &QEventLoop::quit);
    laco.exec();
}

double custoCommit(TDM& dm)
{
    dm.ExecSQL(QStringLiteral("create table medida (n integer)"));
    fb::Instrucao insercao(dm.FDConnection1(), "insert into medida (n) values (:n)");
    for (int i = 0; i < 20; ++i)
        insercao.param("n", i).executar();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kMedidas; ++i)
        insercao.param("n", i).executar();
    return ms(t.nsecsElapsed()) / kMedidas;
}

// One HTTP round trip as the import makes it: one GET of an order.
double custoIda(const std::string& orderId)
{
    auto rest = ifood::CriaRest();
    rest->FRestClient.BaseURL = ifood::raizPedidos();
    rest->FRestRequest.Resource = QStringLiteral("orders/") + QString::fromStdString(orderId);
    rest->FRestRequest.AddHeader(QStringLiteral("Authorization"), QStringLiteral("Bearer token"));
    rest->Execute();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kMedidas; ++i)
        rest->Execute();
    return ms(t.nsecsElapsed()) / kMedidas;
}

int64_t completos(TDM& dm)
{
    fb::Instrucao q(dm.FDConnection1(),
                    "select count(*) c from ifood_pedidos where statuspedido = 'PNA'");
    return q.abrir().primeira()[u"c"].toInt();
}

size_t getsDePedido(const sim::IFoodSim& servidor)
{
    const auto reqs = servidor.requisicoes();
    return size_t(std::count_if(reqs.begin(), reqs.end(), [](const sim::RequisicaoGravada& r) {
        return r.metodo == "GET" && r.caminho.find("/orders/") != std::string::npos;
    }));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_relogio.start();
    QTemporaryDir pasta;
    qputenv("TALVORO_HOME", QFile::encodeName(pasta.path()));
    fb::inicializarMotor(pasta.filePath(QStringLiteral("lock")));
    sim::IFoodSim servidor;
    servidor.iniciar();
    qputenv("TALVORO_IFOOD_API", QByteArray::fromStdString(servidor.urlBase()));

    TDM dm(true); // forced writes on, as in the product
    dm.DataModuleCreate();
    dm.InsertTokenBD(0, agora().addDays(1), {}, {}, {}, QStringLiteral("token"));
    const double commit = custoCommit(dm);

    // The import's start: the worker's select of the events waiting for their order.
    std::atomic<int64_t> inicioImportacaoNs{0};
    const std::string selecaoEventos(data::sqlDe("_qryGetPedidosDevidos"));
    fb::observarExecucoes([&](const fb::Conexao&, const std::string& sql) {
        if (sql == selecaoEventos)
            inicioImportacaoNs = g_relogio.nsecsElapsed();
    });

    Janela janela;
    janela.dm = &dm;
    QObject contexto;
    Batimento batimento;

    // (a) Every reply 8 s late: the first cycle runs about 1 s after the start.
    servidor.atrasarResposta("*", "*", 8s, sim::IFoodSim::kSempre);
    auto integracao = std::make_unique<TIntegracao>(
        dm, janela, contexto,
        TIntegracao::Credenciais{{}, {}, {}, QString::fromLatin1(sim::IFoodSim::kMerchantPadrao)});
    batimento.zerar();
    const int64_t inicioLento = g_relogio.nsecsElapsed();
    esperar(integracao.get(), &TIntegracao::CicloTerminado);
    const double cicloLento = ms(g_relogio.nsecsElapsed() - inicioLento);
    const double travadaLenta = batimento.maiorAtrasoMs();
    const size_t idasLentas = servidor.requisicoes().size();
    servidor.limparForcamentos();

    // (b) 100 new orders in one polling reply.
    servidor.limparRequisicoes();
    for (int n = 1; n <= kPedidos; ++n)
        servidor.adicionarPedido(pedidoDeBench(n));
    {
        QEventLoop laco;
        janela.aoImportar = [&] { laco.quit(); };
        batimento.zerar();
        integracao->SolicitaCiclo();
        laco.exec();
        janela.aoImportar = nullptr;
    }
    if (inicioImportacaoNs.load() == 0) {
        std::fprintf(stderr, "the import's first statement was never seen: the bench no longer "
                             "matches the worker\n");
        return 1;
    }
    const double importacao = ms(janela.importadosNs - inicioImportacaoNs.load());
    esperar(integracao.get(), &TIntegracao::CicloTerminado);
    const double travadaPedidos = batimento.maiorAtrasoMs();
    const size_t gets = getsDePedido(servidor);
    integracao.reset();
    fb::observarExecucoes({});

    const double ida = custoIda("bench-1");
    const double esperado = kPedidos * commit + double(gets) * ida;
    std::printf("(a) replies 8 s late: one cycle in %.1f s (%zu requests); longest stall of "
                "the window's loop: %.1f ms\n",
                cicloLento / 1000, idasLentas, travadaLenta);
    std::printf("(b) %d new orders in one poll, forced writes on: %lld complete; longest stall "
                "of the window's loop: %.1f ms\n",
                kPedidos, static_cast<long long>(completos(dm)), travadaPedidos);
    std::printf("(b) import time: %.1f ms (%.2f ms per order); one committed write: %.3f ms; "
                "one HTTP round trip: %.3f ms (means of %d); %zu order GETs\n",
                importacao, importacao / kPedidos, commit, ida, kMedidas, gets);
    std::printf("(b) %d x commit + GETs x round trip = %.1f ms; import / that = %.2f\n", kPedidos,
                esperado, importacao / esperado);
    std::printf("target: both stalls <= 100 ms: %s\n",
                travadaLenta <= 100 && travadaPedidos <= 100 ? "met" : "NOT met");
    return 0;
}
