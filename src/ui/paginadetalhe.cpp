/*
 * Builds the order detail page and fills it from what it is handed. The constructor creates a tab
 * widget with five inner pages, and one Monta method per page lays out its read-only boxes, grids
 * and memos. Mostra puts a DetalhePedido on screen: it finds line edits by object name through
 * caixa() and keeps the items and options in FItens and FAdicionais. The option grid is then
 * refilled from those members each time the current item row changes. MostraLogs keeps each row's
 * sent and received texts in FLogs, so a click on a log row can show them. Switching the inner
 * page to Logs emits LogsAbertos.
 */
#include "paginadetalhe.h"

#include "base/datahora.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvoro::ui {

namespace {

// One box for criaCaixas: the object name that caixa() and the keys of DetalhePedido::caixas look
// up, and the caption shown above it.
struct Caixa
{
    const char* nome;
    const char* legenda;
};

// Read-only boxes with their captions, two to a row.
void criaCaixas(QWidget* pai, QGridLayout* grade, std::initializer_list<Caixa> caixas)
{
    // Each box adds two widgets to the layout, so count()/2 is the number of boxes already placed,
    // and a later call on the same grid continues where the last one stopped.
    int i = grade->count() / 2;
    for (const Caixa& c : caixas) {
        auto* rotulo = new QLabel(QString::fromUtf8(c.legenda), pai);
        auto* caixa = new QLineEdit(pai);
        caixa->setObjectName(QString::fromLatin1(c.nome));
        caixa->setReadOnly(true);
        caixa->setAccessibleName(QString::fromUtf8(c.legenda));
        rotulo->setBuddy(caixa);
        // Box i sits in column i % 2, with its caption on row (i / 2) * 2 and its edit on the row
        // just below; for example, box 3 puts its caption on row 2 and its edit on row 3, both in
        // column 1.
        grade->addWidget(rotulo, (i / 2) * 2, i % 2);
        grade->addWidget(caixa, (i / 2) * 2 + 1, i % 2);
        ++i;
    }
}

QPlainTextEdit* criaMemo(QWidget* pai, const char* nome)
{
    auto* memo = new QPlainTextEdit(pai);
    memo->setObjectName(QString::fromLatin1(nome));
    memo->setReadOnly(true);
    // Lines are not wrapped, so long lines of raw text stay whole and scroll sideways.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    return memo;
}

QTableWidget* criaGrade(QWidget* pai, const char* nome, const QStringList& titulos)
{
    // The grid starts with no rows and one column per title; with an empty title list it has no
    // columns, which MostraEventos adds later.
    auto* grade = new QTableWidget(0, int(titulos.size()), pai);
    grade->setObjectName(QString::fromLatin1(nome));
    grade->setHorizontalHeaderLabels(titulos);
    grade->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->verticalHeader()->hide();
    return grade;
}

QGroupBox* criaGrupo(QWidget* pai, const char* titulo)
{
    return new QGroupBox(QString::fromUtf8(titulo), pai);
}

// Fills the grid with one row per entry, in the order given; an empty vector leaves the grid with
// zero rows, which clears what an earlier item left.
void preencheItens(QTableWidget* grade, const std::vector<const ItemDetalhe*>& itens)
{
    grade->setRowCount(int(itens.size()));
    int linha = 0;
    for (const ItemDetalhe* item : itens) {
        // The seven values follow kColunasItens one for one, and the fourth one, Addition, is
        // always left empty; the loop bound of 7 has to change together with that list.
        const QString valores[] = {item->Name,
                                   formatReais(item->Price),
                                   QString::number(item->Quantity),
                                   QString(),
                                   formatReais(item->Discount),
                                   formatReais(item->TotalPrice),
                                   QString::number(item->ExternalCode)};
        for (int coluna = 0; coluna < 7; ++coluna)
            grade->setItem(linha, coluna, new QTableWidgetItem(valores[coluna]));
        ++linha;
    }
}

// Both item grids use these titles, so the options of an item show the same columns as the items.
const QStringList kColunasItens = {QStringLiteral("Name"),        QStringLiteral("Price"),
                                   QStringLiteral("Quantity"),    QStringLiteral("Addition"),
                                   QStringLiteral("Discount"),    QStringLiteral("TotalPrice"),
                                   QStringLiteral("ExternalCode")};

} // namespace

