// The configuration page: IFOODConfig.ini loaded into it and saved from it.
#include "frmmain.h"

#include "config/configuracao.h"
#include "ui/avisos.h"
#include "ui/botaoestilizado.h"
#include "ui/construcao.h"
#include "ui/desenhos.h"
#include "ui/impressora.h"
#include "ui/mensagens.h"
#include "ui/toggleswitch.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace talvoro {

namespace {

// Working storage of the window: kept on the page, never shown.
QLineEdit* criaCaixaOculta(QWidget* pai, const char* nome, const QString& legenda, int y)
{
    // The box gets the standard position and width of the page's boxes and is then hidden, so its
    // text can still be set and read like any visible box.
    QLineEdit* caixa = ui::criaCaixa(pai, nome, legenda, 10, y, 385);
    caixa->hide();
    // The caption is looked up under "lbl" followed by the box's name, the same naming the token
    // label lookup below depends on. When no such label is found, only the box is hidden.
    if (auto* rotulo = pai->findChild<QLabel*>(QStringLiteral("lbl") + QString::fromLatin1(nome)))
        rotulo->hide();
    return caixa;
}

// Check boxes share the column at x 436 with a fixed 400 by 20 size. Callers space them 23 pixels
// apart, at 266, 289, 312 and 335.
QCheckBox* criaMarca(QWidget* pai, const char* nome, const QString& legenda, int y)
{
    auto* marca = new QCheckBox(legenda, pai);
    marca->setObjectName(QString::fromLatin1(nome));
    marca->setGeometry(436, y, 400, 20);
    return marca;
}

} // namespace

// Every widget that CarregaConfiguracao and GravaConfiguracao dereference is created here, so this
// must run before either of them.
void T_frmMain::MontaPaginaConfig()
{
    GroupBox9 = new QGroupBox(QStringLiteral("     Dados iFood     "), _tabConfig);
    GroupBox9->setObjectName(QStringLiteral("GroupBox9"));
    GroupBox9->setGeometry(16, 3, 411, 501);

    // The two boxes share the row at y 36. Client ID spans x 9 to 234 and Client Secret spans 240
    // to 395, inside the group's 411 width.
    edtClientID = ui::criaCaixa(GroupBox9, "edtClientID", QStringLiteral("Client ID"), 9, 36, 225);
    edtClientSecret =
        ui::criaCaixa(GroupBox9, "edtClientSecret", QStringLiteral("Client Secret"), 240, 36, 155);
    edtClientSecret->setEchoMode(QLineEdit::Password);

    // The two authorization steps; their buttons and boxes arrive with the authorization.
    GroupBox15 = new QGroupBox(QStringLiteral("      Passo 1      "), GroupBox9);
    GroupBox15->setObjectName(QStringLiteral("GroupBox15"));
    GroupBox15->setGeometry(9, 70, 193, 149);
    GroupBox16 = new QGroupBox(QStringLiteral("      Passo 2      "), GroupBox9);
    GroupBox16->setObjectName(QStringLiteral("GroupBox16"));
    GroupBox16->setGeometry(210, 70, 185, 149);
    // Step 2 gets only its code box here; Step 1 is left empty.
    authorizationCode = ui::criaCaixa(GroupBox16, "authorizationCode",
                                      QStringLiteral("Código de Autorização"), 8, 42, 169);

    _edtMerchanIDLoja = ui::criaCaixa(GroupBox9, "_edtMerchanIDLoja",
                                      QStringLiteral("Merchan ID Loja"), 10, 236, 385);

    // The hidden boxes are stacked 40 pixels apart, from y 290 to 490, inside the group's 501
    // height.
    edtUsername = criaCaixaOculta(GroupBox9, "edtUsername", QStringLiteral("Username"), 290);
    edtPassword = criaCaixaOculta(GroupBox9, "edtPassword", QStringLiteral("Password"), 330);
    edtPassword->setEchoMode(QLineEdit::Password);
    edtToken = criaCaixaOculta(GroupBox9, "edtToken", QStringLiteral("Token:"), 370);
    // The label is renamed to _lblToken, so any later lookup by "lbledtToken" finds nothing.
    _lblToken = GroupBox9->findChild<QLabel*>(QStringLiteral("lbledtToken"));
    _lblToken->setObjectName(QStringLiteral("_lblToken"));
    authorizationCodeVerifier = criaCaixaOculta(GroupBox9, "authorizationCodeVerifier",
                                                QStringLiteral("authorizationCodeVerifier"), 410);
    accessToken = criaCaixaOculta(GroupBox9, "accessToken", QStringLiteral("accessToken"), 450);
    refreshToken = criaCaixaOculta(GroupBox9, "refreshToken", QStringLiteral("refreshToken"), 490);
    // Carries no valid token: it only lets the integration start at the first activation.
    // A new authorization empties it and fills it again when it completes.
    accessToken->setText(QStringLiteral("accessToken"));

    _checkAceitaPedido = criaMarca(_tabConfig, "_checkAceitaPedido",
                                   QStringLiteral("Aceita Pedido Automaticamente?"), 266);
    _checkAdcComoProd =
        criaMarca(_tabConfig, "_checkAdcComoProd", QStringLiteral("Adicional como Produto?"), 289);
    _checkImprimeViaEntregador =
        criaMarca(_tabConfig, "_checkImprimeViaEntregador",
                  QStringLiteral("Imprime via do entregador Automaticamente?"), 312);
    _checkUtilizaIFood =
        criaMarca(_tabConfig, "_checkUtilizaIFood", QStringLiteral("Utiliza iFood?"), 335);
    // The box is hidden but still loaded and saved, so its value goes through the configuration
    // file unchanged.
    _checkUtilizaIFood->hide();

    // Chosen at start-up (BANCODADOS or TALVORO_DATABASE): shown, not edited here.
    _lblBancoDados = new QLabel(_tabConfig);
    _lblBancoDados->setObjectName(QStringLiteral("_lblBancoDados"));
    _lblBancoDados->setGeometry(436, 420, 420, 40);
    _lblBancoDados->setWordWrap(true);
    _lblBancoDados->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A server database shows its name as given. A local file is shown with the platform's native
    // path separators.
    _lblBancoDados->setText(
        FDM.BancoNoServidor()
            ? QStringLiteral("Banco de dados no servidor: %1").arg(FDM.ArquivoBanco())
            : QStringLiteral("Banco de dados: %1")
                  .arg(QDir::toNativeSeparators(FDM.ArquivoBanco())));

    _btnGravarConfig = new QPushButton(QStringLiteral("Gravar"), _tabConfig);
    _btnGravarConfig->setObjectName(QStringLiteral("_btnGravarConfig"));
    _btnGravarConfig->setGeometry(16, 510, 110, 50);
    _btnGravarConfig->setIcon(ui::desenho::gravar(20));
    _btnGravarConfig->setIconSize(QSize(20, 20));
    ui::estilizaBotao(_btnGravarConfig, ui::EstiloBotao::gravar());
    connect(_btnGravarConfig, &QPushButton::clicked, this,
            [this] { ui::protegido([this] { _btnGravarConfigClick(); }); });

    // The store page and the configuration menu are built only after this page's widgets exist.
    MontaPaginaLoja();
    MontaMenuConfig();
}

