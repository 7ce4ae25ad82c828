// The store on iFood: the two authorization steps, the merchant list and the store's
// registration, the next order number, and closing and reopening the store.

#include "app/frmmain.h"

#include "app/executorloja.h"
#include "base/datahora.h"
#include "data/sessao.h"
#include "ifood/loja.h"
#include "ui/avisos.h"
#include "ui/construcao.h"
#include "ui/fecharloja.h"
#include "ui/fontes.h"
#include "ui/mensagens.h"
#include "ui/modelolojas.h"
#include "ui/splitview.h"
#include "ui/toggleswitch.h"
#include "worker/integracao.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QUrl>

#include <memory>
#include <stdexcept>

namespace talvoro {

namespace {

using ifood::RespostaLoja;

// Drives the store side of the iFood integration from the main window. MontaPaginaLoja builds the
// configuration widgets and runs each button's handler inside ui::protegido. Each iFood request
// goes to a named TExecutorLoja: the form's fields are copied first, the first callback fills a
// shared RespostaLoja, and the second receives any exception and acts on the answer. Authorization
// has to come before release, because the first step fills the verifier and expiry the second
// needs, and the second stores the access token in edtToken, which the merchant list and the
// closing calls read. Closing state lives in the database record read by IdFechamentoRegistrado,
// in FIdInterrupcao with FFimFechamento, and in the captions set by MostraLojaFechada;
// AplicaInterrupcoes and the close and reopen callbacks keep these three in step.
const QString kFechar = QStringLiteral("Fechar Loja");
const QString kAbrir = QStringLiteral("Abrir Loja");

QPushButton* botao(QWidget* pai, const char* nome, const QString& legenda, const QRect& area)
{
    auto* b = new QPushButton(legenda, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setGeometry(area);
    return b;
}

// The pattern \d* also accepts an empty text and digit strings too long for the target integer, so
// callers still check for emptiness or a failed conversion, as _btnAtualizarClick and
// _btnAtualizarNrPedidoClick do.
void soDigitos(QLineEdit* caixa)
{
    caixa->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), caixa));
}

// The error being handled, with the secrets in play masked.
QString mensagemMascarada(const QStringList& segredos)
{
    // Meaningful only while an exception is being handled, as in the catch blocks and the parse
    // fallback that call it.
    return ifood::mascaraSegredos(ui::mensagemDoErro(std::current_exception()), segredos);
}

void mensagemErro(const QString& texto)
{
    T_frmFormMensagensPadrao::Mensagem(texto, u'E', {mbOk});
}

// The window's executor of this name, made by `cria` at the first use.
template <typename Cria>
TExecutorLoja& executorNomeado(QObject& janela, const QString& nome, Cria cria)
{
    // Only direct children are searched, so the executor is found again only because each `cria`
    // here passes the window as parent. The name is what keeps ExecutorLoja and ExecutorLeitura
    // apart.
    auto* executor = janela.findChild<TExecutorLoja*>(nome, Qt::FindDirectChildrenOnly);
    if (!executor) {
        // Named right after creation, so the next call finds this same instance instead of making
        // another.
        executor = cria();
        executor->setObjectName(nome);
    }
    return *executor;
}

} // namespace

// ---- The configuration page's parts ---------------------------------------------------------