TPaginaDetalhe::TPaginaDetalhe(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("paginaDetalhe"));
    _pagControliFood = new QTabWidget(this);
    _pagControliFood->setObjectName(QStringLiteral("_pagControliFood"));
    // The pages and the captions are parallel arrays, paired through i, so a page added to one
    // array also needs its caption at the same place in the other.
    const std::pair<QWidget**, const char*> paginas[] = {{&_tabCadastro, "_tabCadastro"},
                                                         {&_tabItens, "_tabItens"},
                                                         {&_tabCliente, "_tabCliente"},
                                                         {&_tabOrigem, "_tabOrigem"},
                                                         {&_tabLogs, "_tabLogs"}};
    const char* legendas[] = {"     Cadastro     ", "     Itens     ", "     Cliente     ",
                              "     Dados de Origem     ", "     Logs     "};
    int i = 0;
    for (const auto& [pagina, nome] : paginas) {
        *pagina = new QWidget;
        (*pagina)->setObjectName(QString::fromLatin1(nome));
        _pagControliFood->addTab(*pagina, QString::fromUtf8(legendas[i++]));
    }
    // The Monta methods lay out widgets on the tab pages, so they have to run after the loop has
    // created those pages.
    MontaCadastro();
    MontaItens();
    MontaCliente();
    MontaOrigem();
    MontaLogs();

    _btnVoltar = new QPushButton(QStringLiteral("Voltar"), this);
    _btnVoltar->setObjectName(QStringLiteral("_btnVoltarDetalhe"));
    _btnVoltar->setFixedSize(110, 40);
    connect(_btnVoltar, &QPushButton::clicked, this, &TPaginaDetalhe::Voltar);
    // The signal is emitted only when the page that became current is the Logs page, and not on
    // any other tab change.
    connect(_pagControliFood, &QTabWidget::currentChanged, this, [this] {
        if (_pagControliFood->currentWidget() == _tabLogs)
            Q_EMIT LogsAbertos();
    });

    auto* coluna = new QVBoxLayout(this);
    // The tab widget takes all the spare height, and the fixed-size back button stays at the
    // bottom left.
    coluna->addWidget(_pagControliFood, 1);
    coluna->addWidget(_btnVoltar, 0, Qt::AlignLeft);
}

void TPaginaDetalhe::MontaCadastro()
{
    auto* dados = criaGrupo(_tabCadastro, "      iFood - Dados do Pedido      ");
    auto* grade = new QGridLayout(dados);
    // Thirteen boxes fill rows 0 to 13 in two columns, and the last one is left alone in column 0.
    criaCaixas(dados, grade,
               {{"_edtIDiFodd", "#"},
                {"_edtCadPedidoIDiFood", "Pedido ID"},
                {"_edtCadCreatedAtiFood", "Created At"},
                {"_edtCadDeliveryDateTimeiFood", "Delivery Datetime"},
                {"_edtCadSubTotaliFood", "Subtotal"},
                {"_edtCadTaxasiFood", "Taxas"},
                {"_edtCadTotaliFood", "Total"},
                {"_edtCadiFoodIDiFood", "iFood ID"},
                {"_edtCadPagamentoiFood", "Pagamento"},
                {"_edtCadPrePagoiFood", "Pré-Pago"},
                {"_edtCadValoriFood", "Valor"},
                {"_edtCadTrocoiFood", "Troco"},
                {"LabeledEdit14", "Motivo"}});
    auto* historico = criaGrupo(_tabCadastro, "      iFood - Histórico de Integração");
    // The history grid is made without columns, because MostraEventos sets them from each result
    // it receives.
    DBGridStyles3 = criaGrade(historico, "DBGridStyles3", {});
    (new QVBoxLayout(historico))->addWidget(DBGridStyles3);
    auto* coluna = new QVBoxLayout(_tabCadastro);
    coluna->addWidget(dados);
    // The history grid takes the height left over once the boxes have their own.
    coluna->addWidget(historico, 1);
}

