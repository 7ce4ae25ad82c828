/*
 * Writes one iFood payment row for an order through the catalogue's insert statement; database
 * errors propagate to the caller.
 */
#include "dm.h"
#include "gravacaoifood.h"

namespace talvoro::data {

void InsertpagamentosiFood(InstrucoesPreparadas& instrucoes, int cdPedido,
                           const PagamentoIFood& pagamento)
{
    auto& q = instrucoes("_qryInsertPagamentos");
    q.param("cdpedido", cdPedido);
    q.param("method", pagamento.metodo);
    q.param("name", pagamento.nome);
    // prepaid goes in as iFood's text, not as a boolean.
    q.param("prepaid", pagamento.prepago);
    q.param("type", pagamento.tipo);
    q.param("value", pagamento.valor);
    q.executar();
}

} // namespace talvoro::data

namespace talvoro {} // namespace talvoro
