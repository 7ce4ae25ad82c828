// The frame around the pages: toolbar, side menu and its display settings, navigation.
#include "frmmain.h"

#include "ui/avisos.h"
#include "ui/clicaveis.h"
#include "ui/desenhos.h"
#include "ui/fontes.h"
#include "ui/splitview.h"
#include "ui/statusloja.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace talvoro {

namespace {

// Sets autoFillBackground so the palette's Window colour is painted at all; without it this widget
// would not fill its own background, and the colour set below would not show.
void pinta(QWidget* w, const QColor& cor)
{
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, cor);
    w->setPalette(pal);
}

const QColor kAzulEscuro(0x1E, 0x2F, 0x57);
const QColor kAzulMenu(0x51, 0x7C, 0xBD);

} // namespace

// Builds a black strip 62 pixels tall with two coloured panels in it: a square menu-button panel
// on the left and a status panel that takes the rest of the width. Because the layout spacing is 1
// pixel, the black background shows as a 1-pixel separator between them.
void T_frmMain::MontaToolbar()
{
    pnlToolbar = new QFrame(this);
    pnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
    pnlToolbar->setFixedHeight(62);
    pinta(pnlToolbar, Qt::black);

    RelativePanel6 = new QFrame(pnlToolbar);
    RelativePanel6->setObjectName(QStringLiteral("RelativePanel6"));
    RelativePanel6->setFixedSize(62, 62);
    pinta(RelativePanel6, kAzulEscuro);
    imgMenu = new ui::TImagemClicavel(RelativePanel6);
    imgMenu->setObjectName(QStringLiteral("imgMenu"));
    imgMenu->setPixmap(ui::desenho::menu(32));
    // Centres the 32-pixel icon in the 62-pixel panel, since (62 - 32) / 2 = 15 on each side.
    imgMenu->setGeometry(15, 15, 32, 32);
    imgMenu->setAccessibleName(QStringLiteral("Menu"));
    imgMenu->setToolTip(QStringLiteral("Menu"));

    RelativePanel7 = new QFrame(pnlToolbar);
    RelativePanel7->setObjectName(QStringLiteral("RelativePanel7"));
    pinta(RelativePanel7, kAzulEscuro);
    // The icon, tooltip and texts start out describing a closed store.
    _imgStatusLoja = new QLabel(RelativePanel7);
    _imgStatusLoja->setObjectName(QStringLiteral("_imgStatusLoja"));
    _imgStatusLoja->setFixedSize(20, 20);
    _imgStatusLoja->setToolTip(QStringLiteral("Reabrir a Loja"));
    _imgStatusLoja->setCursor(Qt::PointingHandCursor);
    _imgStatusLoja->setAccessibleName(QStringLiteral("Situação da loja no iFood"));
    _imgStatusLoja->setAccessibleDescription(QStringLiteral("Loja fechada"));
    _lblStatusLoja = new ui::TLabelClicavel(RelativePanel7);
    _lblStatusLoja->setObjectName(QStringLiteral("_lblStatusLoja"));
    _lblStatusLoja->setText(QStringLiteral("Status Loja: Fechada"));
    _lblStatusLoja->setFont(ui::tahoma(16, true));
    _lblStatusLoja->setCor(Qt::white);
    _lblStatusLoja->setAccessibleName(QStringLiteral("Status da loja no iFood"));
    // This copies the text as it is now, so changing the label's text later does not change the
    // accessible description by itself.
    _lblStatusLoja->setAccessibleDescription(_lblStatusLoja->text());
    _lblEstadoIntegracao = new QLabel(RelativePanel7);
    _lblEstadoIntegracao->setObjectName(QStringLiteral("_lblEstadoIntegracao"));
    _lblEstadoIntegracao->setFont(ui::tahoma(13, true));
    _lblEstadoIntegracao->setWordWrap(true);
    // With word wrap on, a long integration message grows downwards between 560 and 760 pixels
    // wide instead of pushing the status row wider.
    _lblEstadoIntegracao->setMinimumWidth(560);
    _lblEstadoIntegracao->setMaximumWidth(760);
    _lblEstadoIntegracao->setStyleSheet(QStringLiteral(
        "QLabel { background: #FFC20E; color: #1E1E1E; border-radius: 4px; padding: 3px 8px; }"));
    _lblEstadoIntegracao->setAccessibleName(QStringLiteral("Situação da integração com o iFood"));
    // Starts hidden. A hidden widget takes no room in a Qt layout, so until it is shown the status
    // label gets that width.
    _lblEstadoIntegracao->hide();

    auto* status = new QHBoxLayout(RelativePanel7);
    status->setContentsMargins(10, 0, 10, 0);
    status->setSpacing(8);
    status->addWidget(_imgStatusLoja, 0, Qt::AlignVCenter);
    // A stretch of 1 here, against 0 for the other two widgets, gives the status label all the
    // spare width of the panel.
    status->addWidget(_lblStatusLoja, 1, Qt::AlignVCenter);
    status->addWidget(_lblEstadoIntegracao, 0, Qt::AlignVCenter);

    auto* barra = new QHBoxLayout(pnlToolbar);
    barra->setContentsMargins(0, 0, 0, 0);
    barra->setSpacing(1);
    barra->addWidget(RelativePanel6);
    barra->addWidget(RelativePanel7, 1);
}

