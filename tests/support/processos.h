#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <string>

#include <sys/types.h>

namespace talvoro::teste {

// Starts a child process: comando[0] with the rest as arguments, in this process's environment
// with `variaveis` set in place of the same names, its output (stdout and stderr) appended to
// `saida` when one is given. The child's pid, or -1 when it could not start.
pid_t iniciarProcesso(const QStringList& comando,
                      const std::map<std::string, std::string>& variaveis = {},
                      const QString& saida = {});

// Waits for a child to end: its wait status, or -1 when it cannot be waited for.
int esperarFim(pid_t pid);

// Ends a child at once (SIGKILL) and waits for it.
void matarProcesso(pid_t pid);

} // namespace talvoro::teste