void T_frmMain::MontaPaginaLoja()
{
    _btnAutorizarLoja = botao(GroupBox15, "_btnAutorizarLoja",
                              QStringLiteral("GERAR AUTORIZAÇÃO DA LOJA"), QRect(8, 20, 177, 33));
    _btnAutorizarLoja->setFont(ui::segoeUI(10, true)); // the caption fits the step's box
    userCode =
        ui::criaCaixa(GroupBox15, "userCode", QStringLiteral("Código do Usuário"), 8, 76, 177);
    verificationUrlComplete = ui::criaCaixa(GroupBox15, "verificationUrlComplete",
                                            QStringLiteral("URL de Autorização"), 8, 118, 177);
    // Both boxes are filled by the first authorization step's answer and are never typed into.
    for (QLineEdit* c : {userCode, verificationUrlComplete})
        c->setReadOnly(true);

    _btnLiberarLoja =
        botao(GroupBox16, "_btnLiberarLoja", QStringLiteral("LIBERAR LOJA"), QRect(8, 80, 108, 40));
    // Stays disabled until the first step's answer arrives; AutorizarLoja's completion callback
    // enables it.
    _btnLiberarLoja->setEnabled(false);
    // Shows the iFood image or the refused image after the release step; AutorizarLoja clears it
    // when a new authorization starts.
    _imgConfigOK = new QLabel(GroupBox16);
    _imgConfigOK->setObjectName(QStringLiteral("_imgConfigOK"));
    _imgConfigOK->setGeometry(122, 74, 57, 54);
    _imgConfigOK->setAccessibleName(QStringLiteral("Resultado da liberação da loja"));

    // The verification address as a link that can also be selected and copied, with the user
    // code: a counter computer without a browser is authorised from a phone.
    _lblLinkAutorizacao = new QLabel(GroupBox9);
    _lblLinkAutorizacao->setObjectName(QStringLiteral("_lblLinkAutorizacao"));
    _lblLinkAutorizacao->setGeometry(10, 264, 385, 60);
    _lblLinkAutorizacao->setWordWrap(true);
    // Rich text with external links lets the <a> built in AutorizarLoja open in the browser when
    // clicked.
    _lblLinkAutorizacao->setTextFormat(Qt::RichText);
    _lblLinkAutorizacao->setTextInteractionFlags(Qt::TextBrowserInteraction);
    _lblLinkAutorizacao->setOpenExternalLinks(true);

    GroupBox13 =
        new QGroupBox(QStringLiteral("     Cadastro de Loja (MerchanID)     "), _tabConfig);
    GroupBox13->setObjectName(QStringLiteral("GroupBox13"));
    GroupBox13->setGeometry(436, 3, 430, 211);
    // Filled by ReabreDadosLoja from _qryDadosLoja; the grid only displays it.
    _dsLoja = new ui::TModeloLojas(this);
    _dsLoja->setObjectName(QStringLiteral("_dsLoja"));
    DBGridStyles4 = new QTableView(GroupBox13);
    DBGridStyles4->setObjectName(QStringLiteral("DBGridStyles4"));
    DBGridStyles4->setGeometry(8, 20, 415, 142);
    DBGridStyles4->setModel(_dsLoja);
    // One whole row at a time and no editing: DBGridStyles4CellClick takes the row, and changes go
    // through _btnAtualizar.
    DBGridStyles4->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridStyles4->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridStyles4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridStyles4->verticalHeader()->hide();
    DBGridStyles4->horizontalHeader()->setFont(ui::segoeUI(12));
    DBGridStyles4->setStyleSheet(QStringLiteral(
        "QTableView::item:selected { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
        "stop:0 #FFFFFF, stop:1 #A6CAF0); color: black; }"));
    // Only the first three columns get a width here, in pixels.
    const int larguras[] = {50, 145, 200};
    for (int i = 0; i < 3; ++i)
        DBGridStyles4->setColumnWidth(i, larguras[i]);
    DBGridStyles4->setAccessibleName(QStringLiteral("Lojas cadastradas"));

    _edtCodigoLojaVexo =
        ui::criaCaixa(GroupBox13, "_edtCodigoLojaVexo", QStringLiteral("Código Loja"), 8, 180, 90);
    soDigitos(_edtCodigoLojaVexo);
    _btnAtualizar =
        botao(GroupBox13, "_btnAtualizar", QStringLiteral("Atualizar"), QRect(104, 179, 75, 25));
    // Enabled only by DBGridStyles4CellClick once a row is chosen, and disabled again after each
    // update.
    _btnAtualizar->setEnabled(false);
    _btnBuscarMerchants = botao(GroupBox13, "_btnBuscarMerchants",
                                QStringLiteral("Buscar Merchants"), QRect(185, 179, 117, 25));
    _checkLojaPrincipal = new QCheckBox(QStringLiteral("Loja Principal?"), GroupBox13);
    _checkLojaPrincipal->setObjectName(QStringLiteral("_checkLojaPrincipal"));
    _checkLojaPrincipal->setGeometry(310, 181, 115, 20);

    _edtNrPedidoNorvexa = ui::criaCaixa(_tabConfig, "_edtNrPedidoNorvexa",
                                        QStringLiteral("Nr. Pedido Norvexa:"), 436, 237, 135);
    soDigitos(_edtNrPedidoNorvexa);
    _btnAtualizarNrPedido = botao(_tabConfig, "_btnAtualizarNrPedido", QStringLiteral("Atualizar"),
                                  QRect(577, 236, 140, 25));

    // Wraps a member handler so that it runs inside ui::protegido. The member pointer is captured
    // by value, so the returned slot still holds it after guardado returns.
    const auto guardado = [this](auto handler) {
        return [this, handler] { ui::protegido([this, handler] { (this->*handler)(); }); };
    };
    connect(_btnAutorizarLoja, &QPushButton::clicked, this,
            guardado(&T_frmMain::_btnAutorizarLojaClick));
    connect(_btnLiberarLoja, &QPushButton::clicked, this,
            guardado(&T_frmMain::_btnLiberarLojaClick));
    connect(_btnBuscarMerchants, &QPushButton::clicked, this,
            guardado(&T_frmMain::_btnBuscarMerchantsClick));
    connect(_btnAtualizar, &QPushButton::clicked, this, guardado(&T_frmMain::_btnAtualizarClick));
    connect(_btnAtualizarNrPedido, &QPushButton::clicked, this,
            guardado(&T_frmMain::_btnAtualizarNrPedidoClick));
    // The clicked index is passed on so the cell handler can fall back to the current row when the
    // index is invalid.
    connect(DBGridStyles4, &QTableView::clicked, this, [this](const QModelIndex& indice) {
        ui::protegido([&] { DBGridStyles4CellClick(indice); });
    });

    // The end of a closing in force, on the main page's control strip.
    auto* fechamento = new QLabel(_panControles);
    // MostraLojaFechada looks this label up by this object name, so the name and the label have to
    // match.
    fechamento->setObjectName(QStringLiteral("_lblFechamentoLoja"));
    fechamento->setFont(ui::tahoma(13, true));
    fechamento->setStyleSheet(QStringLiteral("color: #FF8000;"));
    fechamento->hide();
    // Inserted at position 2 only when the strip's layout is a QHBoxLayout; otherwise the label is
    // left out of any layout.
    if (auto* faixa = qobject_cast<QHBoxLayout*>(_panControles->layout()))
        faixa->insertWidget(2, fechamento);

    // AutorizarLoja calls FAbreNavegador, when set, with the verification address. Holding it in a
    // member lets that call be replaced.
    FAbreNavegador = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

void T_frmMain::ReabreDadosLoja()
{
    // FDadosLoja keeps the full result; the grid gets only the copied LojaCadastrada values.
    FDadosLoja = FDM.Query("_qryDadosLoja").abrir();
    std::vector<ui::LojaCadastrada> lojas;
    for (const fb::Linha& l : FDadosLoja.linhas) {
        // A null cdloja_norvexa becomes 0, which is also the code DBGridStyles4CellClick later
        // shows for that row.
        lojas.push_back({int(l[u"cdloja"].toInt()),
                         l[u"cdloja_norvexa"].isNull() ? 0 : int(l[u"cdloja_norvexa"].toInt()),
                         l[u"id"].toString(), l[u"nomecorporacao"].toString(),
                         l[u"nomeloja"].toString(), l[u"statuslojaprincipal"].toString()});
    }
    _dsLoja->DefineLojas(std::move(lojas));
}

TExecutorLoja& T_frmMain::ExecutorLoja()
{
    return executorNomeado(*this, QStringLiteral("ExecutorLoja"), [this] {
        // One instance serves every store call and is given the four store buttons, so each
        // handler can check EmCurso and refuse to start a second call.
        return new TExecutorLoja(
            FDM.Origem(), {_btnAutorizarLoja, _btnLiberarLoja, _btnBuscarMerchants, _btnAtualizar},
            this);
    });
}

TExecutorLoja& T_frmMain::ExecutorLeitura()
{
    // A second executor with no buttons, so reading the interruptions in force is not refused
    // while ExecutorLoja is busy, and does not make ExecutorLoja().EmCurso() true.
    return executorNomeado(*this, QStringLiteral("ExecutorLeitura"),
                           [this] { return new TExecutorLoja(FDM.Origem(), {}, this); });
}

// The closing recorded in the database, empty when none is.
QString T_frmMain::IdFechamentoRegistrado()
{
    const fb::Resultado r = FDM.Query("_qrySelectIDFechamento").abrir();
    // Only the first row's idfechamentoloja is used. When there is no row the result is an empty
    // string, which callers take as "not closed".
    return r.vazio() ? QString() : r.primeira()[u"idfechamentoloja"].toString();
}

// ---- Authorization --------------------------------------------------------------------------

void T_frmMain::_btnAutorizarLojaClick()
{
    AutorizarLoja();
}

void T_frmMain::AutorizarLoja()
{
    // One store call at a time: a click while a call runs is ignored, not queued.
    if (ExecutorLoja().EmCurso())
        return;
    // Every token and code from an earlier authorization is cleared, and so are the registered
    // stores below, so nothing left over gets paired with the new code.
    for (QLineEdit* c : {accessToken, authorizationCode, authorizationCodeVerifier, refreshToken,
                         _edtMerchanIDLoja, userCode, verificationUrlComplete})
        c->clear();
    _lblLinkAutorizacao->clear();
    _imgConfigOK->clear();
    // All store rows are deleted and the grid is reloaded empty; ListarMerchants fills them again
    // after release.
    FDM.Query("_qryDeleteLoja").executar();
    ReabreDadosLoja();
    swVendeOffLine->setChecked(false);

    // The token row is deleted once the worker switched off has ended: its last cycle could
    // still write it.
    const auto solicita = [this] {
        ui::protegido([this] {
            FDM.GetTokenBD(true);
            // The client id is copied before Inicia, so the request callback never touches a
            // widget.
            const QString clientId = edtClientID->text();
            // Shared between the two callbacks: the request fills it and the completion reads it.
            auto resposta = std::make_shared<RespostaLoja>();
            ExecutorLoja().Inicia(
                [clientId, resposta](SessaoBanco& logs, const std::atomic<bool>* interromper) {
                    *resposta = ifood::solicitaCodigoUsuario(logs, clientId, interromper);
                },
                [this, resposta](std::exception_ptr erro) {
                    // An exception from the request is rethrown to whoever runs this completion
                    // callback.
                    if (erro)
                        std::rethrow_exception(erro);
                    // Any status other than 200 becomes an exception whose text is the response
                    // body with its secrets masked.
                    if (resposta->status != 200)
                        throw std::runtime_error(
                            ifood::mascaraSegredos(resposta->corpo).toStdString());
                    // A parse failure is turned into a runtime_error that carries the masked text
                    // of the parse error.
                    const ifood::CodigoUsuario c = [&] {
                        try {
                            return ifood::lerCodigoUsuario(resposta->corpo);
                        } catch (...) {
                            throw std::runtime_error(mensagemMascarada({}).toStdString());
                        }
                    }();
                    verificationUrlComplete->setText(c.verificationUrlComplete);
                    userCode->setText(c.userCode);
                    authorizationCodeVerifier->setText(c.authorizationCodeVerifier);
                    // Thirty seconds come off the lifetime. With expiresIn 600 the code counts as
                    // expired after 570 s, which _btnLiberarLojaClick checks before it uses the
                    // code.
                    DataExpiraFirsToken = agora().addSecs(c.expiresIn - 30);
                    _btnLiberarLoja->setEnabled(true);
                    // Both values are escaped before they go into the rich-text label, while
                    // FAbreNavegador gets the raw address.
                    const QString url = c.verificationUrlComplete.toHtmlEscaped();
                    _lblLinkAutorizacao->setText(
                        QStringLiteral("Abra <a href=\"%1\">%1</a> no navegador (ou no celular) e "
                                       "informe o código <b>%2</b>.")
                            .arg(url, c.userCode.toHtmlEscaped()));
                    if (FAbreNavegador)
                        FAbreNavegador(QUrl(c.verificationUrlComplete));
                });
        });
    };
    // While a worker is still stopping, the request waits for that object's destroyed signal and
    // fires once; otherwise it runs at once.
    if (FIntegracaoParando)
        connect(FIntegracaoParando.data(), &QObject::destroyed, this, solicita,
                Qt::SingleShotConnection);
    else
        solicita();
}

void T_frmMain::_btnLiberarLojaClick()
{
    if (ExecutorLoja().EmCurso())
        return;
    // Written as !(now < expiry), so an expiry equal to the current time also counts as expired
    // and sends the user back through the first step.
    if (!(agora() < DataExpiraFirsToken)) {
        ui::ExibeMensagemSimples(
            QStringLiteral("Token inicial expirado... será necessário validar novamente!"));
        AutorizarLoja();
        return;
    }
    // All four values are copied before Inicia. The secret, the code and the verifier are also the
    // strings masked in any error message.
    const QString clientId = edtClientID->text();
    const QString segredo = edtClientSecret->text();
    const QString codigo = authorizationCode->text();
    const QString verificador = authorizationCodeVerifier->text();
    auto resposta = std::make_shared<RespostaLoja>();
    ExecutorLoja().Inicia(
        [=](SessaoBanco& logs, const std::atomic<bool>* interromper) {
            *resposta = ifood::trocaCodigoAutorizacao(logs, clientId, segredo, codigo, verificador,
                                                      interromper);
        },
        [=, this](std::exception_ptr erro) {
            // Starts with the inputs. The new tokens are added once they are read, so a failure
            // after parsing masks them as well.
            QStringList segredos{segredo, codigo, verificador};
            try {
                if (erro)
                    std::rethrow_exception(erro);
                // 401 and 500 throw with the raw body, which the catch below masks. Any other
                // status besides 200 returns here with no message and no image change.
                if (resposta->status == 401 || resposta->status == 500)
                    throw std::runtime_error(resposta->corpo.toStdString());
                if (resposta->status != 200)
                    return;
                const ifood::TokensLoja tokens = ifood::lerTokens(resposta->corpo);
                segredos << tokens.accessToken << tokens.refreshToken;
                // edtToken is the field the merchant list and the closing calls take the access
                // token from.
                edtToken->setText(tokens.accessToken);
                accessToken->setText(tokens.accessToken);
                refreshToken->setText(tokens.refreshToken);
                // One minute comes off, counted in milliseconds. With expiresIn 21600 the expiry
                // is set 21540 s from now.
                const QDateTime expiracao = agora().addMSecs((tokens.expiresIn - 60) * 1000);
                FDM.InsertTokenBD(0, expiracao, codigo, verificador, tokens.refreshToken,
                                  tokens.accessToken);
                _imgConfigOK->setPixmap(_imgiFood->pixmap());
                _imgConfigOK->setAccessibleDescription(QStringLiteral("Loja liberada"));
                ui::ExibeMensagemSimples(
                    QStringLiteral("Token de autenticação configurado com Sucesso, Configure "
                                   "agora os dados de Merchants!"));
            } catch (...) {
                // The text is logged and shown with every collected secret masked, and the refused
                // image replaces any earlier result.
                const QString texto =
                    QStringLiteral("Falha autorizar a loja... detalhes do erro: ") +
                    mensagemMascarada(segredos);
                _imgConfigOK->setPixmap(_imgRecusado->pixmap());
                _imgConfigOK->setAccessibleDescription(QStringLiteral("Loja recusada"));
                FDM.GravaLog(texto);
                ui::ExibeMensagemSimples(texto);
            }
        });
}

// ---- Merchants and registration --------------------------------------------------------------

void T_frmMain::_btnBuscarMerchantsClick()
{
    ListarMerchants();
}

void T_frmMain::ListarMerchants()
{
    // Same one-call-at-a-time guard as the other store actions.
    if (ExecutorLoja().EmCurso())
        return;
    // The token comes from edtToken, which the release step sets.
    const QString token = edtToken->text();
    auto resposta = std::make_shared<RespostaLoja>();
    ExecutorLoja().Inicia(
        [=](SessaoBanco& logs, const std::atomic<bool>* interromper) {
            *resposta = ifood::listaMerchants(logs, token, interromper);
        },
        [this, resposta](std::exception_ptr erro) {
            if (erro)
                std::rethrow_exception(erro);
            // An answer with a status other than 200 leaves the registered stores untouched and
            // shows nothing.
            if (resposta->status != 200)
                return;
            // Read first: a bad answer leaves the registered stores as they are.
            const std::vector<ifood::MerchantLoja> merchants = ifood::lerMerchants(resposta->corpo);
            // A single merchant is registered as store 1 and as principal. With several, each gets
            // its 0-based position and 'N', and the user sets them through the grid; three
            // merchants get codes 0, 1 and 2.
            const bool unico = merchants.size() == 1;
            {
                // The delete and all the inserts run under one fb::Transacao, which confirmar
                // commits.
                fb::Transacao t(FDM.FDConnection1());
                FDM.Query("_qryDeleteLoja").executar();
                for (size_t i = 0; i < merchants.size(); ++i) {
                    FDM.Query("_qryInsertLoja")
                        .param("cdloja_norvexa", unico ? 1 : int(i))
                        .param("id", merchants[i].id)
                        .param("nomecorporacao", merchants[i].corporateName)
                        .param("nomeloja", merchants[i].name)
                        .param("statuslojaprincipal",
                               unico ? QStringLiteral("S") : QStringLiteral("N"))
                        .executar();
                }
                t.confirmar();
            }
            // Reloaded after the block, once the transaction object has ended.
            ReabreDadosLoja();
            if (!unico)
                return;
            // Only the single-merchant case configures itself: it sets the id, saves the
            // configuration, shows the main page and restarts the worker with the new id.
            _edtMerchanIDLoja->setText(merchants.front().id);
            GravaConfiguracao(false);
            ui::ExibeMensagemSimples(QStringLiteral("Loja Configurada com Sucesso!"));
            MostraPagina(_tabMain);
            ReiniciaIntegracao();
        });
}

// A running worker keeps the merchant id it was created with: the switch is turned off and
// on so that the registered store's id reaches a new one.
void T_frmMain::ReiniciaIntegracao()
{
    swVendeOffLine->setChecked(false);
    swVendeOffLine->setChecked(true);
}

void T_frmMain::DBGridStyles4CellClick(const QModelIndex& indice)
{
    const auto& lojas = _dsLoja->Lojas();
    // An invalid index falls back to the grid's current row. Rows out of range, including -1, are
    // ignored.
    const int linha = indice.isValid() ? indice.row() : DBGridStyles4->currentIndex().row();
    if (linha < 0 || linha >= int(lojas.size()))
        return;
    const ui::LojaCadastrada& loja = lojas[size_t(linha)];
    // GetCdLoja_Merchan and Get_Merchan_ID hold the chosen row for _btnAtualizarClick.
    GetCdLoja_Merchan = loja.cdloja;
    _edtCodigoLojaVexo->setText(QString::number(loja.cdloja_norvexa));
    Get_Merchan_ID = loja.id;
    _btnAtualizar->setEnabled(true);
}

void T_frmMain::_btnAtualizarClick()
{
    // Both a code and a positive cdloja, which only a row click sets here, are required.
    if (_edtCodigoLojaVexo->text().isEmpty() || GetCdLoja_Merchan <= 0) {
        mensagemErro(QStringLiteral("Dados obrigatório não preenchidos!"));
        return;
    }
    bool ok = false;
    // The validator allows only digits, but a value beyond int range still fails toInt and throws
    // here, for example 99999999999.
    const int codigo = _edtCodigoLojaVexo->text().toInt(&ok);
    if (!ok)
        throw std::runtime_error("'" + _edtCodigoLojaVexo->text().toStdString() +
                                 "' não é um valor inteiro válido");
    const bool principal = _checkLojaPrincipal->isChecked();
    // The merchant id of a principal store becomes the configured one, and it is saved before the
    // row is updated.
    if (principal) {
        _edtMerchanIDLoja->setText(Get_Merchan_ID);
        GravaConfiguracao(false);
    }
    FDM.Query("_qryUpdateLoja")
        .param("cdloja_norvexa", codigo)
        .param("statuslojaprincipal", principal ? QStringLiteral("S") : QStringLiteral("N"))
        .param("cdloja", GetCdLoja_Merchan)
        .executar();
    _edtCodigoLojaVexo->clear();
    _btnAtualizar->setEnabled(false);
    ReabreDadosLoja();
    // The worker is restarted only when vTThreadIFOOD is set, so that it picks up the new
    // principal id.
    if (principal && vTThreadIFOOD)
        ReiniciaIntegracao();
}

void T_frmMain::_btnAtualizarNrPedidoClick()
{
    bool ok = false;
    // An empty entry, or one out of range for a 64-bit integer, sends 0 to the generator update.
    int64_t numero = _edtNrPedidoNorvexa->text().toLongLong(&ok);
    if (!ok)
        numero = 0;
    FDM.Query("_qryAtualizaNrGenerator")
        .param("poperacao", QStringLiteral("A"))
        .param("nomegenerator", QStringLiteral("GEN_IFOOD_PEDIDOSL_ID"))
        .param("pnumero", numero)
        .abrir();
    // The message repeats the box's text as typed, not the number that was sent.
    ui::ExibeMensagemSimples(QStringLiteral("Número do pedido do Talvoro atualizado para: ") +
                             _edtNrPedidoNorvexa->text() + QStringLiteral(" com Sucesso!"));
}

// ---- Closing and reopening ---------------------------------------------------------------------

void T_frmMain::actPowerExecute()
{
    if (ExecutorLoja().EmCurso())
        return;
    // The caption chooses the action: any caption other than kFechar, kAbrir included, reopens the
    // store.
    if (actPower->text() != kFechar) {
        DeletarInterruption(_edtMerchanIDLoja->text());
    } else {
        // An empty choice means the dialog was dismissed and nothing is sent. Otherwise the choice
        // holds reopening, start, end and description joined by '|'. Fields after the third are
        // joined again, so 'r|i|f|a|b' gives the description 'a|b'.
        const QString escolha = ExibeFecharLoja(this);
        if (!escolha.isEmpty()) {
            const QStringList partes = escolha.split(u'|');
            if (partes.size() < 4)
                throw std::runtime_error("Escolha de fechamento incompleta");
            CriarInterruption(_edtMerchanIDLoja->text(), partes[0], partes[1], partes[2],
                              partes.mid(3).join(u'|'));
        }
    }
    // Runs after either branch, and also after a cancelled dialog.
    if (SV->isOpen() && chkCloseOnMenuClick->isChecked())
        SV->Close();
}

// The caption, the switch and the closing line follow what iFood answered.
void T_frmMain::MostraLojaFechada(bool fechada)
{
    // A closed store shows kAbrir, so the next actPowerExecute reopens it.
    actPower->setText(fechada ? kAbrir : kFechar);
    swVendeOffLine->setStateCaptionOn(fechada ? QStringLiteral("Loja OFF")
                                              : QStringLiteral("Loja On"));
    // The thumb colour changes only while the switch is on.
    if (swVendeOffLine->isChecked())
        swVendeOffLine->setThumbColor(fechada ? kLaranja : kVerde);
    // The end line appears only when the store is closed and its end is known; otherwise the empty
    // text clears the tooltip and hides the label.
    const QString fim = fechada && FFimFechamento.isValid()
                            ? QStringLiteral("Loja fechada no iFood até ") +
                                  formatDataHora(QStringLiteral("dd/mm/yyyy hh:nn"), FFimFechamento)
                            : QString();
    actPower->setToolTip(fim);
    if (auto* linha = findChild<QLabel*>(QStringLiteral("_lblFechamentoLoja"))) {
        linha->setText(fim);
        linha->setVisible(!fim.isEmpty());
    }
}

void T_frmMain::CriarInterruption(const QString& merchantId, const QString& reabertura,
                                  const QString& inicio, const QString& fim,
                                  const QString& descricao)
{
    // The token is copied for the request callback; the other arguments are captured by value.
    const QString token = edtToken->text();
    auto resposta = std::make_shared<RespostaLoja>();
    ExecutorLoja().Inicia(
        [=](SessaoBanco& logs, const std::atomic<bool>* interromper) {
            *resposta = ifood::criaInterrupcao(logs, token, merchantId, descricao, inicio, fim,
                                               interromper);
        },
        [=, this](std::exception_ptr erro) {
            try {
                if (erro)
                    std::rethrow_exception(erro);
                // 201 carries the created interruption; 409 means it clashes with one already in
                // force.
                switch (resposta->status) {
                case 201: {
                    const QString id = ifood::lerIdInterrupcao(resposta->corpo);
                    // An unreadable reopening time records a null date and leaves FFimFechamento
                    // as it was.
                    const auto momento = lerDataHora(reabertura);
                    FDM.Query("_qryFechamentoLoja")
                        .param("dataaberturafechamento",
                               momento ? fb::Valor(*momento) : fb::Valor())
                        .param("idfechamentoloja", id)
                        .param("motivofechamento", descricao)
                        .executar();
                    // Set only after the database write, so if that write throws, FIdInterrupcao
                    // keeps its earlier value.
                    FIdInterrupcao = id;
                    if (momento)
                        FFimFechamento = *momento;
                    MostraLojaFechada(true);
                    T_frmFormMensagensPadrao::Mensagem(QStringLiteral("Loja fechada com sucesso!"),
                                                       u'I', {mbOk});
                    break;
                }
                case 409:
                    mensagemErro(QStringLiteral(
                        "Já existe um fechamento da loja no iFood que coincide com este período! "
                        "A loja não foi fechada de novo."));
                    break;
                default:
                    mensagemErro(QStringLiteral("Falha ao interromper a Loja!"));
                    break;
                }
            } catch (...) {
                // Every failure is logged. A missing connection gets its own message, and anything
                // else shows the logged text.
                const QString texto =
                    QStringLiteral("Falha ao Fechar a Loja... detalhes do erro: ") +
                    ui::mensagemDoErro(std::current_exception());
                FDM.GravaLog(texto);
                if (ifood::semConexao(std::current_exception()))
                    mensagemErro(QStringLiteral("Sem conexão com o iFood: a loja não foi "
                                                "fechada. Verifique a internet e tente de novo."));
                else
                    ui::ExibeMensagemSimples(texto);
            }
            // Reached on success and on every failure, so the shown state is read again from iFood
            // whatever happened.
            LeInterrupcoesEmVigor();
        });
}

void T_frmMain::DeletarInterruption(const QString& merchantId)
{
    QString id = IdFechamentoRegistrado();
    if (id.isEmpty())
        id = FIdInterrupcao; // a closing iFood reported that could not be recorded
    // With no id anywhere, the caption is reset so that the next click offers closing again.
    if (id.isEmpty()) {
        actPower->setText(kFechar);
        mensagemErro(QStringLiteral("A Loja nao está fechada!"));
        return;
    }
    // Token and id are copied for the request callback.
    const QString token = edtToken->text();
    auto resposta = std::make_shared<RespostaLoja>();
    ExecutorLoja().Inicia(
        [=](SessaoBanco& logs, const std::atomic<bool>* interromper) {
            *resposta = ifood::excluiInterrupcao(logs, token, merchantId, id, interromper);
        },
        [this, resposta](std::exception_ptr erro) {
            // Whatever happened, what iFood has in force is read again afterwards.
            LeInterrupcoesEmVigor();
            // A lost connection is logged and reported here instead of being rethrown.
            if (ifood::semConexao(erro)) {
                FDM.GravaLog(QStringLiteral("Falha ao Abrir a Loja... detalhes do erro: ") +
                             ui::mensagemDoErro(erro));
                mensagemErro(QStringLiteral("Sem conexão com o iFood: a loja não foi reaberta. "
                                            "Verifique a internet e tente de novo."));
                return;
            }
            if (erro)
                std::rethrow_exception(erro);
            // Only 204 counts as reopened; any other status keeps the record and the closed state.
            if (resposta->status != 204) {
                mensagemErro(QStringLiteral("Falha ao deletar Interrupção da Loja!"));
                return;
            }
            // The database record, FIdInterrupcao and FFimFechamento are cleared together before
            // the captions are updated.
            FDM.Query("_qryCancelarFechamento").executar();
            FIdInterrupcao.clear();
            FFimFechamento = QDateTime();
            MostraLojaFechada(false);
            T_frmFormMensagensPadrao::Mensagem(QStringLiteral("Loja aberta com sucesso!"), u'I',
                                               {mbOk});
        });
}

void T_frmMain::LeInterrupcoesEmVigor()
{
    const QString merchantId = _edtMerchanIDLoja->text();
    const QString token = edtToken->text();
    // Cleared on every call, so a read started now takes the place of any request left pending
    // earlier.
    FLeituraPendente = false;
    // With no merchant id, nothing is read and nothing is left pending.
    if (merchantId.isEmpty())
        return;
    // A missing token, or a read that is still running, defers this read instead of starting a
    // second one.
    if (token.isEmpty() || ExecutorLeitura().EmCurso()) {
        FLeituraPendente = true; // at the first token, or once the read under way ends
        return;
    }
    auto resposta = std::make_shared<RespostaLoja>();
    ExecutorLeitura().Inicia(
        [=](SessaoBanco& logs, const std::atomic<bool>* interromper) {
            *resposta = ifood::leInterrupcoes(logs, token, merchantId, interromper);
        },
        [=, this](std::exception_ptr erro) {
            try {
                if (erro)
                    std::rethrow_exception(erro);
                // The answer is applied only if the merchant is still the one that was asked
                // about. After a store change, the old store's interruptions are dropped.
                if (resposta->status == 200 && merchantId == _edtMerchanIDLoja->text())
                    AplicaInterrupcoes(ifood::lerInterrupcoes(resposta->corpo));
            } catch (...) {
                // Read failures are only logged; the closing state and the captions stay as they
                // were.
                FDM.GravaLog(
                    QStringLiteral("Falha ao ler as interrupções da Loja... detalhes do erro: ") +
                    ui::mensagemDoErro(std::current_exception()));
            }
            // A request deferred while this read was running is served now, with the merchant and
            // token current at that moment.
            if (FLeituraPendente)
                LeInterrupcoesEmVigor();
        });
}

// The closing record follows the interruption iFood has in force: one made from the portal
// or another device is recorded (and can be reopened here); one that ended is cleared.
void T_frmMain::AplicaInterrupcoes(const std::vector<ifood::InterrupcaoLoja>& lista)
{
    // interrupcaoEmVigor picks the interruption in force at the current UTC time, or null when
    // there is none.
    const ifood::InterrupcaoLoja* vigente =
        ifood::interrupcaoEmVigor(lista, QDateTime::currentDateTimeUtc());
    const QString registrada = IdFechamentoRegistrado();
    // When none is in force, any record is cancelled and the store is shown open, for example
    // after a closing ends on its own time or is removed elsewhere.
    if (!vigente) {
        if (!registrada.isEmpty())
            FDM.Query("_qryCancelarFechamento").executar();
        FIdInterrupcao.clear();
        FFimFechamento = QDateTime();
        MostraLojaFechada(false);
        return;
    }
    // Memory is updated before the database write, and the end time is converted from UTC to local
    // time for the caption.
    FIdInterrupcao = vigente->id;
    FFimFechamento = utcParaLocal(vigente->fimUtc);
    // Written only when the recorded id differs, so repeated reads of the same closing do not
    // write the record again.
    if (registrada != vigente->id) {
        FDM.Query("_qryFechamentoLoja")
            .param("dataaberturafechamento", FFimFechamento)
            .param("idfechamentoloja", vigente->id)
            .param("motivofechamento", vigente->description)
            .executar();
    }
    MostraLojaFechada(true);
}

} // namespace talvoro
