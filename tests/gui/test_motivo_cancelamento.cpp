/*
 * Tests for the cancellation reason picker, which yields a "code|description" string. The modal
 * path goes through ExibeMotivoCancelamento, with a Dialogos hook driving the shown dialog and the
 * returned string checked. The MotivosDoIFood fixture instead shows the picker non-modally while
 * BuscaNoIFood asks the simulated iFood server, falling back to the stored reasons when nothing
 * usable comes back. The grid's first row is preselected, so GetResult holds it before any input.
 * Cancelling or a close by the system returns an empty string, and confirming an empty grid
 * returns "|".
 */
#include "apoio.h"

#include "data/sessao.h"
#include "ifood/motivoscancelamento.h"
#include "support/simulador.h"
#include "ui/motivocancelamento.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace talvoro;
using namespace talvoro::teste;

namespace {

// Reads column 0 of every row in grid order; each row is assumed to have an item.
QStringList linhasDaGrade(const T_frmMotivoCancelamento* picker)
{
    QStringList out;
    for (int i = 0; i < picker->DBGridStyles1->rowCount(); ++i)
        out << picker->DBGridStyles1->item(i, 0)->text();
    return out;
}

// Shows the picker for the flag and lets `acao` drive it; returns the reason choice.
QString escolher(TDM& dm, QChar flag, const std::function<void(T_frmMotivoCancelamento*)>& acao)
{
    // Any dialog other than the picker is recorded as a failure and closed, so the modal call can
    // still return.
    Dialogos dialogos([&acao](QWidget* d) {
        auto* picker = qobject_cast<T_frmMotivoCancelamento*>(d);
        if (!picker) {
            ADD_FAILURE() << "not the picker";
            d->close();
            return;
        }
        acao(picker);
    });
    // Runs the modal picker and returns once acao has closed it.
    const QString escolha = ExibeMotivoCancelamento(dm, flag);
    // Exactly one dialog must have been shown per call.
    EXPECT_EQ(dialogos.vistos.size(), 1);
    return escolha;
}

} // namespace

TEST(MotivoCancelamento, ListaPorFlagEmOrdemEPrimeiroJaEscolhido)
{
    Ambiente amb;
    QStringList naoAceito, aceito;
    // Flag 'N' lists the reasons stored with pedidoaceito = 'N', the ones for orders not yet
    // accepted.
    const QString primeiro = escolher(amb.dm, u'N', [&](T_frmMotivoCancelamento* picker) {
        EXPECT_EQ(picker->objectName(), u"_frmMotivoCancelamento");
        EXPECT_EQ(picker->DBGridStyles1->horizontalHeaderItem(0)->text(),
                  u"Motivo do Cancelamento");
        // Row 0 is selected on opening, so GetResult already holds the first reason.
        EXPECT_EQ(picker->GetResult, u"511|AREA DE RISCO");
        EXPECT_EQ(picker->DBGridStyles1->currentRow(), 0);
        naoAceito = linhasDaGrade(picker);
        clicar(picker->_btnConfirmar);
    });
    EXPECT_EQ(primeiro, u"511|AREA DE RISCO");
    escolher(amb.dm, u'S', [&](T_frmMotivoCancelamento* picker) {
        aceito = linhasDaGrade(picker);
        clicar(picker->_btnConfirmar);
    });

    // The seed data: every reason for pending orders, the ones that make sense after
    // acceptance for accepted ones; each list in alphabetical order.
    EXPECT_EQ(naoAceito.size(), 12);
    EXPECT_EQ(aceito.size(), 9);
    EXPECT_TRUE(naoAceito.contains(u"RESTAURANTE FECHADO"));
    EXPECT_FALSE(aceito.contains(u"RESTAURANTE FECHADO"));
    // Each list is compared with a sorted copy of itself, so equality means it was already in
    // QString::sort order.
    for (const QStringList& lista : {naoAceito, aceito}) {
        QStringList ordenada = lista;
        ordenada.sort();
        EXPECT_EQ(lista, ordenada);
    }
}

