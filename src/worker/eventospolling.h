#pragma once

#include "ifood/rest.h"

#include <QString>

#include <string>
#include <vector>

namespace talvoro {

// One received event, its members as texts (absent or null members give a null text).
struct EventoPolling
{
    QString id, code, orderId, createdAt;
    std::string json; // as received, for the log
    bool objeto = true;
    QString metadados; // the event's metadata as JSON text, null when it has none
};

// The events of a polling reply, in the order received; an element that is not an object
// is kept with objeto false. Raises std::runtime_error when the reply is not a list.
std::vector<EventoPolling> lerEventosPolling(const ifood::Json& lista);

} // namespace talvoro
