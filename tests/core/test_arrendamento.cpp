// One importing counter per store among the counters sharing a database: who takes the
// store's turn, who is refused and told who holds it, and that two never hold it together.
#include "data/arrendamento.h"
#include "data/sessao.h"
#include "support/ambiente.h"

#include <gtest/gtest.h>

#include <barrier>
#include <chrono>
#include <optional>
#include <ostream>
#include <thread>

using namespace talvoro;
using namespace talvoro::teste;
using namespace std::chrono_literals;

namespace {

const QString kLoja = QStringLiteral("loja-1");
const QString kEu = QStringLiteral("CAIXA-1/100/aaaa");
const QString kOutro = QStringLiteral("CAIXA-2/200/bbbb");
constexpr auto kValidade = 10s;

struct LinhaInicial
{
    const char* nome;
    std::optional<QString> detentor; // none: the store has no row yet
    int segundosDesdeBatimento;      // negative: a heartbeat ahead of the server's clock
    bool tomado;
};

void PrintTo(const LinhaInicial& c, std::ostream* os)
{
    *os << c.nome;
}

struct Arrendamento : ::testing::Test, Ambiente
{
    void gravarLinha(const QString& detentor, int segundosAtras)
    {
        fb::Instrucao(dm.FDConnection1(),
                      "update or insert into ifood_importador (merchantid, detentor, estacao, "
                      "batimento) values (:m, :d, 'CAIXA-2', dateadd(second, -cast(:s as "
                      "integer), current_timestamp)) matching (merchantid)")
            .param("m", kLoja)
            .param("d", detentor)
            .param("s", segundosAtras)
            .executar();
    }
    QString detentorGravado()
    {
        const fb::Resultado r =
            fb::Instrucao(dm.FDConnection1(),
                          "select detentor from ifood_importador where merchantid = :m")
                .param("m", kLoja)
                .abrir();
        return r.vazio() ? QString() : r.primeira()[u"detentor"].toString();
    }
};

struct LinhaEncontrada : Arrendamento, ::testing::WithParamInterface<LinhaInicial>
{};

} // namespace

TEST_P(LinhaEncontrada, TomaSoQuandoLivreSuaOuVencida)
{
    const LinhaInicial c = GetParam();
    if (c.detentor)
        gravarLinha(*c.detentor, c.segundosDesdeBatimento);
    ArrendamentoImportacao eu(dm, kLoja, kEu, kValidade);

    EXPECT_EQ(eu.renovar(), c.tomado);
    EXPECT_EQ(eu.detido(), c.tomado);
    EXPECT_TRUE(eu.falha().isEmpty()) << eu.falha().toStdString();
    EXPECT_EQ(detentorGravado(), c.tomado ? kEu : *c.detentor);
    if (c.tomado) {
        EXPECT_FALSE(eu.outroDetentor());
    } else {
        ASSERT_TRUE(eu.outroDetentor());
        EXPECT_EQ(eu.outroDetentor()->id, kOutro);
        EXPECT_EQ(eu.outroDetentor()->estacao, QStringLiteral("CAIXA-2"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, LinhaEncontrada,
    ::testing::Values(LinhaInicial{"sem_linha", std::nullopt, 0, true},
                      LinhaInicial{"propria_recente", kEu, 1, true},
                      LinhaInicial{"propria_vencida", kEu, 60, true},
                      LinhaInicial{"de_outro_recente", kOutro, 1, false},
                      LinhaInicial{"de_outro_quase_vencida", kOutro, 8, false},
                      LinhaInicial{"de_outro_vencida", kOutro, 11, true},
                      // The server's clock went back an hour: the holder's heartbeat is ahead.
                      LinhaInicial{"de_outro_no_futuro", kOutro, -3600, true}),
    [](const auto& info) { return std::string(info.param.nome); });

// The holder that stops gives the turn up: the next counter need not wait for it to go stale;
// and renewing keeps it from going stale under the other's eyes.
TEST_F(Arrendamento, QuemLiberaPassaAVezNaHora)
{
    SessaoBanco outraSessao(dm.PastaPrograma());
    ArrendamentoImportacao eu(dm, kLoja, kEu, kValidade);
    ArrendamentoImportacao outro(outraSessao, kLoja, kOutro, kValidade);
    ASSERT_TRUE(eu.renovar());
    ASSERT_TRUE(eu.renovar());
    EXPECT_FALSE(outro.renovar());
    ASSERT_TRUE(outro.outroDetentor());
    EXPECT_EQ(outro.outroDetentor()->id, kEu);
    EXPECT_EQ(outro.outroDetentor()->estacao, ArrendamentoImportacao::nomeEstacao());

    eu.liberar();
    EXPECT_FALSE(eu.detido());
    EXPECT_TRUE(outro.renovar());
    EXPECT_FALSE(eu.renovar());
    // Releasing what another holds changes nothing.
    eu.liberar();
    EXPECT_EQ(detentorGravado(), kOutro);
}

// Two counters reaching for a stale turn at the same moment, each on its own attachment and
// thread: exactly one gets it, every time.
TEST_F(Arrendamento, DoisAoMesmoTempoNuncaGanhamJuntos)
{
    SessaoBanco sessaoA(dm.PastaPrograma());
    SessaoBanco sessaoB(dm.PastaPrograma());
    ArrendamentoImportacao a(sessaoA, kLoja, kEu, kValidade);
    ArrendamentoImportacao b(sessaoB, kLoja, kOutro, kValidade);
    for (int rodada = 0; rodada < 20; ++rodada) {
        gravarLinha(QStringLiteral("parado/1/0"), 3600);
        std::barrier largada(2);
        bool ganhouA = false, ganhouB = false;
        std::thread ta([&] {
            largada.arrive_and_wait();
            ganhouA = a.renovar();
        });
        std::thread tb([&] {
            largada.arrive_and_wait();
            ganhouB = b.renovar();
        });
        ta.join();
        tb.join();
        ASSERT_NE(ganhouA, ganhouB) << "rodada " << rodada;
        EXPECT_EQ(detentorGravado(), ganhouA ? kEu : kOutro);
    }
}
