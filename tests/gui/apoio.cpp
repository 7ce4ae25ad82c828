/*
 * Support code for the GUI tests. Dialogos answers the modal windows a test triggers: a 5 ms timer
 * looks at the active modal widget, records each new one once with its class, title and message
 * text, and passes it to the responder. JanelaDeTeste builds the main window on a fresh Ambiente,
 * shows it and waits for its first Ativada signal. Its helpers rerun the activation through a
 * message dialog, read and write IFOODConfig.ini, and prepare a store authorised on the fake
 * server. clicar sends a real left click, and salvarCaptura writes PNG pictures under the build
 * folder.
 */
#include "apoio.h"

#include "base/datahora.h"
#include "ui/mensagens.h"
#include "ui/statusloja.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace talvoro::teste {

Dialogos::Dialogos(Responder responder)
    : m_responder(std::move(responder))
{
    // Polling is used because a modal dialog runs its own nested event loop. The timer still fires
    // inside that loop, so the dialog can be answered while the code that opened it is blocked in
    // exec.
    QObject::connect(&m_timer, &QTimer::timeout, [this] { verifica(); });
    m_timer.start(5);
}

Dialogos::~Dialogos()
{
    // Stops the polling before the members it reads are destroyed.
    m_timer.stop();
}

int Dialogos::contar(const QString& texto) const
{
    int n = 0;
    for (const Visto& v : vistos)
        n += v.texto == texto ? 1 : 0;
    return n;
}

void Dialogos::verifica()
{
    QWidget* modal = QApplication::activeModalWidget();
    // A dialog stays the active modal widget until the responder's click takes effect, so it would
    // be recorded and answered again on every tick without the m_respondidos check.
    if (!modal || !modal->isVisible() || m_respondidos.contains(modal))
        return;
    // Held weakly: a later dialog may be built at the same address.
    m_respondidos.removeAll(nullptr);
    m_respondidos.append(modal);
    // The text stays empty for any class other than QMessageBox and the program's message form,
    // and contar then matches only the empty string for such dialogs.
    Visto visto{QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle(), {}};
    if (auto* caixa = qobject_cast<QMessageBox*>(modal))
        visto.texto = caixa->text();
    else if (auto* mensagem = qobject_cast<T_frmFormMensagensPadrao*>(modal))
        visto.texto = mensagem->_lblMensagem->text();
    vistos.append(visto);
    // The hook runs before the responder, while the dialog is still open and unanswered.
    if (aoAbrir)
        aoAbrir(modal);
    m_responder(modal);
}

void Dialogos::fecharConfirmando(QWidget* dialogo)
{
    if (auto* caixa = qobject_cast<QMessageBox*>(dialogo)) {
        clicar(caixa->button(QMessageBox::Ok));
    } else if (auto* mensagem = qobject_cast<T_frmFormMensagensPadrao*>(dialogo)) {
        // The buttons are tried in this fixed order and the first visible one is clicked. A
        // Sim/Não question is therefore answered Sim by default, and a Não is clicked only when it
        // is the sole button shown.
        for (QPushButton* b : {mensagem->_btnOK, mensagem->_btnSim, mensagem->_btnNao}) {
            if (b->isVisible()) {
                clicar(b);
                return;
            }
        }
        // With none of the three buttons visible, the form is rejected so it still closes.
        mensagem->reject();
    } else if (auto* status = qobject_cast<T_frmStatusLoja*>(dialogo)) {
        clicar(status->_btnFechar);
    } else if (!qobject_cast<T_frmGravacaoOK*>(dialogo)) {
        dialogo->close();
    }
}

void clicar(QWidget* alvo)
{
    // On a check box the click lands 6 px from the left edge at mid height, on the box and not on
    // its label. Other widgets get the click at their centre.
    const QPoint ponto =
        qobject_cast<QCheckBox*>(alvo) ? QPoint(6, alvo->height() / 2) : alvo->rect().center();
    QTest::mouseClick(alvo, Qt::LeftButton, Qt::NoModifier, ponto);
}

JanelaDeTeste::JanelaDeTeste()
    : janela(std::make_unique<T_frmMain>(ambiente.dm))
{
    // The spy exists before show(), so the Ativada emitted while showing is caught.
    // QSignalSpy::wait uses its default timeout of 5 s.
    QSignalSpy ativada(janela.get(), &T_frmMain::Ativada);
    janela->show();
    if (!ativada.wait())
        ADD_FAILURE() << "the window was not activated at its first display";
}

JanelaDeTeste::~JanelaDeTeste()
{
    janela.reset();
}

bool JanelaDeTeste::esperaAtivacao()
{
    QSignalSpy ativada(janela.get(), &T_frmMain::Ativada);
    return ativada.wait();
}

bool JanelaDeTeste::abreEFechaDialogo()
{
    // The Dialogos answers the message from inside its modal loop. The spy is created first, so
    // the activation that follows the close is caught.
    Dialogos dialogos;
    QSignalSpy ativada(janela.get(), &T_frmMain::Ativada);
    T_frmFormMensagensPadrao::Mensagem(QStringLiteral("Teste"), u'I', {mbOk});
    return ativada.wait();
}

QString JanelaDeTeste::arquivoIni() const
{
    return ambiente.pasta.caminho(QStringLiteral("IFOODConfig.ini"));
}

QString JanelaDeTeste::lerIni() const
{
    QFile f(arquivoIni());
    // A missing or unreadable file reads as an empty string.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

void JanelaDeTeste::gravarIni(const QByteArray& conteudo) const
{
    QFile f(arquivoIni());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ADD_FAILURE() << "cannot write " << arquivoIni().toStdString();
    f.write(conteudo);
}

bool JanelaDeTeste::lojaAutorizadaNoSimulador(sim::IFoodSim& servidor)
{
    const QString token = QString::fromStdString(servidor.emitirToken());
    // The token row is valid for an hour from now and holds the token the fake server issued, so
    // the worker's requests are accepted.
    ambiente.dm.InsertTokenBD(0, agora().addSecs(3600), QStringLiteral("cod"),
                              QStringLiteral("verif"), QStringLiteral("refresh"), token);
    gravarIni(QByteArray("[CONFIG_IFOOD]\r\nCLIENT_ID=cliente\r\nCLIENT_SECRET=segredo\r\n"
                         "MERCHANIDLOJA=") +
              sim::IFoodSim::kMerchantPadrao + "\r\n");
    // The activation that follows the dialog loads the INI just written.
    return abreEFechaDialogo();
}

void salvarCaptura(QWidget* w, const QString& nome)
{
    // Posted layout requests are flushed first, so the grab shows the widgets at their final
    // geometry.
    QCoreApplication::sendPostedEvents(); // pending layouts
    salvarCaptura(w->grab(), nome);
}

void salvarCaptura(const QPixmap& figura, const QString& nome)
{
    const QDir pasta(QStringLiteral(TALVORO_PASTA_BUILD "/screenshots"));
    // ASSERT_TRUE in a void function returns at once, so nothing is saved if the folder cannot be
    // created.
    ASSERT_TRUE(pasta.mkpath(QStringLiteral(".")));
    const QString arquivo = pasta.filePath(nome + QStringLiteral(".png"));
    EXPECT_FALSE(figura.isNull()) << nome.toStdString();
    EXPECT_TRUE(figura.save(arquivo)) << arquivo.toStdString();
}

} // namespace talvoro::teste
