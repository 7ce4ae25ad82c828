/*
 * GUI tests for the main window's side menu and accessibility. Each test builds a JanelaDeTeste,
 * drives widgets with clicar or QTest key clicks, and checks the split view SV's width and open
 * state, the category buttons inside catMenuItems, the config page's animation controls and the
 * lstLog lines. The helpers in the anonymous namespace find category buttons by the action they
 * carry. Tests that check widths right after a click first uncheck chkUseAnimation, while the
 * animation test waits on the closed and opened signals instead.
 */
#include "apoio.h"

#include "ui/clicaveis.h"
#include "ui/splitview.h"
#include "ui/toggleswitch.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace talvoro;
using namespace talvoro::teste;

namespace {

QList<ui::TBotaoCategoria*> entradas(T_frmMain& j)
{
    // findChildren searches recursively, so every TBotaoCategoria anywhere under catMenuItems is
    // returned.
    return j.catMenuItems->findChildren<ui::TBotaoCategoria*>();
}

// Returns the first button carrying acao, or nullptr when none does; the tests pass the result
// straight to clicar or dereference it, so they rely on a match.
ui::TBotaoCategoria* entrada(T_frmMain& j, QAction* acao)
{
    for (ui::TBotaoCategoria* b : entradas(j))
        if (b->acao() == acao)
            return b;
    return nullptr;
}

bool legendasVisiveis(T_frmMain& j)
{
    // Starts true and is cleared by any button hiding its caption, so an empty menu counts as all
    // visible.
    bool todas = true;
    for (ui::TBotaoCategoria* b : entradas(j))
        todas = todas && b->mostraLegenda();
    return todas;
}

} // namespace

TEST(MenuLateral, AbreFechaEOEstiloCompacto)
{
    JanelaDeTeste t;
    T_frmMain& j = *t.janela;
    // The page with the animation and style controls is shown before they are clicked.
    j.MostraPagina(j._tabConfig);
    // Animation off, so each open or close below sets the width at once and can be checked without
    // waiting.
    clicar(j.chkUseAnimation);
    ASSERT_FALSE(j.chkUseAnimation->isChecked());
    ASSERT_EQ(j.SV->width(), 200);

    // Full style: closing collapses SV to 0 and hides every caption; reopening restores 200.
    clicar(j.imgMenu);
    EXPECT_FALSE(j.SV->isOpen());
    EXPECT_EQ(j.SV->width(), 0);
    EXPECT_FALSE(legendasVisiveis(j));
    clicar(j.imgMenu);
    EXPECT_TRUE(j.SV->isOpen());
    EXPECT_EQ(j.SV->width(), 200);
    EXPECT_EQ(j.catMenuItems->width(), 200);
    EXPECT_TRUE(legendasVisiveis(j));

    // Compact style: closing leaves a strip CompactWidth wide, at least 32, with captions hidden.
    clicar(j.rbCompact);
    ASSERT_TRUE(j.rbCompact->isChecked());
    clicar(j.imgMenu);
    EXPECT_EQ(j.SV->width(), j.SV->CompactWidth());
    EXPECT_EQ(j.catMenuItems->width(), j.SV->CompactWidth());
    EXPECT_GE(j.SV->CompactWidth(), 32);
    EXPECT_FALSE(legendasVisiveis(j));
    clicar(j.imgMenu);
    EXPECT_EQ(j.SV->width(), 200);
    EXPECT_EQ(j.catMenuItems->width(), 200);
    EXPECT_TRUE(legendasVisiveis(j));
}

TEST(MenuLateral, AnimacaoChegaAoFim)
{
    JanelaDeTeste t;
    T_frmMain& j = *t.janela;
    ASSERT_TRUE(j.SV->UseAnimation());
    // The spy exists before the click so the emission is not missed; wait() returns true once
    // closed is emitted within its default timeout.
    QSignalSpy fechado(j.SV, &ui::TSplitView::closed);
    clicar(j.imgMenu);
    // Right after the click the step animation is still running, so the width has not reached 0
    // yet.
    EXPECT_TRUE(j.SV->Animando());
    ASSERT_TRUE(fechado.wait());
    EXPECT_EQ(j.SV->width(), 0);
    QSignalSpy aberto(j.SV, &ui::TSplitView::opened);
    clicar(j.imgMenu);
    ASSERT_TRUE(aberto.wait());
    EXPECT_EQ(j.SV->width(), 200);
}

