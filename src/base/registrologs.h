#pragma once

#include <QString>

namespace talvoro {

// Where the rows of the logs table go. The data module writes them into its database; the
// request frame and the worker only know this interface.
class IRegistroLogs
{
public:
    virtual ~IRegistroLogs() = default;
    // One row: order number, call kind (2: iFood), action, text sent, service, status letter
    // ("S" or "N"), text received. Never raises.
    virtual void InsertLogs(int pCdPedido, int pTipoChamada, const QString& pAcao,
                            const QString& pEnviado, const QString& pNomeServico,
                            const QString& pStatusLog, const QString& pRecebido) = 0;
};

} // namespace talvoro
