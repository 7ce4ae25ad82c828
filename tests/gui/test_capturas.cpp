/*
 * Saves pictures of the main window in several states and of the standard dialogs, then checks how
 * many were saved. salvar wraps salvarCaptura and records each name. Dialog pictures are taken
 * from the Dialogos hook, which fires for each dialog that opens and names it by a running number
 * and its class.
 */
#include "apoio.h"

#include "ui/avisos.h"
#include "ui/mensagens.h"
#include "ui/statusloja.h"
#include "ui/toggleswitch.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace talvoro;
using namespace talvoro::teste;

// Pictures of the main window and of every dialog, for people to look at:
// <build>/screenshots/*.png.
TEST(Capturas, JanelaEDialogos)
{
    QStringList salvas;
    // Each capture's name is kept in salvas, which the final check counts.
    auto salvar = [&](QWidget* w, const QString& nome) {
        salvarCaptura(w, nome);
        salvas << nome;
    };

    JanelaDeTeste t;
    T_frmMain& j = *t.janela;
    // A fixed size, so each run pictures the same layout.
    j.resize(1924, 964);
    StatusLojaResumo resumo;
    resumo.available = QStringLiteral("true");
    resumo.state = QStringLiteral("OK");
    resumo.title = QStringLiteral("Loja aberta");
    resumo.subtitle = QStringLiteral("Dentro do horário | turno da noite");
    resumo.description = QStringLiteral("A loja está recebendo pedidos");
    resumo.mtitle = QStringLiteral("Loja online");
    resumo.msubtitle = QStringLiteral("Tudo certo");
    resumo.mdescription = QStringLiteral("Nenhuma pendência encontrada");
    // A made-up open store, so the status area of the first picture has content.
    j.MostraStatusLoja(QStringLiteral("Loja online: (Loja aberta)"), resumo, true);
    j.MostraUltimaAtualizacao(QStringLiteral("15/03/2025 19:42:10"));
    salvar(&j, QStringLiteral("01-principal"));

    j.MostraPagina(j._tabConfig);
    j.edtClientID->setText(QStringLiteral("0f1e2d3c-aaaa-bbbb-cccc-123456789abc"));
    j.edtClientSecret->setText(QStringLiteral("segredo"));
    j._edtMerchanIDLoja->setText(QStringLiteral("6b487a27-c4fc-4f26-b05e-3967c2331882"));
    salvar(&j, QStringLiteral("02-configuracoes"));

    j.rbCompact->setChecked(true);
    j.chkUseAnimation->setChecked(false);
    j.imgMenuClick();
    j.MostraPagina(j._tabMain);
    j.swVendeOffLine->setChecked(false);
    salvar(&j, QStringLiteral("03-menu-compacto-integracao-desligada"));
    j.imgMenuClick();

    Dialogos dialogos;
    dialogos.aoAbrir = [&](QWidget* d) {
        // Names run from 10 plus the number of dialogs already seen, and the class name loses its
        // namespace prefix.
        salvar(d, QStringLiteral("%1-%2")
                      .arg(10 + dialogos.vistos.size())
                      .arg(QString::fromLatin1(d->metaObject()->className())
                               .remove(QStringLiteral("talvoro::"))));
    };
    T_frmFormMensagensPadrao::Mensagem(QStringLiteral("Pedido confirmado com sucesso!"), u'I',
                                       {mbOk});
    T_frmFormMensagensPadrao::Mensagem(
        QStringLiteral("Deseja realmente recusar o pedido 1234? Esta ação não pode ser desfeita."),
        u'Q', {mbSim, mbNao});
    T_frmFormMensagensPadrao::Mensagem(QStringLiteral("Falha ao aceitar o pedido"), u'E', {mbOk});
    ExibeGravacaoOK();
    ExibeStatusLoja(resumo, &j);
    ui::ExibeErroPadrao(QStringLiteral("unavailable database"));
    // The token is cleared before the integration is switched back on, so that switch brings up
    // one more dialog, the seventh counted below.
    j.accessToken->clear();
    j.swVendeOffLine->setChecked(true);
    // Three window pictures, plus the six dialogs opened by the calls above and the one opened by
    // the switch.
    EXPECT_EQ(salvas.size(), 3 + 7);
}
