// Imports the orders whose placed-order events wait in the program folder (TALVORO_HOME) from
// the iFood server at TALVORO_IFOOD_API with the worker's own code, and kills itself with
// SIGKILL at the point given:
//   talvoro_filho_importacao N        after the N-th statement run inside an order's transaction
//   talvoro_filho_importacao marca    after the statement that marks the event fetched (the
//                                     last one before the commit)
//   talvoro_filho_importacao depois   once the import has returned (the order committed)
//   talvoro_filho_importacao nenhum   exits normally
// Prints on stderr how many statements ran inside transactions.
#include "data/catalogo.h"
#include "data/dm.h"
#include "data/fb/firebird.h"
#include "support/sanitizadores.h"
#include "worker/janela.h"
#include "worker/worker.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>

using namespace talvoro;

namespace {

int g_instrucoes = 0;

void morre(const char* onde)
{
    std::fprintf(stderr, "SIGKILL %s (%d instrucoes na transacao)\n", onde, g_instrucoes);
    std::fflush(stderr);
    std::raise(SIGKILL);
}

void observar(const std::string& ponto)
{
    const std::string_view marca = data::sqlDe("_qryUpdateIntegrado");
    const int n =
        (ponto == "marca" || ponto == "depois" || ponto == "nenhum") ? 0 : std::stoi(ponto);
    fb::observarExecucoes([=](const fb::Conexao& conexao, const std::string& sql) {
        if (!conexao.emTransacao())
            return;
        ++g_instrucoes;
        if (g_instrucoes == n || (ponto == "marca" && sql == marca))
            morre(ponto.c_str());
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s <N|marca|depois|nenhum>\n", argv[0]);
        return 2;
    }
    const std::string ponto = argv[1];
    fb::inicializarMotor(qEnvironmentVariable("FIREBIRD_LOCK"));
    TDM dm(false);
    dm.DataModuleCreate();
    JanelaSemTela janela;
    TThreadNFe_NFCe worker(dm, janela, {}, {}, {}, QStringLiteral("merchant-1"), true);
    worker.FToken = QStringLiteral("token-de-teste");

    observar(ponto);
    worker.GetOrder();
    if (ponto == "depois")
        morre("depois");
    fb::observarExecucoes({});
    std::fprintf(stderr, "%d instrucoes na transacao\n", g_instrucoes);
    return 0;
}
