// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a user meets it: its layout, and the list commands
// driven by real clicks and typing.
#include "TestSupport.h"
#include "AlphabetCases.h"
#include "LabelTexts.h"
#include "MainWindowLayout.h"
#include "TypeAheadCases.h"

#include "Unit1.h"
#include "rules/ErrorBoxText.h"
#include "widgets/ErrorBox.h"
#include "Application.h"
#include "Native.h"

#include <cstring>

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace marvolin;

using namespace std::string_literals;
using Entries = std::vector<std::string>;
// QTest::addColumn accepts only types known to Qt's meta-object system, so the types that the data
// tables below carry and Qt does not know are declared here, ahead of their first use.
Q_DECLARE_METATYPE(Entries)
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(TShowRequest)

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after each test function, and again for each row of
    // its data table, so a row cannot see entries, focus or selection left by the row before.
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the slot of the same name without the ending.
    // That slot then runs once per row, and QFETCH reads the columns by name, so names and types
    // must agree in both.
    void controlsAreWhereTheLayoutPutsThem_data();
    void controlsAreWhereTheLayoutPutsThem();
    void aLabelShowsTheTextTheProgramGivesIt_data();
    void aLabelShowsTheTextTheProgramGivesIt();
    void windowHasItsCaptionPlaceAndSize();
    void controlsAreCreatedAndTabbedInOrder();
    void noButtonIsDefaultAndNoCaptionHasAnAccelerator();
    void resizingMovesNoControl();
    void startRequestIsHonoured_data();
    void startRequestIsHonoured();

    void addAppendsTheTextExactlyAsTyped_data();
    void addAppendsTheTextExactlyAsTyped();
    void addingTheSameTitleTwiceGivesTwoEntries();
    void pastedTitleIsKeptWholeOrRefused_data();
    void pastedTitleIsKeptWholeOrRefused();
    void moveAppendsTheSelectedEntryToTheOtherList_data();
    void moveAppendsTheSelectedEntryToTheOtherList();
    void keysSelectEntries_data();
    void keysSelectEntries();
    void draggingWithTheButtonHeldMovesTheSelection();
    void longListScrollsToTheSelectedEntry();
    void aScrollBarShowsOnlyWhileTheListIsLongerThanItsBox();
    void deleteRemovesTheSelectedEntryOfEachList_data();
    void deleteRemovesTheSelectedEntryOfEachList();
    void enterAndDoubleClickRunNoCommand();
    void refusedAppendShowsTheErrorAndLosesNothing_data();
    void refusedAppendShowsTheErrorAndLosesNothing();
    void screenReadersSeeTheEntries();
    void everyControlHasANameOfItsOwn_data();
    void everyControlHasANameOfItsOwn();
    void enterClicksTheFocusedButton_data();
    void enterClicksTheFocusedButton();
    void focusedListShowsWhereTheKeyboardIs_data();
    void focusedListShowsWhereTheKeyboardIs();
    void typingSelectsTheNextEntryStartingWithIt_data();
    void typingSelectsTheNextEntryStartingWithIt();
    void aTitleCutOffShowsWholeInItsTooltip_data();
    void aTitleCutOffShowsWholeInItsTooltip();
    void aRowShowsAsMuchOfItsTitleAsFits_data();
    void aRowShowsAsMuchOfItsTitleAsFits();
    void aRowIsDrawnAsTheStylesTextWouldBe_data();
    void aRowIsDrawnAsTheStylesTextWouldBe();
    void titlesInAnyAlphabetAreDrawnInLetters_data();
    void titlesInAnyAlphabetAreDrawnInLetters();
    void typingInAHugeListSearchesBetweenEvents_data();
    void typingInAHugeListSearchesBetweenEvents();

private:
    // Owns the window under test from init to cleanup. Pointers the tests take from it, such as
    // list boxes, edits and labels, are borrowed and end with it.
    std::unique_ptr<TForm1> form;
};

void TestMainWindow::init()
{
    // A null result fails here, so the test functions can use form without checking it.
    form = ShowMainWindow();
    QVERIFY(form);
}

void TestMainWindow::cleanup()
{
    form.reset();
    // Cleared only after the form is destroyed, so that this pointer, which outlives the test
    // object's form, does not keep pointing at a window that is gone.
    Form1 = nullptr;
}

// One row per control, named after the control's object name. The test uses that name to look the
// control up, so a row's name is data here and not only a label in the report.
void TestMainWindow::controlsAreWhereTheLayoutPutsThem_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<QString>("caption");
    for (const cases::ControlPlace &place : cases::kMainWindowControls)
        QTest::newRow(place.name) << place.kind << QRect(place.left, place.top, place.width, place.height)
                                  << QString::fromUtf8(place.caption);
}

namespace {
// Which of the layer's controls a widget is.
QString KindOf(QWidget *control)
{
    // The layer's own classes are told apart by dynamic_cast. Anything else gives its Qt class
    // name, which then shows up in the failed comparison in place of the expected kind.
    if (dynamic_cast<TLabel *>(control))
        return "TLabel";
    if (dynamic_cast<TListBox *>(control))
        return "TListBox";
    if (dynamic_cast<TEdit *>(control))
        return "TEdit";
    if (dynamic_cast<TButton *>(control))
        return "TButton";
    return control->metaObject()->className();
}
} // namespace

void TestMainWindow::controlsAreWhereTheLayoutPutsThem()
{
    QFETCH(QString, kind);
    QFETCH(QRect, bounds);
    QFETCH(QString, caption);
    // The current row's name is the object name to find. Null means the window has no such
    // control.
    auto *control = Native(form)->findChild<QWidget *>(QTest::currentDataTag());
    QVERIFY(control);
    QCOMPARE(KindOf(control), kind);
    QCOMPARE(control->pos(), bounds.topLeft());
    // A label is held to the table's position but not to its width and height, because those
    // follow from the font. The other controls must match the table's size exactly.
    if (auto *label = qobject_cast<QLabel *>(control)) {
        // Labels size themselves to their text in the window's font.
        QCOMPARE(label->text(), caption);
        const QFontMetrics metrics(Native(form)->font());
        // Expected size is the advance width of the caption by one line height, with no margin
        // added.
        QCOMPARE(label->size(), QSize(metrics.horizontalAdvance(caption), metrics.height()));
    } else {
        QCOMPARE(control->size(), bounds.size());
    }
    // Captions are compared for labels and buttons only, the kinds that show one. For an edit or a
    // list box the caption column is not looked at.
    if (auto *button = qobject_cast<QPushButton *>(control))
        QCOMPARE(button->text(), caption);
    // The label sizes above were worked out with the window's font, which holds only if the
    // control uses that same font.
    QCOMPARE(control->font(), Native(form)->font());
}

void TestMainWindow::aLabelShowsTheTextTheProgramGivesIt_data()
{
    QTest::addColumn<QString>("text");
    int row = 0;
    // Rows are numbered from 1, so a failure reads "text 3" rather than repeating a possibly long
    // or unprintable text.
    for (const char *text : cases::kLabelTexts)
        QTest::addRow("text %d", ++row) << QString::fromUtf8(text);
}