// Builds the side menu inside the split view: the logo, a fixed 44-pixel spacer, and one category
// button per action, stacked at the top. catMenuItems starts at the opened width; SVOpening and
// SVClosed change that width later.
void T_frmMain::MontaMenuLateral()
{
    SV = new ui::TSplitView(this);
    SV->setObjectName(QStringLiteral("SV"));
    pinta(SV, kAzulMenu);

    Image1 = new QLabel(SV);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(200, 68);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(ui::desenho::logo(QSize(200, 68)));
    Image1->setAccessibleName(QStringLiteral("Talvoro"));

    Panel5 = new QFrame(SV);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFixedSize(200, 44);

    // Each action is owned by the form. Its object name also names its button below: "actHome"
    // gives "btnactHome".
    auto acao = [this](const char* nome, const QString& legenda, const QPixmap& icone) {
        auto* a = new QAction(QIcon(icone), legenda, this);
        a->setObjectName(QString::fromLatin1(nome));
        return a;
    };
    actHome = acao("actHome", QStringLiteral("Principal"), ui::desenho::inicio(32));
    actLayout = acao("actLayout", QStringLiteral("Configurações"), ui::desenho::configuracoes(32));
    actPower = acao("actPower", QStringLiteral("Fechar Loja"), ui::desenho::energia(32));
    actLogGeral = acao("actLogGeral", QStringLiteral("Log Geral"), ui::desenho::registro(32));
    // Its page is not built yet: the entry says so instead of doing nothing.
    actLogGeral->setEnabled(false);

    catMenuItems = new QWidget(SV);
    catMenuItems->setObjectName(QStringLiteral("catMenuItems"));
    catMenuItems->setAccessibleName(QStringLiteral("Menu"));
    // Matches the list to the split view's open width from the start, the same width SVOpening
    // restores.
    catMenuItems->setFixedWidth(SV->OpenedWidth());
    auto* lista = new QVBoxLayout(catMenuItems);
    lista->setContentsMargins(0, 0, 0, 0);
    lista->setSpacing(0);
    // Log Geral still gets a button even though its action is disabled.
    for (QAction* a : {actHome, actLayout, actPower, actLogGeral}) {
        auto* botao = new ui::TBotaoCategoria(a, catMenuItems);
        botao->setObjectName(QStringLiteral("btn") + a->objectName());
        botao->setFixedHeight(40);
        botao->setFont(ui::segoeUI(12));
        lista->addWidget(botao);
    }
    // The stretch takes all the height left over, so the buttons stay packed at the top.
    lista->addStretch(1);

    auto* coluna = new QVBoxLayout(SV);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    // AlignLeft keeps each item at the left edge at its own width, so it is not stretched or
    // centred when the split view's width changes.
    coluna->addWidget(Image1, 0, Qt::AlignLeft);
    coluna->addWidget(Panel5, 0, Qt::AlignLeft);
    coluna->addWidget(catMenuItems, 1, Qt::AlignLeft);
}

