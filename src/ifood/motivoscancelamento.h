#pragma once

#include "base/registrologs.h"

#include <QString>

#include <atomic>
#include <optional>
#include <vector>

namespace talvoro::ifood {

// One reason of iFood's list: cancelCodeId and description.
struct MotivoIFood
{
    QString codigo;
    QString descricao;
};

// The reasons iFood accepts for cancelling this order: GET /orders/{id}/cancellationReasons,
// logged as "MotivosCancelamento". Nothing (nullopt) when iFood gave no usable list: a status
// other than 200 (204 included), a body that is not a list, or a list without a reason with a
// code. Raises FalhaRest when no reply came, also when `interromper` turned true.
std::optional<std::vector<MotivoIFood>>
buscaMotivosCancelamento(IRegistroLogs& logs, const QString& token, const QString& orderId,
                         const std::atomic<bool>* interromper = nullptr);

} // namespace talvoro::ifood
