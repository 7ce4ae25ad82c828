#pragma once

#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

namespace talvoro::teste {

// A Firebird server of the test process's own: a root of its own (configuration, a security
// database whose SYSDBA password is made up here), a free loopback port and a data folder, run
// as a child process and stopped when the object goes. Nothing of the machine's own Firebird
// service is used or needed.
class ServidorFirebird
{
public:
    // The process's server, started on first use; null when it cannot run here, with the
    // reason in motivo.
    static ServidorFirebird* doProcesso(QString& motivo);

    ~ServidorFirebird();
    ServidorFirebird(const ServidorFirebird&) = delete;
    ServidorFirebird& operator=(const ServidorFirebird&) = delete;

    int porta() const { return m_porta; }
    const QString& senha() const { return m_senha; }
    // "127.0.0.1/port:<data folder>/<nome>", the address a counter is given.
    QString endereco(const QString& nome) const;
    // A new, empty database with the program's schema, made through the server.
    QString criarBanco(const QString& nome) const;

private:
    ServidorFirebird() = default;
    // Empty when it runs, else why not.
    QString iniciar();
    QString prepararRaiz();
    void parar();

    QTemporaryDir m_dir;
    QString m_raiz;
    QString m_dados;
    QString m_senha;
    int m_porta = 0;
    pid_t m_pid = -1;
};

} // namespace talvoro::teste
