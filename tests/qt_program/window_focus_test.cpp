// Only the user moves the keyboard, in the program's own windows on the Qt presenter: maximising,
// restoring and scrolling leave the focused control, its text and its selection as they were; a
// list that asked a question keeps the front once it is answered; the status bar follows the
// window and control that have the keyboard; every page of a tabbed form is reachable by keys, and
// Tab goes through rows of controls row by row.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QWindow>

#include <string>
#include <vector>

#include "data/records.h"
#include "data/table_classes.h"
#include "data/thread_tables.h"
#include "health/register.h"
#include "platform/classes/message_box.h"
#include "platform/qt/screen.h"
#include "platform/runtime/field_access.h"
#include "platform/runtime/fixed_string.h"
#include "qt/qt_test_support.h"
#include "qt_program/program_keys.h"
#include "qt_program/running_program.h"
#include "shell/procedure_services.h"
#include "support/seed_records.h"

namespace {

using qttest::hasKeyboard;
using qttest::key;
using qttest::typingTarget;

class QtKeyboardKept : public qttest::RunningProgram {
protected:
    void SetUp() override {
        SetUpProgram();
        if (HasFatalFailure()) return;
        std::string error;
        ASSERT_TRUE(health::RegisterHealthProcedures(&error)) << error;
        const std::vector<std::string> drugs = {"Med01", "Med02"};
        testing_support::SeedRecords(&data::PrescriptsFile, drugs, [](const std::string& n) {
            rt::assign(data::PRE.DRUGNAMEASPRESCRIBED, n);
            rt::assign(data::PRE.ACTIVE, "Y");
            rt::assign(data::PRE.DRNAME, "Dr. Brown");
            rt::assign(data::PRE.PERSONSNAME, "Mother");
            rt::assignC(data::PRE.PRINTKEY, n);
        });
        testing_support::SeedRecords(&data::DrugNamesFile, drugs,
                                     [](const std::string& n) { rt::assign(data::DRU.DRUGNAMEASPRESCRIBED, n); });
        testing_support::SeedRecords(&data::DoctorsFile, {"Dr. Brown", "Dr. Grey"},
                                     [](const std::string& n) { rt::assign(data::DOC.DOCTORSNAME, n); });
        testing_support::SeedRecords(&data::PersonsNameFile, {"Mother"}, [](const std::string& n) {
            rt::assign(data::PER.PERSONSNAME, n);
            rt::assign(data::PER.FIRSTNAME, n);
            rt::assign(data::PER.LASTNAME, "Smith");
            rt::assign(data::PER.GENDER, "F");
        });
        if (HasFatalFailure()) return;
        StartProgram();
    }
    wnd::WindowId FromMenu(const char* item, const char* procedure) {
        QAction* a = screen().MenuAction(frame_, item);
        EXPECT_NE(a, nullptr) << item;
        if (!a) return 0;
        a->trigger();
        EXPECT_TRUE(qttest::Settle());
        const wnd::WindowId id = screen().Find(procedure);
        EXPECT_NE(id, 0u) << procedure;
        return id;
    }
    // The health profile of the one person, from the people list.
    wnd::WindowId OpenProfile() {
        const wnd::WindowId people = FromMenu("?PRESCRIPTIONSADDUPDATEORCHANGEPEOPLE", "BrowsePerson");
        if (!people) return 0;
        Press(people, "?CHANGE:3");
        return screen().Find("UpdatePersonsName");
    }
    // The use of the control that has the keyboard in window id ("" when none of its controls has it).
    std::string focusedUse(wnd::WindowId id, const std::vector<std::string>& uses) {
        for (const std::string& use : uses)
            if (hasKeyboard(widget(id, use.c_str()))) return use;
        return "";
    }
    QTabWidget* sheet(wnd::WindowId id) { return qobject_cast<QTabWidget*>(widget(id, "?CURRENTTAB")); }
};

// Maximising and restoring a form while a name is half typed into its drug lookup: nothing is
// accepted, completed or opened, and the lookup keeps the keyboard, its text and its selection.
TEST_F(QtKeyboardKept, MaximiseAndRestoreLeaveAHalfTypedLookupAsItWas) {
    const wnd::WindowId list = FromMenu("?BROWSEPRESCRIPTS", "BrowsePrescripts");
    ASSERT_NE(list, 0u);
    Press(list, "?INSERT:4");
    const wnd::WindowId form = screen().Find("UpdatePrescripts");
    ASSERT_NE(form, 0u);
    QWidget* drug = widget(form, "?DRU:DRUGNAMEASPRESCRIBED");
    auto* edit = qobject_cast<QLineEdit*>(typingTarget(drug));
    ASSERT_NE(edit, nullptr);
    auto* generic = qobject_cast<QLineEdit*>(widget(form, "?PRE:GENERICNAME"));
    ASSERT_NE(generic, nullptr);
    struct Case {
        const char* typed;
        const char* shown;  // with the lookup's completion
        int selected;       // characters of the completion selected
    } cases[] = {{"Asp", "Asp", 0}, {"Med0", "Med01", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        ASSERT_TRUE(qttest::Settle());
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        ASSERT_TRUE(qttest::Settle());
        ASSERT_EQ(edit->text().toStdString(), c.shown);
        ASSERT_EQ(edit->selectedText().size(), c.selected);
        const int caret = edit->cursorPosition();
        const QString filled = generic->text();  // what the completion filled in, if anything
        // The form maximised and restored, then the frame (with the form maximised in it, then not).
        for (int cycle = 0; cycle < 4; ++cycle) {
            QWidget* window = cycle < 2 ? static_cast<QWidget*>(sub(form)) : screen().Frame();
            if (cycle >= 2) {
                if (cycle == 2) sub(form)->showMaximized();
                else sub(form)->showNormal();
                ASSERT_TRUE(qttest::Settle());
            }
            for (const bool maximise : {true, false}) {
                SCOPED_TRACE(std::string(cycle < 2 ? "form " : "frame ") + (maximise ? "maximised" : "restored"));
                if (maximise) window->showMaximized();
                else window->showNormal();
                ASSERT_TRUE(qttest::Settle());
                EXPECT_EQ(window->isMaximized(), maximise);
                EXPECT_EQ(screen().Find("UpdateDrugNames"), 0u) << "no drug form opened";
                EXPECT_TRUE(screen().MessageBoxes().empty());
                EXPECT_TRUE(hasKeyboard(drug)) << "the lookup keeps the keyboard";
                EXPECT_EQ(edit->text().toStdString(), c.shown);
                EXPECT_EQ(edit->selectedText().size(), c.selected);
                EXPECT_EQ(edit->cursorPosition(), caret);
                EXPECT_EQ(generic->text(), filled) << "nothing more filled from the lookup";
            }
        }
    }
}

// The uses of the controls of the profile's row pages in the order a reader reads them, and the
// control the last one leads to (the next page's first).
std::vector<std::string> rowPage(std::initializer_list<std::vector<std::string>> rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.insert(out.end(), row.begin(), row.end());
    return out;
}
std::vector<std::string> numbered(std::initializer_list<const char*> stems, int count) {
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i)
        for (const char* stem : stems) out.push_back(std::string(stem) + std::to_string(i));
    return out;
}

// Tab, and Enter (Down on a button, where Enter presses it), typed at once from a row page's first
// control, go through its rows as a reader reads them, and on to the next page's first control.
TEST_F(QtKeyboardKept, TabAndEnterGoThroughTheProfilesRowsRowByRow) {
    const wnd::WindowId profile = OpenProfile();
    ASSERT_NE(profile, 0u);
    const std::vector<std::string> conditions = rowPage({
        {"?PER:ALZHEIMERSDISEASE", "?PER:ARTHRITIS", "?PER:MUSCULARDYSTROPHY:2"},
        {"?PER:ANEMIA", "?PER:DIABETES", "?PER:AUTOIMMUNEDISORDER"},
        {"?PER:CORONARYARTERYDISEASE", "?PER:HYPOTHYROIDISM", "?PER:HEARINGIMPAIRED"},
        {"?PER:HYPERTENSION", "?PER:EMPHYSEMA", "?PER:MYOCARDIALINFARCTION:2"},
        {"?PER:NOKNOWNMEDICALCONDITIONS:2", "?PER:IMMUNOSUPRESSED:2", "?PER:CHRONICOBSTRUCTIVEPULMONARYDISEASE"},
        {"?PER:HIV_AIDS", "?PER:ASTHMA", "?PER:HEMODIALYSIS"},
        {"?PER:ANGINA", "?PER:ATRIALFIBRILATION", "?PER:ORGANTRANSPLANT:2"},
        {"?PER:CYSTICFIBROSIS:2", "?PER:EPILEPSY", "?PER:CONGESTIVEHEARTFAILURE"},
        {"?PER:HYPOGLYCEMIA", "?PER:MALARIA:2", "?PER:HEMOPHILIA_VWD_OTHERBLOODDISORDERS"},
        {"?PER:HEADACHES", "?PER:AUTISM", "?PER:PULMONARYARTERIALHYPERTENSION"},
        {"?PER:STROKE:2", "?PER:GLAUCOMA", "?PER:SEIZUREDISORDER:2"},
        {"?PER:DEFIBRILLATOR"},
    });
    const std::vector<std::string> contacts = rowPage({
        {"?PER:PRIMARYCONTACTNAME", "?PER:PRIMARYCONTACTRELATIONSHIP", "?PER:PRIMARYCONTACTPHONE"},
        {"?PER:SECONDARYCONTACTNAME", "?PER:SECONDARYCONTACTPHONE", "?PER:SECONDARYCONTACTRELATIONSHIP"},
        {"?PLA:PLANNAME", "?BUTTON7", "?PER:GROUPPLANNUMBER", "?PER:ALZHEIMERSDISEASE"},
    });
    std::vector<std::string> allergies = numbered({"?PER:FOODALLERGY", "?PER:DRUGALLERGY"}, 5);
    allergies.push_back("?PER:OTHERCONDITIONS");
    std::vector<std::string> immunisations = numbered({"?PER:IMM", "?PER:IMMDATE"}, 10);
    immunisations.insert(immunisations.end(), {"?BUTTON6", "?PER:DRVISITNAME1"});
    std::vector<std::string> visits = numbered({"?PER:DRVISITNAME", "?PER:DRVISITDATE", "?PER:DRVISITPURPOSE"}, 10);
    visits.insert(visits.end(), {"?BUTTON8", "?BUTTON5", "?LIST"});
    struct Page {
        const char* name;
        const std::vector<std::string>& order;
    } pages[] = {{"contacts", contacts}, {"conditions", conditions}, {"allergies", allergies},
                 {"immunisations", immunisations}, {"visits", visits}};
    for (const Page& page : pages) {
        for (const bool enter : {false, true}) {
            SCOPED_TRACE(std::string(page.name) + (enter ? ", Enter" : ", Tab"));
            QWidget* first = widget(profile, page.order.front().c_str());
            ASSERT_NE(first, nullptr);
            // The first control, as the task gives the focus (a click would check a check box).
            for (QWidget* p = first->parentWidget(); p; p = p->parentWidget())
                if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr);
                    tabs && tabs->indexOf(p) >= 0)
                    tabs->setCurrentWidget(p);
            QTest::mouseClick(typingTarget(first), Qt::LeftButton, Qt::NoModifier, QPoint(first->width() - 2, 2));
            ASSERT_TRUE(qttest::Settle());
            ASSERT_TRUE(hasKeyboard(first));
            // Where the keyboard goes as the keys are handled, one control a key.
            std::vector<std::string> seen = {page.order.front()};
            const auto conn = QObject::connect(qApp, &QApplication::focusChanged, qApp, [&](QWidget*, QWidget* now) {
                for (const std::string& use : page.order)
                    if (QWidget* w = widget(profile, use.c_str()); w && now && (w == now || w->isAncestorOf(now))) {
                        if (seen.back() != use) seen.push_back(use);
                        return;
                    }
            });
            QWindow* window = QGuiApplication::focusWindow();
            ASSERT_NE(window, nullptr);
            for (std::size_t i = 0; i + 1 < page.order.size(); ++i) {
                const bool button = qobject_cast<QAbstractButton*>(widget(profile, page.order[i].c_str())) &&
                                    !qobject_cast<QCheckBox*>(widget(profile, page.order[i].c_str()));
                QTest::keyClick(window, enter ? (button ? Qt::Key_Down : Qt::Key_Return) : Qt::Key_Tab);
            }
            ASSERT_TRUE(qttest::Settle());
            QObject::disconnect(conn);
            EXPECT_EQ(seen, page.order);
            EXPECT_TRUE(hasKeyboard(widget(profile, page.order.back().c_str())));
            EXPECT_TRUE(screen().MessageBoxes().empty());
            EXPECT_EQ(screen().Find("BrowsePlanName"), 0u);
        }
    }
}