void TestMainWindow::aLabelShowsTheTextTheProgramGivesIt()
{
    QFETCH(QString, text);
    QtLabel *label = Native(form->Label2);
    // Taken before the text changes, to show afterwards that resizing the label left its top left
    // corner alone.
    const QPoint place = label->pos();
    form->Label2->SetText(text.toStdString());
    // The text is checked on both sides: what the Qt widget shows, and what Text() gives back as
    // UTF-8 after the trip through the widget.
    QCOMPARE(label->text(), text);
    QCOMPARE(QString::fromStdString(form->Label2->Text()), text);
    // Sized to its text where it stands.
    const QFontMetrics metrics(label->font());
    QCOMPARE(label->size(), QSize(metrics.horizontalAdvance(text), metrics.height()));
    QCOMPARE(label->pos(), place);
}

void TestMainWindow::windowHasItsCaptionPlaceAndSize()
{
    QCOMPARE(Native(form)->windowTitle(), "Marvolin");
    const TFormLayout &layout = Ui::TForm1::Layout();
    // frameGeometry includes the title bar and borders, so the layout's four numbers describe the
    // outer window and not the area its controls stand in.
    QCOMPARE(Native(form)->frameGeometry(), QRect(layout.left, layout.top, layout.width, layout.height));
    // pixelSize returns -1 for a font set in points, so this also requires that the size was given
    // in pixels and does not vary with the screen's resolution.
    QCOMPARE(Native(form)->font().pixelSize(), 11);
    // QFontInfo tells which font was really matched, whereas QFont would only repeat the family
    // asked for. This fails on a system where another font was substituted.
    QCOMPARE(QFontInfo(Native(form)->font()).family(), "Liberation Sans");
    QCOMPARE(Native(form)->windowIcon().availableSizes(), QList<QSize>({QSize(48, 48)}));
    // A new window starts with both lists and both edit boxes empty, which many of the tests below
    // take for granted.
    QCOMPARE(form->ListBox1->Count(), 0);
    QCOMPARE(form->ListBox2->Count(), 0);
    QVERIFY(Native(form->Edit1)->text().isEmpty());
    QVERIFY(Native(form->Edit2)->text().isEmpty());
}

void TestMainWindow::controlsAreCreatedAndTabbedInOrder()
{
    QStringList created;
    for (const cases::ControlPlace &place : cases::kMainWindowControls)
        created << place.name;
    // The table of controls is in creation order, so reordering its rows changes what this
    // expects.
    QCOMPARE(ControlsInCreationOrder(Native(form)), created);

    // The layout's tab order, from its first control on.
    const TFormLayout &layout = Ui::TForm1::Layout();
    // One slot per control, filled by tab position rather than by creation order. With three
    // controls a, b, c of tab orders 1, -1, 0 the slots become c, a and an empty one, which is
    // then removed. Each tab order must be below the number of controls, as it is used as an
    // index.
    QStringList inTabOrder(static_cast<qsizetype>(layout.count));
    for (std::size_t i = 0; i < layout.count; ++i)
        if (const int place = layout.controls[i].tabOrder; place >= 0)
            inTabOrder[place] = layout.controls[i].name;
    inTabOrder.removeAll(QString());
    QStringList tabbed;
    QWidget *const first = Native(form)->findChild<QWidget *>(inTabOrder.value(0));
    QVERIFY(first);
    // Qt links the focusable and other widgets of a window in a ring. The walk starts at the first
    // control of the tab order and ends on coming back to it, so the loop tests its condition
    // last; tested first, it would end at once.
    QWidget *widget = first;
    do {
        // The ring also holds widgets that Tab does not stop at, so only those whose policy
        // includes Tab focus are noted.
        if (widget->focusPolicy() & Qt::TabFocus)
            tabbed << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != first);
    QCOMPARE(tabbed, inTabOrder);
    // A label must not take focus by Tab or by a click, or the keyboard could end up on something
    // that has no use for it.
    for (auto *label : Native(form)->findChildren<QLabel *>())
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
}

void TestMainWindow::noButtonIsDefaultAndNoCaptionHasAnAccelerator()
{
    for (auto *button : Native(form)->findChildren<QPushButton *>()) {
        QVERIFY(!button->isDefault());
        // An auto-default button in a dialog becomes the default one when it gets focus, so both
        // properties have to be off for Enter to be left to the focused control.
        QVERIFY(!button->autoDefault());
        // Qt reads an ampersand in a button's text as the mark for an Alt shortcut and underlines
        // the letter after it.
        QVERIFY(!button->text().contains('&'));
        QVERIFY(button->toolTip().isEmpty());
    }
}

void TestMainWindow::resizingMovesNoControl()
{
    QList<QRect> before;
    // Direct children only: the inner parts of a list box, such as its viewport and scroll bars,
    // are laid out by the list box itself and are not controls of the form.
    const auto controls = Native(form)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (auto *control : controls)
        before << control->geometry();
    // The window is first made small and then as large as it gets, so a layout or anchor that
    // follows the window in either direction would have been set off before the comparison.
    Native(form)->resize(300, 200);
    Native(form)->showMaximized();
    // The window system may carry out maximising later than the call, so the test waits for the
    // state before it compares places.
    QTRY_VERIFY(Native(form)->isMaximized());
    for (int i = 0; i < controls.size(); ++i)
        QCOMPARE(controls[i]->geometry(), before[i]);
}

void TestMainWindow::startRequestIsHonoured_data()
{
    QTest::addColumn<TShowRequest>("request");
    QTest::addColumn<Qt::WindowStates>("state");
    QTest::newRow("normal") << TShowRequest::Normal << Qt::WindowStates(Qt::WindowNoState);
    QTest::newRow("maximised") << TShowRequest::Maximized << Qt::WindowStates(Qt::WindowMaximized);
    // The request also asks for no activation, but what the row checks is the minimised state
    // alone.
    QTest::newRow("minimised") << TShowRequest::MinimizedNoActivate << Qt::WindowStates(Qt::WindowMinimized);
}

void TestMainWindow::startRequestIsHonoured()
{
    QFETCH(TShowRequest, request);
    QFETCH(Qt::WindowStates, state);
    // A second form, apart from the one init made and already showed, because the request concerns
    // how a window is first shown. It is destroyed at the end of this function.
    TForm1 started;
    ShowMainForm(started.Window(), request);
    // The state is polled, since the window system may apply it after the call returns.
    QTRY_COMPARE(started.Window().windowState(), state);
}

void TestMainWindow::addAppendsTheTextExactlyAsTyped_data()
{
    QTest::addColumn<bool>("completedList");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::string>("entry");
    // Both halves of the window get the same cases. The row names start with the side, which keeps
    // them apart in the report.
    for (bool completed : {false, true}) {
        const char *side = completed ? "completed: " : "in progress: ";
        QTest::addRow("%sCyrillic", side) << completed << "Ведьмак 3"
                                          << "Ведьмак 3"s;
        // An empty box is not refused: one click adds an entry whose text is empty.
        QTest::addRow("%sempty box adds an empty entry", side) << completed << ""
                                                               << ""s;
        QTest::addRow("%sspaces are kept", side) << completed << "  Doom  "
                                                 << "  Doom  "s;
    }
}

