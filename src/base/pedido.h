#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <utility>

namespace talvoro {

// The life of an order as the statuspedido column keeps it, in three letters.
enum class StatusPedido
{
    PIN,         // header stored, import not completed
    PNA,         // waiting for acceptance
    PEA,         // accepted, in preparation
    PDE,         // dispatched
    PDR,         // ready for pick-up or picked up
    PDF,         // concluded
    PCC,         // cancelled
    Desconhecido // a code this program does not know (written by another program)
};

inline constexpr std::array<std::pair<StatusPedido, char16_t const*>, 7> kCodigosStatus{{
    {StatusPedido::PIN, u"PIN"},
    {StatusPedido::PNA, u"PNA"},
    {StatusPedido::PEA, u"PEA"},
    {StatusPedido::PDE, u"PDE"},
    {StatusPedido::PDR, u"PDR"},
    {StatusPedido::PDF, u"PDF"},
    {StatusPedido::PCC, u"PCC"},
}};

// The column's text of a status; empty for Desconhecido.
inline QString codigoStatus(StatusPedido status)
{
    for (const auto& [s, codigo] : kCodigosStatus) {
        if (s == status)
            return QString::fromUtf16(codigo);
    }
    return {};
}

// The status of a column's text, blanks around it ignored.
inline StatusPedido statusDeCodigo(QStringView codigo)
{
    const QStringView limpo = codigo.trimmed();
    for (const auto& [s, texto] : kCodigosStatus) {
        if (limpo == QStringView(texto))
            return s;
    }
    return StatusPedido::Desconhecido;
}

// tipoentrega: how the order reaches the customer.
enum class TipoEntrega
{
    Outro = 0,    // any other iFood order type
    Delivery = 1, // DELIVERY
    Retirada = 2, // TAKEOUT
    Indoor = 3    // INDOOR
};

inline TipoEntrega tipoEntregaDe(int codigo)
{
    return codigo >= 1 && codigo <= 3 ? TipoEntrega(codigo) : TipoEntrega::Outro;
}

inline int codigoTipoEntrega(TipoEntrega tipo)
{
    return int(tipo);
}

} // namespace talvoro
