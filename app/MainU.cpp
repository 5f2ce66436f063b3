// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainU.h"

#include "app/StressPlan.h"
#include "app/PlannerOpener.h"
#include "fields/QuantityFields.h"
#include "help/AboutU.h"
#include "help/FormulaeU.h"
#include "help/StressHelpU.h"
#include "input/InputU.h"
#include "platform/entry/NumericField.h"
#include "platform/forms/Application.h"
#include "platform/forms/FormParts.h"
#include "platform/forms/WindowBehaviour.h"
#include "report/QuantityCaptions.h"

#include <QAction>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <iterator>

// Stays null until CreateForms hands it to forms::Application::CreateForm, and the input window's
// legend-caption callback reads through it, so that callback must not run before then.
TfrmMain* frmMain = nullptr;

namespace {

// The legend label of each quantity, in the order of the quantities.
constexpr const char* LegendLabelNames[] = {"lblA", "lblW", "lblR", "lblI", "lblN"};

// The question rows, in the order of the questions: button, its caption, and the label that
// holds the question's text (two blanks after "Given" and after the givens' comma).
struct QuestionRow {
    // The button's object name; ButtonCaption's "&" makes the digit after it the button's Alt
    // mnemonic, so Alt+1 to Alt+4 press the rows.
    const char* ButtonName;
    const char* ButtonCaption;
    // The same Text is shown in this label and given to the button as its accessible description.
    const char* LabelName;
    const char* Text;
};

// Row k must be the question at QuestionTable[k], because btnQuestionsClick turns the clicked
// button's row straight into that index.
constexpr QuestionRow QuestionRows[] = {
    {"btnAWRI", "&1", "lblQuestionAWRI",
     "Given  A, W, R, I,  how many years (N) until balance is zero?"},
    {"btnARIN", "&2", "lblQuestionARIN", "Given  A, R, I, N,  what can yearly withdrawal (W) be?"},
    {"btnWRIN", "&3", "lblQuestionWRIN", "Given  W, R, I, N,  what must starting amount (A) be?"},
    {"btnAWIN", "&4", "lblQuestionAWIN", "Given  A, W, I, N,  what must rate of return (R) be?"},
};
// Adding a quantity or a question stops the build here until its label names or its row are added
// as well.
static_assert(std::size(LegendLabelNames) == QuantityTable.size());
static_assert(std::size(QuestionRows) == QuestionTable.size());

} // namespace