void TestMainWindow::addAppendsTheTextExactlyAsTyped()
{
    QFETCH(bool, completedList);
    QFETCH(QString, typed);
    // The typed text is UTF-16 and the stored entry a byte string, so comparing with this value
    // also checks the encoding that the list keeps.
    QFETCH(std::string, entry);
    QtEdit *edit = Native(completedList ? Native(form->Edit2) : Native(form->Edit1));
    QtButton *add = Native(completedList ? Native(form->Button2) : Native(form->Button1));
    QtListBox *list = Native(completedList ? Native(form->ListBox2) : Native(form->ListBox1));
    // The list of the other side, which must stay empty. It would catch a button wired to the
    // wrong list.
    QtListBox *other = Native(completedList ? Native(form->ListBox1) : Native(form->ListBox2));
    // An entry already present tells appending from inserting: the new title must come after
    // Quake.
    Fill(list, {"Quake"});

    TypeAndAdd(edit, typed, add);

    QCOMPARE(ListEntries(list), (Entries{"Quake", entry}));
    QCOMPARE(other->Count(), 0);
    // Adding empties the box, so the next title can be typed at once.
    QVERIFY(edit->text().isEmpty());
    QCOMPARE(list->ItemIndex(), -1); // the new entry is not selected
}

void TestMainWindow::pastedTitleIsKeptWholeOrRefused_data()
{
    // What the box held, what was pasted at its end and how, what it holds
    // after and whether the error box said why.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("refused");
    // The longest title allowed, made of a letter that is one UTF-16 unit but two bytes in UTF-8.
    // A limit counted in bytes would already refuse half as many letters.
    const QString longest(TEdit::kMaxLength, u'ж');
    // A carriage return with its line feed becomes one space, and a lone line feed also one: the
    // break in the middle and the one at the end each leave a single space.
    QTest::newRow("line breaks become spaces") << ""
                                               << "Portal 2\r\nHalf-Life\n"
                                               << "Ctrl+V"
                                               << "Portal 2 Half-Life " << false;
    QTest::newRow("longest title") << "" << longest << "Ctrl+V" << longest << false;
    // One letter less than the limit plus a two-character line break is one over the limit as
    // pasted, but exactly at the limit once the break is a single space. Length has to be measured
    // after the conversion.
    QTest::newRow("line breaks counted as the spaces they become")
        << "" << longest.left(TEdit::kMaxLength - 1) + "\r\n"
        << "Ctrl+V" << longest.left(TEdit::kMaxLength - 1) + " " << false;
    // A title that does not fit is refused whole. Nothing is cut to length, so the box stays
    // empty.
    QTest::newRow("one character too many") << "" << longest + "ж"
                                            << "Ctrl+V"
                                            << "" << true;
    // The pasted text alone is just within the limit. Together with the six letters already in the
    // box it is six over.
    QTest::newRow("too long for what the box holds") << "Portal" << longest << "Shift+Insert"
                                                     << "Portal" << true;
    QTest::newRow("too long, from the edit menu") << "Portal" << longest << "menu"
                                                  << "Portal" << true;
    // Both pastes are refused before the error box gets to show, and the user is to see one
    // message, not two.
    QTest::newRow("too long, pasted twice before the box shows: said once") << "Portal" << longest << "Ctrl+V, Ctrl+V"
                                                                            << "Portal" << true;
    QTest::newRow("short, from the edit menu") << "Portal"
                                               << " 2"
                                               << "menu"
                                               << "Portal 2" << false;
    QTest::newRow("many megabytes") << "Portal" << QString(50'000'000, u'x') << "Ctrl+V"
                                    << "Portal" << true;
    // "Home, " puts the caret at the start first, "all, " selects the whole text.
    QTest::newRow("over the whole text, only what is pasted counts")
        << "Portal" << longest << "all, Ctrl+V" << longest << false;
    QTest::newRow("line breaks before the text") << "Portal"
                                                 << "Half-Life\r\n"
                                                 << "Home, Ctrl+V"
                                                 << "Half-Life Portal" << false;
}

void TestMainWindow::pastedTitleIsKeptWholeOrRefused()
{
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(QString, way);
    QFETCH(QString, after);
    QFETCH(bool, refused);
    const bool home = way.startsWith("Home, "), all = way.startsWith("all, ");
    // Drops the first part and leaves the keys: "all, Ctrl+V" becomes "Ctrl+V". "Ctrl+V, Ctrl+V"
    // has neither prefix and stays a sequence of two key presses.
    if (home || all)
        way = way.section(", ", 1);
    QtEdit *edit = Native(form->Edit1);
    edit->setText(before);
    edit->setFocus();
    // Puts the caret behind the text with nothing selected, the starting point for the rows that
    // paste at the end. The two prefixes change it just below.
    edit->end(false);
    if (home)
        edit->home(false);
    if (all)
        edit->selectAll();
    QGuiApplication::clipboard()->setText(pasted);
    // Created before anything is pasted, so that a box shown by any of the three ways is recorded.
    ErrorBoxWatcher watcher;

    if (way == "menu") {
        const QPoint middle = edit->rect().center();
        // A context menu asked for from the keyboard, sent straight to the edit box. It needs the
        // position both within the box and on the screen.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, middle, edit->mapToGlobal(middle));
        QApplication::sendEvent(edit, &menuKey);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        const QString pasteKey = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        const QList<QAction *> actions = menu->actions();
        // The entry is recognised by the shortcut at the end of its text and not by its wording,
        // which depends on the language.
        const auto paste = std::find_if(actions.begin(), actions.end(),
                                        [&](QAction *action) { return action->text().endsWith(pasteKey); });
        QVERIFY(paste != actions.end());
        // The menu goes before its entry is triggered, so that no popup is open while the paste
        // and a possible error box run. The iterator points into the local list of actions, which
        // closing the menu does not change.
        menu->close();
        (*paste)->trigger();
    } else {
        QTest::keySequence(edit, QKeySequence(way));
    }
    // Runs the event loop long enough for a delayed error box to appear. A fixed wait is used
    // because some rows expect no box at all, and there is nothing to poll for then.
    QTest::qWait(50);

    QCOMPARE(edit->text(), after);
    // Text that stood behind the caret is still behind it. For "Half-Life Portal", pasted at the
    // start before Portal, the caret is expected at 16 - 6 = 10.
    if (!refused) // the caret stands after what was pasted
        QCOMPARE(edit->cursorPosition(), after.size() - (home ? before.size() : 0));
    // A failed comparison leaves the function, so the first box is read below only when there is
    // one.
    QCOMPARE(watcher.boxes.size(), refused ? 1u : 0u);
    if (refused)
        QCOMPARE(watcher.boxes[0].text.toStdString(), ErrorBoxText(TEdit::TooLongMessage()));
    // What the box shows is also what gets added: after a refusal the old text is still there and
    // the button still works.
    Click(form->Button1);
    QCOMPARE(ListEntries(form->ListBox1), (Entries{after.toStdString()}));
}

void TestMainWindow::addingTheSameTitleTwiceGivesTwoEntries()
{
    // The first add empties the box, so the title is typed anew. The list keeps duplicates and
    // does not merge them.
    TypeAndAdd(form->Edit1, "Portal", form->Button1);
    TypeAndAdd(form->Edit1, "Portal", form->Button1);
    QCOMPARE(ListEntries(form->ListBox1), (Entries{"Portal", "Portal"}));
}

