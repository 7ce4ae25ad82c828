// Several counters on one database kept on a Firebird server: the data module attaches through
// the server and never makes a local file in its place, and exactly one counter imports a
// store's orders, another taking over when it stops or dies. Runs against a private Firebird
// server started by the test process; skipped where none can start.
#include "base/datahora.h"
#include "config/configuracao.h"
#include "data/esquema.h"
#include "data/fb/firebird.h"
#include "support/ambiente.h"
#include "support/pastatemporaria.h"
#include "support/processos.h"
#include "support/servidorfirebird.h"
#include "support/simulador.h"
#include "worker/worker.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>

using namespace talvoro;
using namespace talvoro::teste;
using namespace std::chrono_literals;

namespace {

int g_bancos = 0;

struct BancoNoServidor : ::testing::Test
{
    void SetUp() override
    {
        QString motivo;
        servidor = ServidorFirebird::doProcesso(motivo);
        if (!servidor)
            GTEST_SKIP() << "Sem servidor Firebird para os testes de banco no servidor: "
                         << motivo.toStdString();
        fb::definirLoginServidor(QStringLiteral("SYSDBA"), servidor->senha());
        banco = servidor->criarBanco(QStringLiteral("BancoDados-%1.fdb").arg(++g_bancos));
    }

    int64_t contar(TDM& dm, const std::string& sql)
    {
        return fb::Instrucao(dm.FDConnection1(), sql).abrir().primeira()[u"n"].toInt();
    }

    ServidorFirebird* servidor = nullptr;
    QString banco;
    PastaTemporaria pasta;
};

} // namespace