void TPaginaDetalhe::MontaItens()
{
    auto* itens = criaGrupo(_tabItens, "      iFood - Itens do Pedido      ");
    DBGridStyles1 = criaGrade(itens, "DBGridStyles1", kColunasItens);
    (new QVBoxLayout(itens))->addWidget(DBGridStyles1);
    auto* adicionais = criaGrupo(_tabItens, "      iFood - Adicionais do Pedido      ");
    DBGridStyles2 = criaGrade(adicionais, "DBGridStyles2", kColunasItens);
    (new QVBoxLayout(adicionais))->addWidget(DBGridStyles2);
    auto* coluna = new QVBoxLayout(_tabItens);
    coluna->addWidget(itens, 1);
    coluna->addWidget(adicionais, 1);
    // Only the current row is passed on, so moving between cells of the same row shows the same
    // options again.
    connect(DBGridStyles1, &QTableWidget::currentCellChanged, this,
            [this](int linha) { MostraAdicionaisDe(linha); });
}

void TPaginaDetalhe::MontaCliente()
{
    auto* cliente = criaGrupo(_tabCliente, "      Dados do Cliente      ");
    auto* gradeCliente = new QGridLayout(cliente);
    criaCaixas(cliente, gradeCliente,
               {{"_edtClientIDiFood", "Client ID"},
                {"_edtNomeiFood", "Nome"},
                {"_edtCPFCNPJiFood", "CPF / CNPJ"},
                {"_edtEmailiFood", "Email"},
                {"_edtPhoneiFood", "Phone"},
                {"_edtPhoneLocalizer", "Phone Localizer"},
                {"_edtOrderCountiFood", "Order Count #"}});
    auto* endereco = criaGrupo(_tabCliente, "      Endereço      ");
    auto* gradeEndereco = new QGridLayout(endereco);
    criaCaixas(endereco, gradeEndereco,
               {{"_edtEnderecoiFood", "Endereço"},
                {"_edtNroiFood", "Número"},
                {"_edtBairroiFood", "Bairro"},
                {"_edtCidadeiFood", "Cidade"},
                {"_edtEstadoiFood", "Estado"},
                {"_edtPaisiFood", "País"},
                {"_edtCEPiFood", "CEP"},
                {"_edtReferenciaiFood", "Referência"},
                {"_edtLatitudeiFood", "Latitude"},
                {"_edtLongitudeiFood", "Longitude"}});
    // Ten boxes use rows 0 to 9, so rowCount() is 10: the caption goes on row 10 and the memo on
    // row 11, spanning both columns.
    const int linha = gradeEndereco->rowCount();
    gradeEndereco->addWidget(new QLabel(QStringLiteral("Endereço Formatado"), endereco), linha, 0);
    // The memo keeps this object name because Mostra reaches it by that key, and caixa() cannot
    // find it, since it is not a line edit.
    _MemoEndFormatadoiFood = criaMemo(endereco, "_MemoEndFormatadoiFood");
    _MemoEndFormatadoiFood->setMaximumHeight(60);
    gradeEndereco->addWidget(_MemoEndFormatadoiFood, linha + 1, 0, 1, 2);
    auto* coluna = new QVBoxLayout(_tabCliente);
    coluna->addWidget(cliente);
    coluna->addWidget(endereco);
    coluna->addStretch(1);
}

