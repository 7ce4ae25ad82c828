/*
 * Starts, waits for and kills child processes through posix_spawn and waitpid. Each start builds
 * two Textos, one for argv and one for the environment, whose strings must outlive the spawn
 * because montar hands posix_spawn pointers into them. The environment is this process's own, with
 * the caller's variables replacing entries of the same name. Output redirection is queued as spawn
 * file actions, so it happens in the child before the program runs.
 */
#include "processos.h"

#include <QFile>

#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace talvoro::teste {

namespace {

// Texts kept alive with the pointer arrays posix_spawn reads.
struct Textos
{
    std::vector<std::string> textos;
    std::vector<char*> ponteiros;

    // Rebuilds the pointer array on each call and ends it with the null terminator exec expects;
    // the pointers stay valid only while textos is left unchanged afterwards.
    char** montar()
    {
        ponteiros.clear();
        for (std::string& t : textos)
            ponteiros.push_back(t.data());
        ponteiros.push_back(nullptr);
        return ponteiros.data();
    }
};

Textos ambienteCom(const std::map<std::string, std::string>& variaveis)
{
    Textos amb;
    // Drops each inherited entry whose name (the text before the first '=') is among the
    // overrides, so every name appears once; e.g. PATH=/bin is kept unless variaveis has PATH.
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (!variaveis.count(v.substr(0, v.find('='))))
            amb.textos.push_back(v);
    }
    for (const auto& [nome, valor] : variaveis)
        amb.textos.push_back(nome + '=' + valor);
    return amb;
}

} // namespace

pid_t iniciarProcesso(const QStringList& comando,
                      const std::map<std::string, std::string>& variaveis, const QString& saida)
{
    Textos argv;
    for (const QString& a : comando)
        argv.textos.push_back(QFile::encodeName(a).toStdString());
    Textos amb = ambienteCom(variaveis);

    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    const QByteArray arquivoSaida = QFile::encodeName(saida);
    // stdout is opened in append mode and fd 2 is then made a copy of it, so both streams land in
    // the one file in order; an empty saida leaves the child's descriptors as inherited.
    if (!saida.isEmpty()) {
        posix_spawn_file_actions_addopen(&acoes, 1, arquivoSaida.constData(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&acoes, 1, 2);
    }
    char** args = argv.montar();
    pid_t pid = -1;
    // args[0] is used as a path as given, since posix_spawn does no PATH search, so comando[0]
    // must be a path to the program.
    const int erro = posix_spawn(&pid, args[0], &acoes, nullptr, args, amb.montar());
    posix_spawn_file_actions_destroy(&acoes);
    return erro == 0 ? pid : -1;
}

int esperarFim(pid_t pid)
{
    int status = 0;
    // Retries when a signal interrupts the wait; any other failure, such as a pid that is not our
    // child, gives -1.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return status;
}

void matarProcesso(pid_t pid)
{
    ::kill(pid, SIGKILL);
    // Reaps the killed child so no zombie is left behind.
    esperarFim(pid);
}

} // namespace talvoro::teste
