#pragma once

// What the import benchmarks run in: the engine with a lock folder of its own, the fake iFood
// server as TALVORO_IFOOD_API and an empty data folder as TALVORO_HOME.
#include "data/fb/firebird.h"
#include "ifoodsim.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

struct AmbienteBench
{
    AmbienteBench()
    {
        talvoro::fb::inicializarMotor(pastaLock());
        servidor.iniciar();
        qputenv("TALVORO_IFOOD_API", QByteArray::fromStdString(servidor.urlBase()));
        qputenv("TALVORO_HOME", QFile::encodeName(pasta.path()));
    }
    QString pastaLock() const { return raiz.filePath(QStringLiteral("lock")); }

    QTemporaryDir raiz;
    talvoro::sim::IFoodSim servidor;
    QTemporaryDir pasta;
};
