/*
 * Exposes a vector of LojaCadastrada, replaced whole by DefineLojas, as a flat three-column table.
 * Column 0 shows cdloja_norvexa right-aligned, column 1 the iFood id and column 2 the store name.
 */
#include "modelolojas.h"

#include <utility>

namespace talvoro::ui {

void TModeloLojas::DefineLojas(std::vector<LojaCadastrada> lojas)
{
    // The reset pair makes attached views drop every cached row and re-read the counts.
    beginResetModel();
    FLojas = std::move(lojas);
    endResetModel();
}

int TModeloLojas::rowCount(const QModelIndex& pai) const
{
    // Flat table: only the invisible root has rows.
    return pai.isValid() ? 0 : int(FLojas.size());
}

int TModeloLojas::columnCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : 3;
}

QVariant TModeloLojas::data(const QModelIndex& indice, int papel) const
{
    if (!indice.isValid() || indice.row() >= int(FLojas.size()))
        return {};
    // Alignment is answered before the DisplayRole filter, which would otherwise discard it.
    if (papel == Qt::TextAlignmentRole && indice.column() == 0)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (papel != Qt::DisplayRole)
        return {};
    const LojaCadastrada& l = FLojas[size_t(indice.row())];
    switch (indice.column()) {
    case 0:
        return QString::number(l.cdloja_norvexa);
    case 1:
        return l.id;
    case 2:
        return l.nomeloja;
    default:
        return {};
    }
}

QVariant TModeloLojas::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao != Qt::Horizontal)
        return {};
    if (papel == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (papel != Qt::DisplayRole)
        return {};
    static const char16_t* const kTitulos[] = {u"Cód. Loja", u"ID da Loja IFood", u"Nome da Loja"};
    return secao >= 0 && secao < 3 ? QString::fromUtf16(kTitulos[secao]) : QVariant();
}

} // namespace talvoro::ui
