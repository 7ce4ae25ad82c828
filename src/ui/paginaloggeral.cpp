/*
 * Shows the general activity log. Two dates and a choice of service (TODAS, VEXO, IFOOD,
 * WHATSSAPP) make up the filter that Filtro() returns, and the search button is connected to
 * Pesquisar. The rows the caller hands to MostraLista go into TModeloLogs, which serves the table
 * view its four columns. Choosing a row, by a click or by a key release on the grid, emits
 * LinhaEscolhida with that row's cdlog, and MostraTextos then shows the sent and received texts of
 * the chosen log.
 */
#include "paginaloggeral.h"

#include "base/datahora.h"
#include "data/dm.h"
#include "fontes.h"
#include "worker/detalhepedido.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace talvoro::ui {

namespace {

QString textoStatus(const QString& status)
{
    // TDM's lookup takes an fb::Valor, so the raw status is wrapped before it is turned into text.
    return TDM::TextoStatusLog(fb::Valor(status));
}

QString textoTipo(const std::optional<int>& tipo)
{
    // A row without a call type shows an empty cell.
    return tipo ? TDM::TextoTipoChamada(fb::Valor(*tipo)) : QString();
}

QPlainTextEdit* criaMemo(QWidget* pai, const char* nome)
{
    auto* memo = new QPlainTextEdit(pai);
    memo->setObjectName(QString::fromLatin1(nome));
    memo->setReadOnly(true);
    return memo;
}

// Date field with a calendar popup that shows day, month and year.
QDateEdit* criaData(QWidget* pai, const char* nome)
{
    auto* data = new QDateEdit(pai);
    data->setObjectName(QString::fromLatin1(nome));
    data->setCalendarPopup(true);
    data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    data->setFont(tahoma(13));
    return data;
}

} // namespace

void TModeloLogs::Define(std::vector<LinhaLogGeral> linhas)
{
    // The row swap sits between beginResetModel and endResetModel, so the view drops its old
    // indexes and reads every row again.
    beginResetModel();
    FLinhas = std::move(linhas);
    endResetModel();
}

int TModeloLogs::rowCount(const QModelIndex& pai) const
{
    // A flat table: any valid parent has no children.
    return pai.isValid() ? 0 : int(FLinhas.size());
}

int TModeloLogs::columnCount(const QModelIndex& pai) const
{
    // The four columns match the four titles in headerData and the four cases in data().
    return pai.isValid() ? 0 : 4;
}

QVariant TModeloLogs::data(const QModelIndex& indice, int papel) const
{
    if (!indice.isValid() || size_t(indice.row()) >= FLinhas.size())
        return {};
    if (papel == Qt::TextAlignmentRole)
        return indice.column() >= 2 ? QVariant(Qt::AlignCenter) : QVariant();
    if (papel != Qt::DisplayRole)
        return {};
    const LinhaLogGeral& l = FLinhas[size_t(indice.row())];
    switch (indice.column()) {
    case 0:
        return formatDataHora(QStringLiteral("dd/mm/yyyy hh:nn:ss"), l.datahora);
    case 1:
        return l.nomeServico;
    case 2:
        return textoStatus(l.statusLog);
    case 3:
        return textoTipo(l.tipoChamada);
    default:
        return {};
    }
}

QVariant TModeloLogs::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    // Only the horizontal display titles are set here; every other role and the vertical header
    // fall back to the base class.
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    static const char16_t* titulos[] = {u"Data / Hora", u"Nome do Serviço", u"Status",
                                        u"Tipo Chamada"};
    return secao >= 0 && secao < 4 ? QString::fromUtf16(titulos[secao]) : QString();
}

