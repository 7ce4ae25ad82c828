/*
 * Builds the store-closing dialog from two radio groups, one for durations and one for reasons,
 * and two styled buttons. The id of each radio button is its index in the static Duracoes and
 * Motivos lists. The click handler therefore reads the checked ids straight back into those lists
 * and hands the seconds and the reason to Escolha, which composes the pipe-separated result before
 * the dialog accepts. Cancelling clears the result and rejects. ExibeFecharLoja runs the dialog
 * modally and deletes it however exec ends.
 */
#include "fecharloja.h"

#include "base/datahora.h"
#include "ui/botaoestilizado.h"
#include "ui/fontes.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace talvoro {

namespace {

// Each radio button gets its index in itens as its button-group id, and the first one starts
// checked, so a checked id exists from the start. itens must not be empty, since button(0) would
// then be null.
QGroupBox* criaGrupo(QWidget* pai, const char* nome, const QString& legenda, const QRect& area,
                     const QStringList& itens, QButtonGroup* grupo)
{
    auto* caixa = new QGroupBox(legenda, pai);
    caixa->setObjectName(QString::fromLatin1(nome));
    caixa->setGeometry(area);
    caixa->setFont(ui::tahoma(16, true));
    auto* coluna = new QVBoxLayout(caixa);
    for (int i = 0; i < itens.size(); ++i) {
        auto* item = new QRadioButton(itens[i], caixa);
        item->setObjectName(QString::fromLatin1(nome) + QString::number(i));
        grupo->addButton(item, i);
        coluna->addWidget(item);
    }
    grupo->button(0)->setChecked(true);
    return caixa;
}

QPushButton* criaBotao(QWidget* pai, const char* nome, const QString& legenda, const QRect& area,
                       const QColor& face, const QColor& pressionado)
{
    auto* botao = new QPushButton(legenda, pai);
    botao->setObjectName(QString::fromLatin1(nome));
    botao->setGeometry(area);
    ui::EstiloBotao e;
    e.face = face;
    e.texto = Qt::white;
    e.facePressionado = pressionado;
    e.textoPressionado = Qt::white;
    // Focus uses the pressed colour, so a button reached by keyboard looks pressed.
    e.faceFoco = pressionado;
    e.textoFoco = Qt::white;
    e.fonte = ui::segoeUI(13, true);
    ui::estilizaBotao(botao, e);
    return botao;
}

// Formats as ISO 8601 with milliseconds and a Z suffix without converting the zone, so the caller
// must pass a UTC value.
QString iso(const QDateTime& utc)
{
    return utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z';
}

} // namespace

T_frmFecharLoja::T_frmFecharLoja(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("_frmFecharLoja"));
    setWindowTitle(QStringLiteral("Fechamento de Loja"));
    setFixedSize(645, 373);
    setFont(ui::tahoma(11));
    // The white window colour is painted only because automatic background fill is on.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // Titles are taken in Duracoes order, which makes the button ids match the list's indexes.
    QStringList duracoes;
    for (const auto& [texto, segundos] : Duracoes())
        duracoes << texto;
    FDuracoes = new QButtonGroup(this);
    FMotivos = new QButtonGroup(this);
    _radFechaPor = criaGrupo(this, "_radFechaPor", QStringLiteral("          Fecha por:          "),
                             QRect(24, 8, 185, 283), duracoes, FDuracoes);
    _radMotivoDe =
        criaGrupo(this, "_radMotivoDe", QStringLiteral("          Pelo motivo de:          "),
                  QRect(215, 8, 402, 283), Motivos(), FMotivos);
    _btnCancelar =
        criaBotao(this, "_btnCancelar", QStringLiteral("Cancelar"), QRect(215, 297, 194, 41),
                  QColor(0x1C, 0xBC, 0xCD), QColor(0x17, 0x9D, 0xAB));
    _btnFechar =
        criaBotao(this, "_btnFechar", QStringLiteral("Fechar Restaurante"),
                  QRect(415, 297, 202, 41), QColor(0xF8, 0x3E, 0x37), QColor(0xF7, 0x1A, 0x12));
    connect(_btnFechar, &QPushButton::clicked, this, &T_frmFecharLoja::_btnFecharClick);
    connect(_btnCancelar, &QPushButton::clicked, this, &T_frmFecharLoja::_btnCancelarClick);
}

const std::vector<std::pair<QString, int>>& T_frmFecharLoja::Duracoes()
{
    static const std::vector<std::pair<QString, int>> d = {
        {QStringLiteral("15 min"), 900},     {QStringLiteral("30 min"), 1800},
        {QStringLiteral("1 hora"), 3600},    {QStringLiteral("3 horas"), 10800},
        {QStringLiteral("6 horas"), 21600},  {QStringLiteral("12 horas"), 43200},
        {QStringLiteral("24 horas"), 86400},
    };
    return d;
}

const QStringList& T_frmFecharLoja::Motivos()
{
    static const QStringList m = {QStringLiteral("Muitos Pedidos"),
                                  QStringLiteral("Problema na Cozinha"),
                                  QStringLiteral("Falta de Entregador"), QStringLiteral("Outro")};
    return m;
}

// The start is converted to UTC first, so a local input still gives the right instants. The end is
// the start plus segundos: 3600 gives an end one hour later. The reopening text shows that end in
// local time.
QString T_frmFecharLoja::Escolha(const QDateTime& inicioUtc, int segundos, const QString& motivo)
{
    const QDateTime inicio = inicioUtc.toUTC();
    const QDateTime fim = inicio.addSecs(segundos);
    const QString reabertura =
        formatDataHora(QStringLiteral("dd/mm/yyyy hh:nn:ss"), semFuso(fim.toLocalTime()));
    return reabertura + u'|' + iso(inicio) + u'|' + iso(fim) + u'|' + motivo;
}

void T_frmFecharLoja::_btnFecharClick()
{
    // checkedId is the list index given in criaGrupo: the third button has id 2, which picks "1
    // hora" and 3600 seconds.
    const int duracao = Duracoes()[size_t(FDuracoes->checkedId())].second;
    GetResult = Escolha(QDateTime::currentDateTimeUtc(), duracao, Motivos()[FMotivos->checkedId()]);
    accept();
}

void T_frmFecharLoja::_btnCancelarClick()
{
    GetResult.clear();
    reject();
}

QString ExibeFecharLoja(QWidget* principal)
{
    // QPointer turns null if the dialog is destroyed during exec, for example with its parent, and
    // the result is then empty. The guard deletes the dialog on every exit, exceptions included,
    // and deleting null does nothing.
    QPointer<T_frmFecharLoja> dialogo = new T_frmFecharLoja(principal);
    const auto libera = qScopeGuard([&dialogo] { delete dialogo.data(); });
    dialogo->exec();
    return dialogo ? dialogo->GetResult : QString();
}

} // namespace talvoro