TEST(MenuLateral, AjustesDeAnimacao)
{
    JanelaDeTeste t;
    T_frmMain& j = *t.janela;
    j.MostraPagina(j._tabConfig);
    EXPECT_EQ(j.lblAnimationDelay->text(), u"Animation Delay (15)");
    EXPECT_EQ(j.lblAnimationStep->text(), u"Animation Step (20)");
    EXPECT_EQ(j.SV->AnimationDelay(), 15);
    EXPECT_EQ(j.SV->AnimationStep(), 20);

    // End moves the delay slider to its maximum, 75; Home moves the step slider to its minimum, 5;
    // both the label and SV follow.
    QTest::keyClick(j.trkAnimationDelay, Qt::Key_End);
    EXPECT_EQ(j.lblAnimationDelay->text(), u"Animation Delay (75)");
    EXPECT_EQ(j.SV->AnimationDelay(), 75);
    QTest::keyClick(j.trkAnimationStep, Qt::Key_Home);
    EXPECT_EQ(j.lblAnimationStep->text(), u"Animation Step (5)");
    EXPECT_EQ(j.SV->AnimationStep(), 5);

    // Controls that only matter with animation on; the object name in each failure message tells
    // which one broke.
    const QList<QWidget*> dependentes{j.trkAnimationDelay, j.lblAnimationDelay, j.trkAnimationStep,
                                      j.lblAnimationStep};
    clicar(j.chkUseAnimation);
    for (QWidget* w : dependentes)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(j.SV->UseAnimation());
    clicar(j.chkUseAnimation);
    for (QWidget* w : dependentes)
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
}

TEST(MenuLateral, EntradasMudamDePaginaERegistram)
{
    JanelaDeTeste t;
    T_frmMain& j = *t.janela;
    // With chkCloseOnMenuClick still off, picking Layout shows the config page and leaves the menu
    // open.
    clicar(entrada(j, j.actLayout));
    EXPECT_EQ(j.PageControl1->currentWidget(), j._tabConfig);
    EXPECT_TRUE(j.SV->isOpen());
    // Animation off makes the close immediate; checking chkCloseOnMenuClick makes the next entry
    // click close the menu.
    clicar(j.chkUseAnimation);
    clicar(j.chkCloseOnMenuClick);
    clicar(entrada(j, j.actHome));
    EXPECT_EQ(j.PageControl1->currentWidget(), j._tabMain);
    EXPECT_FALSE(j.SV->isOpen());
    // Each entry click logs one "<caption> Clicked" line, in click order.
    ASSERT_EQ(j.lstLog->count(), 2);
    EXPECT_EQ(j.lstLog->item(0)->text(), u"Configurações Clicked");
    EXPECT_EQ(j.lstLog->item(1)->text(), u"Principal Clicked");

    // "Fechar Loja" is enabled: closing the store has its dialog.
    EXPECT_EQ(j.actPower->text(), u"Fechar Loja");
    EXPECT_TRUE(entrada(j, j.actPower)->isEnabled());
    EXPECT_EQ(entradas(j).size(), 4);

    // "Log Geral" opens its page, adds no line and leaves an open menu open.
    EXPECT_EQ(j.actLogGeral->text(), u"Log Geral");
    ASSERT_TRUE(entrada(j, j.actLogGeral)->isEnabled());
    // imgMenuClick toggles; the Home click closed the menu, so this reopens it.
    j.imgMenuClick();
    ASSERT_TRUE(j.SV->isOpen());
    clicar(entrada(j, j.actLogGeral));
    EXPECT_EQ(j.PageControl1->currentWidget(), j._tabLogGeral);
    EXPECT_TRUE(j.SV->isOpen());
    EXPECT_EQ(j.lstLog->count(), 2);
}

TEST(Acessibilidade, NossosControlesTemNomePapelEEstado)
{
    JanelaDeTeste t;
    T_frmMain& j = *t.janela;
    // Expected accessible role, name, checked and disabled state for each control.
    const struct
    {
        QWidget* controle;
        QAccessible::Role papel;
        const char* nome;
        bool marcado;
        bool habilitado;
    } casos[] = {
        {j.swVendeOffLine, QAccessible::CheckBox, "Integração com o iFood", true, true},
        {j.swAceiteAut, QAccessible::CheckBox, "Aceite automático de pedidos", false, true},
        {entrada(j, j.actHome), QAccessible::Button, "Principal", false, true},
        {entrada(j, j.actPower), QAccessible::Button, "Fechar Loja", false, true},
        {j._lblStatusLoja, QAccessible::Button, "Status da loja no iFood", false, true},
        {j.imgMenu, QAccessible::Button, "Menu", false, true},
        {j._imgStatusLoja, QAccessible::Graphic, "Situação da loja no iFood", false, true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QAccessibleInterface* ai = QAccessible::queryAccessibleInterface(caso.controle);
        ASSERT_NE(ai, nullptr);
        EXPECT_EQ(ai->role(), caso.papel);
        EXPECT_EQ(ai->text(QAccessible::Name), QString::fromUtf8(caso.nome));
        // The state fields are bit-fields, converted to bool for comparison.
        EXPECT_EQ(bool(ai->state().checked), caso.marcado);
        EXPECT_EQ(bool(ai->state().disabled), !caso.habilitado);
    }
    // The switch's state follows it.
    clicar(j.swAceiteAut);
    // swAceiteAut started unchecked, so one click must report it checked and still checkable.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(j.swAceiteAut)->state().checked);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(j.swAceiteAut)->state().checkable);
}