// The display settings of the side menu on the configuration page.
void T_frmMain::MontaMenuConfig()
{
    // Placed at fixed coordinates on the configuration tab, so _tabConfig must already exist
    // before this runs.
    grpMenu = new QGroupBox(QStringLiteral("     Menu     "), _tabConfig);
    grpMenu->setObjectName(QStringLiteral("grpMenu"));
    grpMenu->setGeometry(880, 3, 300, 501);

    chkUseAnimation = new QCheckBox(QStringLiteral("Use Animation"), grpMenu);
    chkUseAnimation->setObjectName(QStringLiteral("chkUseAnimation"));
    chkUseAnimation->setGeometry(12, 28, 270, 20);
    chkUseAnimation->setChecked(true);

    // The number in brackets is the slider value times 5, the same rule trkAnimationDelayChange
    // uses: the starting value 3 gives 15. In the same way, step 4 gives 20 below.
    lblAnimationDelay = new QLabel(QStringLiteral("Animation Delay (15)"), grpMenu);
    lblAnimationDelay->setObjectName(QStringLiteral("lblAnimationDelay"));
    lblAnimationDelay->setGeometry(12, 56, 270, 18);
    trkAnimationDelay = new QSlider(Qt::Horizontal, grpMenu);
    trkAnimationDelay->setObjectName(QStringLiteral("trkAnimationDelay"));
    trkAnimationDelay->setGeometry(12, 76, 270, 24);
    // The range 1..15 gives delays and steps from 5 to 75 once multiplied by 5.
    trkAnimationDelay->setRange(1, 15);
    trkAnimationDelay->setValue(3);
    trkAnimationDelay->setAccessibleName(QStringLiteral("Animation Delay"));
    lblAnimationDelay->setBuddy(trkAnimationDelay);

    lblAnimationStep = new QLabel(QStringLiteral("Animation Step (20)"), grpMenu);
    lblAnimationStep->setObjectName(QStringLiteral("lblAnimationStep"));
    lblAnimationStep->setGeometry(12, 108, 270, 18);
    trkAnimationStep = new QSlider(Qt::Horizontal, grpMenu);
    trkAnimationStep->setObjectName(QStringLiteral("trkAnimationStep"));
    trkAnimationStep->setGeometry(12, 128, 270, 24);
    trkAnimationStep->setRange(1, 15);
    trkAnimationStep->setValue(4);
    trkAnimationStep->setAccessibleName(QStringLiteral("Animation Step"));
    lblAnimationStep->setBuddy(trkAnimationStep);

    grpCloseStyle = new QGroupBox(QStringLiteral("Close Style"), grpMenu);
    grpCloseStyle->setObjectName(QStringLiteral("grpCloseStyle"));
    grpCloseStyle->setGeometry(12, 162, 270, 56);
    rbCollapse = new QRadioButton(QStringLiteral("Collapse"), grpCloseStyle);
    rbCollapse->setObjectName(QStringLiteral("rbCollapse"));
    rbCompact = new QRadioButton(QStringLiteral("Compact"), grpCloseStyle);
    rbCompact->setObjectName(QStringLiteral("rbCompact"));
    // Radio buttons with the same parent exclude each other, so checking Collapse leaves Compact
    // off.
    rbCollapse->setChecked(true);
    auto* colunas = new QGridLayout(grpCloseStyle);
    colunas->addWidget(rbCollapse, 0, 0);
    colunas->addWidget(rbCompact, 0, 1);

    chkCloseOnMenuClick = new QCheckBox(QStringLiteral("Close on Menu Click"), grpMenu);
    chkCloseOnMenuClick->setObjectName(QStringLiteral("chkCloseOnMenuClick"));
    chkCloseOnMenuClick->setGeometry(12, 228, 270, 20);

    // Gets one line per menu click from registraClique.
    lstLog = new QListWidget(grpMenu);
    lstLog->setObjectName(QStringLiteral("lstLog"));
    lstLog->setGeometry(12, 258, 276, 230);
    lstLog->setAccessibleName(QStringLiteral("Atividade do menu"));
}

// Needs the toolbar, the side menu and the configuration group already built. Every handler is run
// through ui::protegido rather than being called straight from the signal, and it gets none of the
// signal's arguments: it reads the widget's state itself.
void T_frmMain::ConectaMenu()
{
    auto guardado = [this](auto handler) {
        return [this, handler] { ui::protegido([this, handler] { (this->*handler)(); }); };
    };
    connect(imgMenu, &QAbstractButton::clicked, this, guardado(&T_frmMain::imgMenuClick));
    connect(_lblStatusLoja, &QAbstractButton::clicked, this,
            guardado(&T_frmMain::_lblStatusLojaClick));
    connect(actHome, &QAction::triggered, this, guardado(&T_frmMain::actHomeExecute));
    connect(actLayout, &QAction::triggered, this, guardado(&T_frmMain::actLayoutExecute));
    connect(actPower, &QAction::triggered, this, guardado(&T_frmMain::actPowerExecute));
    connect(SV, &ui::TSplitView::opening, this, guardado(&T_frmMain::SVOpening));
    connect(SV, &ui::TSplitView::opened, this, guardado(&T_frmMain::SVOpened));
    connect(SV, &ui::TSplitView::closed, this, guardado(&T_frmMain::SVClosed));
    connect(chkUseAnimation, &QCheckBox::toggled, this, guardado(&T_frmMain::chkUseAnimationClick));
    connect(trkAnimationDelay, &QSlider::valueChanged, this,
            guardado(&T_frmMain::trkAnimationDelayChange));
    connect(trkAnimationStep, &QSlider::valueChanged, this,
            guardado(&T_frmMain::trkAnimationStepChange));
    // Changing the choice toggles both buttons, one off and one on, so grpCloseStyleClick runs
    // twice. Both calls read rbCompact and set the same style.
    connect(rbCollapse, &QRadioButton::toggled, this, guardado(&T_frmMain::grpCloseStyleClick));
    connect(rbCompact, &QRadioButton::toggled, this, guardado(&T_frmMain::grpCloseStyleClick));

    // The slider handlers run only when a value changes, so the starting values are pushed here: 3
    // * 5 = 15 and 4 * 5 = 20.
    SV->setAnimationDelay(trkAnimationDelay->value() * 5);
    SV->setAnimationStep(trkAnimationStep->value() * 5);
}

