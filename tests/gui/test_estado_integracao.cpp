// The top bar tells the truth about the integration, against the fake server: an iFood out of
// reach, a refused token and a database that cannot be used each have their own line, the
// last-update time stays at the last cycle that reached iFood, and the next good cycle clears
// the line.

#include "apoio.h"

#include "base/datahora.h"
#include "data/fb/firebird.h"
#include "support/simulador.h"
#include "ui/clicaveis.h"
#include "ui/toggleswitch.h"
#include "worker/integracao.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>

using namespace talvoro;
using namespace talvoro::teste;

namespace {

bool mesmaFigura(const QLabel* a, const QLabel* b)
{
    return a->pixmap().toImage() == b->pixmap().toImage();
}

// The store authorised on the fake server, its integration running and one good cycle done.
struct EstadoIntegracaoJanela : ::testing::Test
{
    SimuladorIFood s;
    JanelaDeTeste t;
    T_frmMain& j = *t.janela;

    void SetUp() override
    {
        ASSERT_TRUE(t.lojaAutorizadaNoSimulador(s.sim));
        ASSERT_TRUE(religa());
        ASSERT_TRUE(j._lblEstadoIntegracao->isHidden());
        ASSERT_TRUE(mesmaFigura(j._imgStatusLoja, j._imgLojaON));
    }

