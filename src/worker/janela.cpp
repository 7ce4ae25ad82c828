/*
 * Carries the window interface across threads and records it when there is no window. Each
 * JanelaEnfileirada method copies its arguments into a lambda that Envia posts to the context
 * object's thread, where the same method runs on the destination. Because the context object is
 * given to invokeMethod, calls still queued when it is destroyed are dropped. JanelaSemTela counts
 * list reloads and, when it has a data module, also reloads the list there.
 */
#include "janela.h"

#include "base/datahora.h"
#include "data/dm.h"

#include <QStringList>

namespace talvoro {

// The field order fixes each value's position in the joined text; a value that holds "|" shifts
// the values after it when the text is split.
QString StatusLojaResumo::juntar() const
{
    return QStringList{available,   state,  title,     subtitle,
                       description, mtitle, msubtitle, mdescription}
        .join(u'|');
}

void JanelaEnfileirada::Envia(std::function<void(IJanelaIntegracao&)> chamada)
{
    // Only the destination's address is captured, not this, so a queued call does not rely on the
    // forwarder itself still existing.
    IJanelaIntegracao* destino = &m_destino;
    QMetaObject::invokeMethod(
        &m_contexto, [destino, chamada = std::move(chamada)] { chamada(*destino); },
        Qt::QueuedConnection);
}

void JanelaEnfileirada::MostraOutroImportador(const QString& estacao, const QString& aviso)
{
    Envia([estacao, aviso](IJanelaIntegracao& j) { j.MostraOutroImportador(estacao, aviso); });
}

void JanelaEnfileirada::MostraUltimaAtualizacao(const QString& texto)
{
    Envia([texto](IJanelaIntegracao& j) { j.MostraUltimaAtualizacao(texto); });
}

void JanelaEnfileirada::MostraDiagnostico(const QString& texto)
{
    Envia([texto](IJanelaIntegracao& j) { j.MostraDiagnostico(texto); });
}

void JanelaEnfileirada::MostraPedido(const QString& texto)
{
    Envia([texto](IJanelaIntegracao& j) { j.MostraPedido(texto); });
}

void JanelaEnfileirada::MostraToken(const QString& token)
{
    Envia([token](IJanelaIntegracao& j) { j.MostraToken(token); });
}

void JanelaEnfileirada::MostraFalhaIntegracao(const QString& texto)
{
    Envia([texto](IJanelaIntegracao& j) { j.MostraFalhaIntegracao(texto); });
}

void JanelaEnfileirada::MostraEstadoIntegracao(EstadoIntegracao estado)
{
    Envia([estado](IJanelaIntegracao& j) { j.MostraEstadoIntegracao(estado); });
}

void JanelaEnfileirada::MostraStatusLoja(const QString& legenda, const StatusLojaResumo& resumo,
                                         bool aberta)
{
    // The capture copies all eight texts of the summary, so the worker is free to change its own
    // copy as soon as this returns.
    Envia([=](IJanelaIntegracao& j) { j.MostraStatusLoja(legenda, resumo, aberta); });
}

void JanelaEnfileirada::ExibeAlerta(int quantidade, const QString& titulo)
{
    Envia([=](IJanelaIntegracao& j) { j.ExibeAlerta(quantidade, titulo); });
}

void JanelaEnfileirada::PedidosImportados()
{
    Envia([](IJanelaIntegracao& j) { j.PedidosImportados(); });
}

void JanelaEnfileirada::StatusSincronizados()
{
    Envia([](IJanelaIntegracao& j) { j.StatusSincronizados(); });
}

void JanelaSemTela::PedidosImportados()
{
    // The count rises even without a data module, so a test with dm left null still sees each
    // notice.
    ++listasDoDia;
    if (dm)
        dm->ListaPedidos(agora(), agora(), 0, 0, 0, QString());
}

void JanelaSemTela::StatusSincronizados()
{
    ++listasReabertas;
    if (dm)
        dm->ReabreListaPedido();
}

} // namespace talvoro