void T_frmMain::MostraPagina(QWidget* pagina)
{
    PageControl1->setCurrentWidget(pagina);
}

void T_frmMain::imgMenuClick()
{
    // Acts as a toggle: it closes the split view when open and opens it otherwise.
    if (SV->isOpen())
        SV->Close();
    else
        SV->Open();
}

// Shows the captions and gives the list its full open width back as the split view starts to open.
void T_frmMain::SVOpening()
{
    for (auto* botao : catMenuItems->findChildren<ui::TBotaoCategoria*>())
        botao->setMostraLegenda(true);
    catMenuItems->setFixedWidth(SV->OpenedWidth());
}

void T_frmMain::SVOpened()
{
    // Applies the same settings again once opening has finished, so the end state is the same
    // whichever signal gets handled.
    SVOpening();
}

// Hides the captions. The width shrinks only in Compact style; in Collapse style the list keeps
// its open width.
void T_frmMain::SVClosed()
{
    for (auto* botao : catMenuItems->findChildren<ui::TBotaoCategoria*>())
        botao->setMostraLegenda(false);
    if (SV->closeStyle() == ui::TSplitView::CloseStyle::Compact)
        catMenuItems->setFixedWidth(SV->CompactWidth());
}

namespace {

void registraClique(QListWidget* lista, const QString& legenda)
{
    // Logs a line like "Principal Clicked", then scrolls so the newest line stays visible.
    lista->addItem(legenda + QStringLiteral(" Clicked"));
    lista->scrollToBottom();
}

} // namespace

void T_frmMain::actHomeExecute()
{
    // The click is logged first. The menu is then closed only if it is open and the option is
    // checked, and the page is switched last.
    registraClique(lstLog, actHome->text());
    if (SV->isOpen() && chkCloseOnMenuClick->isChecked())
        SV->Close();
    MostraPagina(_tabMain);
}

void T_frmMain::actLayoutExecute()
{
    registraClique(lstLog, actLayout->text());
    if (SV->isOpen() && chkCloseOnMenuClick->isChecked())
        SV->Close();
    MostraPagina(_tabConfig);
}

// With animation off, both sliders and their labels are disabled, since their values no longer
// matter.
void T_frmMain::chkUseAnimationClick()
{
    const bool usa = chkUseAnimation->isChecked();
    SV->setUseAnimation(usa);
    for (QWidget* w : std::initializer_list<QWidget*>{trkAnimationDelay, lblAnimationDelay,
                                                      trkAnimationStep, lblAnimationStep})
        w->setEnabled(usa);
}

void T_frmMain::trkAnimationDelayChange()
{
    // For example, slider 7 gives 35, which goes to the split view and shows as "Animation Delay
    // (35)".
    const int atraso = trkAnimationDelay->value() * 5;
    SV->setAnimationDelay(atraso);
    lblAnimationDelay->setText(QStringLiteral("Animation Delay (%1)").arg(atraso));
}

void T_frmMain::trkAnimationStepChange()
{
    const int passo = trkAnimationStep->value() * 5;
    SV->setAnimationStep(passo);
    lblAnimationStep->setText(QStringLiteral("Animation Step (%1)").arg(passo));
}

void T_frmMain::grpCloseStyleClick()
{
    // Compact when rbCompact is checked; otherwise Collapse.
    SV->setCloseStyle(rbCompact->isChecked() ? ui::TSplitView::CloseStyle::Compact
                                             : ui::TSplitView::CloseStyle::Collapse);
}

void T_frmMain::_lblStatusLojaClick()
{
    // With no store status stored, a click on the label does nothing.
    if (!FStatusLoja)
        return;
    ExibeStatusLoja(*FStatusLoja, this);
}

} // namespace talvoro
