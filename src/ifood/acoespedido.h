#pragma once

#include "base/registrologs.h"
#include "ifood/rest.h"

#include <QString>

#include <atomic>
#include <optional>

namespace talvoro::ifood {

// The calls of the order service that move one order on: the operator's buttons and the
// automatic confirmation go through here.
enum class AcaoPedido
{
    Confirmar,            // /confirm
    Despachar,            // /dispatch
    ProntoParaRetirada,   // /readyToPickup
    SolicitarCancelamento // /requestCancellation
};

// The name the call's log rows carry ("ConfirmaPedido", "EntregaPedido", ...).
QString operacaoDe(AcaoPedido acao);

// One POST of the order service for the order, logged before sending and, for the codes the
// call handles, after. Returns the status code; raises FalhaRest when no reply came, also
// when `interromper` turned true during the transfer.
int enviaAcaoPedido(IRegistroLogs& logs, const QString& token, const QString& orderId,
                    AcaoPedido acao, const std::optional<Json>& corpo = std::nullopt,
                    const std::atomic<bool>* interromper = nullptr);

// The refusal's body: the reason's code and text.
Json corpoCancelamento(const QString& code, const QString& reason);

// The failure answers an order action tells the operator about.
inline bool ehFalhaTratada(int status)
{
    return status == 400 || status == 404 || status == 500;
}

} // namespace talvoro::ifood
