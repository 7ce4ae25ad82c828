#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QWidget;

namespace talvoro::ui {

// Colours several screens share.
inline const QColor kNavy{0x00, 0x00, 0x80};
inline const QColor kMaroon{0x80, 0x00, 0x00};
inline const QColor kAzulCabecalho{0x1E, 0x55, 0x88}; // header strips of the main page

// A panel filled with its own colour; nome becomes its objectName.
QFrame* criaPainel(QWidget* pai, const QString& nome, const QColor& cor);
// A label in the given face and text colour; an empty nome leaves the objectName unset.
QLabel* criaRotulo(QWidget* pai, const QString& nome, const QString& texto, const QFont& fonte,
                   const QColor& cor);

// A text box with its caption above it: nome is the box's objectName, "lbl" + nome the
// caption's; the caption is the box's buddy and accessible name.
QLineEdit* criaCaixa(QWidget* pai, const char* nome, const QString& legenda, int x, int y,
                     int largura);

inline QFrame* criaPainel(QWidget* pai, const char* nome, const QColor& cor)
{
    return criaPainel(pai, QString::fromLatin1(nome), cor);
}
inline QLabel* criaRotulo(QWidget* pai, const char* nome, const QString& texto, const QFont& fonte,
                          const QColor& cor)
{
    return criaRotulo(pai, nome ? QString::fromLatin1(nome) : QString(), texto, fonte, cor);
}

} // namespace talvoro::ui
