/*
 * Saves a picture of the cancellation-reason picker and one of the pending-orders alert. The
 * picker is driven from the Dialogos hook, which moves its current row down and cancels it. The
 * alert is shown directly with a silent tone generator, closed, and the generator cleared
 * afterwards.
 */
#include "apoio.h"

#include "support/simulador.h"
#include "ui/alertapendentes.h"
#include "ui/motivocancelamento.h"

#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace talvoro;
using namespace talvoro::teste;

// Pictures of the cancellation-reason picker and of the pending-orders alert, for people to
// look at: <build>/screenshots/*.png.
TEST(Capturas, MotivoCancelamentoEAlerta)
{

    Ambiente amb;
    Dialogos dialogos([&](QWidget* d) {
        auto* picker = qobject_cast<T_frmMotivoCancelamento*>(d);
        ASSERT_NE(picker, nullptr);
        // The down arrow moves the grid's current row, so the picture shows a highlighted reason.
        QTest::keyClick(picker->DBGridStyles1, Qt::Key_Down);
        salvarCaptura(picker, QStringLiteral("30-motivo-cancelamento"));
        clicar(picker->_btnCancelar);
    });
    ExibeMotivoCancelamento(amb.dm, u'N');
    EXPECT_EQ(dialogos.vistos.size(), 1);

    // A generator that does nothing, so the alert shows without sound until it is cleared at the
    // end.
    TFAlertaMsg::DefineGeradorTom([](int, int) {});
    TFAlertaMsg* alerta = TFAlertaMsg::ExibeAlerta(12, QStringLiteral("Talvoro"));
    ASSERT_NE(alerta, nullptr);
    salvarCaptura(alerta, QStringLiteral("31-alerta-pendentes"));
    alerta->close();
    EXPECT_TRUE(esperarAte([] { return TFAlertaMsg::Atual() == nullptr; }));
    TFAlertaMsg::DefineGeradorTom({});
}