void T_frmMain::CarregaConfiguracao()
{
    // Each call rereads the file through lerConfiguracao, so the page shows what was last saved,
    // not earlier edits.
    const ConfiguracaoIFood c = lerConfiguracao();
    edtClientID->setText(c.clientId);
    edtClientSecret->setText(c.clientSecret);
    edtUsername->setText(c.clientUsername);
    edtPassword->setText(c.clientPassword);
    _edtMerchanIDLoja->setText(c.merchantIdLoja);
    _checkAceitaPedido->setChecked(c.aceitaPedidoAuto);
    _checkUtilizaIFood->setChecked(c.utilizaIFood);
    _checkImprimeViaEntregador->setChecked(c.imprimeViaEntregadorAut);
    _checkAdcComoProd->setChecked(c.adcComoProd);
    // _combImpressora stays null until MontaPaginasConsulta creates it. Loading before that leaves
    // the printer untouched.
    if (_combImpressora)
        ui::preencheImpressoras(_combImpressora, c.impressora);
    // A change of state runs the switch's handler, which writes the same value back.
    swAceiteAut->setChecked(_checkAceitaPedido->isChecked());
}

void T_frmMain::GravaConfiguracao(bool exibeAviso)
{
    // The structure is filled from the widgets field by field. The hidden token boxes are not part
    // of what is written.
    ConfiguracaoIFood c;
    c.clientId = edtClientID->text();
    c.clientSecret = edtClientSecret->text();
    c.clientUsername = edtUsername->text();
    c.clientPassword = edtPassword->text();
    c.merchantIdLoja = _edtMerchanIDLoja->text();
    c.aceitaPedidoAuto = _checkAceitaPedido->isChecked();
    c.utilizaIFood = _checkUtilizaIFood->isChecked();
    c.adcComoProd = _checkAdcComoProd->isChecked();
    c.imprimeViaEntregadorAut = _checkImprimeViaEntregador->isChecked();
    // Without the combo, impressora keeps the value a default-constructed ConfiguracaoIFood gives
    // it.
    if (_combImpressora)
        c.impressora = ui::impressoraEscolhida(_combImpressora);
    gravarConfiguracao(c);
    if (exibeAviso)
        ExibeGravacaoOK();
}

void T_frmMain::_btnGravarConfigClick()
{
    // The save always shows its notice here, then the main page returns.
    GravaConfiguracao(true);
    MostraPagina(_tabMain);
}

} // namespace talvoro
