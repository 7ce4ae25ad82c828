#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace talvoro {

class SessaoBanco;

// Which of the counters sharing one database imports a store's orders and acknowledges its
// events. The store's row in ifood_importador names the holder and its last heartbeat, taken
// from the database server's clock. A counter takes the row when it is free, already its own,
// or its heartbeat is older than the validity; taking and renewing are one conditional update
// committed at once, so two counters never hold it together (the second one's update waits
// for the first's commit and then finds the row taken, or fails on the conflict).
class ArrendamentoImportacao
{
public:
    struct Detentor
    {
        QString id;
        QString estacao; // the holder's computer name, to show the operator
    };

    ArrendamentoImportacao(SessaoBanco& sessao, QString merchantId, QString id,
                           std::chrono::milliseconds validade);

    // Takes or renews the store's import. True when this counter holds it now; a database
    // failure counts as not holding it. Never raises.
    bool renovar();
    bool detido() const { return m_detido; }
    // Who holds the import, as last read; none when nobody does or it could not be read.
    const std::optional<Detentor>& outroDetentor() const { return m_outro; }
    // Why the last renewal could not be decided (the database failed, or another counter
    // changed the row at the same moment); empty when it was.
    const QString& falha() const { return m_falha; }
    // Gives the import up at once, so another counter need not wait for it to go stale.
    // Never raises.
    void liberar();

    // This process's holder id (computer name, process id, a random part) and computer name.
    static QString idDesteProcesso();
    static QString nomeEstacao();

private:
    bool tomar();
    void lerDetentor();

    SessaoBanco& m_sessao;
    QString m_merchantId;
    QString m_id;
    std::chrono::milliseconds m_validade;
    QString m_estacao; // written with every renewal
    bool m_detido = false;
    std::optional<Detentor> m_outro;
    QString m_falha;
};

} // namespace talvoro
