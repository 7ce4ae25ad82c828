#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include <vector>

namespace talvoro {

class TDM;

// What iFood last said about the store's availability: the eight texts of the status
// dialog, each kept in its own field (an iFood text may itself contain "|").
struct StatusLojaResumo
{
    QString available;
    QString state;
    QString title; // first validation's message
    QString subtitle;
    QString description;
    QString mtitle; // the status message
    QString msubtitle;
    QString mdescription;

    // The classic summary text, the eight values joined by "|".
    QString juntar() const;
};

// How the last cycle that learned anything went, as the window's top bar shows it.
enum class EstadoIntegracao
{
    IFoodAlcancado,    // iFood answered and the cycle's work went through
    IFoodInacessivel,  // a call got no reply: no connection, unknown host, time-out
    TokenRecusado,     // iFood refused the access token (401) or its renewal
    BancoIndisponivel, // the database could not be used during the cycle
};

// The worker's only way to the main window. The window implements it; tests and runs without
// a window use JanelaSemTela.
class IJanelaIntegracao
{
public:
    virtual ~IJanelaIntegracao() = default;
    virtual void MostraUltimaAtualizacao(const QString& texto) = 0; // _lblUltAtualizacao
    virtual void MostraDiagnostico(const QString& texto) = 0;       // Memo1
    virtual void MostraPedido(const QString& texto) = 0;            // Memo2
    virtual void MostraToken(const QString& token) = 0;             // edtToken
    // Why the integration cannot work (a refused token renewal, another program importing
    // from the same data folder); empty once the reason has gone.
    virtual void MostraFalhaIntegracao(const QString& texto) = 0;
    // After each cycle that learned how things stand; a cycle that reached iFood clears what
    // an earlier one reported.
    virtual void MostraEstadoIntegracao(EstadoIntegracao /*estado*/) {}
    // _lblStatusLoja caption, the summary kept for the status dialog, and the open or closed
    // picture of _imgStatusLoja.
    virtual void MostraStatusLoja(const QString& legenda, const StatusLojaResumo& resumo,
                                  bool aberta) = 0;
    // The pending-orders alert. Must return at once: the alert slides, sounds and closes on
    // its own timers.
    virtual void ExibeAlerta(int quantidade, const QString& titulo) = 0;
    // The import stored orders: today's orders are listed again, with no filter.
    virtual void PedidosImportados() = 0;
    // The status synchronisation changed orders: the list is reopened as it was.
    virtual void StatusSincronizados() = 0;
    // Another counter on the same database imports the store's orders: its computer's name and
    // the notice for the operator; both empty once this counter imports.
    virtual void MostraOutroImportador(const QString& estacao, const QString& aviso)
    {
        static_cast<void>(estacao);
        static_cast<void>(aviso);
    }
};

// Hands every call on to another window interface on the thread of a context object (the
// window's), as queued calls: the worker never waits for the window, and calls still queued
// when the context goes are dropped. Used from the worker's thread only.
class JanelaEnfileirada : public IJanelaIntegracao
{
public:
    JanelaEnfileirada(IJanelaIntegracao& destino, QObject& contexto)
        : m_destino(destino)
        , m_contexto(contexto)
    {}
    void MostraUltimaAtualizacao(const QString& texto) override;
    void MostraDiagnostico(const QString& texto) override;
    void MostraPedido(const QString& texto) override;
    void MostraToken(const QString& token) override;
    void MostraFalhaIntegracao(const QString& texto) override;
    void MostraEstadoIntegracao(EstadoIntegracao estado) override;
    void MostraStatusLoja(const QString& legenda, const StatusLojaResumo& resumo,
                          bool aberta) override;
    void ExibeAlerta(int quantidade, const QString& titulo) override;
    void PedidosImportados() override;
    void StatusSincronizados() override;
    void MostraOutroImportador(const QString& estacao, const QString& aviso) override;

private:
    void Envia(std::function<void(IJanelaIntegracao&)> chamada);

    IJanelaIntegracao& m_destino;
    QObject& m_contexto;
};

// Keeps what the worker showed, for tests and for running without a window.
class JanelaSemTela : public IJanelaIntegracao
{
public:
    void MostraUltimaAtualizacao(const QString& texto) override { ultimaAtualizacao = texto; }
    void MostraDiagnostico(const QString& texto) override { memo1 = texto; }
    void MostraPedido(const QString& texto) override { memo2 = texto; }
    void MostraToken(const QString& t) override { token = t; }
    void MostraFalhaIntegracao(const QString& texto) override { falhaIntegracao = texto; }
    void MostraEstadoIntegracao(EstadoIntegracao e) override { estados.push_back(e); }
    void MostraStatusLoja(const QString& legenda, const StatusLojaResumo& resumo,
                          bool aberta) override
    {
        statusLegenda = legenda;
        statusResumo = resumo;
        lojaAberta = aberta;
        ++statusMostrados;
    }
    void ExibeAlerta(int quantidade, const QString& titulo) override
    {
        alertas.push_back({quantidade, titulo});
    }
    // With a data module, the list is reloaded there as the window would.
    void PedidosImportados() override;
    void StatusSincronizados() override;
    void MostraOutroImportador(const QString& estacao, const QString& aviso) override
    {
        outroImportador = estacao;
        avisoOutroImportador = aviso;
    }

    TDM* dm = nullptr;
    QString outroImportador, avisoOutroImportador;
    int listasDoDia = 0, listasReabertas = 0;

    QString ultimaAtualizacao, memo1, memo2, token, statusLegenda, falhaIntegracao;
    StatusLojaResumo statusResumo;
    bool lojaAberta = false;
    int statusMostrados = 0;
    struct Alerta
    {
        int quantidade;
        QString titulo;
    };
    std::vector<Alerta> alertas;
    std::vector<EstadoIntegracao> estados; // in the order reported
};

} // namespace talvoro
