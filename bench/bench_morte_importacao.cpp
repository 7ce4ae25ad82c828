// Kill loop: N runs, each importing M orders in a child process (the worker's own import,
// tests/filhos/importa_pedido.cpp) killed with SIGKILL at a random moment, then imported again
// by a fresh child, as a restarted program would. Prints orders expected, lost, doubled and
// incomplete.
//
//   bench_morte_importacao [N=50] [M=20] [child=<build>/tests/talvoro_filho_importacao]
#include "ambiente_bench.h"
#include "data/dm.h"
#include "data/fb/firebird.h"
#include "ifoodsim.h"
#include "pedido_bench.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

// The children get this environment, so they inherit TALVORO_HOME and TALVORO_IFOOD_API set by
// AmbienteBench and open the same database and fake server.
extern char** environ;

using namespace talvoro;

namespace {

// Starts the child with the single argument "nenhum" and its stderr sent to /dev/null. A failed
// spawn ends the whole bench with code 2, because no later figure could be measured.
pid_t iniciarFilho(const std::string& filho)
{
    char* argv[] = {const_cast<char*>(filho.c_str()), const_cast<char*>("nenhum"), nullptr};
    pid_t pid = 0;
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int erro = posix_spawn(&pid, argv[0], &acoes, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&acoes);
    if (erro != 0) {
        std::fprintf(stderr, "posix_spawn %s: %d\n", filho.c_str(), erro);
        std::exit(2);
    }
    return pid;
}

// Retries waitpid when a signal interrupts it. The raw status is returned for WIFSIGNALED and
// WTERMSIG. On any other error it stays 0.
int esperar(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// A child that has not ended by the deadline is killed; false then.
bool esperarAte(pid_t pid, std::chrono::seconds limite)
{
    // Polls every 50 ms on the steady clock. After the kill, esperar reaps the child so that no
    // zombie is left.
    const auto fim = std::chrono::steady_clock::now() + limite;
    int status = 0;
    while (std::chrono::steady_clock::now() < fim) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    esperar(pid);
    return false;
}

// Each checked order adds one to esperados and at most one to one of the other three counts.
struct Contagem
{
    int esperados = 0, perdidos = 0, dobrados = 0, incompletos = 0;
};

struct Forma
{
    int64_t itens = 0, pagamentos = 0;
};

// Both counts reach the order through ifood_pedidos.reference. conferir calls this only when
// exactly one order row has that reference.
Forma formaDe(TDM& dm, const QString& id)
{
    const fb::Linha l =
        fb::Instrucao(dm.FDConnection1(),
                      "select (select count(*) from ifood_pedidos_itens i join ifood_pedidos p on "
                      "p.cdpedido = i.cdpedido where p.reference = :r) itens, (select count(*) "
                      "from ifood_pagamentos g join ifood_pedidos p on p.cdpedido = g.cdpedido "
                      "where p.reference = :r) pagamentos from rdb$database")
            .param("r", id)
            .abrir()
            .primeira();
    return {l[u"itens"].toInt(), l[u"pagamentos"].toInt()};
}

// The checks run in order: no row means lost, more than one row means doubled, and otherwise the
// order is incomplete if its status is not PNA, it has no customer, or its item or payment counts
// differ from the calibrated shape.
void conferir(TDM& dm, const QString& id, const Forma& esperada, Contagem& c)
{
    ++c.esperados;
    const fb::Resultado r =
        fb::Instrucao(dm.FDConnection1(), "select statuspedido, cdcliente from ifood_pedidos "
                                          "where reference = :r")
            .param("r", id)
            .abrir();
    if (r.vazio()) {
        ++c.perdidos;
        return;
    }
    if (r.tamanho() > 1) {
        ++c.dobrados;
        return;
    }
    const Forma f = formaDe(dm, id);
    const fb::Linha& l = r.primeira();
    if (l[u"statuspedido"].toString() != u"PNA" || l[u"cdcliente"].isNull() ||
        f.itens != esperada.itens || f.pagamentos != esperada.pagamentos)
        ++c.incompletos;
}

// Puts the order on the fake server and queues its PLC event straight into ifood_polling, as if
// polling had stored it. The event id "plc-" plus the order id keeps each event distinct.
void colocar(TDM& dm, sim::IFoodSim& servidor, int n)
{
    const std::string id = servidor.adicionarPedido(pedidoDeBench(n));
    dm.PollingInsere(QStringLiteral("plc-") + QString::fromStdString(id), QStringLiteral("PLC"),
                     QString::fromStdString(id), QStringLiteral("2024-05-10T15:02:11.123Z"),
                     QDateTime::currentDateTimeUtc());
}

// Counts PLC events not yet integrated. A nonzero count after the restart means some orders are
// still waiting.
int aguardando(TDM& dm)
{
    return int(fb::Instrucao(dm.FDConnection1(),
                             "select count(*) n from ifood_polling where integrado = 'N' and "
                             "code = 'PLC'")
                   .abrir()
                   .primeira()[u"n"]
                   .toInt());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each run's line as it ends
    const int execucoes = argc > 1 ? std::atoi(argv[1]) : 50;
    const int porExecucao = argc > 2 ? std::atoi(argv[2]) : 20;
    const std::string filho =
        argc > 3 ? argv[3]
                 : QDir(QCoreApplication::applicationDirPath())
                       .filePath(QStringLiteral("../tests/talvoro_filho_importacao"))
                       .toStdString();

    AmbienteBench ambiente;
    sim::IFoodSim& servidor = ambiente.servidor;
    // The bench's own attachment is open only while it counts: when a killed child leaves the
    // engine's shared lock held, the lock folder can then be reset with nobody attached.
    std::optional<TDM> banco;
    // abrir attaches lazily and fechar detaches. Every child is started only after fechar, so the
    // bench never holds the database while a child runs or dies.
    const auto abrir = [&banco]() -> TDM& {
        if (!banco) {
            banco.emplace(false);
            banco->DataModuleCreate();
        }
        return *banco;
    };
    const auto fechar = [&banco] { banco.reset(); };
    const QString pastaLock = ambiente.pastaLock();

    // Calibration: one undisturbed import gives the time to kill within and the shape of a
    // complete order.
    int proximo = 0;
    for (int i = 0; i < porExecucao; ++i)
        colocar(abrir(), servidor, proximo++);
    fechar();
    QElapsedTimer t;
    t.start();
    esperar(iniciarFilho(filho));
    // The 50 ms floor keeps the kill window from collapsing when the calibrated import is very
    // quick.
    const qint64 duracao = std::max<qint64>(50, t.elapsed());
    // Every later order is checked against the item and payment counts of bench-0.
    const Forma esperada = formaDe(abrir(), QStringLiteral("bench-0"));
    std::printf("calibracao: %d pedidos em %lld ms; pedido completo = %lld linhas, %lld "
                "pagamentos\n",
                porExecucao, static_cast<long long>(duracao),
                static_cast<long long>(esperada.itens),
                static_cast<long long>(esperada.pagamentos));

    // A fixed seed repeats the same sequence of kill moments each time the bench is run.
    std::mt19937 aleatorio(20261213);
    // The kill moment is drawn from 0 to 120% of the calibrated time. For example, 400 ms gives 0
    // to 480 ms, so some children finish first and are reported as "nao (terminou antes)".
    std::uniform_int_distribution<qint64> momento(0, duracao * 12 / 10);
    Contagem total;
    int mortos = 0, rodadasExtras = 0, feitas = 0, travasRefeitas = 0;
    bool travado = false;
    for (int execucao = 0; execucao < execucoes; ++execucao) {
        const int primeiro = proximo;
        for (int i = 0; i < porExecucao; ++i)
            colocar(abrir(), servidor, proximo++);
        fechar();
        const pid_t pid = iniciarFilho(filho);
        std::this_thread::sleep_for(std::chrono::milliseconds(momento(aleatorio)));
        kill(pid, SIGKILL);
        const int status = esperar(pid);
        // Only children actually ended by SIGKILL count as killed.
        mortos += WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        // The restarted program. When it cannot get in (the killed child died holding one of
        // the engine's shared locks), nobody is attached any more: the lock folder is reset,
        // as an operator would after such a crash, and it is started again.
        bool entrou = esperarAte(iniciarFilho(filho), std::chrono::seconds(60));
        if (!entrou) {
            ++travasRefeitas;
            // Every file in the lock folder, hidden ones included, is removed. The bench's own
            // attachment is already closed at this point.
            for (const QString& f : QDir(pastaLock).entryList(QDir::Files | QDir::Hidden))
                QFile::remove(QDir(pastaLock).filePath(f));
            entrou = esperarAte(iniciarFilho(filho), std::chrono::seconds(60));
        }
        if (!entrou) {
            std::printf("execucao %d: o programa reiniciado nao abriu o banco; laco interrompido\n",
                        execucao + 1);
            travado = true;
            break;
        }
        TDM& dm = abrir();
        // Up to three more rounds are run. Clearing proximatentativa first makes events the child
        // postponed due at once, and the bench detaches before each child starts.
        for (int extra = 0; extra < 3 && aguardando(dm) > 0; ++extra) {
            dm.ExecSQL(QStringLiteral("update ifood_polling set proximatentativa = null"));
            fechar();
            esperar(iniciarFilho(filho));
            abrir();
            ++rodadasExtras;
        }
        Contagem c;
        // Only this run's orders, primeiro through proximo − 1, are checked.
        for (int n = primeiro; n < proximo; ++n)
            conferir(abrir(), QStringLiteral("bench-%1").arg(n), esperada, c);
        total.esperados += c.esperados;
        total.perdidos += c.perdidos;
        total.dobrados += c.dobrados;
        total.incompletos += c.incompletos;
        ++feitas;
        std::printf("execucao %d: morto=%s esperados %d perdidos %d dobrados %d incompletos %d\n",
                    execucao + 1, WIFSIGNALED(status) ? "sim" : "nao (terminou antes)", c.esperados,
                    c.perdidos, c.dobrados, c.incompletos);
    }
    std::printf("\n%d execucoes (%d mortas por SIGKILL durante a importacao), %d pedidos cada, "
                "%d rodadas extras, %d pasta de travas refeita\n",
                feitas, mortos, porExecucao, rodadasExtras, travasRefeitas);
    if (travado)
        std::printf("interrompido: o banco ficou inacessivel apos uma morte\n");
    std::printf("pedidos esperados %d, perdidos %d, dobrados %d, incompletos %d\n", total.esperados,
                total.perdidos, total.dobrados, total.incompletos);
    // Exits 0 only when the loop completed and no order was lost, doubled or left incomplete.
    return !travado && total.perdidos + total.dobrados + total.incompletos == 0 ? 0 : 1;
}