// Ctrl+Tab and Ctrl+PgDn turn the profile to its next page, Ctrl+Shift+Tab and Ctrl+PgUp to the
// previous one, round all ten, the keyboard on each page's first control; Ctrl+F6 still moves to
// another window, and in a window without pages of controls Ctrl+Tab does too.
TEST_F(QtKeyboardKept, CtrlTabAndCtrlPageKeysTurnTheProfilesPages) {
    const wnd::WindowId profile = OpenProfile();
    ASSERT_NE(profile, 0u);
    QTabWidget* tabs = sheet(profile);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 10);
    const std::vector<std::string> firsts = {
        "?PER:LASTNAME",     "?PER:PRIMARYCONTACTNAME", "?PER:ALZHEIMERSDISEASE", "?PER:DEFIBRILLATOR",
        "?PER:FOODALLERGY1", "?PER:OTHERCONDITIONS",    "?PER:IMM1",              "?PER:DRVISITNAME1",
        "?LIST",             "?LIST:2"};
    QLineEdit* lastName = qobject_cast<QLineEdit*>(widget(profile, "?PER:LASTNAME"));
    ASSERT_NE(lastName, nullptr);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int step;
    } cases[] = {{Qt::Key_Tab, Qt::ControlModifier, 1},
                 {Qt::Key_PageDown, Qt::ControlModifier, 1},
                 {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
                 {Qt::Key_PageUp, Qt::ControlModifier, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.mods).toString().toStdString());
        tabs->setCurrentIndex(0);
        QTest::mouseClick(lastName, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        ASSERT_TRUE(qttest::Settle());
        key(c.key, c.mods);
        ASSERT_TRUE(qttest::Settle());
        const int next = (10 + c.step) % 10;
        EXPECT_EQ(tabs->currentIndex(), next);
        EXPECT_TRUE(hasKeyboard(widget(profile, firsts[static_cast<std::size_t>(next)].c_str())))
            << "on " << firsts[static_cast<std::size_t>(next)];
        // Round the other nine and back, typed at once.
        QWindow* window = QGuiApplication::focusWindow();
        ASSERT_NE(window, nullptr);
        for (int i = 0; i < 10; ++i) QTest::keyClick(window, c.key, c.mods);
        ASSERT_TRUE(qttest::Settle());
        EXPECT_EQ(tabs->currentIndex(), next);
        EXPECT_TRUE(hasKeyboard(widget(profile, firsts[static_cast<std::size_t>(next)].c_str())));
        EXPECT_EQ(mdi()->activeSubWindow(), sub(profile)) << "no other window came forward";
    }
    // Between windows: Ctrl+F6 from the profile, Ctrl+Tab from a list whose tabs hold no controls.
    const wnd::WindowId list = FromMenu("?BROWSEPRESCRIPTS", "BrowsePrescripts");
    ASSERT_NE(list, 0u);
    mdi()->setActiveSubWindow(sub(profile));
    ASSERT_TRUE(qttest::Settle());
    const int page = tabs->currentIndex();
    key(Qt::Key_F6, Qt::ControlModifier);
    ASSERT_TRUE(qttest::Settle());
    EXPECT_EQ(mdi()->activeSubWindow(), sub(list));
    EXPECT_EQ(tabs->currentIndex(), page);
    key(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(qttest::Settle());
    EXPECT_EQ(mdi()->activeSubWindow(), sub(profile));
}

// The wheel over a drop list that does not have the keyboard changes nothing: the choice stays,
// the form has nothing to ask about, and the keyboard stays where it was.
TEST_F(QtKeyboardKept, TheWheelOverAnUnfocusedDropListChangesNothing) {
    const wnd::WindowId list = FromMenu("?BROWSEPRESCRIPTS", "BrowsePrescripts");
    ASSERT_NE(list, 0u);
    Press(list, "?CHANGE:4");
    const wnd::WindowId form = screen().Find("UpdatePrescripts");
    ASSERT_NE(form, 0u);
    auto* doctor = qobject_cast<QComboBox*>(widget(form, "?DOC:DOCTORSNAME"));
    ASSERT_NE(doctor, nullptr);
    ASSERT_EQ(doctor->currentText().toStdString(), "Dr. Brown");
    QWidget* rx = widget(form, "?PRE:RXNUMBER");
    QTest::mouseClick(rx, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    ASSERT_TRUE(qttest::Settle());
    // Smaller than its layout, the form scrolls its controls.
    sub(form)->resize(sub(form)->width(), sub(form)->height() / 2);
    ASSERT_TRUE(qttest::Settle());
    QScrollArea* surface = nullptr;
    for (QWidget* p = doctor->parentWidget(); p && !surface; p = p->parentWidget()) surface = qobject_cast<QScrollArea*>(p);
    ASSERT_NE(surface, nullptr);
    ASSERT_GT(surface->verticalScrollBar()->maximum(), 0);
    surface->verticalScrollBar()->setValue(surface->verticalScrollBar()->maximum() / 2);
    const int scrolled = surface->verticalScrollBar()->value();
    // Where the entry, which takes no wheel, passes it on.
    QWidget* under = doctor;
    const QPointF at(under->width() / 2.0, under->height() / 2.0);
    for (const int delta : {-120, -120, 120, -240}) {
        QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(under, &wheel);
    }
    ASSERT_TRUE(qttest::Settle());
    EXPECT_EQ(doctor->currentText().toStdString(), "Dr. Brown");
    EXPECT_NE(surface->verticalScrollBar()->value(), scrolled) << "the form scrolled";
    EXPECT_TRUE(hasKeyboard(rx));
    // Nothing changed: Cancel closes the form without asking.
    Press(form, "?CANCEL");
    EXPECT_TRUE(messages_.shown().empty());
    EXPECT_EQ(screen().Find("UpdatePrescripts"), 0u);
}

// The status bar follows the window and control that have the keyboard: Ctrl+F6 from one list to
// another shows the other's message at once, and a control's tip of several lines shows whole.
TEST_F(QtKeyboardKept, TheStatusBarFollowsTheKeyboardAndShowsATipWhole) {
    const wnd::WindowId prescriptions = FromMenu("?BROWSEPRESCRIPTS", "BrowsePrescripts");
    const wnd::WindowId people = FromMenu("?PRESCRIPTIONSADDUPDATEORCHANGEPEOPLE", "BrowsePerson");
    ASSERT_NE(prescriptions, 0u);
    ASSERT_NE(people, 0u);
    QStatusBar* bar = screen().Frame()->statusBar();
    const std::string rxList = "Browsing the Prescripts file", peopleList = "Browsing the PersonsName file";
    ASSERT_EQ(mdi()->activeSubWindow(), sub(people));
    ASSERT_EQ(bar->currentMessage().toStdString(), peopleList);
    for (const std::string& expected : {rxList, peopleList, rxList}) {
        key(Qt::Key_F6, Qt::ControlModifier);
        ASSERT_TRUE(qttest::Settle());
        EXPECT_EQ(bar->currentMessage().toStdString(), expected);
    }
    key(Qt::Key_Down);
    ASSERT_TRUE(qttest::Settle());
    EXPECT_EQ(bar->currentMessage().toStdString(), rxList);
    // Rx Number's tip has two lines; its message stops at the first line's end.
    Press(prescriptions, "?CHANGE:4");
    const wnd::WindowId form = screen().Find("UpdatePrescripts");
    ASSERT_NE(form, 0u);
    QWidget* rx = widget(form, "?PRE:RXNUMBER");
    QTest::mouseClick(rx, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    ASSERT_TRUE(qttest::Settle());
    EXPECT_EQ(bar->currentMessage().toStdString(),
              "Enter the prescription number for this drug. It usually changes each time you order the prescription.");
}

// A list opened from a form's "..." button asks before it deletes; answered either way, the list
// keeps the front and the keyboard, and its form stays behind it.
TEST_F(QtKeyboardKept, AListKeepsTheFrontOnceItsDeleteQuestionIsAnswered) {
    shell::ShowMessagesInWindows();  // the questions in boxes of their own, as the program shows them
    const wnd::WindowId list = FromMenu("?BROWSEPRESCRIPTS", "BrowsePrescripts");
    ASSERT_NE(list, 0u);
    Press(list, "?CHANGE:4");
    const wnd::WindowId form = screen().Find("UpdatePrescripts");
    ASSERT_NE(form, 0u);
    Press(form, "?BUTTON4:2");
    const wnd::WindowId doctors = screen().Find("BrowseDoctors");
    ASSERT_NE(doctors, 0u);
    ASSERT_EQ(mdi()->activeSubWindow(), sub(doctors));
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
        QTest::mouseClick(widget(doctors, "?BROWSE:1"), Qt::LeftButton, Qt::NoModifier, QPoint(10, 8));
        ASSERT_TRUE(qttest::Settle());
        Press(doctors, "?DELETE:4");
        ASSERT_TRUE(QTest::qWaitFor([this] { return !screen().MessageBoxes().empty(); }, qttest::kWaitMs));
        QMessageBox* box = screen().MessageBoxes().front();
        ASSERT_NE(box->button(answer), nullptr);
        QTest::mouseClick(box->button(answer), Qt::LeftButton);
        ASSERT_TRUE(qttest::Settle());
        ASSERT_TRUE(screen().MessageBoxes().empty());
        EXPECT_EQ(mdi()->activeSubWindow(), sub(doctors));
        EXPECT_EQ(mdi()->subWindowList(QMdiArea::StackingOrder).back(), sub(doctors)) << "the list stands in front";
        EXPECT_TRUE(hasKeyboard(sub(doctors)));
        EXPECT_EQ(screen().Frame()->statusBar()->currentMessage().toStdString(), "Browsing the Doctors file");
    }
}

// One click on a form's maximise box maximises it, the first click as any other.
TEST_F(QtKeyboardKept, OneClickOnTheMaximiseBoxMaximises) {
    const wnd::WindowId profile = OpenProfile();
    ASSERT_NE(profile, 0u);
    QMdiSubWindow* form = sub(profile);
    QLineEdit* lastName = qobject_cast<QLineEdit*>(widget(profile, "?PER:LASTNAME"));
    ASSERT_TRUE(hasKeyboard(lastName));
    QStyleOptionTitleBar bar;
    bar.initFrom(form);
    bar.subControls = QStyle::SC_All;
    bar.titleBarFlags = form->windowFlags();
    bar.titleBarState = static_cast<int>(form->windowState());
    bar.rect = QRect(0, 0, form->width(), form->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, form));
    const QRect box = form->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarMaxButton, form);
    ASSERT_FALSE(box.isEmpty());
    QTest::mouseMove(form, box.center());
    QTest::mouseClick(form, Qt::LeftButton, Qt::NoModifier, box.center());
    ASSERT_TRUE(qttest::Settle());
    EXPECT_TRUE(form->isMaximized());
    EXPECT_TRUE(hasKeyboard(lastName));
}

}  // namespace
