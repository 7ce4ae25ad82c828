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
    q.param("prepaid", pagamento.prepago);
    q.param("type", pagamento.tipo);
    q.param("value", pagamento.valor);
    q.executar();
}

} // namespace talvoro::data

namespace talvoro {

void TDM::InsertpagamentosiFood(int pCdPedido, const QString& pMethod, const QString& pName,
                                const QString& pPrepaid, const QString& pType, Money pValue)
{
    data::InsertpagamentosiFood(Instrucoes(), pCdPedido, {pMethod, pName, pPrepaid, pType, pValue});
}

} // namespace talvoro
