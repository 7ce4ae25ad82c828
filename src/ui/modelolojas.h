#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <vector>

namespace talvoro::ui {

// One registered store as the store list shows it.
struct LojaCadastrada
{
    int cdloja = 0;
    int cdloja_norvexa = 0;
    QString id, nomecorporacao, nomeloja, statuslojaprincipal;
};

// The store list of the configuration page: "Cód. Loja", "ID da Loja IFood", "Nome da Loja".
class TModeloLojas : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void DefineLojas(std::vector<LojaCadastrada> lojas);
    const std::vector<LojaCadastrada>& Lojas() const { return FLojas; }

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao,
                        int papel = Qt::DisplayRole) const override;

private:
    std::vector<LojaCadastrada> FLojas;
};

} // namespace talvoro::ui