void TestMainWindow::moveAppendsTheSelectedEntryToTheOtherList_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<Entries>("inProgress");
    QTest::addColumn<Entries>("completed");
    // An index of -1 stands for no selection in that list; the test then leaves the list
    // unclicked.
    QTest::addColumn<int>("selectedInProgress");
    QTest::addColumn<int>("selectedCompleted");
    QTest::addColumn<Entries>("inProgressAfter");
    QTest::addColumn<Entries>("completedAfter");
    const Entries abc{"A", "B", "C"};
    const Entries xy{"X", "Y"};
    // B, in the middle of the left list, leaves A and C in order there and goes behind Y on the
    // right.
    QTest::newRow(">> from the middle lands at the end")
        << true << abc << xy << 1 << -1 << Entries{"A", "C"} << Entries{"X", "Y", "B"};
    QTest::newRow("<< lands at the end, not where it was")
        << false << abc << xy << -1 << 0 << Entries{"A", "B", "C", "X"} << Entries{"Y"};
    // The other list does have a selection here. A button that took any selected entry, rather
    // than the one on its own side, would move Y.
    QTest::newRow(">> with nothing selected on the left does nothing") << true << abc << xy << -1 << 1 << abc << xy;
    QTest::newRow("<< with nothing selected on the right does nothing") << false << abc << xy << 2 << -1 << abc << xy;
    QTest::newRow(">> into an empty list") << true << abc << Entries{} << 2 << -1 << Entries{"A", "B"} << Entries{"C"};
}

void TestMainWindow::moveAppendsTheSelectedEntryToTheOtherList()
{
    QFETCH(bool, right);
    QFETCH(Entries, inProgress);
    QFETCH(Entries, completed);
    QFETCH(int, selectedInProgress);
    QFETCH(int, selectedCompleted);
    QFETCH(Entries, inProgressAfter);
    QFETCH(Entries, completedAfter);
    Fill(form->ListBox1, inProgress);
    Fill(form->ListBox2, completed);
    if (selectedInProgress >= 0)
        ClickRow(form->ListBox1, selectedInProgress);
    if (selectedCompleted >= 0)
        ClickRow(form->ListBox2, selectedCompleted);

    // A move takes the entry out of one list and puts it into the other, so both lists are
    // compared afterwards: an entry copied or lost shows up in one of them.
    Click(right ? form->Button3 : form->Button4);

    QCOMPARE(ListEntries(form->ListBox1), inProgressAfter);
    QCOMPARE(ListEntries(form->ListBox2), completedAfter);
}

void TestMainWindow::keysSelectEntries_data()
{
    // Keys pressed in a focused list of 100 entries with nothing selected,
    // and the entry selected after: `pages` pages (the rows a page shows,
    // less one, as list boxes page) plus `row`.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("row");
    QTest::newRow("Down, Down") << "Down Down" << 0 << 1;
    QTest::newRow("Up from nothing: the first") << "Up" << 0 << 0;
    QTest::newRow("Down, Up") << "Down Down Up" << 0 << 0;
    QTest::newRow("End") << "End" << 0 << 99;
    QTest::newRow("End, Down stays") << "End Down" << 0 << 99;
    QTest::newRow("End, Home") << "End Home" << 0 << 0;
    // Paging from nothing behaves as if the first row were current: one page on is the last row in
    // view.
    QTest::newRow("PageDown from nothing: the last row shown") << "PageDown" << 1 << 0;
    QTest::newRow("PageDown twice") << "PageDown PageDown" << 2 << 0;
    // Pages count backwards from the end, hence -1 page from row 99.
    QTest::newRow("End, PageUp") << "End PageUp" << -1 << 99;
    QTest::newRow("PageUp at the top stays") << "Home PageUp" << 0 << 0;
}

void TestMainWindow::keysSelectEntries()
{
    QFETCH(QString, keys);
    QFETCH(int, pages);
    QFETCH(int, row);
    Entries titles;
    for (int i = 0; i < 100; ++i)
        titles.push_back("Game " + std::to_string(i));
    QtListBox *list = Native(form->ListBox1);
    Fill(list, titles);
    list->setFocus();
    // Turns the words of the table into key codes through Qt's own enum: "PageDown" is looked up
    // as Key_PageDown. The words must therefore be spelled as in Qt::Key.
    const QMetaEnum names = QMetaEnum::fromType<Qt::Key>();
    for (const QString &key : keys.split(' '))
        QTest::keyClick(list, static_cast<Qt::Key>(names.keyToValue(("Key_" + key).toLatin1().constData())));

    // Whole rows in view, less one, taken from the real box so that the table does not depend on
    // its height. If 10 rows fit, a page is 9: PageDown selects 9, a second one 18, and End with
    // PageUp 99 - 9 = 90.
    const int page = list->viewport()->height() / list->ItemHeight() - 1;
    QCOMPARE(list->ItemIndex(), pages * page + row);
    // A key that selects an entry outside the view must also scroll it in, and in full.
    QVERIFY(list->viewport()->rect().contains(list->RowRect(list->ItemIndex())));
    // The selected entry is the one a command takes.
    Click(form->Button3);
    QCOMPARE(ListEntries(form->ListBox2), (Entries{titles[static_cast<std::size_t>(pages * page + row)]}));
}

