/*
 * Shows cancellation reasons in a one-column grid, taken either from a BuscaMotivos call run on a
 * std::thread the dialog owns or from TDM for the GetPedidoAceito flag. BuscaNoIFood starts that
 * thread and a timer, and whichever ends first while FCarregando is set fills the grid.
 * TerminaCarga then clears the flag so the other is ignored, re-enables Confirmar and restores the
 * cursor. GetResult follows the grid's current row as code|reason and is cleared on any cancel.
 * The destructor raises FInterromper and joins the thread before the dialog's members go away.
 */
#include "motivocancelamento.h"

#include "botaoestilizado.h"
#include "data/dm.h"
#include "fontes.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTimer>

namespace talvoro {

namespace {

ui::EstiloBotao estiloBotao(const QColor& face)
{
    ui::EstiloBotao e;
    e.face = face;
    e.texto = Qt::white;
    e.facePressionado = QColor(0x00, 0xAA, 0x6A);
    e.textoPressionado = Qt::white;
    e.faceFoco = e.facePressionado;
    e.textoFoco = Qt::white;
    e.fonte = ui::segoeUI(13, true);
    return e;
}

QPushButton* criaBotao(QWidget* pai, const char* nome, const QString& legenda, int x,
                       const QColor& face)
{
    auto* botao = new QPushButton(legenda, pai);
    botao->setObjectName(QString::fromLatin1(nome));
    botao->setGeometry(x, 6, 97, 41);
    ui::estilizaBotao(botao, estiloBotao(face));
    return botao;
}

bool ehEnter(const QKeyEvent* tecla)
{
    return tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
}

} // namespace

T_frmMotivoCancelamento::T_frmMotivoCancelamento(TDM& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , FDM(dm)
{
    setObjectName(QStringLiteral("_frmMotivoCancelamento"));
    setFixedSize(749, 531);
    setFont(ui::tahoma(11));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 749, 41);

    DBGridStyles1 = new QTableWidget(0, 1, this);
    DBGridStyles1->setObjectName(QStringLiteral("DBGridStyles1"));
    DBGridStyles1->setGeometry(0, 41, 749, 531 - 41 - 59);
    DBGridStyles1->setFont(ui::tahoma(16));
    DBGridStyles1->setAccessibleName(QStringLiteral("Motivo do Cancelamento"));
    auto* titulo = new QTableWidgetItem(QStringLiteral("Motivo do Cancelamento"));
    titulo->setTextAlignment(Qt::AlignCenter);
    titulo->setFont(ui::tahoma(16, true));
    DBGridStyles1->setHorizontalHeaderItem(0, titulo);
    DBGridStyles1->horizontalHeader()->setFont(ui::tahoma(16, true));
    DBGridStyles1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGridStyles1->setColumnWidth(0, 731);
    DBGridStyles1->verticalHeader()->hide();
    DBGridStyles1->verticalHeader()->setDefaultSectionSize(28);
    DBGridStyles1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridStyles1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridStyles1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridStyles1->setTabKeyNavigation(false);
    DBGridStyles1->setStyleSheet(QStringLiteral(
        "QTableWidget::item:selected { color: black; background: qlineargradient(x1:0, y1:0, "
        "x2:0, y2:1, stop:0 #FFFFFF, stop:1 #A6CAF0); }"));
    DBGridStyles1->installEventFilter(this);
    connect(DBGridStyles1, &QTableWidget::cellClicked, this, [this] { DBGridStyles1CellClick(); });

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(0, 531 - 59, 749, 59);
    _btnConfirmar = criaBotao(Panel2, "_btnConfirmar", QStringLiteral("Confirmar"), 15,
                              QColor(0x00, 0xD0, 0x82));
    _btnCancelar = criaBotao(Panel2, "_btnCancelar", QStringLiteral("Cancelar"), 118,
                             QColor(0xCA, 0x23, 0x2B));
    connect(_btnConfirmar, &QPushButton::clicked, this, [this] { _btnConfirmarClick(); });
    connect(_btnCancelar, &QPushButton::clicked, this, [this] { _btnCancelarClick(); });

    _lblOrigemMotivos = new QLabel(Panel1);
    _lblOrigemMotivos->setObjectName(QStringLiteral("_lblOrigemMotivos"));
    _lblOrigemMotivos->setGeometry(15, 0, 720, 41);
    _lblOrigemMotivos->setFont(ui::tahoma(13, true));
}

T_frmMotivoCancelamento::~T_frmMotivoCancelamento()
{
    // The flag is the one handed to busca, and joining keeps the thread from touching this dialog
    // after it is gone. A load that never finished still holds the busy cursor set in
    // BuscaNoIFood, so it is restored here.
    FInterromper = true;
    if (FBusca.joinable())
        FBusca.join();
    if (FCarregando)
        QApplication::restoreOverrideCursor();
}

void T_frmMotivoCancelamento::FormActivate()
{
    // Cleared first so that, if the database query throws, no earlier list stays behind for
    // EscolhaAtual.
    FMotivos.reset();
    MostraMotivos(FDM.MotivosCancelamento(GetPedidoAceito));
}

void T_frmMotivoCancelamento::BuscaNoIFood(BuscaMotivos busca, std::chrono::milliseconds espera)
{
    FCarregando = true;
    FDoIFood = false;
    FMotivos.reset();
    DBGridStyles1->setRowCount(0);
    // While loading, the result is "|", an empty code and reason, and Confirmar is disabled.
    GetResult = QStringLiteral("|");
    _btnConfirmar->setEnabled(false);
    _lblOrigemMotivos->setText(QStringLiteral("Buscando os motivos no iFood..."));
    QApplication::setOverrideCursor(Qt::BusyCursor);
    FBusca = std::thread([this, busca = std::move(busca)] {
        std::optional<std::vector<MotivoCancelamento>> motivos;
        try {
            // busca gets the interrupt flag. Any exception counts as no answer and leads to the
            // stored reasons.
            motivos = busca(&FInterromper);
        } catch (...) {
            motivos.reset();
        }
        // The answer is posted to the dialog's thread, where widgets may be touched. Using this as
        // the context means the call is dropped if the dialog is already gone.
        QMetaObject::invokeMethod(
            this, [this, motivos = std::move(motivos)] { RespostaIFood(motivos); },
            Qt::QueuedConnection);
    });
    // After espera, 5000 ms by default, the stored reasons are listed unless an answer has already
    // ended the load.
    QTimer::singleShot(espera, this, [this] {
        if (FCarregando)
            UsaMotivosLocais();
    });
}

void T_frmMotivoCancelamento::RespostaIFood(std::optional<std::vector<MotivoCancelamento>> motivos)
{
    if (!FCarregando)
        return; // the stored reasons are already shown
    // An empty list from iFood is treated like no answer.
    if (!motivos || motivos->empty()) {
        UsaMotivosLocais();
        return;
    }
    FDoIFood = true;
    MostraMotivos(std::move(*motivos), true);
    _lblOrigemMotivos->setText(QStringLiteral("Motivos informados pelo iFood para este pedido"));
    TerminaCarga();
}

void T_frmMotivoCancelamento::UsaMotivosLocais()
{
    FDoIFood = false;
    // The request may still be out: its late answer is ignored.
    FInterromper = true;
    try {
        // FormActivate may throw on a database error. Logging the error and showing an empty list
        // leaves the result at "|".
        FormActivate();
    } catch (const std::exception& e) {
        // Reached from the window's event loop: the operator may still cancel.
        FDM.GravaLog(QStringLiteral("Falha ao listar os motivos de cancelamento... ") +
                     QString::fromUtf8(e.what()));
        MostraMotivos({});
    }
    _lblOrigemMotivos->setText(QStringLiteral("iFood não informou motivos: motivos cadastrados"));
    TerminaCarga();
}

void T_frmMotivoCancelamento::TerminaCarga()
{
    // Guard so the override cursor, set once per load, is restored only once and MotivosListados
    // is emitted once.
    if (!FCarregando)
        return;
    FCarregando = false;
    _btnConfirmar->setEnabled(true);
    QApplication::restoreOverrideCursor();
    Q_EMIT MotivosListados();
}

void T_frmMotivoCancelamento::MostraMotivos(std::vector<MotivoCancelamento> motivos, bool comCodigo)
{
    FMotivos = std::move(motivos);
    DBGridStyles1->setRowCount(int(FMotivos->size()));
    for (int i = 0; i < int(FMotivos->size()); ++i) {
        const MotivoCancelamento& m = (*FMotivos)[size_t(i)];
        DBGridStyles1->setItem(
            i, 0,
            new QTableWidgetItem(comCodigo ? m.codigo + QStringLiteral(" - ") + m.descricao
                                           : m.descricao));
    }
    // The current cell goes to row 0 when any row exists, so the first reason is the result before
    // the operator acts.
    if (DBGridStyles1->rowCount() > 0)
        DBGridStyles1->setCurrentCell(0, 0);
    DBGridStyles1->setFocus();
    GetResult = EscolhaAtual();
}

QString T_frmMotivoCancelamento::EscolhaAtual() const
{
    const int linha = DBGridStyles1->currentRow();
    if (!FMotivos || linha < 0 || linha >= int(FMotivos->size()))
        return QStringLiteral("|");
    const MotivoCancelamento& motivo = (*FMotivos)[size_t(linha)];
    return motivo.codigo + u'|' + motivo.descricao;
}

void T_frmMotivoCancelamento::DBGridStyles1CellClick()
{
    // With no list at all, the result becomes empty, like a cancel, rather than "|".
    GetResult = FMotivos ? EscolhaAtual() : QString();
}

void T_frmMotivoCancelamento::DBGridStyles1KeyUp()
{
    GetResult = FMotivos ? EscolhaAtual() : QString();
}

void T_frmMotivoCancelamento::_btnConfirmarClick()
{
    // Enter reaches here through the event filter even while the button is disabled, so loading is
    // checked again.
    if (FCarregando)
        return;
    accept();
}

void T_frmMotivoCancelamento::_btnCancelarClick()
{
    GetResult.clear();
    // QDialog::reject is called directly, since this class's reject calls back here.
    QDialog::reject();
}

void T_frmMotivoCancelamento::reject()
{
    _btnCancelarClick();
}

bool T_frmMotivoCancelamento::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == DBGridStyles1) {
        // Enter on the grid confirms and is consumed. A key release re-reads the current row after
        // the arrow keys have moved it.
        if (evento->type() == QEvent::KeyPress && ehEnter(static_cast<QKeyEvent*>(evento))) {
            _btnConfirmarClick(); // DBGridStyles1KeyDown: Enter keeps the choice
            return true;
        }
        if (evento->type() == QEvent::KeyRelease)
            DBGridStyles1KeyUp();
    }
    return QDialog::eventFilter(objeto, evento);
}