    // The integration off and on again: a new worker, with an attachment of its own, whose
    // first cycle is waited for.
    bool religa()
    {
        clicar(j.swVendeOffLine);
        clicar(j.swVendeOffLine);
        if (!j.vTThreadIFOOD)
            return false;
        QSignalSpy fim(j.vTThreadIFOOD, &TIntegracao::CicloTerminado);
        return fim.wait(20'000);
    }

    // gfix on the program's database, from another process as a database administrator would.
    bool gfix(const QStringList& argumentos)
    {
        const QString programa = QStandardPaths::findExecutable(QStringLiteral("gfix"));
        if (programa.isEmpty())
            return false;
        QProcess p;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD"), fb::raizFirebird());
        env.insert(QStringLiteral("FIREBIRD_LOCK"), qEnvironmentVariable("FIREBIRD_LOCK"));
        p.setProcessEnvironment(env);
        p.start(programa, QStringList{QStringLiteral("-user"), QStringLiteral("SYSDBA")} +
                              argumentos + QStringList{t.ambiente.dm.ArquivoBanco()});
        return p.waitForFinished(30'000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }

    // A cycle now; what it told the window is queued before its end is.
    bool ciclo()
    {
        QSignalSpy fim(j.vTThreadIFOOD, &TIntegracao::CicloTerminado);
        j.vTThreadIFOOD->SolicitaCiclo();
        return fim.wait(20'000);
    }
};

} // namespace

TEST_F(EstadoIntegracaoJanela, CadaFalhaTemSuaLinhaEOPrimeiroCicloBomALimpa)
{
    const QString arquivo = t.ambiente.dm.ArquivoBanco();
    const QString guardado = arquivo + QStringLiteral(".guardado");
    const int porta = s.sim.porta();
    const QString linhaBanco = QStringLiteral(
        "Banco de dados indisponível — os pedidos do iFood não estão sendo gravados. Verifique o "
        "arquivo BancoDados.fdb e o disco desta máquina; a integração tenta de novo a cada ciclo.");
    const struct
    {
        const char* nome;
        std::function<void()> quebra;
        std::function<void()> conserta;
        QString linha;
        QString legendaLoja; // empty: iFood's last word on the store stays
    } casos[] = {
        {"token recusado em toda chamada",
         [&] { s.sim.forcarResposta("*", "*", 401, "{}", sim::IFoodSim::kSempre); },
         [&] { s.sim.limparForcamentos(); },
         QStringLiteral("O iFood recusou o token — autorize a loja novamente na página de "
                        "configuração."),
         QStringLiteral("Status Loja: não verificado (token recusado)")},
        {"servidor fora do ar", [&] { s.sim.parar(); },
         [&] { ASSERT_EQ(s.sim.iniciar(porta), porta); },
         QStringLiteral("Sem conexão com o iFood — verifique a internet desta máquina; os pedidos "
                        "serão buscados quando voltar."),
         QStringLiteral("Status Loja: sem resposta do iFood")},
        {"arquivo do banco ausente", [&] { ASSERT_TRUE(QFile::rename(arquivo, guardado)); },
         [&] { ASSERT_TRUE(QFile::rename(guardado, arquivo)); }, linhaBanco, QString()},
        {"arquivo do banco corrompido",
         [&] {
             ASSERT_TRUE(QFile::rename(arquivo, guardado));
             QFile lixo(arquivo);
             ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
             lixo.write(QByteArray(64 * 1024, '\x5A'));
         },
         [&] {
             ASSERT_TRUE(QFile::remove(arquivo));
             ASSERT_TRUE(QFile::rename(guardado, arquivo));
         },
         linhaBanco, QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString legendaIFood = j._lblStatusLoja->text();
        c.quebra();
        // Switching off shows its own time; no failed cycle may write another.
        ASSERT_TRUE(religa());
        const QString hora = j._lblUltAtualizacao->text();
        ASSERT_EQ(hora, T_frmMain::kIntegracaoDesligada);
        ASSERT_TRUE(ciclo());

        EXPECT_FALSE(j._lblEstadoIntegracao->isHidden());
        EXPECT_EQ(j._lblEstadoIntegracao->text(), c.linha);
        EXPECT_EQ(j._lblUltAtualizacao->text(), hora);
        if (c.legendaLoja.isEmpty()) {
            EXPECT_EQ(j._lblStatusLoja->text(), legendaIFood);
            EXPECT_TRUE(mesmaFigura(j._imgStatusLoja, j._imgLojaON));
        } else {
            // iFood's word on the store is missing: neither open nor closed.
            EXPECT_EQ(j._lblStatusLoja->text(), c.legendaLoja);
            EXPECT_TRUE(mesmaFigura(j._imgStatusLoja, j._imgLojaSemInformacao));
        }
        if (std::string_view(c.nome) == "servidor fora do ar")
            salvarCaptura(j.pnlToolbar, QStringLiteral("80-barra-superior-sem-conexao"));

        c.conserta();
        ASSERT_TRUE(ciclo());
        EXPECT_TRUE(j._lblEstadoIntegracao->isHidden());
        EXPECT_EQ(j._lblStatusLoja->text(), legendaIFood);
        EXPECT_TRUE(mesmaFigura(j._imgStatusLoja, j._imgLojaON));
        EXPECT_TRUE(lerDataHora(j._lblUltAtualizacao->text()).has_value())
            << j._lblUltAtualizacao->text().toStdString();
    }
}

// The database shut down while the worker is attached to it: the lost attachment is dropped,
// and the cycle after the database is back attaches anew, without switching anything off.
TEST_F(EstadoIntegracaoJanela, BancoDesligadoDuranteOUsoVoltaNoCicloSeguinte)
{
    ASSERT_TRUE(gfix({QStringLiteral("-shut"), QStringLiteral("full"), QStringLiteral("-force"),
                      QStringLiteral("0")}));
    const QString hora = j._lblUltAtualizacao->text();
    ASSERT_TRUE(ciclo());
    EXPECT_TRUE(j._lblEstadoIntegracao->text().startsWith(u"Banco de dados indisponível — "))
        << j._lblEstadoIntegracao->text().toStdString();
    EXPECT_EQ(j._lblUltAtualizacao->text(), hora);

    ASSERT_TRUE(gfix({QStringLiteral("-online")}));
    ASSERT_TRUE(ciclo());
    EXPECT_TRUE(j._lblEstadoIntegracao->isHidden()) << j._lblEstadoIntegracao->text().toStdString();
}