void TestMainWindow::draggingWithTheButtonHeldMovesTheSelection()
{
    QtListBox *list = Native(form->ListBox1);
    Fill(list, {"A", "B", "C", "D", "E", "F"});
    QWidget *rows = list->viewport();
    // Pressed and not released yet: the button stays down for the move that follows.
    QTest::mousePress(rows, Qt::LeftButton, {}, list->RowRect(1).center());
    // In a move event no button has changed, so the first button argument is NoButton. The button
    // held down is in the second one, and that alone sets this event apart from the hover below.
    QMouseEvent drag(QEvent::MouseMove, list->RowRect(4).center(), rows->mapToGlobal(list->RowRect(4).center()),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rows, &drag);
    QCOMPARE(list->ItemIndex(), 4);
    // Ends the drag, so that the hover below does not come in the middle of a press.
    QTest::mouseRelease(rows, Qt::LeftButton, {}, list->RowRect(4).center());
    // Moving without the button selects nothing.
    QMouseEvent hover(QEvent::MouseMove, list->RowRect(2).center(), rows->mapToGlobal(list->RowRect(2).center()),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(rows, &hover);
    // Still the row where the drag ended, not row 2 under the pointer.
    QCOMPARE(list->ItemIndex(), 4);
}

void TestMainWindow::longListScrollsToTheSelectedEntry()
{
    Entries titles;
    for (int i = 0; i < 1000; ++i)
        titles.push_back("Game " + std::to_string(i));
    Fill(form->ListBox1, titles);
    Native(form->ListBox1)->setFocus();
    QTest::keyClick(Native(form->ListBox1), Qt::Key_End);
    // The last row has to lie wholly inside the view after End, not only be selected.
    QVERIFY(Native(form->ListBox1)->viewport()->rect().contains(Native(form->ListBox1)->RowRect(999)));
    // A click in a scrolled list: the position must be turned into an entry with the scroll offset
    // counted in. Otherwise one of the first entries would be moved instead of Game 998.
    ClickRow(form->ListBox1, 998);
    Click(form->Button3);
    QCOMPARE(ListEntries(form->ListBox2), (Entries{"Game 998"}));
    QTest::keyClick(Native(form->ListBox1), Qt::Key_Home);
    // Back at the start, the first row sits exactly at the top edge with no offset left over from
    // the scrolling.
    QCOMPARE(Native(form->ListBox1)->RowRect(0).top(), 0);
    QCOMPARE(Native(form->ListBox1)->DisplayText(0), "Game 0");
}

void TestMainWindow::aScrollBarShowsOnlyWhileTheListIsLongerThanItsBox()
{
    QtListBox *list = Native(form->ListBox1);
    // Measured while the list is empty and no bar takes up room, so it is the width to expect
    // whenever everything fits.
    const int fullWidth = list->viewport()->width();
    const int extent = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list->verticalScrollBar());
    // The number of whole rows in the box. This many entries need no bar, one more does, and the
    // steps below go over that border in both directions.
    const int fits = list->viewport()->height() / list->ItemHeight();
    // Growing and shrinking, and a list replaced by a short one.
    for (const auto &[count, shown] : {std::pair{0, false},
                                       {fits, false},
                                       {fits + 1, true},
                                       {1000, true},
                                       {fits, false},
                                       {fits + 1, true},
                                       {0, false}}) {
        Entries titles;
        for (int i = 0; i < count; ++i)
            titles.push_back("Game " + std::to_string(i));
        Fill(form->ListBox1, titles);
        // Events are run twice, which leaves room for those that come about only while the first
        // ones are handled.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QString where = QStringLiteral("%1 titles").arg(count);
        // The bar takes its room from the rows: they are narrower by its width while it shows. The
        // message names the number of titles, as one run goes through several.
        QVERIFY2(list->viewport()->width() == (shown ? fullWidth - extent : fullWidth), qPrintable(where));
        // The bar itself, as wide as its room, drawn where it is.
        QVERIFY2(list->verticalScrollBar()->isVisible(), qPrintable(where));
        // A bar that is not needed is zero pixels wide rather than hidden, which is why the check
        // before this one expects it to be visible in both cases.
        QVERIFY2(list->verticalScrollBar()->width() == (shown ? extent : 0), qPrintable(where));
    }
}

void TestMainWindow::deleteRemovesTheSelectedEntryOfEachList_data()
{
    QTest::addColumn<int>("selectedInProgress");
    QTest::addColumn<int>("selectedCompleted");
    QTest::addColumn<Entries>("inProgressAfter");
    QTest::addColumn<Entries>("completedAfter");
    // One click acts on both lists together: A goes from the left and Y from the right.
    QTest::newRow("both lists") << 0 << 1 << Entries{"B"} << Entries{"X"};
    QTest::newRow("in-progress only") << 1 << -1 << Entries{"A"} << Entries{"X", "Y"};
    QTest::newRow("completed only") << -1 << 0 << Entries{"A", "B"} << Entries{"Y"};
    QTest::newRow("nothing selected") << -1 << -1 << Entries{"A", "B"} << Entries{"X", "Y"};
}

void TestMainWindow::deleteRemovesTheSelectedEntryOfEachList()
{
    QFETCH(int, selectedInProgress);
    QFETCH(int, selectedCompleted);
    QFETCH(Entries, inProgressAfter);
    QFETCH(Entries, completedAfter);
    Fill(form->ListBox1, {"A", "B"});
    Fill(form->ListBox2, {"X", "Y"});
    if (selectedInProgress >= 0)
        ClickRow(form->ListBox1, selectedInProgress);
    if (selectedCompleted >= 0)
        ClickRow(form->ListBox2, selectedCompleted);

    // The single delete button serves both lists, so a list without a selection has to be skipped
    // without stopping the other from losing its entry.
    Click(form->Button6);

    QCOMPARE(ListEntries(form->ListBox1), inProgressAfter);
    QCOMPARE(ListEntries(form->ListBox2), completedAfter);
    // One click removes at most one entry from each list.
    Click(form->Button6);
    QCOMPARE(ListEntries(form->ListBox1), inProgressAfter);
    QCOMPARE(ListEntries(form->ListBox2), completedAfter);
}

void TestMainWindow::enterAndDoubleClickRunNoCommand()
{
    Fill(form->ListBox1, {"A"});
    // The focus is in the edit box, so Enter arrives there. It must neither add the text nor clear
    // it.
    Native(form->Edit1)->setFocus();
    QTest::keyClicks(Native(form->Edit1), "Doom");
    QTest::keyClick(Native(form->Edit1), Qt::Key_Return);
    // The double click also selects A, but it must not move it: both lists are checked after it.
    QTest::mouseDClick(Native(form->ListBox1)->viewport(), Qt::LeftButton, {},
                       Native(form->ListBox1)->RowRect(0).center());
    QCOMPARE(ListEntries(form->ListBox1), (Entries{"A"}));
    QCOMPARE(form->ListBox2->Count(), 0);
    QCOMPARE(Native(form->Edit1)->text(), "Doom");
}

void TestMainWindow::refusedAppendShowsTheErrorAndLosesNothing_data()
{
    // The command is the object name of the button to click, while the row name shows what the
    // user sees on it or does with it.
    QTest::addColumn<QString>("command");
    QTest::newRow("add") << "Button1";
    QTest::newRow(">>") << "Button3";
    QTest::newRow("<<") << "Button4";
}

void TestMainWindow::refusedAppendShowsTheErrorAndLosesNothing()
{
    QFETCH(QString, command);
    Fill(form->ListBox1, {"A", "B"});
    Fill(form->ListBox2, {"X", "Y"});
    // Both lists hold two entries and may hold no more, so an append to either side is refused
    // whichever button is clicked.
    form->ListBox1->SetMaxCount(2);
    form->ListBox2->SetMaxCount(2);
    // An entry is selected on each side, so both move buttons have something to move and really
    // reach the refused append.
    ClickRow(form->ListBox1, 0);
    ClickRow(form->ListBox2, 1);
    Native(form->Edit1)->setText("Doom");
    ErrorBoxWatcher watcher;

    Click(Native(form)->findChild<QtButton *>(command));

    QCOMPARE(watcher.boxes.size(), 1u);
    QCOMPARE(watcher.boxes[0].text, "Unable to insert a line.");
    // For the two moves this means the entry may leave its list only once the other list has taken
    // it.
    QCOMPARE(ListEntries(form->ListBox1), (Entries{"A", "B"}));
    QCOMPARE(ListEntries(form->ListBox2), (Entries{"X", "Y"}));
    QCOMPARE(Native(form->Edit1)->text(), "Doom");
    // The program goes on: the next command works.
    form->ListBox1->SetMaxCount(INT_MAX);
    Click(form->Button1);
    QCOMPARE(ListEntries(form->ListBox1), (Entries{"A", "B", "Doom"}));
}

