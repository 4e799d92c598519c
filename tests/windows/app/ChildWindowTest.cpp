#include "windows/app/ChildWindow.h"

#include "Vantry.h"
#include "testkit/TestDatabase.h"
#include "windows/app/frmMain.h"
#include "windows/masters/MasterForm.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// A window that keeps itself open while it holds unsaved work.
class Busy : public ChildWindow {
  public:
    Busy() : ChildWindow(QStringLiteral("Busy")) {}
    bool keepOpen = true;
    int unloads = 0;

  protected:
    bool QueryUnload() override { return !keepOpen; }
    void Form_Unload() override { ++unloads; }
};
} // namespace

TEST(ChildWindow, OpensAtMostOnceInTheWorkspace) {
    TestDatabase db;
    frmMain main;
    main.show();
    int made = 0;
    const auto make = [&made] {
        ++made;
        return new ChildWindow(QStringLiteral("Employees"));
    };
    ChildWindow* first = ChildWindow::ShowOnce<ChildWindow>("Employees", make);
    ChildWindow* second = ChildWindow::ShowOnce<ChildWindow>("Employees", make);
    EXPECT_EQ(first, second);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(main.Workspace()->subWindowList().size(), 1);
    EXPECT_EQ(first->objectName(), "Employees");
    EXPECT_EQ(ChildWindow::Find("Employees"), first);

    // Closed from inside (its Exit button): the window and its frame go, and it can open again.
    QPointer<ChildWindow> gone(first);
    first->close();
    EXPECT_EQ(ChildWindow::Find("Employees"), nullptr);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_TRUE(main.Workspace()->subWindowList().isEmpty());
    ChildWindow::ShowOnce<ChildWindow>("Employees", make);
    EXPECT_EQ(made, 2);
}

TEST(ChildWindow, PlacementInTwips) {
    TestDatabase db;
    frmMain main;
    main.show();
    auto* w = ChildWindow::ShowOnce<ChildWindow>("Employees", [] { return new ChildWindow("Employees"); });
    w->SetPlacement(0, 0, 4875, 9075);
    EXPECT_EQ(w->Top(), 0);
    EXPECT_EQ(w->Left(), 0);
    EXPECT_EQ(w->Height(), 4875);
    EXPECT_EQ(w->Width(), 9075);
    EXPECT_EQ(w->parentWidget()->geometry(), QRect(0, 0, 605, 325));
    w->SetTopLeft(700, 100);
    EXPECT_EQ(w->Top(), 705); // 700 twips is 46.7 pixels: the nearest pixel
    EXPECT_EQ(w->Left(), 105);
    // Placed before it is shown: the frame takes the placement.
    w->Unload();
    auto* placed = new ChildWindow("frmPrePaids");
    placed->SetPlacement(1500, 3000, 3000, 6000);
    placed->ShowChild();
    EXPECT_EQ(placed->parentWidget()->geometry(), QRect(200, 100, 400, 200));
    EXPECT_EQ(ChildWindow::TwipsToPixels(6500), 433);
    EXPECT_EQ(ChildWindow::PixelsToTwips(433), 6495);
}

TEST(ChildWindow, AWindowThatStaysOpenKeepsTheProgramOpen) {
    TestDatabase db;
    frmMain main;
    main.show();
    Busy* busy = ChildWindow::ShowOnce<Busy>("Busy");
    EXPECT_FALSE(main.close());
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(ChildWindow::Find("Busy"), busy);
    EXPECT_EQ(busy->unloads, 0);
    busy->keepOpen = false;
    EXPECT_TRUE(main.close());
    EXPECT_EQ(busy->unloads, 1);
    EXPECT_EQ(ChildWindow::Find("Busy"), nullptr);
}