TEST(EnderecoDoBanco, ServidorSoNaFormaDoFirebird)
{
    struct Caso
    {
        const char* texto;
        const char* host; // nullptr: a local file
        const char* porta;
        const char* caminho;
    };
    const Caso casos[] = {
        {"servidor:/dados/BancoDados.fdb", "servidor", "", "/dados/BancoDados.fdb"},
        {"192.168.0.10/3051:C:\\Caixa\\BancoDados.fdb", "192.168.0.10", "3051",
         "C:\\Caixa\\BancoDados.fdb"},
        {" caixa-01.local/gds_db:/srv/BancoDados.fdb ", "caixa-01.local", "gds_db",
         "/srv/BancoDados.fdb"},
        {"[::1]/3050:/srv/BancoDados.fdb", "[::1]", "3050", "/srv/BancoDados.fdb"},
        {"C:\\Talvoro\\BancoDados.fdb", nullptr, nullptr, nullptr},
        {"/home/caixa/Talvoro/BancoDados.fdb", nullptr, nullptr, nullptr},
        {"BancoDados.fdb", nullptr, nullptr, nullptr},
        {"servidor:", nullptr, nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        const auto e = fb::lerEnderecoServidor(QString::fromLatin1(c.texto));
        ASSERT_EQ(e.has_value(), c.host != nullptr) << c.texto;
        if (!e)
            continue;
        EXPECT_EQ(e->host, QString::fromLatin1(c.host)) << c.texto;
        EXPECT_EQ(e->porta, QString::fromLatin1(c.porta)) << c.texto;
        EXPECT_EQ(e->caminho, QString::fromLatin1(c.caminho)) << c.texto;
    }
}

// The variables the Firebird tools know win over the file, as TALVORO_DATABASE does.
TEST(EnderecoDoBanco, VariaveisValemMaisQueOArquivo)
{
    PastaTemporaria pasta;
    gravarChaveConfiguracao(chaves::bancoDados, QStringLiteral(" servidor:/srv/BancoDados.fdb "));
    gravarChaveConfiguracao(chaves::senhaBancoDados, QStringLiteral("do-arquivo"));
    const ConfiguracaoIFood c = lerConfiguracao();
    for (const char* v : {"TALVORO_DATABASE", "ISC_USER", "ISC_PASSWORD"})
        qunsetenv(v);
    EXPECT_EQ(bancoDadosEmUso(c), QStringLiteral("servidor:/srv/BancoDados.fdb"));
    EXPECT_EQ(loginBancoDados(c).usuario, QStringLiteral("SYSDBA"));
    EXPECT_EQ(loginBancoDados(c).senha, QStringLiteral("do-arquivo"));

    qputenv("TALVORO_DATABASE", "outro/3051:/dados/BancoDados.fdb");
    qputenv("ISC_USER", "CAIXA");
    qputenv("ISC_PASSWORD", "da-variavel");
    EXPECT_EQ(bancoDadosEmUso(c), QStringLiteral("outro/3051:/dados/BancoDados.fdb"));
    EXPECT_EQ(loginBancoDados(c).usuario, QStringLiteral("CAIXA"));
    EXPECT_EQ(loginBancoDados(c).senha, QStringLiteral("da-variavel"));
    for (const char* v : {"TALVORO_DATABASE", "ISC_USER", "ISC_PASSWORD"})
        qunsetenv(v);
    // Saving the page leaves the server's keys alone.
    gravarConfiguracao(lerConfiguracao());
    EXPECT_EQ(lerConfiguracao().bancoDados, QStringLiteral("servidor:/srv/BancoDados.fdb"));
}

// Two counters, each with its own folder, on one server database: what one writes the other
// reads, accented text survives the wire, and no local database appears.
TEST_F(BancoNoServidor, DoisBalcoesNoMesmoBancoENenhumArquivoLocal)
{
    TDM balcao1(false, banco);
    balcao1.DataModuleCreate();
    EXPECT_EQ(contar(balcao1, "select max(versao) n from versao_esquema"), data::kVersaoEsquema);
    const QString nome = QStringLiteral("Pão de Queijo Ç São João");
    fb::Instrucao(balcao1.FDConnection1(),
                  "insert into tb_produto (cdproduto, descricao) values (1, :d)")
        .param("d", nome)
        .executar();

    PastaTemporaria outraPasta;
    TDM balcao2(false, banco);
    balcao2.DataModuleCreate();
    EXPECT_EQ(fb::Instrucao(balcao2.FDConnection1(),
                            "select descricao from tb_produto where cdproduto = 1")
                  .abrir()
                  .primeira()[u"descricao"]
                  .toString(),
              nome);
    EXPECT_FALSE(QFileInfo::exists(pasta.banco()));
    EXPECT_FALSE(QFileInfo::exists(outraPasta.banco()));
    EXPECT_TRUE(QFileInfo::exists(outraPasta.caminho(QStringLiteral("ArqLog"))));
}

// A server database that cannot be opened raises; nothing is created, neither on the server
// nor as a local file in its place.
TEST_F(BancoNoServidor, OQueNaoAbreLevantaENadaECriado)
{
    struct Caso
    {
        const char* nome;
        QString banco;
        QString senha;
    };
    const QString ausente = servidor->endereco(QStringLiteral("NaoExiste.fdb"));
    const Caso casos[] = {
        {"banco ausente no servidor", ausente, servidor->senha()},
        {"senha errada", banco, QStringLiteral("errada")},
        {"nada escuta na porta",
         QStringLiteral("127.0.0.1/%1:/tmp/BancoDados.fdb").arg(portaFechada()), servidor->senha()},
    };
    for (const Caso& c : casos) {
        fb::definirLoginServidor(QStringLiteral("SYSDBA"), c.senha);
        TDM dm(false, c.banco);
        EXPECT_THROW(dm.DataModuleCreate(), std::exception) << c.nome;
        EXPECT_FALSE(QFileInfo::exists(pasta.banco())) << c.nome;
    }
    fb::definirLoginServidor(QStringLiteral("SYSDBA"), servidor->senha());
    fb::Conexao deNovo(ausente);
    EXPECT_THROW(deNovo.abrir(), fb::Erro);
}

namespace {

// A store's counter: its own folder and configuration, its data module on the server's
// database, a window that only records, and a worker whose cycles the test runs or times.
struct Balcao
{
    Balcao(const QString& banco, const QString& id, std::chrono::milliseconds validade)
    {
        gravarChaveConfiguracao(chaves::clientId, QStringLiteral("cli"));
        gravarChaveConfiguracao(chaves::clientSecret, QStringLiteral("segredo"));
        dm = std::make_unique<TDM>(false, banco);
        dm->DataModuleCreate();
        janela.dm = dm.get();
        worker = std::make_unique<TThreadNFe_NFCe>(
            *dm, janela, QStringLiteral("cod"), QStringLiteral("verif"), QStringLiteral("ref"),
            QString::fromLatin1(sim::IFoodSim::kMerchantPadrao), true);
        if (!id.isEmpty())
            worker->FIdImportador = id;
        worker->FValidadeImportacao = validade;
    }

    PastaTemporaria pasta;
    std::unique_ptr<TDM> dm;
    JanelaSemTela janela;
    std::unique_ptr<TThreadNFe_NFCe> worker;
};

struct DoisBalcoes : BancoNoServidor
{
    void SetUp() override
    {
        BancoNoServidor::SetUp();
        if (IsSkipped())
            return;
        dm = std::make_unique<TDM>(false, banco);
        dm->DataModuleCreate();
        sim = std::make_unique<SimuladorIFood>();
        dm->InsertTokenBD(0, agora().addSecs(3600), QStringLiteral("cod"), QStringLiteral("verif"),
                          QStringLiteral("ref"), QString::fromStdString(sim->sim.emitirToken()));
    }

    QString novoPedido()
    {
        static const std::string modelo =
            lerDados(QStringLiteral("pedidos/balcao.json")).toStdString();
        auto pedido = nlohmann::ordered_json::parse(modelo);
        ++m_pedidos;
        pedido["id"] = "servidor-" + std::to_string(g_bancos) + "-" + std::to_string(m_pedidos);
        pedido["displayId"] = std::to_string(1000 + m_pedidos);
        return QString::fromStdString(sim->sim.adicionarPedido(pedido));
    }
    int64_t pedidos() { return contar(*dm, "select count(*) n from ifood_pedidos"); }
    int64_t repetidos()
    {
        return contar(*dm, "select count(*) n from (select reference from ifood_pedidos group by "
                           "reference having count(*) > 1)");
    }
    QString detentor()
    {
        const fb::Resultado r =
            fb::Instrucao(dm->FDConnection1(), "select detentor from ifood_importador").abrir();
        return r.vazio() ? QString() : r.primeira()[u"detentor"].toString();
    }
    bool pedidoGravado(const QString& orderId)
    {
        return !fb::Instrucao(dm->FDConnection1(),
                              "select 1 from ifood_pedidos where reference = :r")
                    .param("r", orderId)
                    .abrir()
                    .vazio();
    }

    std::unique_ptr<TDM> dm;
    std::unique_ptr<SimuladorIFood> sim;
    int m_pedidos = 0;
};

int chamadasToken(const sim::IFoodSim& s)
{
    int n = 0;
    for (const auto& r : s.requisicoes())
        n += r.caminho.find("/oauth/token") != std::string::npos;
    return n;
}

} // namespace

// Only the holder polls, imports and acknowledges; the other shows who does, reloads its board
// with what the holder wrote, takes the token from the database without renewing it, and takes
// over at once when the holder's integration ends.
TEST_F(DoisBalcoes, SoOQueTemAVezImportaEOOutroAssumeQuandoEleSai)
{
    auto a = std::make_unique<Balcao>(banco, QStringLiteral("CAIXA-A/1/a"), 60s);
    Balcao b(banco, QStringLiteral("CAIXA-B/2/b"), 60s);
    const QString primeiro = novoPedido();

    a->worker->CicloIFood();
    ASSERT_TRUE(pedidoGravado(primeiro));
    EXPECT_TRUE(a->worker->ImportadorDaLoja());
    EXPECT_TRUE(a->janela.outroImportador.isEmpty());

    const QString segundo = novoPedido();
    b.worker->CicloIFood();
    EXPECT_FALSE(b.worker->ImportadorDaLoja());
    EXPECT_FALSE(pedidoGravado(segundo));
    EXPECT_TRUE(b.janela.memo2.isEmpty()); // fetched no order
    EXPECT_EQ(b.janela.listasDoDia, 0);
    EXPECT_GE(b.janela.listasReabertas, 1); // the board shows what the holder wrote
    EXPECT_EQ(b.janela.outroImportador, ArrendamentoImportacao::nomeEstacao());
    EXPECT_TRUE(b.janela.avisoOutroImportador.startsWith(
        QStringLiteral("Outro balcão (%1) está importando os pedidos do iFood desta loja.")
            .arg(ArrendamentoImportacao::nomeEstacao())))
        << b.janela.avisoOutroImportador.toStdString();
    EXPECT_EQ(b.worker->FToken, a->worker->FToken);
    EXPECT_EQ(sim->sim.eventosPendentes().size(), 1u); // the second order's event, for the holder

    // An expired token is the holder's to renew.
    dm->InsertTokenBD(1, agora().addSecs(-5), QStringLiteral("cod"), QStringLiteral("verif"),
                      QStringLiteral("ref"), QStringLiteral("tok-vencido"));
    b.worker->CicloIFood();
    EXPECT_EQ(chamadasToken(sim->sim), 0);
    EXPECT_TRUE(b.worker->FToken.isEmpty());
    a->worker->CicloIFood();
    EXPECT_EQ(chamadasToken(sim->sim), 1);
    EXPECT_TRUE(pedidoGravado(segundo));
    EXPECT_TRUE(sim->sim.eventosPendentes().empty());

    // The holder's integration ends: the other counter takes over without waiting.
    a.reset();
    const QString terceiro = novoPedido();
    b.worker->CicloIFood();
    EXPECT_TRUE(b.worker->ImportadorDaLoja());
    EXPECT_TRUE(pedidoGravado(terceiro));
    EXPECT_TRUE(b.janela.avisoOutroImportador.isEmpty());
    EXPECT_EQ(pedidos(), 3);
    EXPECT_EQ(repetidos(), 0);
    EXPECT_TRUE(sim->sim.eventosPendentes().empty());
}

namespace {

// The counter of tests/filhos/balcao_servidor.cpp in a folder of its own, on the given
// database, with the server's password in ISC_PASSWORD.
pid_t iniciarBalcaoFilho(const QString& pasta, const QString& banco, const QString& senha,
                         std::chrono::milliseconds validade)
{
    return iniciarProcesso(
        {QStringLiteral(TALVORO_FILHO_BALCAO), QString::number(validade.count())},
        {{"TALVORO_HOME", QFile::encodeName(pasta).toStdString()},
         {"TALVORO_DATABASE", banco.toStdString()},
         {"ISC_PASSWORD", senha.toStdString()}});
}

} // namespace

// The importing counter, another process, dies without a word (SIGKILL) in the middle of its
// work: the other counter sees its heartbeat go stale and takes over within the validity, and
// every order, before and after, is stored exactly once.
TEST_F(DoisBalcoes, QuandoOQueImportaMorreOOutroAssumeENenhumPedidoDobra)
{
    constexpr auto kValidade = 3s;
    PastaTemporaria pastaFilho;
    gravarChaveConfiguracao(chaves::clientId, QStringLiteral("cli"));
    gravarChaveConfiguracao(chaves::clientSecret, QStringLiteral("segredo"));
    std::vector<QString> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(novoPedido());

    const pid_t filho =
        iniciarBalcaoFilho(pastaFilho.caminho(), banco, servidor->senha(), kValidade);
    ASSERT_GT(filho, 0);
    bool vivo = true;
    const auto matarFilho = [&] {
        if (!vivo)
            return;
        vivo = false;
        matarProcesso(filho);
    };
    struct Fim
    {
        std::function<void()> f;
        ~Fim() { f(); }
    } fim{matarFilho};
    ASSERT_TRUE(esperarAte([&] { return pedidos() == 3; }, 60s)) << pedidos();
    const QString detentorFilho = detentor();
    ASSERT_FALSE(detentorFilho.isEmpty());

    // This counter runs beside it and is told who imports.
    Balcao b(banco, {}, kValidade);
    ASSERT_NE(b.worker->FIdImportador, detentorFilho);
    int ciclos = 0;
    QObject::connect(b.worker.get(), &TThreadNFe_NFCe::CicloTerminado, [&] { ++ciclos; });
    b.worker->setIntervaloVerificacao(1);
    b.worker->Inicia();
    for (int i = 0; i < 2; ++i)
        ids.push_back(novoPedido());
    ASSERT_TRUE(esperarAte([&] { return pedidos() == 5 && ciclos >= 2; }, 30s));
    EXPECT_EQ(detentor(), detentorFilho);
    EXPECT_FALSE(b.worker->ImportadorDaLoja());
    EXPECT_TRUE(b.janela.memo2.isEmpty()); // the child fetched every order
    EXPECT_TRUE(b.janela.avisoOutroImportador.startsWith(QStringLiteral("Outro balcão (")));

    matarFilho();
    QElapsedTimer desdeAMorte;
    desdeAMorte.start();
    for (int i = 0; i < 3; ++i)
        ids.push_back(novoPedido());
    ASSERT_TRUE(esperarAte([&] { return b.worker->ImportadorDaLoja(); }, 30s));
    RecordProperty("assumiu_apos_ms", int(desdeAMorte.elapsed()));
    // Stale after the validity, seen at one of the next one-second cycles.
    EXPECT_LT(desdeAMorte.elapsed(), std::chrono::milliseconds(kValidade + 5s).count());
    EXPECT_EQ(detentor(), b.worker->FIdImportador);
    ASSERT_TRUE(
        esperarAte([&] { return pedidos() == 8 && sim->sim.eventosPendentes().empty(); }, 30s))
        << pedidos();
    for (const QString& id : ids)
        EXPECT_TRUE(pedidoGravado(id)) << id.toStdString();
    EXPECT_EQ(repetidos(), 0);
    EXPECT_TRUE(b.janela.avisoOutroImportador.isEmpty());
}
