/*
 * Drives a demonstration store against an in-process fake order server. The constructor starts the
 * server and points the host variable at it, and the destructor puts that variable back. Inicia
 * fills the configuration page and clicks its first button. From then on, each finished store call
 * reaches Avanca, which checks the step just taken and clicks the next one. Once the store is
 * ready, a single-shot timer feeds order templates in turn, renewed with fresh ids and shifted
 * dates. A second timer accepts the simple notices the steps raise.
 */
#include "app/demonstracao.h"

#include "app/executorloja.h"
#include "app/frmmain.h"
#include "ifoodsim.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// The order documents live in the program as resources of a static library.
static void inicializaRecursos()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so it lives in this free function.
    Q_INIT_RESOURCE(pedidos_demonstracao);
}

namespace talvoro {

namespace {

// The fake server is set to accept exactly this client id and secret, and Inicia types the same
// pair into the page.
const QString kClientId = QStringLiteral("talvoro-demonstracao");
const QString kSegredo = QStringLiteral("segredo-da-demonstracao");

// The order documents fed in turn: delivery paid online with a coupon, take-out, scheduled,
// cash with change, a table, the counter, Pix and a half-and-half pizza.
const char* const kModelos[] = {
    "entrega-cartao-cupom", "retirada", "dinheiro-troco", "mesa", "agendado",
    "entrega-pix",          "balcao",   "meio-a-meio"};
// Every this many orders, one is cancelled by the customer a little later.
constexpr int kCadaCancelado = 5;

// indice must be a valid position in kModelos. A missing resource throws std::runtime_error, and
// malformed JSON throws from nlohmann's parser.
nlohmann::ordered_json modelo(int indice)
{
    QFile arquivo(QStringLiteral(":/demonstracao/") + QString::fromLatin1(kModelos[indice]) +
                  QStringLiteral(".json"));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error("Modelo de pedido da demonstração ausente: " +
                                 arquivo.fileName().toStdString());
    return nlohmann::ordered_json::parse(arquivo.readAll().toStdString());
}

// Matches the 8-4-4-4-12 hexadecimal form in either letter case; nothing else counts as an
// identifier to renew.
bool ehUuid(const std::string& texto)
{
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"),
        QRegularExpression::CaseInsensitiveOption);
    return uuid.match(QString::fromStdString(texto)).hasMatch();
}

// The prefix check makes only strings that start with a full date and an hour:minute count as
// moments. Anything else returns an invalid QDateTime and is left untouched.
QDateTime dataIso(const std::string& texto)
{
    static const QRegularExpression forma(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d"));
    const QString t = QString::fromStdString(texto);
    if (!forma.match(t).hasMatch())
        return {};
    return QDateTime::fromString(t, Qt::ISODateWithMs);
}

// Always writes UTC with milliseconds and a trailing Z, whatever zone the input carried.
std::string textoUtc(const QDateTime& momento)
{
    return momento.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString();
}

// Walks the whole document, renewing every identifier and moving every moment by one shared
// offset. The ids map gives each old identifier the same new one wherever it appears, so
// references between parts of the order stay consistent.
struct Renovacao
{
    qint64 deslocamentoMs = 0;
    std::map<std::string, std::string> ids;

    void aplica(nlohmann::ordered_json& valor)
    {
        if (valor.is_object() || valor.is_array()) {
            for (auto& filho : valor)
                aplica(filho);
            return;
        }
        // Numbers, booleans and null pass through unchanged.
        if (!valor.is_string())
            return;
        const std::string texto = valor.get<std::string>();
        if (ehUuid(texto)) {
            auto [it, novo] = ids.try_emplace(texto);
            if (novo)
                it->second = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
            valor = it->second;
        } else if (const QDateTime momento = dataIso(texto); momento.isValid()) {
            valor = textoUtc(momento.addMSecs(deslocamentoMs));
        }
    }
};

} // namespace

QString pastaDemonstracao(const QString& pastaPrograma)
{
    return QDir(pastaPrograma).filePath(QStringLiteral("demo")) + u'/';
}

nlohmann::ordered_json renovaPedido(nlohmann::ordered_json pedido, int numero,
                                    const QString& merchantId, const QDateTime& criadoUtc)
{
    Renovacao r;
    // Without a valid createdAt the offset stays 0, so moments are only rewritten in UTC form.
    const QDateTime criado = dataIso(pedido.value("createdAt", std::string()));
    if (criado.isValid())
        r.deslocamentoMs = criado.msecsTo(criadoUtc);
    r.aplica(pedido);
    pedido["id"] = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    // Zero-padded to four digits: 7 gives "0007"; 12345 stays "12345".
    pedido["displayId"] = QStringLiteral("%1").arg(numero, 4, 10, QChar(u'0')).toStdString();
    pedido["createdAt"] = textoUtc(criadoUtc);
    pedido["merchant"]["id"] = merchantId.toStdString();
    pedido["merchant"]["name"] = sim::IFoodSim::kNomeMerchantPadrao;
    return pedido;
}

// The port passed is 0; the URL the server reports is what the host variable is set to. The
// previous value, and whether the variable existed at all, are kept for the destructor.
TDemonstracao::TDemonstracao(QObject* parent)
    : QObject(parent)
    , FServidor(std::make_unique<sim::IFoodSim>())
{
    inicializaRecursos();
    FServidor->definirTokensEstritos(true);
    FServidor->definirCredenciais(kClientId.toStdString(), kSegredo.toStdString());
    FServidor->iniciar(0);
    FTinhaHost = qEnvironmentVariableIsSet("TALVORO_IFOOD_API");
    FHostAnterior = qgetenv("TALVORO_IFOOD_API");
    qputenv("TALVORO_IFOOD_API", QByteArray::fromStdString(FServidor->urlBase()));

    // bounded(8000) yields 0 to 7999, so the first display number falls in 1000 to 8999.
    FNumero = 1000 + int(QRandomGenerator::global()->bounded(8000));
    FPedidos.setSingleShot(true);
    // Single-shot: each timeout sends one order and then draws a fresh delay, so no two intervals
    // need be equal.
    connect(&FPedidos, &QTimer::timeout, this, [this] {
        EnviaPedido();
        ProgramaProximo();
    });
    FMensagens.setInterval(250);
    connect(&FMensagens, &QTimer::timeout, this, &TDemonstracao::RespondeMensagens);
}

// The timer stops before the server. The host variable is restored, or unset if it was unset
// before.
TDemonstracao::~TDemonstracao()
{
    FPedidos.stop();
    FServidor->parar();
    if (FTinhaHost)
        qputenv("TALVORO_IFOOD_API", FHostAnterior);
    else
        qunsetenv("TALVORO_IFOOD_API");
}

// maximo is raised to minimo when smaller, so ProgramaProximo never draws from a negative range.
void TDemonstracao::DefineIntervalo(std::chrono::milliseconds minimo,
                                    std::chrono::milliseconds maximo)
{
    FMinimo = minimo;
    FMaximo = std::max(minimo, maximo);
}

// Replaces the page's browser hook: instead of opening a page, it asks the server for the
// authorization code matching the typed user code and fills it in. The merchant field is cleared
// so that the Merchants step can check the value the store lookup writes there.
void TDemonstracao::Inicia(T_frmMain& janela)
{
    FJanela = &janela;
    janela._lblNomeLoja->setText(QString::fromUtf8(kNomeLoja));
    janela._lblNomeLoja->setAccessibleDescription(
        QStringLiteral("Modo de demonstração: servidor iFood simulado, nenhum pedido é real"));
    janela.setWindowTitle(janela.windowTitle() + QStringLiteral(" - ") +
                          QString::fromUtf8(kNomeLoja));

    // The owner reads the authorization code on the portal and types it into "Passo 2".
    janela.DefineAbreNavegador([this](const QUrl&) {
        if (!FJanela)
            return;
        FJanela->authorizationCode->setText(QString::fromStdString(
            FServidor->codigoAutorizacao(FJanela->userCode->text().toStdString())));
    });
    connect(&janela.ExecutorLoja(), &TExecutorLoja::Concluida, this, &TDemonstracao::Avanca);

    janela.edtClientID->setText(kClientId);
    janela.edtClientSecret->setText(kSegredo);
    janela._edtMerchanIDLoja->clear();
    janela.GravaConfiguracao(false);
    FMensagens.start();
    FEtapa = Etapa::CodigoUsuario;
    // Starts the chain: the concluded call comes back to Avanca in stage CodigoUsuario.
    janela._btnAutorizarLoja->click();
}

// Each case checks the field the previous call should have filled. If it is empty or wrong, the
// case stops through Falha; otherwise it moves to the next stage before clicking, so the next
// Concluida lands in the right case.
void TDemonstracao::Avanca()
{
    if (!FJanela)
        return;
    T_frmMain& j = *FJanela;
    switch (FEtapa) {
    case Etapa::CodigoUsuario:
        if (j.authorizationCode->text().isEmpty())
            return Falha(
                QStringLiteral("o servidor de demonstração não gerou o código do usuário"));
        FEtapa = Etapa::Liberacao;
        j._btnLiberarLoja->click();
        break;
    case Etapa::Liberacao:
        if (j.accessToken->text().isEmpty())
            return Falha(QStringLiteral("a liberação da loja de demonstração foi recusada"));
        // Waiting when the worker of the registered store starts: its first cycle brings it.
        EnviaPedido();
        FEtapa = Etapa::Merchants;
        j._btnBuscarMerchants->click();
        break;
    case Etapa::Merchants:
        if (j._edtMerchanIDLoja->text() != QString::fromLatin1(sim::IFoodSim::kMerchantPadrao))
            return Falha(QStringLiteral("a loja de demonstração não foi cadastrada"));
        FEtapa = Etapa::Pronta;
        j.DM().GravaLog(QStringLiteral("Modo de demonstração: loja conectada ao servidor iFood "
                                       "simulado em ") +
                        QString::fromStdString(FServidor->urlBase()));
        Q_EMIT LojaConectada();
        // Periodic orders start only here, once the store is known to be registered.
        ProgramaProximo();
        break;
    case Etapa::Parada:
    case Etapa::Pronta:
        break;
    }
}

// The connection's notices are answered as the operator would, once they have been seen.
void TDemonstracao::RespondeMensagens()
{
    // Only message boxes named "MensagemSimples" are answered. When none is showing and the
    // connection has finished or failed, polling stops.
    auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!caixa || caixa->objectName() != QStringLiteral("MensagemSimples")) {
        if (FEtapa == Etapa::Pronta || FEtapa == Etapa::Parada)
            FMensagens.stop();
        return;
    }
    // On first sight of a box the clock starts. With 250 ms ticks it is accepted between about
    // 1000 and 1250 ms later, so the operator can read it.
    if (FMensagemVista != caixa) {
        FMensagemVista = caixa;
        FMensagemDesde.start();
        return;
    }
    if (FMensagemDesde.elapsed() >= 1000)
        caixa->accept();
}

