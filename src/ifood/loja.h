#pragma once

#include "base/registrologs.h"
#include "ifood/rest.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <vector>

namespace talvoro::ifood {

// ---- Secrets in logs and messages ----

// A secret as logs and messages show it: its first 4 characters then "…"; a short one (8
// characters or fewer) shows none of them.
QString mascaraSegredo(const QString& segredo);
// The text with the string values of the token members of JSON text (accessToken,
// refreshToken, authorizationCode, authorizationCodeVerifier, clientSecret) masked, and every
// occurrence of the given secrets (those of 4 characters or more) masked.
QString mascaraSegredos(QString texto, const QStringList& segredos = {});

// ---- The store's calls ----

// What one call got back: the status code and the body as received (not masked).
struct RespostaLoja
{
    int status = 0;
    QString corpo;
};

// Each writes its log rows (secrets masked) and raises FalhaRest when no reply came.
// Authorization, first step: a user code for the application's client id.
RespostaLoja solicitaCodigoUsuario(IRegistroLogs& logs, const QString& clientId,
                                   const std::atomic<bool>* interromper = nullptr);
// Authorization, second step: the authorization code exchanged for the first tokens.
RespostaLoja trocaCodigoAutorizacao(IRegistroLogs& logs, const QString& clientId,
                                    const QString& clientSecret, const QString& codigo,
                                    const QString& verificador,
                                    const std::atomic<bool>* interromper = nullptr);
// The merchants the token may act for.
RespostaLoja listaMerchants(IRegistroLogs& logs, const QString& token,
                            const std::atomic<bool>* interromper = nullptr);
// An interruption of the merchant (the store closed from start to end, both ISO 8601 UTC).
RespostaLoja criaInterrupcao(IRegistroLogs& logs, const QString& token, const QString& merchantId,
                             const QString& descricao, const QString& inicio, const QString& fim,
                             const std::atomic<bool>* interromper = nullptr);
RespostaLoja excluiInterrupcao(IRegistroLogs& logs, const QString& token, const QString& merchantId,
                               const QString& interrupcaoId,
                               const std::atomic<bool>* interromper = nullptr);
// The merchant's interruptions as iFood keeps them.
RespostaLoja leInterrupcoes(IRegistroLogs& logs, const QString& token, const QString& merchantId,
                            const std::atomic<bool>* interromper = nullptr);

// ---- Their answers, read into typed values (each raises on a missing or wrong member) ----

struct CodigoUsuario
{
    QString verificationUrlComplete, userCode, authorizationCodeVerifier;
    int64_t expiresIn = 0; // seconds
};
struct TokensLoja
{
    QString accessToken, refreshToken;
    int64_t expiresIn = 0; // seconds
};
struct MerchantLoja
{
    QString id, name, corporateName; // a missing member is an empty text
};
struct InterrupcaoLoja
{
    QString id, description;
    QDateTime inicioUtc, fimUtc; // UTC wall-clock values
};

CodigoUsuario lerCodigoUsuario(const QString& corpo);
TokensLoja lerTokens(const QString& corpo);
TokensLoja lerTokens(const Json& resposta);
// Raises unless the answer is a JSON array of objects.
std::vector<MerchantLoja> lerMerchants(const QString& corpo);
QString lerIdInterrupcao(const QString& corpo);
// Raises unless the answer is a JSON array; entries without id or valid times are left out.
std::vector<InterrupcaoLoja> lerInterrupcoes(const QString& corpo);

// The interruption in force at the UTC moment `agoraUtc`, if any: the one that ends last.
const InterrupcaoLoja* interrupcaoEmVigor(const std::vector<InterrupcaoLoja>& lista,
                                          const QDateTime& agoraUtc);

} // namespace talvoro::ifood