// Builds every widget in code at fixed pixel positions and fills the public pointers, so the
// pointers are usable only once construction is done.
TfrmMain::TfrmMain() {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quimbly"));
    // A fixed single border with system menu, minimise and close; no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // The window's size follows from this fixed client size together with the fixed size
    // constraint set below.
    client->setFixedSize(551, 345);
    setCentralWidget(client);

    panelParameters =
        forms::MakePanel(client, QStringLiteral("panelParameters"), QRect(23, 16, 506, 140));
    Label6 = forms::MakeLabel(panelParameters, QStringLiteral("Label6"),
                              QStringLiteral("Parameters"), 8, 8, 12);
    QLabel* letters[5];
    QLabel* legends[5];
    // Letters sit at x 24 and captions at x 48, 20 px apart: quantity 0 at y 32, quantity 4 at y
    // 112, inside the panel's 140 px height.
    for (int q = 0; q < 5; ++q) {
        const TQuantityInfo& info = QuantityTable[static_cast<std::size_t>(q)];
        const int y = 32 + 20 * q;
        // Object names run Label7 to Label11 (7 + q), the names the fields below expect.
        letters[q] = forms::MakeLabel(panelParameters, QStringLiteral("Label%1").arg(7 + q),
                                      QString::fromUtf8(info.Letter), 24, y, 10);
        legends[q] =
            forms::MakeLabel(panelParameters, QString::fromUtf8(LegendLabelNames[q]),
                             QString::fromUtf8(report::QuantityCaption(info.Quantity)), 48, y, 10);
    }
    // The arrays follow QuantityTable's order, so the names given here match the quantities that
    // LegendLabel returns them for.
    Label7 = letters[0];
    Label8 = letters[1];
    Label9 = letters[2];
    Label10 = letters[3];
    Label11 = letters[4];
    lblA = legends[0];
    lblW = legends[1];
    lblR = legends[2];
    lblI = legends[3];
    lblN = legends[4];

    panelQuestions =
        forms::MakePanel(client, QStringLiteral("panelQuestions"), QRect(23, 180, 506, 145));
    Label12 = forms::MakeLabel(panelQuestions, QStringLiteral("Label12"),
                               QStringLiteral("Questions"), 8, 8, 12);
    QPushButton* buttons[4];
    QLabel* questions[4];
    // Buttons sit at y 40, 64, 88 and 112, and each question label 2 px lower at x 72, just right
    // of the button, which ends at x 65.
    for (int row = 0; row < 4; ++row) {
        const QuestionRow& info = QuestionRows[row];
        auto* button = forms::MakeButton(panelQuestions, QString::fromUtf8(info.ButtonName),
                                         QString::fromUtf8(info.ButtonCaption),
                                         QRect(24, 40 + 24 * row, 41, 20));
        button->setFont(forms::SizedFont(panelQuestions, 10, false));
        // A screen reader names the button by its question, not by its digit alone.
        button->setAccessibleName(QStringLiteral("Question %1").arg(row + 1));
        button->setAccessibleDescription(QString::fromUtf8(info.Text));
        buttons[row] = button;
        questions[row] = forms::MakeLabel(panelQuestions, QString::fromUtf8(info.LabelName),
                                          QString::fromUtf8(info.Text), 72, 42 + 24 * row, 10);
    }
    btnAWRI = buttons[0];
    btnARIN = buttons[1];
    btnWRIN = buttons[2];
    btnAWIN = buttons[3];
    lblQuestionAWRI = questions[0];
    lblQuestionARIN = questions[1];
    lblQuestionWRIN = questions[2];
    lblQuestionAWIN = questions[3];
    // The lambda captures the button pointer, and btnQuestionsClick finds the row by comparing
    // that pointer with the four button fields.
    for (QPushButton* button : buttons)
        connect(button, &QPushButton::clicked, this,
                forms::Guarded([this, button] { btnQuestionsClick(button); }));
    // Tab moves through the question buttons in row order, 1 to 4.
    setTabOrder(btnAWRI, btnARIN);
    setTabOrder(btnARIN, btnWRIN);
    setTabOrder(btnWRIN, btnAWIN);

    // QMainWindow creates the menu bar on this first call; each menu and action gets the object
    // name of its member.
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    mmFile = MainMenu1->addMenu(QStringLiteral("&File"));
    mmFile->setObjectName(QStringLiteral("mmFile"));
    mmExit = mmFile->addAction(QStringLiteral("E&xit"));
    mmExit->setObjectName(QStringLiteral("mmExit"));
    mmTools = MainMenu1->addMenu(QStringLiteral("&Tools"));
    mmTools->setObjectName(QStringLiteral("mmTools"));
    mmStressTest = mmTools->addAction(QStringLiteral("&Planner..."));
    mmStressTest->setObjectName(QStringLiteral("mmStressTest"));
    // Ctrl+T opens the planner without the Tools menu.
    mmStressTest->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    mmHelp = MainMenu1->addMenu(QStringLiteral("&Help"));
    mmHelp->setObjectName(QStringLiteral("mmHelp"));
    mmFormulas = mmHelp->addAction(QStringLiteral("&Formulas"));
    mmFormulas->setObjectName(QStringLiteral("mmFormulas"));
    mmStressHelp = mmHelp->addAction(QStringLiteral("About the &Planner..."));
    mmStressHelp->setObjectName(QStringLiteral("mmStressHelp"));
    mmAbout = mmHelp->addAction(QStringLiteral("&About"));
    mmAbout->setObjectName(QStringLiteral("mmAbout"));
    connect(mmExit, &QAction::triggered, this, forms::Guarded([this] { mmExitClick(); }));
    connect(mmStressTest, &QAction::triggered, this,
            forms::Guarded([this] { mmStressTestClick(); }));
    connect(mmFormulas, &QAction::triggered, this, forms::Guarded([this] { mmFormulasClick(); }));
    connect(mmStressHelp, &QAction::triggered, this,
            forms::Guarded([this] { mmStressHelpClick(); }));
    connect(mmAbout, &QAction::triggered, this, forms::Guarded([this] { mmAboutClick(); }));

    // The window is exactly its client area plus the menu bar, and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    forms::CentreOnEveryShowing(this);
    // The first question starts with the focus, so Enter straight after startup asks question 1
    // through keyPressEvent.
    btnAWRI->setFocus();
}