void TPaginaDetalhe::MontaOrigem()
{
    auto* grade = new QGridLayout(_tabOrigem);
    const std::pair<QPlainTextEdit**, std::pair<const char*, const char*>> memos[] = {
        {&_memRetiFood, {"_memRetiFood", "Retorno iFood"}},
        {&_memItensiFood, {"_memItensiFood", "Itens"}},
        {&_memMerchantiFood, {"_memMerchantiFood", "Merchant"}},
        {&_memPaymentsiFood, {"_memPaymentsiFood", "Payments"}},
        {&_memCustomeriFood, {"_memCustomeriFood", "Customer"}},
        {&_memAddressiFood, {"_memAddressiFood", "Address"}}};
    int i = 0;
    // Six memos in three columns: i / 3 picks the pair of rows and i % 3 the column. For example,
    // Customer at i = 4 has its caption on row 2 and its memo on row 3, in column 1.
    for (const auto& [memo, nomes] : memos) {
        *memo = criaMemo(_tabOrigem, nomes.first);
        grade->addWidget(new QLabel(QString::fromUtf8(nomes.second), _tabOrigem), (i / 3) * 2,
                         i % 3);
        grade->addWidget(*memo, (i / 3) * 2 + 1, i % 3);
        ++i;
    }
}

void TPaginaDetalhe::MontaLogs()
{
    auto* grupo = criaGrupo(_tabLogs, "      iFood - Logs de Atividades      ");
    _gridLogs =
        criaGrade(grupo, "_gridLogs", {QStringLiteral("Data / Hora"), QStringLiteral("Ação")});
    _memEnvio = criaMemo(grupo, "_memEnvio");
    _memRecebido = criaMemo(grupo, "_memRecebido");
    auto* grade = new QGridLayout(grupo);
    // The log list spans all four rows of the left column, and the right column alternates a
    // caption and its memo.
    grade->addWidget(_gridLogs, 0, 0, 4, 1);
    grade->addWidget(new QLabel(QStringLiteral("Enviado"), grupo), 0, 1);
    grade->addWidget(_memEnvio, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Recebido"), grupo), 2, 1);
    grade->addWidget(_memRecebido, 3, 1);
    (new QVBoxLayout(_tabLogs))->addWidget(grupo);
    // Only a mouse click shows a row's texts; moving through the rows with the keyboard does not.
    connect(_gridLogs, &QTableWidget::cellClicked, this,
            [this](int linha) { MostraLogDaLinha(linha); });
}

QLineEdit* TPaginaDetalhe::caixa(const QString& nome) const
{
    // The search is recursive, so it finds boxes on every inner page; it returns null when no line
    // edit has that name.
    return findChild<QLineEdit*>(nome);
}

void TPaginaDetalhe::Prepara()
{
    for (QPlainTextEdit* memo : {_memRetiFood, _memItensiFood, _memMerchantiFood, _memPaymentsiFood,
                                 _memCustomeriFood, _memAddressiFood})
        memo->clear();
    // The grids and boxes keep what an earlier order put in them until Mostra and the other Mostra
    // methods replace it.
    _pagControliFood->setCurrentWidget(_tabCadastro);
}

void TPaginaDetalhe::Mostra(const DetalhePedido& d)
{
    _memRetiFood->setPlainText(d.bruto);
    // Without a parsed document only the raw text is replaced, and the early return leaves the
    // rest of the page as it was.
    if (!d.json)
        return;
    _memCustomeriFood->setPlainText(d.customer);
    _memMerchantiFood->setPlainText(d.merchant);
    _memAddressiFood->setPlainText(d.address);
    _memPaymentsiFood->setPlainText(d.payments);
    _memItensiFood->setPlainText(d.items);
    // The boxes of an earlier order never show through (an address for a pick-up order).
    for (QLineEdit* c : findChildren<QLineEdit*>())
        c->clear();
    _MemoEndFormatadoiFood->clear();
    // Each key names either a line edit or the formatted address memo; any other key is ignored.
    for (const auto& [nome, valor] : d.caixas) {
        if (QLineEdit* c = caixa(nome))
            c->setText(valor);
        else if (nome == u"_MemoEndFormatadoiFood")
            _MemoEndFormatadoiFood->setPlainText(valor);
    }
    // The items are copied into members because MostraAdicionaisDe later reads FItens by grid row.
    // The pointers below have to be taken from these copies, after the assignment.
    FItens = d.itens;
    FAdicionais = d.adicionais;
    std::vector<const ItemDetalhe*> itens;
    for (const ItemDetalhe& item : FItens)
        itens.push_back(&item);
    preencheItens(DBGridStyles1, itens);
    if (!FItens.empty())
        DBGridStyles1->setCurrentCell(0, 0);
    // The option grid is filled explicitly, because setCurrentCell emits nothing when (0, 0) was
    // already current. With no items, the -1 empties the option grid.
    MostraAdicionaisDe(FItens.empty() ? -1 : 0);
}

// The option list follows the item picked.
void TPaginaDetalhe::MostraAdicionaisDe(int linhaItem)
{
    std::vector<const ItemDetalhe*> opcoes;
    // Grid rows follow FItens in order, so the row is also the item's index. An option belongs to
    // the item whose NrItem it shares: with items whose NrItem values are 1 and 2, row 1 lists the
    // options with NrItem 2. A row out of range gives an empty grid.
    if (linhaItem >= 0 && size_t(linhaItem) < FItens.size()) {
        for (const ItemDetalhe& opcao : FAdicionais) {
            if (opcao.NrItem == FItens[size_t(linhaItem)].NrItem)
                opcoes.push_back(&opcao);
        }
    }
    preencheItens(DBGridStyles2, opcoes);
}

void TPaginaDetalhe::MostraEventos(const fb::Resultado& eventos)
{
    // A result without a column list gets no columns, but it still gets one row per result row,
    // and those rows stay empty.
    const std::vector<QString> colunas =
        eventos.colunas ? *eventos.colunas : std::vector<QString>{};
    // clear() removes the old items and header labels before the column count and titles are set
    // again for this result.
    DBGridStyles3->clear();
    DBGridStyles3->setColumnCount(int(colunas.size()));
    DBGridStyles3->setHorizontalHeaderLabels(QStringList(colunas.begin(), colunas.end()));
    DBGridStyles3->setRowCount(int(eventos.tamanho()));
    for (size_t l = 0; l < eventos.tamanho(); ++l) {
        for (size_t c = 0; c < colunas.size(); ++c)
            DBGridStyles3->setItem(int(l), int(c),
                                   new QTableWidgetItem(eventos.linhas[l].at(c).toString()));
    }
}

void TPaginaDetalhe::MostraLogs(const fb::Resultado& logs)
{
    // FLogs is rebuilt in step with the grid rows, so that row n's sent and received texts are at
    // FLogs[n] for MostraLogDaLinha.
    FLogs.clear();
    _gridLogs->setRowCount(int(logs.tamanho()));
    int linha = 0;
    for (const fb::Linha& l : logs.linhas) {
        FLogs.push_back({l[u"enviado"].toString(), l[u"recebido"].toString()});
        _gridLogs->setItem(
            linha, 0,
            new QTableWidgetItem(formatDataHora(QStringLiteral("dd/mm/yyyy hh:nn:ss"),
                                                l[u"datahora"].toDateTime())));
        _gridLogs->setItem(linha, 1, new QTableWidgetItem(l[u"acao"].toString()));
        ++linha;
    }
}

void TPaginaDetalhe::MostraLogDaLinha(int linha)
{
    // Rows outside FLogs are ignored. The sent text is shown as it was stored, and the received
    // text passes through jsonIndentado first.
    if (linha < 0 || size_t(linha) >= FLogs.size())
        return;
    _memEnvio->setPlainText(FLogs[size_t(linha)].enviado);
    _memRecebido->setPlainText(jsonIndentado(FLogs[size_t(linha)].recebido));
}

} // namespace talvoro::ui