TEST(MotivoCancelamento, TecladoMouseCancelarEFechar)
{
    Ambiente amb;
    const struct
    {
        const char* nome;
        std::function<void(T_frmMotivoCancelamento*)> acao;
        QString esperado;
    } casos[] = {
        {"setas e Enter",
         [](T_frmMotivoCancelamento* p) {
             // From row 0, Down, Down, Up lands on row 1, and Return confirms it.
             QTest::keyClick(p->DBGridStyles1, Qt::Key_Down);
             QTest::keyClick(p->DBGridStyles1, Qt::Key_Down);
             QTest::keyClick(p->DBGridStyles1, Qt::Key_Up);
             QTest::keyClick(p->DBGridStyles1, Qt::Key_Return);
         },
         QStringLiteral("505|CARDAPIO DESATUALIZADO")},
        {"clique numa linha e Confirmar",
         [](T_frmMotivoCancelamento* p) {
             // Clicking the centre of row 3's cell selects the fourth reason before confirming.
             const QRect celula =
                 p->DBGridStyles1->visualRect(p->DBGridStyles1->model()->index(3, 0));
             QTest::mouseClick(p->DBGridStyles1->viewport(), Qt::LeftButton, Qt::NoModifier,
                               celula.center());
             clicar(p->_btnConfirmar);
         },
         QStringLiteral("509|DIFICULDADES INTERNAS DO RESTAURANTE")},
        {"Esc nada faz; Cancelar esvazia",
         [](T_frmMotivoCancelamento* p) {
             // Esc on the grid and on the dialog neither closes it nor moves the selection off row
             // 0.
             QTest::keyClick(p->DBGridStyles1, Qt::Key_Escape);
             QTest::keyClick(p, Qt::Key_Escape);
             EXPECT_TRUE(p->isVisible());
             EXPECT_EQ(p->GetResult, u"511|AREA DE RISCO");
             clicar(p->_btnCancelar);
         },
         QString()},
        // Closing the window by the system sends nothing either.
        {"fechado pelo sistema", [](T_frmMotivoCancelamento* p) { p->close(); }, QString()},
    };
    // One Ambiente serves all cases; each escolher call opens a fresh picker.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(escolher(amb.dm, u'S', c.acao), c.esperado);
    }
}

TEST(MotivoCancelamento, SemMotivosOResultadoEUmaBarra)
{
    Ambiente amb;
    // Removing every 'N' reason leaves the picker with an empty grid.
    fb::Instrucao(amb.dm.FDConnection1(), "delete from ifood_motivocanc where pedidoaceito = 'N'")
        .executar();
    // With no row to select, confirming joins an empty code and an empty description, giving "|".
    EXPECT_EQ(escolher(amb.dm, u'N',
                       [](T_frmMotivoCancelamento* p) {
                           EXPECT_EQ(p->DBGridStyles1->rowCount(), 0);
                           QTest::keyClick(p->DBGridStyles1, Qt::Key_Down);
                           clicar(p->_btnConfirmar);
                       }),
              u"|");
}

// ---- Reasons from iFood -------------------------------------------------------------------

namespace {

// The picker shown without a modal loop, asking the fake server for the order's reasons the
// way the window does; its log rows go to the test's database.
struct MotivosDoIFood : ::testing::Test
{
    // Members are built in this order and destroyed in reverse, so the picker goes first, then the
    // database, then the server.
    SimuladorIFood s;
    Ambiente amb;
    std::unique_ptr<T_frmMotivoCancelamento> picker;

    void abrir(const std::string& orderId,
               std::chrono::milliseconds espera = T_frmMotivoCancelamento::kEsperaIFood)
    {
        // Assigning a new picker destroys any earlier one.
        picker = std::make_unique<T_frmMotivoCancelamento>(amb.dm);
        // Flag 'N' makes the fallback show the same stored reasons that the local reference picker
        // lists.
        picker->GetPedidoAceito = u'N';
        picker->BuscaNoIFood(
            [pasta = amb.dm.PastaPrograma(), orderId](const std::atomic<bool>* interromper) {
                SessaoBanco logs(pasta);
                return ComoMotivosCancelamento(ifood::buscaMotivosCancelamento(
                    logs, QStringLiteral("tok"), QString::fromStdString(orderId), interromper));
            },
            espera);
        picker->show();
    }
    bool listado()
    {
        // Polls until loading ends; false means it did not end in time.
        return esperarAte([this] { return !picker->Carregando(); });
    }
};

} // namespace