void TDemonstracao::EnviaPedido()
{
    // Templates cycle: the ninth order (FEnviados 8) reuses the first template.
    const int indice = FEnviados % int(std::size(kModelos));
    const nlohmann::ordered_json pedido =
        renovaPedido(modelo(indice), FNumero++, QString::fromLatin1(sim::IFoodSim::kMerchantPadrao),
                     QDateTime::currentDateTimeUtc());
    const std::string id = FServidor->adicionarPedido(pedido);
    const QString orderId = QString::fromStdString(id);
    ++FEnviados;
    Q_EMIT PedidoEnviado(orderId);
    // The 5th, 10th, 15th… orders get a cancellation event after half the minimum interval, but
    // never less than 100 ms; with the default 20 s that is 10 s later. The id is captured by
    // value so the lambda does not depend on later sends.
    if (FEnviados % kCadaCancelado != 0)
        return;
    QTimer::singleShot(std::max(FMinimo / 2, std::chrono::milliseconds(100)), this,
                       [this, id, orderId] {
                           FServidor->adicionarEvento("CAN", id);
                           Q_EMIT PedidoCanceladoPeloCliente(orderId);
                       });
}

// bounded(double) returns values in [0, max − min + 1). Truncated and added to minimo, this gives
// a whole delay from minimo to maximo, e.g. 20 000 to 40 000 ms.
void TDemonstracao::ProgramaProximo()
{
    const auto minimo = FMinimo.count();
    const auto maximo = FMaximo.count();
    FPedidos.start(std::chrono::milliseconds(
        minimo + qint64(QRandomGenerator::global()->bounded(double(maximo - minimo + 1)))));
}

// Setting Parada makes Avanca ignore any later store call. Order feeding never started, since it
// begins only in the Pronta stage.
void TDemonstracao::Falha(const QString& motivo)
{
    FEtapa = Etapa::Parada;
    FMensagens.stop();
    const QString texto = QStringLiteral("Modo de demonstração: ") + motivo + u'.';
    if (FJanela)
        FJanela->DM().GravaLog(texto);
    Q_EMIT Falhou(texto);
}

} // namespace talvoro