TPaginaLogGeral::TPaginaLogGeral(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("paginaLogGeral"));
    auto* grupo = new QGroupBox(this);
    _edtDataIni = criaData(grupo, "_edtDataIni");
    _edtDataFinal = criaData(grupo, "_edtDataFinal");
    _combLogGeral = new QComboBox(grupo);
    _combLogGeral->setObjectName(QStringLiteral("_combLogGeral"));
    _combLogGeral->addItems({QStringLiteral("TODAS"), QStringLiteral("VEXO"),
                             QStringLiteral("IFOOD"), QStringLiteral("WHATSSAPP")});
    _combLogGeral->setFont(tahoma(33));
    _combLogGeral->setCurrentIndex(0);
    _btnPesquisarLogGeral = new QPushButton(grupo);
    _btnPesquisarLogGeral->setObjectName(QStringLiteral("_btnPesquisarLogGeral"));
    _btnPesquisarLogGeral->setAccessibleName(QStringLiteral("Pesquisar"));
    _btnPesquisarLogGeral->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    _btnPesquisarLogGeral->setIconSize(QSize(32, 32));
    _btnPesquisarLogGeral->setFixedSize(68, 48);
    _btnPesquisarLogGeral->setStyleSheet(QStringLiteral(
        "QPushButton { background: #1E5588; border: 2px solid #008080; border-radius: 4px; }"));

    _gridLogsGeral = new QTableView(grupo);
    _gridLogsGeral->setObjectName(QStringLiteral("_gridLogsGeral"));
    // The model is a member of the page and is passed by address, so it lives exactly as long as
    // the page does.
    _gridLogsGeral->setModel(&FModelo);
    _gridLogsGeral->setSelectionBehavior(QAbstractItemView::SelectRows);
    _gridLogsGeral->setSelectionMode(QAbstractItemView::SingleSelection);
    _gridLogsGeral->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _gridLogsGeral->verticalHeader()->hide();
    _gridLogsGeral->verticalHeader()->setDefaultSectionSize(22);
    _gridLogsGeral->horizontalHeader()->setStretchLastSection(true);
    _gridLogsGeral->setMinimumSize(485, 521);
    _gridLogsGeral->setColumnWidth(0, 135);
    _gridLogsGeral->setColumnWidth(1, 150);
    _gridLogsGeral->setColumnWidth(2, 60);
    // The filter lets eventFilter see key releases on the grid, so moving through the rows with
    // the keyboard also chooses a row.
    _gridLogsGeral->installEventFilter(this);
    _memEnvioGeral = criaMemo(grupo, "_memEnvioGeral");
    _memRecebidoGeral = criaMemo(grupo, "_memRecebidoGeral");
    _btnVoltar = new QPushButton(QStringLiteral("Voltar"), grupo);
    _btnVoltar->setObjectName(QStringLiteral("_btnVoltarLogGeral"));
    _btnVoltar->setFixedSize(110, 40);

    auto* datas = new QGridLayout;
    datas->addWidget(new QLabel(QStringLiteral("Data Inicial:"), grupo), 0, 0);
    datas->addWidget(_edtDataIni, 0, 1);
    datas->addWidget(new QLabel(QStringLiteral("Data Final:"), grupo), 1, 0);
    datas->addWidget(_edtDataFinal, 1, 1);
    auto* filtros = new QHBoxLayout;
    filtros->addLayout(datas);
    filtros->addWidget(_combLogGeral, 1);
    filtros->addWidget(_btnPesquisarLogGeral);
    auto* esquerda = new QVBoxLayout;
    esquerda->addLayout(filtros);
    esquerda->addWidget(_gridLogsGeral, 1);
    esquerda->addWidget(_btnVoltar, 0, Qt::AlignLeft);
    auto* direita = new QVBoxLayout;
    direita->addWidget(new QLabel(QStringLiteral("Enviado"), grupo));
    direita->addWidget(_memEnvioGeral, 1);
    direita->addWidget(new QLabel(QStringLiteral("Recebido"), grupo));
    direita->addWidget(_memRecebidoGeral, 1);
    auto* colunas = new QHBoxLayout(grupo);
    colunas->addLayout(esquerda);
    colunas->addLayout(direita, 1);
    (new QVBoxLayout(this))->addWidget(grupo);

    connect(_btnPesquisarLogGeral, &QPushButton::clicked, this, &TPaginaLogGeral::Pesquisar);
    connect(_btnVoltar, &QPushButton::clicked, this, &TPaginaLogGeral::Voltar);
    connect(_gridLogsGeral, &QTableView::clicked, this, [this] { EscolheLinhaAtual(); });
}

bool TPaginaLogGeral::eventFilter(QObject* objeto, QEvent* evento)
{
    // Any key release on the grid chooses the current row again, and the event is still passed on
    // so that the view handles the key as usual.
    if (objeto == _gridLogsGeral && evento->type() == QEvent::KeyRelease)
        EscolheLinhaAtual();
    return QWidget::eventFilter(objeto, evento);
}

void TPaginaLogGeral::EscolheLinhaAtual()
{
    const QModelIndex atual = _gridLogsGeral->currentIndex();
    // Nothing is emitted when the list is empty or no row is current.
    if (FModelo.Linhas().empty() || !atual.isValid())
        return;
    Q_EMIT LinhaEscolhida(FModelo.Linhas()[size_t(atual.row())].cdlog);
}

FiltroLogs TPaginaLogGeral::Filtro() const
{
    // The combo index is the service filter: 0 TODAS, 1 VEXO, 2 IFOOD, 3 WHATSSAPP. std::max turns
    // an index of -1 (nothing chosen) into 0, which means TODAS.
    return {_edtDataIni->date(), _edtDataFinal->date(), std::max(0, _combLogGeral->currentIndex())};
}

void TPaginaLogGeral::DefineDatas(const QDate& hoje)
{
    // Both ends get the same day, so a search with the defaults covers a single day.
    _edtDataIni->setDate(hoje);
    _edtDataFinal->setDate(hoje);
}

void TPaginaLogGeral::MostraLista(std::vector<LinhaLogGeral> linhas)
{
    FModelo.Define(std::move(linhas));
    // The first row becomes current so that keyboard moves start from it. setCurrentIndex emits no
    // click, so this chooses no row, and the memos keep their texts.
    if (!FModelo.Linhas().empty())
        _gridLogsGeral->setCurrentIndex(FModelo.index(0, 0));
}

void TPaginaLogGeral::MostraTextos(const TextosLog& textos)
{
    _memEnvioGeral->setPlainText(textos.enviado);
    // The sent text is shown as it was stored, and the received text is indented by jsonIndentado.
    _memRecebidoGeral->setPlainText(jsonIndentado(textos.recebido));
}

} // namespace talvoro::ui
