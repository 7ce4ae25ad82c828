/*
 * Drives the pending-orders alert through the main window: orders are written straight into the
 * database, the integration worker is asked for its pending check, and the test reads the result
 * through TFAlertaMsg::Atual(), the alert on show or null when none is. TonsGravados swaps the
 * alert's tone generator for a recorder for its lifetime, so the tests stay silent and can check
 * the tones played. Together the tests cover which orders count as pending today and how scheduled
 * ones count. They also cover the alert's timed slide, sound and self-closing, a repeat request
 * that refreshes the count instead of opening a second window, closing without running the
 * window's activation, and the start and rest positions computed from screen geometry.
 */
#include "apoio_quadro.h"

#include "base/datahora.h"
#include "support/fusohorario.h"
#include "support/simulador.h"
#include "ui/alertapendentes.h"
#include "ui/barrapesquisa.h"
#include "ui/clicaveis.h"
#include "ui/toggleswitch.h"
#include "worker/integracao.h"
#include "worker/worker.h"

#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

using namespace talvoro;
using namespace talvoro::teste;

namespace {

// Records the tones instead of sounding them, while it lives.
struct TonsGravados
{
    // Installs a generator that appends each tone's frequency and duration to the two vectors; the
    // lambda captures this, so every tone lands in this object's vectors.
    TonsGravados()
    {
        TFAlertaMsg::DefineGeradorTom([this](int hz, int ms) {
            frequencias.push_back(hz);
            duracoes.push_back(ms);
        });
    }
    // Clears the generator with an empty function before the vectors are destroyed, so no tone
    // played later writes into this dead object.
    ~TonsGravados() { TFAlertaMsg::DefineGeradorTom({}); }
    std::vector<int> frequencias, duracoes;
};

// Writes a bare row with only date, status and reference; the static counter persists across calls
// and tests, so each reference is distinct: alerta-1, alerta-2, and so on.
void inserirPedido(TDM& dm, const QString& status, const QDateTime& quando)
{
    static int n = 0;
    fb::Instrucao(dm.FDConnection1(),
                  "insert into ifood_pedidos (datapedido, statuspedido, reference) values "
                  "(:quando, :status, :reference)")
        .param("quando", quando)
        .param("status", status)
        .param("reference", QStringLiteral("alerta-%1").arg(++n))
        .executar();
}

// Runs the worker's pending check on its thread and waits until what it showed has reached
// the window.
void verificarPendentes(T_frmMain& j)
{
    // The spy is made before the request so that a VerificacaoTerminada emitted quickly on the
    // worker thread is still caught; wait() runs this thread's event loop for up to 20 s
    // meanwhile.
    QSignalSpy terminada(j.vTThreadIFOOD, &TIntegracao::VerificacaoTerminada);
    j.vTThreadIFOOD->SolicitaVerificacao();
    ASSERT_TRUE(terminada.wait(20000));
}

} // namespace