void TestMainWindow::screenReadersSeeTheEntries()
{
    Fill(form->ListBox1, {"Doom", "Ведьмак 3"});
    ClickRow(form->ListBox1, 1);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(Native(form->ListBox1));
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    // The children a screen reader sees are the entries, two here, without the scroll bars or
    // other widgets inside the list box.
    QCOMPARE(list->childCount(), 2);
    QCOMPARE(list->child(0)->text(QAccessible::Name), "Doom");
    QCOMPARE(list->child(1)->text(QAccessible::Name), "Ведьмак 3");
    QCOMPARE(list->child(1)->role(), QAccessible::ListItem);
    // The selection has to be told per entry, set for the clicked one and not for the other.
    QVERIFY(list->child(1)->state().selected);
    QVERIFY(!list->child(0)->state().selected);
    // Child to index must be the inverse of index to child, or a reader would announce the wrong
    // position.
    QCOMPARE(list->indexOfChild(list->child(1)), 1);
    QCOMPARE(QAccessible::queryAccessibleInterface(Native(form->Button7))->text(QAccessible::Name), "Сохранить");
    // A label is read as its own text.
    QCOMPARE(QAccessible::queryAccessibleInterface(Native(form->Label1))->text(QAccessible::Name),
             "В процессе прохождения");
}

void TestMainWindow::everyControlHasANameOfItsOwn_data()
{
    // What a screen reader reads for each control: its name, then its
    // description; the window itself is a window.
    QTest::addColumn<QString>("control");
    // Name and description are separate columns because a control may be told from others by the
    // two together: the check at the end joins them.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::newRow("window") << "TForm1"
                            << "Marvolin"
                            << "";
    QTest::newRow("in-progress list") << "ListBox1"
                                      << "В процессе прохождения"
                                      << "Игры, которые вы проходите";
    QTest::newRow("completed list") << "ListBox2"
                                    << "Пройденные"
                                    << "Игры, которые вы прошли";
    QTest::newRow("in-progress edit box") << "Edit1"
                                          << "Новая игра для списка «В процессе прохождения»"
                                          << "";
    QTest::newRow("completed edit box") << "Edit2"
                                        << "Новая игра для списка «Пройденные»"
                                        << "";
    QTest::newRow("in-progress Add") << "Button1"
                                     << "Добавить в список «В процессе прохождения»"
                                     << "";
    QTest::newRow("completed Add") << "Button2"
                                   << "Добавить в список «Пройденные»"
                                   << "";
    QTest::newRow(">>") << "Button3"
                        << "Перенести выбранную игру в «Пройденные»"
                        << "";
    QTest::newRow("<<") << "Button4"
                        << "Вернуть выбранную игру в «В процессе прохождения»"
                        << "";
    QTest::newRow("Exit") << "Button5"
                          << "Выход из программы"
                          << "";
    QTest::newRow("Delete") << "Button6"
                            << "Удалить"
                            << "Удалить выбранные игры из обоих списков";
    QTest::newRow("Save") << "Button7"
                          << "Сохранить"
                          << "Сохранить оба списка в файлы";
    QTest::newRow("Load") << "Button8"
                          << "Загрузка"
                          << "Заменить оба списка сохранёнными";
    QTest::newRow("Read me") << "Button9"
                             << "Read me!"
                             << "Окно с описанием программы";
}

void TestMainWindow::everyControlHasANameOfItsOwn()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, description);
    // The window is not among its own children, so it is taken directly and the controls by object
    // name.
    QObject *object =
        control == "TForm1" ? static_cast<QObject *>(Native(form)) : Native(form)->findChild<QWidget *>(control);
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(object);
    QVERIFY(read);
    QCOMPARE(read->text(QAccessible::Name), name);
    QCOMPARE(read->text(QAccessible::Description), description);
    // The role is checked for the window alone; for the controls, the texts they are read with are
    // what counts.
    if (control == "TForm1")
        QCOMPARE(read->role(), QAccessible::Window);
    // No other control reads the same.
    for (QWidget *other : Native(form)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        QAccessibleInterface *otherRead = QAccessible::queryAccessibleInterface(other);
        // Labels are left out since a list bears the same name as the label for it, "В процессе
        // прохождения" for instance. The control is not compared with itself.
        if (other != object && otherRead->role() != QAccessible::StaticText)
            QVERIFY2(otherRead->text(QAccessible::Name) + otherRead->text(QAccessible::Description) !=
                         name + description,
                     qPrintable(other->objectName()));
    }
}

void TestMainWindow::enterClicksTheFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    // The key is stored as a plain int and cast back to Qt::Key when it is pressed.
    QTest::addColumn<int>("key");
    QTest::addColumn<Entries>("inProgress");
    QTest::addColumn<Entries>("completed");
    QTest::newRow("Add, Enter") << "Button1" << int(Qt::Key_Return) << Entries{"A", "Doom"} << Entries{};
    QTest::newRow("Add, Enter on the keypad") << "Button1" << int(Qt::Key_Enter) << Entries{"A", "Doom"} << Entries{};
    QTest::newRow(">>, Enter") << "Button3" << int(Qt::Key_Return) << Entries{} << Entries{"A"};
    // Space is the key Qt's buttons react to by themselves. It must go on working beside Enter.
    QTest::newRow("Add, Space as before") << "Button1" << int(Qt::Key_Space) << Entries{"A", "Doom"} << Entries{};
}

void TestMainWindow::enterClicksTheFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(Entries, inProgress);
    QFETCH(Entries, completed);
    // The same setup serves both commands: an entry is selected for the move and a title typed for
    // the add. Which of them changes the lists shows which button was clicked.
    Fill(form->ListBox1, {"A"});
    ClickRow(form->ListBox1, 0);
    Native(form->Edit1)->setText("Doom");
    auto *focused = Native(form)->findChild<QtButton *>(button);
    focused->setFocus();
    // Focus is only real once the window is active, which may take some events, and a key pressed
    // earlier might miss the button.
    QTRY_VERIFY(focused->hasFocus());

    // The Enter key of the keypad comes with the keypad modifier on a real keyboard, so it is sent
    // that way.
    QTest::keyClick(focused, static_cast<Qt::Key>(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);

    QCOMPARE(ListEntries(form->ListBox1), inProgress);
    QCOMPARE(ListEntries(form->ListBox2), completed);
    // Enter has to work through the focus. A button turned into the default one would react to
    // Enter from other controls as well.
    for (auto *any : Native(form)->findChildren<QPushButton *>())
        QVERIFY(!any->isDefault());
}

void TestMainWindow::focusedListShowsWhereTheKeyboardIs_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("cueRow");
    QTest::newRow("nothing selected: the first row") << Entries{"Doom", "Quake"} << -1 << 0;
    QTest::newRow("empty list: where the first row would be") << Entries{} << -1 << 0;
    // Row 1, Quake, is deleted. The keyboard stays at row 1, where Portal now stands, instead of
    // falling back to the top.
    QTest::newRow("after deleting the selected entry: its place") << Entries{"Doom", "Quake", "Portal"} << 1 << 1;
}

