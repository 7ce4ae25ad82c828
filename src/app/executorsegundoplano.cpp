/*
 * Runs one piece of work at a time on a std::thread. The work's end is posted back to this object,
 * where Responde joins the thread, restores widgets and cursor, runs the outcome and emits
 * Concluida.
 */
#include "app/executorsegundoplano.h"

#include "ui/avisos.h"

#include <QApplication>
#include <QWidget>

namespace talvoro {

TExecutorSegundoPlano::TExecutorSegundoPlano(std::vector<QWidget*> ocupados, Liberacao liberacao,
                                             QObject* parent)
    : QObject(parent)
    , FLiberacao(liberacao)
{
    for (QWidget* w : ocupados)
        FOcupados.emplace_back(w, true);
}

TExecutorSegundoPlano::~TExecutorSegundoPlano()
{
    // The flag is raised before joining so that work which checks it can end early.
    FInterromper = true;
    if (FThread.joinable())
        FThread.join();
    if (FCursorOcupado)
        QApplication::restoreOverrideCursor();
}

bool TExecutorSegundoPlano::IniciaTrabalho(Trabalho trabalho, std::function<void()> desfecho)
{
    if (FEmCurso)
        return false;
    FEmCurso = true;
    FDesfecho = std::move(desfecho);
    MarcaOcupado(true);
    // The queued invocation makes Responde run on this object's thread, not the worker's.
    FThread = std::thread([this, trabalho = std::move(trabalho)] {
        trabalho(&FInterromper);
        QMetaObject::invokeMethod(
            this, [this] { Responde(); }, Qt::QueuedConnection);
    });
    return true;
}

void TExecutorSegundoPlano::Responde()
{
    // The thread's last step was posting this call: the join is immediate.
    FThread.join();
    MarcaOcupado(false);
    // FEmCurso stays true while the outcome runs, so a new IniciaTrabalho from inside it returns
    // false.
    const std::function<void()> desfecho = std::exchange(FDesfecho, {});
    ui::protegido([&] { desfecho(); });
    FEmCurso = false;
    Q_EMIT Concluida();
}

void TExecutorSegundoPlano::MarcaOcupado(bool ocupado)
{
    for (auto& [widget, habilitado] : FOcupados) {
        if (!widget)
            continue;
        if (ocupado) {
            // With Habilita the saved state is always true; otherwise the widget's current state
            // is kept.
            habilitado = FLiberacao == Liberacao::Habilita || widget->isEnabled();
            widget->setEnabled(false);
        } else {
            widget->setEnabled(habilitado);
        }
    }
    // The cursor is overridden only when there are widgets, and set and restore stay paired
    // through FCursorOcupado.
    if (FOcupados.empty() || ocupado == FCursorOcupado)
        return;
    if (ocupado)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
    FCursorOcupado = ocupado;
}

} // namespace talvoro
