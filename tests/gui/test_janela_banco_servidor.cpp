// The window on a database kept on a Firebird server: the work it sends off its own thread
// (log viewer, slip, order actions' log rows) opens that same database, never a file of the
// program folder.

#include "apoio_quadro.h"

#include "support/servidorfirebird.h"
#include "support/valores.h"
#include "ui/paginaloggeral.h"
#include "ui/tarefasegundoplano.h"
#include "worker/integracao.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <utility>

using namespace talvoro;
using namespace talvoro::teste;

namespace {

bool esperaTarefas(ui::TTarefaSegundoPlano& tarefas)
{
    QSignalSpy concluida(&tarefas, &ui::TTarefaSegundoPlano::Concluida);
    // The spy is made before Pendentes is read, so a completion delivered during wait is counted.
    // It returns false after 20 seconds without the signal.
    return tarefas.Pendentes() == 0 || concluida.wait(20'000);
}

} // namespace

TEST(JanelaBancoNoServidor, ConsultasEViaFeitasForaDaJanelaUsamOBancoDoServidor)
{
    QString motivo;
    ServidorFirebird* servidor = ServidorFirebird::doProcesso(motivo);
    // Tests are skipped, with the reason given, when no Firebird server can be started or reached.
    if (!servidor)
        GTEST_SKIP() << "Sem servidor Firebird para os testes de banco no servidor: "
                     << motivo.toStdString();
    // The login must be set before criarBanco and TDM connect to the server.
    fb::definirLoginServidor(QStringLiteral("SYSDBA"), servidor->senha());
    const QString banco = servidor->criarBanco(QStringLiteral("BancoDados-janela.fdb"));

    PastaTemporaria pasta;
    const QString vias = pasta.caminho(QStringLiteral("vias")) + u'/';
    QDir().mkpath(vias);
    {
        QFile modelo(vias + QStringLiteral("modeloimpressao.txt"));
        ASSERT_TRUE(modelo.open(QIODevice::WriteOnly));
        modelo.write("#%codigoPedido% %nomeCliente%\n");
    }
    const QByteArray impressaoAnterior = qgetenv("TALVORO_IMPRESSAO");
    // Set before the window exists so that its print job writes the slip into this folder.
    qputenv("TALVORO_IMPRESSAO", vias.toUtf8());
    {
        // The window and the data module are destroyed at the end of this scope, before the
        // environment is restored and the folder is checked.
        TDM dm(false, banco);
        dm.DataModuleCreate();
        T_frmMain j(dm);
        {
            QSignalSpy ativada(&j, &T_frmMain::Ativada);
            j.show();
            // Waits until the window reports it is active before any page is driven.
            ASSERT_TRUE(ativada.wait());
        }
        // Deleted and set to null so the window keeps no pointer to the freed object.
        delete std::exchange(j.vTThreadIFOOD, nullptr);
        Dialogos dialogos;

        // Written only to the server database, so the row appears in the viewer only if the
        // viewer's query opens that database.
        dm.InsertLogs(0, 2, QStringLiteral("GET"), QStringLiteral("enviado"),
                      QStringLiteral("no servidor"), QStringLiteral("S"), QStringLiteral("[]"));
        j.actLogGeral->trigger();
        ASSERT_TRUE(esperaTarefas(j.TarefasConsulta()));
        const ui::TModeloLogs& modelo = j.FPaginaLogGeral->Modelo();
        ASSERT_EQ(modelo.rowCount(), 1);
        EXPECT_EQ(modelo.data(modelo.index(0, 1), Qt::DisplayRole).toString(),
                  QStringLiteral("no servidor"));

        j.MostraPagina(j._tabMain);
        PedidoTeste p;
        p.shortReference = QStringLiteral("5150");
        const int cd = inserePedido(dm, p);
        insereItem(dm, cd, QStringLiteral("Pizza grande"), QStringLiteral("N"), 1, reais("34.5"));
        j.RecarregaListaPedidos();
        clicarCartao(j, linhaDoPedido(j, cd));
        ASSERT_EQ(j.PedidoSelecionado().CdPedido, cd);
        clicar(pagina(j)._btnReenviar);
        ASSERT_TRUE(esperaTarefas(j.TarefasImpressao()));
        QFile via(vias + QStringLiteral("impressao.txt"));
        ASSERT_TRUE(via.open(QIODevice::ReadOnly));
        const QByteArray texto = via.readAll();
        // The order number and customer name come from the server database, so the print job
        // opened the same database.
        EXPECT_TRUE(texto.contains("#5150 MARIA DA SILVA")) << texto.toStdString();

        EXPECT_TRUE(dialogos.vistos.isEmpty()) << dialogos.vistos.value(0).texto.toStdString();
    }
    qputenv("TALVORO_IMPRESSAO", impressaoAnterior);
    fb::definirLoginServidor({}, {});
    // Neither the viewer nor the print job created a database file in the program folder.
    EXPECT_FALSE(QFile::exists(pasta.banco()));
}