void TestMainWindow::focusedListShowsWhereTheKeyboardIs()
{
    QFETCH(Entries, entries);
    QFETCH(int, selected);
    QFETCH(int, cueRow);
    QtListBox *list = Native(form->ListBox1);
    Fill(list, entries);
    if (selected >= 0) {
        ClickRow(list, selected);
        Click(form->Button6); // deletes it: nothing is selected now
    }
    QCOMPARE(list->ItemIndex(), -1);
    // Focus is moved away first so that the list can be pictured without it. With no selection in
    // either picture, the focus is what changes between the two.
    Native(form->Edit1)->setFocus();
    QTRY_VERIFY(Native(form->Edit1)->hasFocus());
    const QImage unfocused = list->viewport()->grab().toImage();

    QTest::keyClick(Native(form->Edit1), Qt::Key_Backtab); // Shift+Tab goes back to the list
    QTRY_VERIFY(list->hasFocus());
    const QImage focused = list->viewport()->grab().toImage();

    // The cue is drawn inside the caret's row and nowhere else.
    QCOMPARE(list->CaretRow(), cueRow);
    // Found by position and not by entry, so it also works for the empty list, where row 0 holds
    // nothing.
    const QRect cue = list->RowRect(cueRow);
    QVERIFY(focused.copy(cue) != unfocused.copy(cue));
    // Everything under the cue's row. A QRect's bottom is its last row of pixels, so a row of 13
    // pixels at the top has bottom 12, and the rest starts at 13 and is 13 shorter than the
    // picture.
    const QRect below(0, cue.bottom() + 1, focused.width(), focused.height() - cue.bottom() - 1);
    QCOMPARE(focused.copy(below), unfocused.copy(below));
}

void TestMainWindow::typingSelectsTheNextEntryStartingWithIt_data()
{
    QTest::addColumn<int>("selectedBefore");
    // The keys pressed in turn. A comma is not typed but stands for a pause between two searches.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("selectedAfter");
    for (const cases::TypeAheadCase &row : cases::kTypeAheadCases)
        QTest::newRow(row.name) << row.selectedBefore << QString::fromUtf8(row.keys) << row.selectedAfter;
}

void TestMainWindow::typingSelectsTheNextEntryStartingWithIt()
{
    QFETCH(int, selectedBefore);
    QFETCH(QString, keys);
    QFETCH(int, selectedAfter);
    QtListBox *list = Native(form->ListBox1);
    Fill(list, {cases::kTypeAheadEntries.begin(), cases::kTypeAheadEntries.end()});
    // Set directly, so that -1 can mean no selection just as well as a row number.
    list->SetItemIndex(selectedBefore);
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());

    for (const QChar key : keys) {
        if (key == u',')
            QTest::qWait(QApplication::keyboardInputInterval() + 100);
        else
            Type(list, key);
    }

    QCOMPARE(list->ItemIndex(), selectedAfter);
}

void TestMainWindow::aTitleCutOffShowsWholeInItsTooltip_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("short: no tooltip") << "Doom"
                                       << "";
    const QString longTitle = "The Elder Scrolls V: Skyrim, Anniversary Edition with every creation";
    QTest::newRow("cut off: whole") << longTitle << longTitle;
    // The tooltip is limited too: 1000 letters and then an ellipsis as the 1001st character.
    QTest::newRow("very long: the first 1000 characters") << QString(5000, u'ж') << QString(1000, u'ж') + u'…';
    // A character of two units at the cut is not split.
    QTest::newRow("very long: cut before a character beyond the basic plane")
        << QString(999, u'ж') + QStringLiteral("\U0001F3AE") + QString(100, u'ж') << QString(999, u'ж') + u'…';
}

void TestMainWindow::aTitleCutOffShowsWholeInItsTooltip()
{
    QFETCH(QString, title);
    QFETCH(QString, tooltip);
    QtListBox *list = Native(form->ListBox1);
    // The title is put in the second row, so the tooltip must come from the row under the pointer
    // and not from the first.
    Fill(list, {"first", title.toStdString()});
    QHelpEvent hover(QEvent::ToolTip, list->RowRect(1).center(),
                     list->viewport()->mapToGlobal(list->RowRect(1).center()));
    QApplication::sendEvent(list->viewport(), &hover);
    // Asked directly first: this text says what should appear and is empty for a title that fits.
    QCOMPARE(list->ToolTipText(1), tooltip);
    // Showing and hiding a tooltip can take time, so its state is polled, for rows without one as
    // well.
    QTRY_COMPARE(QToolTip::isVisible(), !tooltip.isEmpty());
    if (!tooltip.isEmpty())
        QCOMPARE(QToolTip::text(), tooltip);
    // The tooltip belongs to the application and outlives this window's test, so it is taken down
    // for the next row.
    QToolTip::hideText();
}

void TestMainWindow::aRowShowsAsMuchOfItsTitleAsFits_data()
{
    // A row decodes and lays out only what it can show: it draws what the
    // whole title, elided to the row, would.
    QTest::addColumn<std::string>("title");
    QTest::addColumn<bool>("cut");
    QTest::newRow("fits: whole") << "Doom"s << false;
    QTest::newRow("too long: as much as fits, then …")
        << "The Elder Scrolls V: Skyrim, Anniversary Edition with every creation"s << true;
    // Narrow letters are where a guess at how much text a row needs would most easily fall short.
    QTest::newRow("narrow letters: as many as fit") << std::string(3000, 'i') << true;
    QTest::newRow("Cyrillic, two bytes a letter") << "Ведьмак 3: Дикая Охота — Каменные сердца и Кровь и вино"s << true;
    // Its letters start at odd bytes: what a row takes ends inside one.
    std::string cyrillic = "1";
    // The leading digit is byte 0 and the letters take bytes 1-2, 3-4 and so on. Any even number
    // of bytes, 4096 for one, therefore ends after the first half of a letter.
    for (int i = 0; i < 3000; ++i)
        cyrillic += "ж";
    QTest::newRow("Cyrillic, cut inside a letter") << cyrillic << true;
    QTest::newRow("an entry of 10 MB") << std::string(10 << 20, 'x') << true;
}

void TestMainWindow::aRowShowsAsMuchOfItsTitleAsFits()
{
    QFETCH(std::string, title);
    QFETCH(bool, cut);
    QtListBox *list = Native(form->ListBox1);
    Fill(list, {title});
    const int width = list->RowRect(0).width() - 2; // a row's text starts 2 pixels in
    const QFontMetrics metrics = list->viewport()->fontMetrics();
    // What the list hands out for a row of this width may be longer than the row, so it is elided
    // here to what would be visible.
    const QString drawn = metrics.elidedText(list->RowText(0, width), Qt::ElideRight, width);
    // The first 4096 bytes fill far more than the row, so the ellipsis comes long before their end
    // and a letter halved there does not show. It also spares measuring 10 MB of text.
    QCOMPARE(drawn, metrics.elidedText(QString::fromUtf8(title.substr(0, 4096)), Qt::ElideRight, width));
    QCOMPARE(drawn.endsWith(u'…'), cut);
}