// Closing a window gives the focus back to the window it was opened from, not to whichever
// window the workspace would take next.
TEST(ChildWindow, ClosingReturnsToTheWindowItWasOpenedFrom) {
    TestDatabase db;
    frmMain main;
    main.show();
    QMdiArea* area = main.Workspace();
    auto* cycle = new ChildWindow(QStringLiteral("PayCycle"));
    cycle->ShowChild();
    auto* list = new ChildWindow(QStringLiteral("Employees"));
    list->ShowChild();
    auto* detail = new ChildWindow(QStringLiteral("Employee")); // opened from the list
    detail->ShowChild();
    ASSERT_EQ(area->activeSubWindow()->widget(), detail);
    cycle->BringToFront();
    detail->BringToFront();
    detail->Unload();
    QApplication::processEvents();
    ASSERT_NE(area->activeSubWindow(), nullptr);
    EXPECT_EQ(area->activeSubWindow()->widget(), list);
    ChildWindow::CloseAll();
}

// Window > Tile in a small workspace: no window is squashed below what its labels and buttons
// need; the workspace scrolls instead.
TEST(ChildWindow, TilingStopsAtWhatAWindowNeeds) {
    TestDatabase db;
    frmMain main;
    main.resize(500, 400);
    main.show();
    QList<ChildWindow*> windows;
    for (const QString name : {"Control", "Cycle", "Rates"}) {
        auto* w = ChildWindow::ShowOnce<ChildWindow>(name, [name] {
            auto* window = new ChildWindow(name);
            auto* grid = new QGridLayout(window);
            for (int row = 0; row < 6; ++row) {
                grid->addWidget(new QLabel(QStringLiteral("Federal Unemployment Rate %1").arg(row)), row, 0);
                grid->addWidget(new QLineEdit, row, 1);
            }
            grid->addWidget(new QPushButton(QStringLiteral("SAVE")), 6, 1);
            return window;
        });
        windows << w;
    }
    main.Workspace()->tileSubWindows();
    QApplication::processEvents();
    for (ChildWindow* w : windows) {
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
    }
}

namespace {
// A small form: one entry field in a layout that would give it all the room there is.
class SmallForm : public ChildWindow {
  public:
    SmallForm() : ChildWindow(QStringLiteral("SmallForm")) {
        field = MasterForm::NewField(this, QStringLiteral("txtName"), QStringLiteral("Name"), 20);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(field, 1);
        SetPlacement(300, 450, 3000, 6000); // 200 x 400 pixels at 30, 20
    }
    Vantry* field;
};
} // namespace

// A maximised window (the report viewer) stays maximised, and a window opened after it opens
// at its own size, its one-line fields one line high; closed and opened again, a window comes
// back where it was left.
TEST(ChildWindow, OpensAtItsOwnSizeOverAMaximisedWindowAndWhereItWasLeft) {
    TestDatabase db;
    frmMain main;
    main.resize(1600, 1000);
    main.show();
    auto* viewer =
        ChildWindow::ShowOnce<ChildWindow>("rptMaster", [] { return new ChildWindow("rptMaster"); });
    viewer->parentWidget()->showMaximized();
    ASSERT_TRUE(viewer->parentWidget()->isMaximized());

    auto* form = ChildWindow::ShowOnce<SmallForm>("SmallForm");
    QApplication::processEvents();
    QWidget* frame = form->parentWidget();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_TRUE(viewer->parentWidget()->isMaximized());
    EXPECT_EQ(frame->geometry(), QRect(30, 20, 400, 200));
    frame->showMaximized(); // even in a maximised frame a field stays one line high
    QApplication::processEvents();
    EXPECT_LE(form->field->height(), form->field->sizeHint().height());
    EXPECT_LE(form->field->height(), 2 * form->field->fontMetrics().height());
    frame->showNormal();

    frame->setGeometry(70, 50, 500, 260);
    form->Unload();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    form = ChildWindow::ShowOnce<SmallForm>("SmallForm");
    QApplication::processEvents();
    EXPECT_FALSE(form->parentWidget()->isMaximized());
    EXPECT_EQ(form->parentWidget()->geometry(), QRect(70, 50, 500, 260));
}
