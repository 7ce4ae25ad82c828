#pragma once

#include "data/pedidolistado.h"
#include "ifood/motivoscancelamento.h"

#include <QChar>
#include <QDialog>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;

namespace talvoro {

class TDM;

// Asks iFood for the order's cancellation reasons, on a thread of the picker's own; nothing
// when iFood gave no usable list. Raising counts as nothing.
using BuscaMotivos =
    std::function<std::optional<std::vector<MotivoCancelamento>>(const std::atomic<bool>*)>;

// The cancellation-reason picker: the reasons iFood gives for the order or, when it gives
// none in time, the reasons stored for accepted or for not yet accepted orders; the first one
// chosen before the operator does anything. Its result is code + "|" + reason, or empty when
// the operator cancelled.
class T_frmMotivoCancelamento : public QDialog
{
    Q_OBJECT

public:
    // How long the picker waits for iFood's reasons before listing the stored ones.
    static constexpr std::chrono::milliseconds kEsperaIFood{5000};

    explicit T_frmMotivoCancelamento(TDM& dm, QWidget* parent = nullptr);
    // A request still out is interrupted and waited for (about a second at most).
    ~T_frmMotivoCancelamento() override;

    QChar GetPedidoAceito = u'N';
    QString GetResult;

    QFrame* Panel1;
    QTableWidget* DBGridStyles1;
    QFrame* Panel2;
    QPushButton* _btnConfirmar;
    QPushButton* _btnCancelar;
    QLabel* _lblOrigemMotivos; // in Panel1: loading, iFood's reasons or the stored ones

    // Lists iFood's reasons when `busca` brings them within `espera`, the stored ones
    // (FormActivate) otherwise. The window keeps turning meanwhile; "Confirmar" and Enter
    // wait for the list.
    void BuscaNoIFood(BuscaMotivos busca, std::chrono::milliseconds espera = kEsperaIFood);
    bool Carregando() const { return FCarregando; }
    // Whether the list shown came from iFood.
    bool MotivosDoIFood() const { return FDoIFood; }

    // Lists the reasons for GetPedidoAceito and chooses the first. Database errors propagate.
    void FormActivate();
    void DBGridStyles1CellClick();
    void DBGridStyles1KeyUp();
    void _btnConfirmarClick();
    void _btnCancelarClick();

    // Closing the window by other means than its buttons (the system's close) counts as
    // "Cancelar": nothing is sent for an order the operator dismissed.
    void reject() override;

Q_SIGNALS:
    // The list is shown (iFood's or the stored one).
    void MotivosListados();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    // The grid's current row as code + "|" + reason; "|" when the list is empty.
    QString EscolhaAtual() const;

    // iFood's reasons show their code before the text.
    void MostraMotivos(std::vector<MotivoCancelamento> motivos, bool comCodigo = false);
    void RespostaIFood(std::optional<std::vector<MotivoCancelamento>> motivos);
    void UsaMotivosLocais();
    void TerminaCarga();

    TDM& FDM;
    std::optional<std::vector<MotivoCancelamento>> FMotivos; // as last listed
    bool FCarregando = false;
    bool FDoIFood = false;
    std::atomic<bool> FInterromper{false};
    std::thread FBusca;
};

// iFood's list as the picker lists reasons.
std::optional<std::vector<MotivoCancelamento>>
ComoMotivosCancelamento(const std::optional<std::vector<ifood::MotivoIFood>>& doIFood);

// Shows the picker modally (centred on `principal`) for the acceptance flag and returns the
// reason choice; with `busca`, iFood's reasons for the order are asked for first. The picker
// is destroyed in every case.
QString ExibeMotivoCancelamento(TDM& dm, QChar flag, QWidget* principal = nullptr,
                                BuscaMotivos busca = {});

} // namespace talvoro
