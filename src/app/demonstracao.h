#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>

#include <nlohmann/json.hpp>

class QDateTime;
class QWidget;

namespace talvoro {

namespace sim {
class IFoodSim;
}

class T_frmMain;

// The folder of the demonstration's own data: "demo/" under the program's folder.
QString pastaDemonstracao(const QString& pastaPrograma);

// A fresh copy of an order document: new identifiers (the same old one always gets the same
// new one), the given display number and merchant, and every date moved by the same amount so
// that the order was created at `criadoUtc`.
nlohmann::ordered_json renovaPedido(nlohmann::ordered_json pedido, int numero,
                                    const QString& merchantId, const QDateTime& criadoUtc);

// Demonstration mode: the fake iFood server inside the program, a store connected through the
// configuration page's own steps, and orders of every kind every 20 to 40 seconds, with now
// and then one the customer cancels.
class TDemonstracao : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* kNomeLoja = "DEMONSTRAÇÃO";

    // Starts the server on a free loopback port and points the iFood host at it.
    explicit TDemonstracao(QObject* parent = nullptr);
    ~TDemonstracao() override; // stops the server; the iFood host is what it was
    TDemonstracao(const TDemonstracao&) = delete;
    TDemonstracao& operator=(const TDemonstracao&) = delete;

    // Time between two orders, drawn from [minimo, maximo].
    void DefineIntervalo(std::chrono::milliseconds minimo, std::chrono::milliseconds maximo);
    // Authorises and registers the store from the window's configuration page, then feeds
    // orders.
    void Inicia(T_frmMain& janela);

    sim::IFoodSim& Servidor() { return *FServidor; }
    int PedidosEnviados() const { return FEnviados; }

Q_SIGNALS:
    void LojaConectada();
    void PedidoEnviado(const QString& orderId);
    void PedidoCanceladoPeloCliente(const QString& orderId);
    // The connection failed; the reason went to the log.
    void Falhou(const QString& motivo);

private:
    enum class Etapa
    {
        Parada,
        CodigoUsuario,
        Liberacao,
        Merchants,
        Pronta
    };

    void Avanca();
    void RespondeMensagens();
    void EnviaPedido();
    void ProgramaProximo();
    void Falha(const QString& motivo);

    std::unique_ptr<sim::IFoodSim> FServidor;
    QByteArray FHostAnterior;
    bool FTinhaHost = false;
    QPointer<T_frmMain> FJanela;
    Etapa FEtapa = Etapa::Parada;
    QTimer FPedidos;
    QTimer FMensagens;
    QPointer<QWidget> FMensagemVista;
    QElapsedTimer FMensagemDesde;
    std::chrono::milliseconds FMinimo{20'000};
    std::chrono::milliseconds FMaximo{40'000};
    int FEnviados = 0;
    int FNumero = 0;
};

} // namespace talvoro