void T_frmMotivoCancelamento::keyPressEvent(QKeyEvent* evento)
{
    // Swallowing Esc keeps QDialog's default Esc handling from rejecting.
    if (evento->key() == Qt::Key_Escape) {
        evento->accept(); // Esc does nothing
        return;
    }
    QDialog::keyPressEvent(evento);
}

std::optional<std::vector<MotivoCancelamento>>
ComoMotivosCancelamento(const std::optional<std::vector<ifood::MotivoIFood>>& doIFood)
{
    // nullopt is kept apart from an empty list, though the picker falls back to the stored reasons
    // for both.
    if (!doIFood)
        return std::nullopt;
    std::vector<MotivoCancelamento> motivos;
    for (const ifood::MotivoIFood& m : *doIFood)
        motivos.push_back({m.codigo, m.descricao});
    return motivos;
}

QString ExibeMotivoCancelamento(TDM& dm, QChar flag, QWidget* principal, BuscaMotivos busca)
{
    QPointer<T_frmMotivoCancelamento> picker = new T_frmMotivoCancelamento(dm, principal);
    const auto libera = qScopeGuard([&picker] { delete picker.data(); });
    // The flag must be set before FormActivate, which reads it. If FormActivate throws, the scope
    // guard still deletes the picker.
    picker->GetPedidoAceito = flag;
    if (busca)
        picker->BuscaNoIFood(std::move(busca));
    else
        picker->FormActivate();
    picker->exec();
    // A picker destroyed during exec, for example with its parent, gives an empty result.
    return picker ? picker->GetResult : QString();
}

} // namespace talvoro