// A pending order counts only if it has status PNA and is dated today, with today's midnight
// itself included.
TEST(AlertaPendentes, ContaSoOsPendentesDeHoje)
{
    JanelaDeTeste t;
    T_frmMain& j = *t.janela;
    ASSERT_NE(j.vTThreadIFOOD, nullptr);
    TonsGravados tons;
    TDM& dm = t.ambiente.dm;
    // One minute before today's midnight, so this PNA order is yesterday's by that minute.
    const QDateTime ontem = hojeMeiaNoite().addSecs(-60);
    inserirPedido(dm, QStringLiteral("PNA"), ontem);
    inserirPedido(dm, QStringLiteral("PIN"), agora());
    inserirPedido(dm, QStringLiteral("PEA"), agora());

    // No alert: the only PNA row is yesterday's, and the two rows dated now have other statuses.
    verificarPendentes(j);
    EXPECT_EQ(TFAlertaMsg::Atual(), nullptr);

    // Midnight exactly counts as today, so together with the order of now the count becomes 2.
    inserirPedido(dm, QStringLiteral("PNA"), hojeMeiaNoite());
    inserirPedido(dm, QStringLiteral("PNA"), agora());
    verificarPendentes(j);
    TFAlertaMsg* alerta = TFAlertaMsg::Atual();
    ASSERT_NE(alerta, nullptr);
    EXPECT_EQ(alerta->objectName(), u"FAlertaMsg");
    EXPECT_TRUE(alerta->isVisible());
    // Tag holds the count the alert was opened with, the same number the big red label shows.
    EXPECT_EQ(alerta->Tag, 2);
    EXPECT_EQ(alerta->_lblLoja->text(), u"Talvoro");
    EXPECT_EQ(alerta->_lblAviso1->text(), u"2");
    EXPECT_EQ(alerta->_lblAviso1->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(alerta->Label2->text(), u"pedido(s) pendente(s).");
    EXPECT_EQ(alerta->windowTitle(), u"Atenção! Pedidos pendentes...");
    EXPECT_TRUE(alerta->windowFlags() & Qt::WindowStaysOnTopHint);
    // The button stays hidden on this alert; the test closes it through the picture below.
    EXPECT_FALSE(alerta->Button1->isVisible());

    // A click on the picture closes it.
    clicar(alerta->Image1);
    // Closing does not take effect at once, so the test waits until Atual() has gone back to null.
    EXPECT_TRUE(esperarAte([] { return TFAlertaMsg::Atual() == nullptr; }));
}

// The alert slides, sounds and closes on its own timers: the program answers the operator the
// whole time, a second request only refreshes the count, and switching the integration off
// while it shows neither waits for it nor leaves it pointing at the freed worker.
TEST(AlertaPendentes, DeslizaSoaEFechaSemPrenderOPrograma)
{
    JanelaDeTeste t;
    T_frmMain& j = *t.janela;
    TonsGravados tons;
    inserirPedido(t.ambiente.dm, QStringLiteral("PNA"), agora());
    ASSERT_NE(j.vTThreadIFOOD, nullptr);
    verificarPendentes(j);
    TFAlertaMsg* alerta = TFAlertaMsg::Atual();
    ASSERT_NE(alerta, nullptr);

    const QScreen* tela = QGuiApplication::primaryScreen();
    // The rest point comes from the full and the available screen geometry, the same inputs the
    // table test below checks.
    const QPoint repouso = TFAlertaMsg::PosicaoRepouso(tela->geometry(), tela->availableGeometry(),
                                                       TFAlertaMsg::kTamanho);
    EXPECT_EQ(alerta->FaseAtual(), TFAlertaMsg::Fase::Deslizando);
    // Just after showing, the alert is still sliding up from below its rest point, so its y is
    // larger.
    EXPECT_GT(alerta->y(), repouso.y());

    const bool aceiteAntes = j.swAceiteAut->isChecked();
    // A click on the main window's switch takes effect while the alert slides, and the same alert
    // is still on show.
    clicar(j.swAceiteAut);
    EXPECT_NE(j.swAceiteAut->isChecked(), aceiteAntes);
    EXPECT_EQ(TFAlertaMsg::Atual(), alerta);

    // A second request while one is on show reuses that window and only updates the count and Tag
    // from 1 to 3.
    j.ExibeAlerta(3, QStringLiteral("Talvoro"));
    EXPECT_EQ(TFAlertaMsg::Atual(), alerta);
    EXPECT_EQ(alerta->_lblAviso1->text(), u"3");
    EXPECT_EQ(alerta->Tag, 3);

    // Switching the integration off frees the worker, so its pointer becomes null, while the alert
    // keeps running.
    clicar(j.swVendeOffLine);
    EXPECT_EQ(j.vTThreadIFOOD, nullptr);
    EXPECT_EQ(TFAlertaMsg::Atual(), alerta);

    // When the slide ends the alert sits exactly at the rest point, and it later closes on its
    // own.
    ASSERT_TRUE(esperarAte([&] { return alerta->FaseAtual() != TFAlertaMsg::Fase::Deslizando; }));
    EXPECT_EQ(alerta->pos(), repouso);
    ASSERT_TRUE(esperarAte([] { return TFAlertaMsg::Atual() == nullptr; }));
    // Every tone played during the whole show: five of them, at these frequencies in this order,
    // each lasting 200 ms.
    EXPECT_EQ(tons.frequencias, std::vector<int>({5000, 1000, 3000, 5000, 7000}));
    EXPECT_EQ(tons.duracoes, std::vector<int>(5, 200));
}

// The alert comes back every half interval while orders wait: its closing must not run the
// window's activation, which would put the search back on today and drop the selection.
TEST(AlertaPendentes, FecharOAvisoMantemAPesquisaEASelecao)
{
    JanelaDeTeste t;
    T_frmMain& j = *t.janela;
    TonsGravados tons;
    ui::TPaginaPedidos& p = pagina(j);
    ui::TBarraPesquisa& barra = *p.Panel12;
    // Two orders at noon yesterday that differ only in short reference, so the search for
    // yesterday lists both and one of them can be selected.
    const QDate ontem = QDate::currentDate().addDays(-1);
    PedidoTeste pt;
    pt.datapedido = dataHora(ontem, QTime(12, 0));
    const int cd = inserePedido(t.ambiente.dm, pt);
    pt.shortReference = QStringLiteral("1002");
    inserePedido(t.ambiente.dm, pt);
    // Search moved to yesterday and a card selected: the state that the window's activation would
    // reset.
    barra._dataPedido->setDate(ontem);
    clicar(barra._btnPesquisar);
    clicarCartao(j, linhaDoPedido(j, cd));
    ASSERT_EQ(j.PedidoSelecionado().CdPedido, cd);
    // A made-up last-update text, so any refresh of that label would show up in the check below.
    j._lblUltAtualizacao->setText(QStringLiteral("01/02/2024 10:00:00"));

    // The alert's closing must emit the window's activation signal zero times.
    QSignalSpy ativada(&j, &T_frmMain::Ativada);
    j.ExibeAlerta(1, QStringLiteral("Talvoro"));
    TFAlertaMsg* alerta = TFAlertaMsg::Atual();
    ASSERT_NE(alerta, nullptr);
    clicar(alerta->Image1);
    ASSERT_TRUE(esperarAte([] { return TFAlertaMsg::Atual() == nullptr; }));
    // Whatever the closing posted has run once two rounds of posted calls have.
    for (int volta = 0; volta < 2; ++volta) {
        bool passou = false;
        // A zero-delay call runs after the events already queued. Two rounds therefore let
        // anything the close posted, and anything that in turn posted, run before the checks.
        QTimer::singleShot(0, &j, [&passou] { passou = true; });
        ASSERT_TRUE(esperarAte([&passou] { return passou; }));
    }
    EXPECT_EQ(ativada.count(), 0);
    EXPECT_EQ(barra._dataPedido->date(), ontem);
    EXPECT_EQ(j.PedidoSelecionado().CdPedido, cd);
    EXPECT_EQ(j._lblUltAtualizacao->text(), u"01/02/2024 10:00:00");

    // The program's other windows still bring the activation back.
    EXPECT_TRUE(t.abreEFechaDialogo());
    // Opening and closing another dialog does run the activation, which puts the search date back
    // to today.
    EXPECT_EQ(barra._dataPedido->date(), QDate::currentDate());
}

// An order taken yesterday for today waits today.
TEST(AlertaPendentes, ContaOAgendadoParaHoje)
{
    FusoHorario fuso("America/Sao_Paulo");
    JanelaDeTeste t;
    T_frmMain& j = *t.janela;
    ASSERT_NE(j.vTThreadIFOOD, nullptr);
    TonsGravados tons;
    const QDate hoje = QDate::currentDate();
    // Two scheduled orders, both placed yesterday at 09:00, with 30-minute windows starting today
    // at 15:00 and 01:00 UTC; the short reference is the start time, to tell them apart.
    for (const QDateTime& inicioUtc : {dataHora(hoje, QTime(15, 0)), dataHora(hoje, QTime(1, 0))}) {
        PedidoTeste pt;
        pt.shortReference = formatDataHora(QStringLiteral("hh:nn"), inicioUtc);
        pt.datapedido = dataHora(hoje.addDays(-1), QTime(9, 0));
        pt.agendado = true;
        pt.inicioUtc = inicioUtc;
        pt.fimUtc = inicioUtc.addSecs(1800);
        inserePedido(t.ambiente.dm, pt);
    }
    verificarPendentes(j);
    TFAlertaMsg* alerta = TFAlertaMsg::Atual();
    ASSERT_NE(alerta, nullptr); // 15:00 UTC is noon today; 01:00 UTC was last night
    EXPECT_EQ(alerta->Tag, 1);
    clicar(alerta->Image1);
    EXPECT_TRUE(esperarAte([] { return TFAlertaMsg::Atual() == nullptr; }));
}

TEST(AlertaPendentes, RepousaAcimaDaBarraDeTarefas)
{
    const QSize tamanho = TFAlertaMsg::kTamanho;
    // In every case the rest point keeps the same offsets from the available area, 344 in from its
    // right edge and 165 up from its bottom: for example 1920−344=1576 and 1040−165=875. A bar at
    // the top leaves the point where no bar does, and the start point shares its x but lies beyond
    // the screen's bottom edge (1284 > 1080).
    const struct
    {
        const char* nome;
        QRect tela, disponivel;
        QPoint repouso;
        int inicioY;
    } casos[] = {
        {"barra de 40 px embaixo", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, {1576, 875}, 1284},
        {"sem barra", {0, 0, 1366, 768}, {0, 0, 1366, 768}, {1022, 603}, 932},
        {"barra no topo", {0, 0, 1366, 768}, {0, 30, 1366, 738}, {1022, 603}, 932},
        {"segunda origem", {1920, 0, 1280, 1024}, {1920, 0, 1280, 984}, {2856, 819}, 1228},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(TFAlertaMsg::PosicaoRepouso(c.tela, c.disponivel, tamanho), c.repouso);
        EXPECT_EQ(TFAlertaMsg::PosicaoInicial(c.tela, c.disponivel, tamanho),
                  QPoint(c.repouso.x(), c.inicioY));
    }
}
