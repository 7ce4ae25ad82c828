/*
 * Shows one iFood order dispute from a DisputaPedido: the translated action and type, the
 * customer's message, a countdown to expiraEm refreshed every second, what iFood does on expiry,
 * and the alternatives parsed from the dispute's JSON text. AtualizaPrazo recomputes the countdown
 * and enables the answer buttons only while the dispute is unanswered and unexpired. Escolhe
 * re-checks that, builds an EscolhaNegociacao with the request body and a description, stores it
 * in FEscolha and accepts; Fechar rejects. The clock is a Relogio that may be injected, so the
 * deadline logic can run against any chosen time.
 */
#include "negociacao.h"

#include "base/datahora.h"
#include "base/money.h"
#include "botaoestilizado.h"
#include "construcao.h"
#include "fontes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace talvoro {

namespace {

// Linear search of the table. A code not in it is returned unchanged, so an empty code stays
// empty.
QString traduz(const QString& codigo,
               std::initializer_list<std::pair<const char16_t*, const char16_t*>> tabela)
{
    for (const auto& [de, para] : tabela) {
        if (codigo == QStringView(de))
            return QString::fromUtf16(para);
    }
    return codigo;
}

QLabel* rotulo(QWidget* pai, QVBoxLayout* coluna, const char* nome, const QFont& fonte)
{
    auto* r = new QLabel(pai);
    r->setObjectName(QString::fromLatin1(nome));
    r->setFont(fonte);
    r->setWordWrap(true);
    coluna->addWidget(r);
    return r;
}

QPushButton* botao(QWidget* pai, QHBoxLayout* linha, const char* nome, const QString& legenda,
                   const QColor& cor)
{
    auto* b = new QPushButton(legenda, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setMinimumSize(120, 41);
    ui::estilizaBotao(b, ui::EstiloBotao::acao(cor, ui::tahoma(13, true)));
    linha->addWidget(b);
    return b;
}

} // namespace

QString TextoAcaoNegociacao(const QString& acao, const QString& tipo)
{
    const QString a = traduz(
        acao, {{u"CANCELLATION", u"O cliente pede o cancelamento do pedido"},
               {u"PARTIAL_CANCELLATION", u"O cliente pede o cancelamento de parte do pedido"},
               {u"PROPOSED_AMOUNT_REFUND", u"O cliente pede um reembolso"},
               {u"PROPOSED_ADDITIONAL_TIME", u"Pede-se mais tempo para o pedido"}});
    const QString t = traduz(tipo, {{u"AFTER_DELIVERY", u"depois da entrega"},
                                    {u"AFTER_DELIVERY_PARTIALLY", u"depois da entrega, em parte"},
                                    {u"DELAY", u"por atraso"},
                                    {u"PREPARATION_TIME", u"durante o preparo"}});
    // For example, CANCELLATION with DELAY gives "O cliente pede o cancelamento do pedido (por
    // atraso)". An empty tipo leaves only the action, and unknown codes show raw.
    return t.isEmpty() ? a : a + QStringLiteral(" (") + t + u')';
}

// maxAmount.value comes in cents, as text.
QString TextoAlternativa(const ifood::Json& alternativa)
{
    // A missing type gives empty text, and REFUND is the only type translated.
    const std::string tipo = alternativa.value("type", std::string());
    QString texto = tipo == "REFUND" ? QStringLiteral("Reembolso") : QString::fromStdString(tipo);
    const auto meta = alternativa.find("metadata");
    if (meta != alternativa.end() && meta->is_object()) {
        const auto maximo = meta->find("maxAmount");
        if (maximo != meta->end() && maximo->is_object()) {
            const auto valor = maximo->find("value");
            bool ok = false;
            qlonglong centavos = 0;
            // The amount is accepted as numeric text or as an integer. Any other form leaves ok
            // false, and no amount is appended.
            if (valor != maximo->end() && valor->is_string())
                centavos = QString::fromStdString(valor->get<std::string>()).toLongLong(&ok);
            else if (valor != maximo->end() && valor->is_number_integer()) {
                centavos = valor->get<qlonglong>();
                ok = true;
            }
            // Multiplying by Money::Scale / 100 turns cents into Money's raw units: "1500" becomes
            // 15 × Money::Scale.
            if (ok)
                texto += QStringLiteral(" de até ") +
                         formatReais(Money::fromRaw(centavos * (Money::Scale / 100)));
        }
    }
    return texto;
}

// Without an injected clock, FAgoraUtc reads the current UTC time through semFuso. The one-second
// timer is owned by the dialog.
T_frmNegociacao::T_frmNegociacao(const DisputaPedido& disputa, QWidget* parent, Relogio agoraUtc)
    : QDialog(parent)
    , FDisputa(disputa)
    , FAgoraUtc(agoraUtc ? std::move(agoraUtc)
                         : Relogio([] { return semFuso(QDateTime::currentDateTimeUtc()); }))
    , FRelogio(new QTimer(this))
{
    setObjectName(QStringLiteral("_frmNegociacao"));
    setWindowTitle(QStringLiteral("Negociação do pedido"));
    setFont(ui::tahoma(11));
    resize(620, 460);
    // Parsed without exceptions: anything that is not a JSON array, malformed text included,
    // becomes an empty array, so no alternative is listed.
    FAlternativas = ifood::Json::parse(disputa.alternativas.toStdString(), nullptr, false);
    if (!FAlternativas.is_array())
        FAlternativas = ifood::Json::array();

    auto* coluna = new QVBoxLayout(this);
    _lblAcaoNegociacao = rotulo(this, coluna, "_lblAcaoNegociacao", ui::tahoma(14, true));
    _lblAcaoNegociacao->setText(TextoAcaoNegociacao(disputa.acao, disputa.tipo));
    _lblMensagemCliente = rotulo(this, coluna, "_lblMensagemCliente", ui::tahoma(12));
    _lblMensagemCliente->setText(QStringLiteral("Motivo do cliente: ") + (disputa.mensagem.isEmpty()
                                                                              ? QStringLiteral("-")
                                                                              : disputa.mensagem));
    _lblPrazoNegociacao = rotulo(this, coluna, "_lblPrazoNegociacao", ui::tahoma(13, true));
    _lblAcaoExpiracao = rotulo(this, coluna, "_lblAcaoExpiracao", ui::tahoma(11));
    _lblAcaoExpiracao->setText(
        QStringLiteral("Sem resposta no prazo, o iFood vai ") +
        traduz(disputa.acaoExpiracao, {{u"ACCEPT_CANCELLATION", u"aceitar o cancelamento"},
                                       {u"REJECT_CANCELLATION", u"recusar o cancelamento"},
                                       {u"VOID", u"encerrar sem ação"}}) +
        u'.');

    auto* tituloAlt = rotulo(this, coluna, "_lblTituloAlternativas", ui::tahoma(11, true));
    tituloAlt->setText(QStringLiteral("Alternativas oferecidas pelo iFood:"));
    _lstAlternativas = new QListWidget(this);
    _lstAlternativas->setObjectName(QStringLiteral("_lstAlternativas"));
    // Row i of the list is FAlternativas[i]; Escolhe relies on this to find the chosen
    // alternative.
    for (const ifood::Json& a : FAlternativas)
        _lstAlternativas->addItem(TextoAlternativa(a));
    if (_lstAlternativas->count() > 0)
        _lstAlternativas->setCurrentRow(0);
    coluna->addWidget(_lstAlternativas);

    _edtMotivoRecusa = new QLineEdit(this);
    _edtMotivoRecusa->setObjectName(QStringLiteral("_edtMotivoRecusa"));
    _edtMotivoRecusa->setPlaceholderText(QStringLiteral("Motivo da recusa"));
    _edtMotivoRecusa->setMaxLength(250);
    coluna->addWidget(_edtMotivoRecusa);
    _lblAvisoNegociacao = rotulo(this, coluna, "_lblAvisoNegociacao", ui::tahoma(11, true));

    auto* linha = new QHBoxLayout();
    coluna->addLayout(linha);
    _btnAceitarNegociacao = botao(this, linha, "_btnAceitarNegociacao", QStringLiteral("Aceitar"),
                                  QColor(0x00, 0xAA, 0x6A));
    _btnRecusarNegociacao = botao(this, linha, "_btnRecusarNegociacao", QStringLiteral("Recusar"),
                                  QColor(0xCA, 0x23, 0x2B));
    _btnAlternativaNegociacao =
        botao(this, linha, "_btnAlternativaNegociacao", QStringLiteral("Propor alternativa"),
              QColor(0x19, 0x84, 0xEE));
    _btnFecharNegociacao = botao(this, linha, "_btnFecharNegociacao", QStringLiteral("Fechar"),
                                 QColor(0x60, 0x60, 0x60));
    // AtualizaPrazo, run at the end of the constructor, sets this again together with the
    // deadline.
    _btnAlternativaNegociacao->setEnabled(!FAlternativas.empty());

    connect(_btnAceitarNegociacao, &QPushButton::clicked, this,
            [this] { Escolhe(ifood::RespostaDisputa::Aceitar); });
    connect(_btnRecusarNegociacao, &QPushButton::clicked, this,
            [this] { Escolhe(ifood::RespostaDisputa::Recusar); });
    connect(_btnAlternativaNegociacao, &QPushButton::clicked, this,
            [this] { Escolhe(ifood::RespostaDisputa::Alternativa); });
    // Fechar rejects without touching FEscolha.
    connect(_btnFecharNegociacao, &QPushButton::clicked, this, &QDialog::reject);
    connect(FRelogio, &QTimer::timeout, this, &T_frmNegociacao::AtualizaPrazo);
    // Ticks each second so the countdown and the buttons follow the clock.
    FRelogio->start(1000);
    AtualizaPrazo();
}

void T_frmNegociacao::AtualizaPrazo()
{
    // Either a reply or a result counts as answered; the reply is shown when both exist.
    const bool respondida = !FDisputa.resposta.isEmpty() || !FDisputa.resultado.isEmpty();
    // An invalid expiraEm counts as zero seconds left, that is, expired. After expiry, secsTo is
    // negative and falls into the same branch.
    const qint64 restam = FDisputa.expiraEm.isValid() ? FAgoraUtc().secsTo(FDisputa.expiraEm) : 0;
    const QString ate =
        formatDataHora(QStringLiteral("dd/mm/yyyy hh:nn"), utcParaLocal(FDisputa.expiraEm));
    if (respondida) {
        _lblPrazoNegociacao->setText(
            QStringLiteral("Negociação respondida: ") +
            (FDisputa.resposta.isEmpty() ? FDisputa.resultado : FDisputa.resposta));
    } else if (restam > 0) {
        // For example, 125 seconds left shows "faltam 2:05", with the seconds padded to two
        // digits.
        _lblPrazoNegociacao->setText(QStringLiteral("Responder até ") + ate +
                                     QStringLiteral(" (faltam %1:%2)")
                                         .arg(restam / 60)
                                         .arg(restam % 60, 2, 10, QChar(u'0')));
    } else {
        _lblPrazoNegociacao->setText(QStringLiteral("Prazo encerrado em ") + ate +
                                     QStringLiteral(": negociação expirada"));
    }
    // Only an open dispute accepts an answer; the alternative button also needs a listed
    // alternative.
    const bool aberta = !respondida && restam > 0;
    _btnAceitarNegociacao->setEnabled(aberta);
    _btnRecusarNegociacao->setEnabled(aberta);
    _btnAlternativaNegociacao->setEnabled(aberta && !FAlternativas.empty());
    _edtMotivoRecusa->setEnabled(aberta);
}

void T_frmNegociacao::Escolhe(ifood::RespostaDisputa resposta)
{
    // Refreshes first so that a deadline that passed since the last tick is caught. Aceitar's
    // enabled state stands for whether the dispute is still open.
    AtualizaPrazo();
    if (!_btnAceitarNegociacao->isEnabled())
        return; // the deadline passed meanwhile
    EscolhaNegociacao e;
    e.resposta = resposta;
    switch (resposta) {
    case ifood::RespostaDisputa::Aceitar:
        e.corpo = ifood::Json::object();
        e.descricao = QStringLiteral("ACEITA");
        break;
    case ifood::RespostaDisputa::Recusar: {
        const QString motivo = _edtMotivoRecusa->text().trimmed();
        // A blank reason, spaces only included, keeps the dialog open with a warning.
        if (motivo.isEmpty()) {
            _lblAvisoNegociacao->setText(QStringLiteral("Informe o motivo da recusa."));
            _edtMotivoRecusa->setFocus();
            return;
        }
        e.corpo = ifood::corpoRecusaDisputa(motivo);
        e.descricao = QStringLiteral("RECUSADA: ") + motivo;
        break;
    }
    case ifood::RespostaDisputa::Alternativa: {
        const int linha = _lstAlternativas->currentRow();
        // currentRow is -1 when no row is current; a choice is then asked for instead of sending
        // anything.
        if (linha < 0 || linha >= int(FAlternativas.size())) {
            _lblAvisoNegociacao->setText(QStringLiteral("Escolha uma alternativa."));
            return;
        }
        const ifood::Json& alternativa = FAlternativas[size_t(linha)];
        e.corpo = ifood::corpoAlternativaDisputa(alternativa);
        // The description carries the same text the list shows for that alternative.
        e.descricao = QStringLiteral("ALTERNATIVA: ") + TextoAlternativa(alternativa);
        break;
    }
    }
    // FEscolha is set before accept so it is ready when exec returns.
    FEscolha = std::move(e);
    accept();
}

} // namespace talvoro
