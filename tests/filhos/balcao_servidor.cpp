// A counter on a server database, as the program runs it but without a window: its folder is
// TALVORO_HOME, its database TALVORO_DATABASE (login from ISC_PASSWORD), its iFood
// TALVORO_IFOOD_API. The worker cycles every second with the import turn's validity given in
// milliseconds on the command line, until the process is killed.
#include "config/configuracao.h"
#include "data/dm.h"
#include "data/fb/firebird.h"
#include "support/sanitizadores.h"
#include "worker/janela.h"
#include "worker/worker.h"

#include "ifoodsim.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <string>

using namespace talvoro;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s <validade em ms>\n", argv[0]);
        return 2;
    }
    fb::inicializarMotor(qEnvironmentVariable("FIREBIRD_LOCK"));
    const ConfiguracaoIFood config = lerConfiguracao();
    const LoginBancoDados login = loginBancoDados(config);
    fb::definirLoginServidor(login.usuario, login.senha);
    TDM dm(false, bancoDadosEmUso(config));
    dm.DataModuleCreate();
    JanelaSemTela janela;
    TThreadNFe_NFCe worker(dm, janela, QStringLiteral("cod"), QStringLiteral("verif"),
                           QStringLiteral("ref"),
                           QString::fromLatin1(sim::IFoodSim::kMerchantPadrao), true);
    worker.FValidadeImportacao = std::chrono::milliseconds(std::stoi(argv[1]));
    worker.setIntervaloVerificacao(1);
    worker.setIntervaloVerificacao_Half(1);
    worker.Inicia();
    return QCoreApplication::exec();
}
