#include "app/executorloja.h"

#include "data/sessao.h"
#include "ui/avisos.h"

#include <QApplication>
#include <QWidget>

#include <utility>

namespace talvoro {

TExecutorLoja::TExecutorLoja(QString pastaPrograma, std::vector<QWidget*> ocupados, QObject* parent)
    : QObject(parent)
    , FPasta(std::move(pastaPrograma))
{
    for (QWidget* w : ocupados)
        FOcupados.emplace_back(w, true);
}

TExecutorLoja::~TExecutorLoja()
{
    FInterromper = true;
    if (FThread.joinable())
        FThread.join();
    if (FCursorOcupado)
        QApplication::restoreOverrideCursor();
}

bool TExecutorLoja::Inicia(Tarefa tarefa, Desfecho desfecho)
{
    if (FEmCurso)
        return false;
    FEmCurso = true;
    FDesfecho = std::move(desfecho);
    MarcaOcupado(true);
    FThread = std::thread([this, pasta = FPasta, tarefa = std::move(tarefa)] {
        std::exception_ptr erro;
        try {
            SessaoBanco logs(pasta);
            tarefa(logs, &FInterromper);
        } catch (...) {
            erro = std::current_exception();
        }
        QMetaObject::invokeMethod(
            this, [this, erro] { Responde(erro); }, Qt::QueuedConnection);
    });
    return true;
}

void TExecutorLoja::Responde(std::exception_ptr erro)
{
    FThread.join();
    MarcaOcupado(false);
    const Desfecho desfecho = std::exchange(FDesfecho, {});
    ui::protegido([&] { desfecho(erro); });
    FEmCurso = false;
    Q_EMIT Concluida();
}

void TExecutorLoja::MarcaOcupado(bool ocupado)
{
    // Each widget gets back the state it had, so a button disabled for its own reasons
    // stays so.
    for (auto& [widget, habilitado] : FOcupados) {
        if (!widget)
            continue;
        if (ocupado) {
            habilitado = widget->isEnabled();
            widget->setEnabled(false);
        } else {
            widget->setEnabled(habilitado);
        }
    }
    if (FOcupados.empty() || ocupado == FCursorOcupado)
        return;
    if (ocupado)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
    FCursorOcupado = ocupado;
}

} // namespace talvoro
