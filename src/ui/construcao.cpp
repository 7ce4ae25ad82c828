/*
 * Helpers that create child widgets under pai (Qt's parent then owns and deletes them), name them
 * and colour them through their palette. criaCaixa pairs a line edit with a caption label
 * positioned above it.
 */
#include "construcao.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace talvoro::ui {

QFrame* criaPainel(QWidget* pai, const QString& nome, const QColor& cor)
{
    auto* painel = new QFrame(pai);
    painel->setObjectName(nome);
    // Without auto-fill, the frame would not paint the palette's Window colour.
    painel->setAutoFillBackground(true);
    QPalette pal = painel->palette();
    pal.setColor(QPalette::Window, cor);
    painel->setPalette(pal);
    return painel;
}

QLabel* criaRotulo(QWidget* pai, const QString& nome, const QString& texto, const QFont& fonte,
                   const QColor& cor)
{
    auto* rotulo = new QLabel(texto, pai);
    if (!nome.isEmpty())
        rotulo->setObjectName(nome);
    rotulo->setFont(fonte);
    QPalette pal = rotulo->palette();
    pal.setColor(QPalette::WindowText, cor);
    rotulo->setPalette(pal);
    return rotulo;
}

QLineEdit* criaCaixa(QWidget* pai, const char* nome, const QString& legenda, int x, int y,
                     int largura)
{
    auto* rotulo = new QLabel(legenda, pai);
    rotulo->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(nome));
    // The caption sits 17 px above the box and is 16 px tall. With y = 100, the caption spans
    // 83–99 and the box 100–123.
    rotulo->setGeometry(x, y - 17, largura, 16);
    auto* caixa = new QLineEdit(pai);
    caixa->setObjectName(QString::fromLatin1(nome));
    caixa->setGeometry(x, y, largura, 23);
    caixa->setAccessibleName(legenda);
    rotulo->setBuddy(caixa);
    return caixa;
}

} // namespace talvoro::ui