void TestMainWindow::aRowIsDrawnAsTheStylesTextWouldBe_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("selected");
    // The same titles as in the test of letters further down: here they have to match the ordinary
    // text drawing, there they have to be real letters.
    for (const cases::AlphabetCase &alphabet : cases::kAlphabetCases)
        QTest::newRow(alphabet.script) << QString::fromUtf8(alphabet.title) << false;
    QTest::newRow("selected") << QStringLiteral("Ведьмак 3: Дикая Охота") << true;
    // Too wide for the row, so both ways of drawing must put the ellipsis at the same place.
    QTest::newRow("cut off") << QString(200, u'W') << false;
    QTest::newRow("just fits") << QStringLiteral("Heroes of Might and Magic III: Complete") << false;
    // Characters for which an own way of drawing could easily differ in width or be left out.
    QTest::newRow("a tab and trailing spaces") << QStringLiteral("Doom\tII   ") << false;
    QTest::newRow("line and paragraph separators") << QStringLiteral("Half\u2028Life\u2029 2") << false;
    QTest::newRow("right to left") << QStringLiteral("שלום עולם Portal") << false;
    QTest::newRow("an emoji") << QStringLiteral("Zelda 🎮 Ocarina") << false;
    QTest::newRow("a combining accent") << QStringLiteral("Pokémon") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestMainWindow::aRowIsDrawnAsTheStylesTextWouldBe()
{
    // Drawn once through drawText with the text elided, once by the list's
    // own way: the same pixels.
    QFETCH(QString, title);
    QFETCH(bool, selected);
    QtListBox *list = Native(form->ListBox1);
    // The list is empty, and the rectangle is the one its first row would have. The text starts
    // two pixels in.
    const QRect row = list->RowRect(0).adjusted(2, 0, 0, 0);
    // Everything but the drawing call is shared: size, background, font and pen colour. A
    // difference in pixels can then only come from how the text is drawn.
    const auto draw = [&](bool own) {
        QImage image(list->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        // Selected rows are drawn on the highlight colour with its own text colour, which matters
        // for pixels smoothed at the edges of letters.
        image.fill(list->palette().color(selected ? QPalette::Highlight : QPalette::Base));
        QPainter painter(&image);
        painter.setFont(list->viewport()->font());
        painter.setPen(list->palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
        if (own)
            QtListBox::DrawRowText(painter, row, title);
        else
            painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             painter.fontMetrics().elidedText(title, Qt::ElideRight, row.width()));
        return image;
    };
    QCOMPARE(draw(true), draw(false));
}

void TestMainWindow::titlesInAnyAlphabetAreDrawnInLetters_data()
{
    QTest::addColumn<QString>("title");
    for (const cases::AlphabetCase &alphabet : cases::kAlphabetCases)
        QTest::newRow(alphabet.script) << QString::fromUtf8(alphabet.title);
}

void TestMainWindow::titlesInAnyAlphabetAreDrawnInLetters()
{
    // Letters, told from boxes: each character no font has is drawn as the
    // same box; a letter, drawn alone in a row, as none of them and unlike
    // the title's other letters.
    QFETCH(QString, title);
    QStringList characters;
    // Split into whole characters, so that one of two UTF-16 units stays together. Spaces and
    // repeats are left out: "Doom" gives D, o and m, as a second o would look the same as the
    // first and fail below.
    for (const char32_t code : title.toUcs4())
        if (const QString character = QString::fromUcs4(&code, 1); character != " " && !characters.contains(character))
            characters << character;
    QtListBox *list = Native(form->ListBox1);
    // Draws a character through the list itself, as its only entry, so the fonts are those a
    // user's titles get. Each call replaces the entries of the one before.
    const auto drawn = [list](const QString &character) {
        Fill(list, {character.toStdString()});
        return list->viewport()->grab(list->RowRect(0)).toImage();
    };
    const QImage box = drawn(QString::fromUtf8(cases::kBoxedCharacters[0]));
    // The comparison with one box is only worth something if these characters all give the same
    // picture.
    for (const char *other : cases::kBoxedCharacters)
        QVERIFY(drawn(QString::fromUtf8(other)) == box); // the test tells a box when it sees one
    // Copied from the box picture for its size and format, then filled with the background, so it
    // equals a row where nothing was drawn.
    QImage empty = box;
    empty.fill(list->viewport()->palette().base().color());
    // If boxes were drawn as nothing, a missing letter could not be told from a blank.
    QVERIFY(box != empty);
    QList<QImage> letters;
    for (const QString &character : characters) {
        const QImage letter = drawn(character);
        // Neither a box nor blank: some font has the letter and it leaves a mark.
        QVERIFY2(letter != box && letter != empty, qPrintable(character));
        // Compared with each earlier letter. The pictures are added in the order of the
        // characters, so the same index names the letter it was mistaken for.
        for (int j = 0; j < letters.size(); ++j)
            QVERIFY2(letter != letters[j], qPrintable(character + " drawn as " + characters[j]));
        letters << letter;
    }
}

void TestMainWindow::typingInAHugeListSearchesBetweenEvents_data()
{
    // What happens while the search goes on, between its first slice and
    // the entry it is to find, the last of 1,500,000.
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<int>("selectedAfter");
    // 1,499,999 numbered titles take indexes 0 to 1,499,998, so the one searched for is at
    // 1,499,999.
    QTest::newRow("nothing: found") << "" << 1499999;
    QTest::newRow("a click on an entry: kept") << "click" << 7;
    // If the search went on after the removal, it would select the last entry, by then at
    // 1,499,998. It has to stop and leave nothing selected.
    QTest::newRow("an entry removed: search ends") << "remove" << -1;
    QTest::newRow("a further key, then nothing matches: search ends") << "key" << -1;
}

void TestMainWindow::typingInAHugeListSearchesBetweenEvents()
{
    QFETCH(QString, meanwhile);
    QFETCH(int, selectedAfter);
    QtListBox *list = Native(form->ListBox1);
    std::string text;
    // All entries are built as one text with a line break after each and handed over together,
    // instead of being added one by one.
    for (int i = 0; i < 1499999; ++i)
        text += "Game " + std::to_string(i) + "\r\n";
    text += "Zork\r\n";
    ListStore entries;
    LargeBytes buffer = ListStore::NewTextBuffer(text.size());
    // The list gets its own copy of the bytes. The buffer is then moved into the store and the
    // store into the list, so neither is to be used afterwards.
    std::memcpy(buffer.get(), text.data(), text.size());
    QVERIFY(entries.AppendText(std::move(buffer), text.size(), SIZE_MAX));
    list->Assign(std::move(entries));
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());

    // The key returns with the search under way.
    Type(list, QStringLiteral("z"));
    // A search finished inside the key press would already have selected the last entry. No
    // selection yet shows that the window gets to handle other events first.
    QCOMPARE(list->ItemIndex(), -1);
    if (meanwhile == "click") {
        // The user's own choice comes while the search is pending, and a late result must not take
        // it away.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->RowRect(7).center());
    } else if (meanwhile == "remove") {
        list->DeleteString(0);
    } else if (meanwhile == "key") {
        // The pause is short, so this key extends the search to "zx", which no entry starts with.
        // The result of the search for "z" must not turn up after all.
        Type(list, QStringLiteral("x")); // "zx"
    }
    if (meanwhile.isEmpty()) {
        // Returns as soon as the entry is selected, with ten seconds as the limit for slow
        // machines.
        QTRY_COMPARE_WITH_TIMEOUT(list->ItemIndex(), selectedAfter, 10000);
    } else {
        QTest::qWait(500); // time enough to search the whole list several times over
        QCOMPARE(list->ItemIndex(), selectedAfter);
    }
}

// Provides a main that creates the QApplication the widgets need and runs the slots. The moc
// output is included after it because the Q_OBJECT class is defined in this source and not in a
// header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