TEST_F(MotivosDoIFood, ListaOsMotivosDoPedidoComCodigoEEnviaOCodigoEscolhido)
{
    s.sim.adicionarPedido({{"id", "ord-m"}});
    s.sim.definirMotivosCancelamento(
        "ord-m", nlohmann::ordered_json::parse(
                     R"([{"cancelCodeId":"503","description":"ITEM INDISPONÍVEL"},
                         {"cancelCodeId":"504","description":"RESTAURANTE SEM MOTOBOY"}])"));
    // Requests matching this path are held until liberarPendurados, keeping the picker in its
    // loading state.
    s.sim.pendurar("GET", "/order/v1.0/orders/*/cancellationReasons");
    abrir("ord-m");

    // While iFood is asked, the window turns, says so and confirms nothing.
    ASSERT_TRUE(esperarAte([this] { return !s.sim.requisicoes().empty(); }));
    EXPECT_TRUE(picker->Carregando());
    EXPECT_EQ(picker->_lblOrigemMotivos->text(), u"Buscando os motivos no iFood...");
    EXPECT_FALSE(picker->_btnConfirmar->isEnabled());
    EXPECT_EQ(picker->DBGridStyles1->rowCount(), 0);
    // Return while loading neither confirms nor closes the picker.
    QTest::keyClick(picker->DBGridStyles1, Qt::Key_Return);
    EXPECT_TRUE(picker->isVisible());

    s.sim.liberarPendurados();
    ASSERT_TRUE(listado());
    EXPECT_TRUE(picker->MotivosDoIFood());
    // Rows read "code - description", while GetResult keeps the "code|description" form.
    EXPECT_EQ(linhasDaGrade(picker.get()),
              QStringList({QStringLiteral("503 - ITEM INDISPONÍVEL"),
                           QStringLiteral("504 - RESTAURANTE SEM MOTOBOY")}));
    EXPECT_EQ(picker->GetResult, u"503|ITEM INDISPONÍVEL");
    QTest::keyClick(picker->DBGridStyles1, Qt::Key_Down);
    EXPECT_EQ(picker->GetResult, u"504|RESTAURANTE SEM MOTOBOY");
    EXPECT_TRUE(picker->_btnConfirmar->isEnabled());

    const auto reqs = s.sim.requisicoes();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].metodo, "GET");
    EXPECT_EQ(reqs[0].caminho, "/order/v1.0/orders/ord-m/cancellationReasons");
    EXPECT_EQ(reqs[0].cabecalho("Authorization"), "Bearer tok");
    // One request gives exactly two log rows, the sent request and a successful response.
    const std::vector<LinhaLog> rows = linhasLogs(amb.dm);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].acao, u"Envio - MotivosCancelamento");
    EXPECT_EQ(rows[1].acao, u"Resposta - MotivosCancelamento");
    EXPECT_EQ(rows[1].statuslog, u"S");
}

// Nothing usable from iFood: the stored reasons for the flag, as without iFood.
TEST_F(MotivosDoIFood, SemRespostaUtilUsaOsMotivosCadastrados)
{
    s.sim.adicionarPedido({{"id", "ord-f"}});
    QStringList locais;
    {
        // A picker that never asks iFood: FormActivate fills the grid from the stored reasons,
        // giving the reference list; the scope destroys it before the loop.
        T_frmMotivoCancelamento local(amb.dm);
        local.GetPedidoAceito = u'N';
        local.FormActivate();
        locais = linhasDaGrade(&local);
    }
    ASSERT_FALSE(locais.isEmpty());
    const struct
    {
        const char* nome;
        std::function<void()> prepara;
        std::string orderId;
        std::chrono::milliseconds espera;
    } casos[] = {
        {"204", [&] { s.sim.definirMotivosCancelamento("ord-f", nlohmann::ordered_json::array()); },
         "ord-f", T_frmMotivoCancelamento::kEsperaIFood},
        {"404", [] {}, "desconhecido", T_frmMotivoCancelamento::kEsperaIFood},
        {"500",
         [&] { s.sim.forcarResposta("GET", "/order/v1.0/orders/*/cancellationReasons", 500); },
         "ord-f", T_frmMotivoCancelamento::kEsperaIFood},
        {"lista sem codigo",
         [&] {
             s.sim.definirMotivosCancelamento(
                 "ord-f", nlohmann::ordered_json::parse(R"([{"description":"x"}])"));
         },
         "ord-f", T_frmMotivoCancelamento::kEsperaIFood},
        {"sem resposta a tempo",
         [&] { s.sim.pendurar("GET", "/order/v1.0/orders/*/cancellationReasons"); }, "ord-f",
         std::chrono::milliseconds(300)},
        {"sem servidor", [&] { s.sim.parar(); }, "ord-f", T_frmMotivoCancelamento::kEsperaIFood},
    };
    // The fixture is shared across cases, so each pass ends by clearing its picker, forced
    // responses and held requests; the stopped server comes last because nothing restarts it.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        abrir(c.orderId, c.espera);
        ASSERT_TRUE(listado());
        // Every case falls back alike: stored rows, the notice label, row 0 preselected and
        // Confirm enabled.
        EXPECT_FALSE(picker->MotivosDoIFood());
        EXPECT_EQ(linhasDaGrade(picker.get()), locais);
        EXPECT_EQ(picker->_lblOrigemMotivos->text(),
                  u"iFood não informou motivos: motivos cadastrados");
        EXPECT_EQ(picker->GetResult, u"511|AREA DE RISCO");
        EXPECT_TRUE(picker->_btnConfirmar->isEnabled());
        picker.reset(); // interrupts a request still held
        // Drops the forced 500, then lets any held request finish so the next case starts clean.
        s.sim.limparForcamentos();
        s.sim.liberarPendurados();
    }
}
