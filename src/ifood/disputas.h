#pragma once

#include "base/registrologs.h"
#include "ifood/rest.h"

#include <QString>

#include <atomic>

namespace talvoro::ifood {

// The store's answer to a negotiation (handshake dispute).
enum class RespostaDisputa
{
    Aceitar,    // /accept
    Recusar,    // /reject, with the store's reason
    Alternativa // /alternative, naming one of the alternatives iFood offered
};

// POST /disputes/{disputeId}/accept|reject|alternative with `corpo`, logged as
// "RespondeNegociacao". Returns the status code (200, 201 and 202 mean answered); raises
// FalhaRest when no reply came, also when `interromper` turned true.
int enviaRespostaDisputa(IRegistroLogs& logs, const QString& token, const QString& disputeId,
                         RespostaDisputa resposta, const Json& corpo,
                         const std::atomic<bool>* interromper = nullptr);

inline bool respostaDisputaAceita(int status)
{
    return status == 200 || status == 201 || status == 202;
}

// The bodies: a rejection carries the reason; an alternative its id, type and the amount
// offered (the alternative's maxAmount); an acceptance is an empty object.
Json corpoRecusaDisputa(const QString& motivo);
Json corpoAlternativaDisputa(const Json& alternativa);

} // namespace talvoro::ifood
