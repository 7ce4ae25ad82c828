#pragma once

#include "base/money.h"
#include "base/registrologs.h"
#include "data/fb/firebird.h"
#include "data/gravacaoifood.h"
#include "data/instrucoespreparadas.h"
#include "data/pedidolistado.h"
#include "data/sessao.h"

#include <QDateTime>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

// The data module: the single holder of the program's database access, its named
// statements and the operations several parts of the program share. Used on the main
// thread only.
class TDM : public SessaoBanco
{
public:
    // forcedWrites applies when the database has to be created; the product keeps it on.
    // banco: a database on a Firebird server (or a file elsewhere); empty for BancoDados.fdb in
    // the program folder.
    explicit TDM(bool forcedWrites = true, QString banco = {});
    ~TDM() override;
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // The creation handler: connection parameters, the ArqLog folder, a new database with the
    // whole schema when BancoDados.fdb is missing (never on a server: a server database that
    // cannot be opened raises), and a pending SQL.txt upgrade script.
    // Raises when SQL.txt exists but cannot be read (the file then stays in place).
    void DataModuleCreate();

    // Another attachment to the same database file (a second process's view, in tests).
    std::unique_ptr<fb::Conexao> NovaConexao() const;

    // Runs one statement on a fresh statement object and commits. Errors propagate.
    bool ExecSQL(const QString& SQL);

    // Display texts of the log viewer's STATUSLOG and TIPOCHAMADA fields.
    static QString TextoStatusLog(const fb::Valor& statuslog);
    static QString TextoTipoChamada(const fb::Valor& tipochamada);

    // The order list of the board.
    // vCodigoiFood: the order's display id as typed (surrounding blanks ignored), empty or
    // 0 for none.
    bool ListaPedidos(const QDateTime& vPegaDataInicial, const QDateTime& vPegaDataFinal,
                      int vIndex, int vCodigoiFood, int vSeqDelivery, const QString& vNome);
    bool ListaPedidos(const QDateTime& vPegaDataInicial, const QDateTime& vPegaDataFinal,
                      int vIndex, const QString& vCodigoiFood, int vSeqDelivery,
                      const QString& vNome);
    // Closes and opens the list again with the parameters last set; counters untouched.
    void ReabreListaPedido();
    const std::vector<PedidoListado>& ListaPedido() const { return FListaPedido; }
    const ContadoresStatus& Contadores() const { return FContadores; }
    // The items and payments of a listed order, and the cancellation reasons for orders
    // accepted ('S') or not ('N'). Database errors propagate.
    std::vector<ItemPedidoListado> ItensDoPedido(int cdPedido);
    std::vector<PagamentoListado> PagamentosDoPedido(int cdPedido);
    std::vector<MotivoCancelamento> MotivosCancelamento(QChar pedidoAceito);
    // The pickup code, notes, fees and test mark of one order; empty when it is not there.
    DetalhesEntregaPedido DetalhesEntrega(int cdPedido);
    // The order's latest negotiation, if it has one.
    std::optional<DisputaPedido> DisputaDoPedido(int cdPedido);
    void DefineVisaoListaPedidos(IVisaoListaPedidos* visao) { FVisaoLista = visao; }
    QDateTime PegaDataInicial, PegaDataFinal;

private:
    void CriaBancoSeAusente();
    void ExecutaScriptAtualizacao();
    void NotificaLista(bool contadores);
    void GravaFusoLocal();

    bool FForcedWrites;
    std::vector<PedidoListado> FListaPedido;
    std::optional<int> FFusoGravado;
    ContadoresStatus FContadores;
    IVisaoListaPedidos* FVisaoLista = nullptr;
};

// The text log writer shared by the data module and the worker: one line in
// <pasta>LogBrimeta.txt, never raising.
void gravarLogArquivo(const QString& pasta, const QString& mensagem);

} // namespace talvoro
