#pragma once

#include "data/gravacaoifood.h"
#include "worker/tifoodrecord.h"

#include <QString>

#include <stdexcept>

namespace talvoro {

// The numbers the header completion ties the order to.
struct ConclusaoPedido
{
    int cdPedido = 0;
    int cdLoja = 1;
    int cdCliente = 0;
    StatusPedido status = StatusPedido::PNA;
};

enum class ResultadoGravacao
{
    Gravado,     // stored and completed (or as far as its data allowed)
    JaImportado, // a complete order of that id was there already: nothing written
    SemCabecalho // the header could not be stored: nothing written
};

struct PedidoGravado
{
    ResultadoGravacao resultado = ResultadoGravacao::SemCabecalho;
    int cdPedido = 0;
};

// A write the order cannot do without was refused; already logged. Whoever runs the order's
// transaction rolls it back and leaves its event to be fetched again.
class PedidoNaoGravado : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Writes an order read by lerPedido through the statements it is given, each write committed
// on its own. The header stays in PIN until everything under it is stored, so a run cut short
// anywhere is recognised and completed by the next one.
class GravadorPedido
{
public:
    GravadorPedido(data::InstrucoesPreparadas& instrucoes, data::RegistroLog log,
                   QString merchantId);

    // arquivo: where the order file goes.
    PedidoGravado Grava(const TIFoodRecord& pedido, const QString& arquivo);

    // The header in PIN; its cdpedido, 0 after logging when it cannot be stored (also when
    // another writer stored that iFood id meanwhile).
    int IniciaNovoPedido(const CabecalhoPedido& cabecalho);
    // Errors are logged and raised as PedidoNaoGravado.
    void CompletaPedido(const TIFoodRecord& pedido, const TotaisPedido& totais,
                        const ConclusaoPedido& conclusao);
    void InserePedidoItem(int cdPedido, const ItemPedido& item);

private:
    struct Existente
    {
        bool completo = false;
        int cdPedido = 0; // a header left in PIN, 0 when there is none
    };
    Existente PedidoExistente(const QString& reference);
    void Limpa(int cdPedido);
    void GravaDescontos(int cdPedido, const DescontoPedido& desconto);
    void GravaMesa(int cdPedido, const CabecalhoPedido& cabecalho);
    void GravaDetalhesEntrega(int cdPedido, const DetalhesEntregaPedido& detalhes);
    int CadastraCliente(const TIFoodRecord& pedido);
    void GravaPagamentos(int cdPedido, const std::vector<PagamentoIFood>& pagamentos);
    void GravaItens(int cdPedido, const std::vector<LinhaPedido>& linhas);
    void Completa(int cdPedido, int cdCliente, const TIFoodRecord& pedido);
    int CdLoja();

    data::InstrucoesPreparadas& m_instrucoes;
    data::RegistroLog m_log;
    QString m_merchantId;
    bool m_outroJaGravou = false; // the header was refused: that iFood id is stored already
};

} // namespace talvoro