QLabel* TfrmMain::LegendLabel(TQuantity quantity) const {
    // All five quantities return here; only a value outside the enumerators reaches the throw.
    switch (quantity) {
    case TQuantity::A:
        return lblA;
    case TQuantity::W:
        return lblW;
    case TQuantity::R:
        return lblR;
    case TQuantity::I:
        return lblI;
    case TQuantity::N:
        return lblN;
    }
    throw std::out_of_range("quantity out of range");
}

// A sender that is none of the four buttons leaves row at 4, and the method returns without
// touching the input window.
void TfrmMain::btnQuestionsClick(QObject* sender) {
    const QPushButton* const buttons[] = {btnAWRI, btnARIN, btnWRIN, btnAWIN};
    const QLabel* const questionLabels[] = {lblQuestionAWRI, lblQuestionARIN, lblQuestionWRIN,
                                            lblQuestionAWIN};
    int row = 0;
    while (row < 4 && sender != buttons[row])
        ++row;
    if (row == 4)
        return;
    const TQuestionInfo& question = QuestionTable[static_cast<std::size_t>(row)];

    // A reference to the input window's own record: the question written here stays there, and the
    // values loaded below are whatever the record already holds, so the previous calculation's
    // figures carry over into the next question.
    TDrawdownCase& record = frmInput->DrawdownCase;
    record.Question = question.Question;
    frmInput->panelQuestion->setText(questionLabels[row]->text());
    // Entry field k (1 to 4) takes the k-th given quantity of the question, Given[k - 1], for its
    // prompt and its accessible description.
    for (int k = 1; k <= 4; ++k) {
        const TFieldInfo& field = FieldInfo(question.Given[k - 1]);
        frmInput->FieldLabel(k)->setText(QString::fromUtf8(field.Prompt));
        frmInput->Field(k)->setAccessibleDescription(QString::fromUtf8(field.Description));
    }
    // Masks first, so that each value is shown in its new mask.
    for (int k = 1; k <= 4; ++k)
        frmInput->Field(k)->setPictureMask(
            QString::fromUtf8(FieldInfo(question.Given[k - 1]).Mask));
    // For each field, the value comes from the record's quantity that the field now asks for, not
    // from the field's previous quantity.
    for (int k = 1; k <= 4; ++k)
        frmInput->Field(k)->setValue(QuantityValue(record, question.Given[k - 1]));
    // Modal: control returns here only when the input window closes.
    frmInput->exec();
}

void TfrmMain::mmExitClick() {
    close();
}

// The stress test starts from the last calculation's figures.
void TfrmMain::mmStressTestClick() {
    // OpenPlanner throws std::runtime_error when the planner module cannot be loaded, and the
    // error leaves this handler.
    app::OpenPlanner(this, app::StressStartFor(frmInput->DrawdownCase));
}

void TfrmMain::mmFormulasClick() {
    // Modal, like the About box below.
    frmFormulae->exec();
}

void TfrmMain::mmStressHelpClick() {
    ShowStressHelp(this);
}

void TfrmMain::mmAboutClick() {
    frmAboutBox->exec();
}

void TfrmMain::keyPressEvent(QKeyEvent* e) {
    // Enter presses the focused question button, as on any desktop window; a push button
    // outside a dialog leaves Enter to its window.
    if (!forms::PressFocusedButtonOnEnter(this, e))
        QMainWindow::keyPressEvent(e);
}
